#pragma once
// Temporary folders, snapshots of a folder's files and a scripted run host.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BackupRestore.h"
#include "ByteSource.h"
#include "ContainerRun.h"

namespace texmend::test {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("texmend-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every file of a folder with its bytes, to show that a failure changed nothing.
inline std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        files[e.path().filename().string()] =
            e.is_regular_file() ? ReadWholeFile(e.path().string()) : std::vector<uint8_t>{};
    }
    return files;
}

// Answers the run's questions from its fields and records what it was told.
struct ScriptedHost : RunHost, RestoreHost {
    bool overwriteBackup = true;
    std::optional<float> radius = 1.0f;
    bool useSkipList = true;
    bool keepBackup = true;
    bool confirmRestore = true;
    int cancelAtEntry = -1;  // CancelRequested() turns true once this entry has started
    std::function<void(int32_t)> onEntry;

    std::vector<std::string> questions, refusals, captions;
    std::vector<bool> busy;
    int32_t started = -1, lastEntry = -1, processEvents = 0, skipQuestions = 0;
    std::string finished;
    RunFigures figures{-1, -1, -1};
    bool cancelled = false;

    bool ConfirmOverwriteBackup(TGame, const std::string& q) override {
        questions.push_back(q);
        return overwriteBackup;
    }
    std::optional<float> Radius() override { return radius; }
    void RadiusRefused(const std::string& m) override { refusals.push_back(m); }
    void SetBusy(bool b) override { busy.push_back(b); }
    void RunStarted(int32_t count) override { started = count; }
    void EntryStarted(int32_t i, int32_t, const std::string& caption, const std::string&) override {
        lastEntry = i;
        captions.push_back(caption);
        if (onEntry) onEntry(i);
    }
    void ProcessEvents() override { ++processEvents; }
    bool CancelRequested() override { return cancelAtEntry >= 0 && lastEntry >= cancelAtEntry; }
    bool UseSkipList() override {
        ++skipQuestions;
        return useSkipList;
    }
    bool KeepBackup() override { return keepBackup; }
    void RunCancelled() override { cancelled = true; }
    void MaterialsDone(const RunFigures& f) override { figures = f; }
    void RunFinished(const std::string& c) override { finished = c; }
    bool ConfirmRestore(TGame, const std::string& q) override {
        questions.push_back(q);
        return confirmRestore;
    }
    void BackupMissing(TGame, const std::string& m) override { refusals.push_back(m); }
};

}  // namespace texmend::test
