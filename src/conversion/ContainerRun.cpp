#include "ContainerRun.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "ByteIO.h"
#include "Errors.h"
#include "ExclusiveFile.h"
#include "FileReplace.h"
#include "LEC_GOB.h"
#include "LevelPalettes.h"
#include "MatEntry.h"
#include "PlatformError.h"

namespace texmend {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEventInterval = std::chrono::milliseconds(50);
constexpr size_t kCopyBufferSize = 61440;

// The container file as a source for the format readers.
class ExclusiveFileSource : public ByteSource {
public:
    explicit ExclusiveFileSource(const ExclusiveFile& file) : file_(file) {}
    uint64_t Size() const override { return file_.Size(); }
    void ReadAt(uint64_t offset, std::span<uint8_t> dst) override {
        if (offset > Size() || dst.size() > Size() - offset) {
            throw FormatError(Name() + ": read of " + std::to_string(dst.size()) + " bytes at offset " +
                              std::to_string(offset) + " runs past the end of the file");
        }
        file_.ReadAt(offset, dst);
    }
    const std::string& Name() const override { return file_.Path(); }

private:
    const ExclusiveFile& file_;
};

std::vector<uint8_t> ReadEntry(const ExclusiveFile& source, const TGOBEntry& entry) {
    std::vector<uint8_t> bytes(size_t(entry.Length));
    source.ReadAt(uint64_t(entry.Offset), bytes);
    return bytes;
}

// How many material entries may be converted ahead of the one being written:
// enough to keep every core busy, few enough that memory stays small.
size_t MaterialsInFlight() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? size_t(cores) + 1 : 1;
}

// Converts material entries ahead of the writer, on worker threads, and hands
// their bytes back in directory order.
class MaterialPipeline {
public:
    // Entries on `skipList` are not converted ahead: they are most likely
    // copied, and converted only when asked for.
    MaterialPipeline(const ExclusiveFile& source, const TGOB& directory, TGame game,
                     const TPaletteSet& palettes, float radius, const TSkipList* skipList)
        : source_(source), directory_(directory), game_(game), palettes_(palettes), radius_(radius),
          skipList_(skipList) {}

    ~MaterialPipeline() { Drain(); }

    // Waits for every worker: they read the source file and the palettes.
    void Drain() {
        for (auto& job : jobs_) {
            if (job.result.valid()) job.result.wait();
        }
        jobs_.clear();
    }

    // The converted bytes of material entry `index`, waiting for them while
    // `idle` keeps the caller's interface alive.
    template <typename Idle>
    std::vector<uint8_t> Take(size_t index, Idle&& idle) {
        FillAhead(index);
        while (!jobs_.empty() && jobs_.front().index < index) jobs_.pop_front();  // skipped ones
        if (jobs_.empty() || jobs_.front().index != index) jobs_.push_front({index, Start(index)});
        auto& job = jobs_.front();
        while (job.result.wait_for(kEventInterval) != std::future_status::ready) idle();
        std::vector<uint8_t> bytes = job.result.get();
        jobs_.pop_front();
        return bytes;
    }

private:
    struct Job {
        size_t index;
        std::future<std::vector<uint8_t>> result;
    };

    std::future<std::vector<uint8_t>> Start(size_t i) {
        return std::async(std::launch::async, [this, i] {
            const TGOBEntry& entry = directory_.Entries[i];
            const std::vector<uint8_t> bytes = ReadEntry(source_, entry);
            return ConvertMatEntry(bytes, entry.NameString(), game_, palettes_, radius_);
        });
    }

    void FillAhead(size_t from) {
        if (next_ < from) next_ = from;
        while (jobs_.size() < MaterialsInFlight() && next_ < directory_.Entries.size()) {
            const size_t i = next_++;
            const TGOBEntry& e = directory_.Entries[i];
            if (e.Length == 0 || !IsMatEntryName(e.NameString())) continue;
            if (skipList_ && skipList_->InSkipList(e.NameString())) continue;
            jobs_.push_back({i, Start(i)});
        }
    }

    const ExclusiveFile& source_;
    const TGOB& directory_;
    TGame game_;
    const TPaletteSet& palettes_;
    float radius_;
    const TSkipList* skipList_;
    std::deque<Job> jobs_;
    size_t next_ = 0;
};

int32_t CheckedOffset(uint64_t position, const std::string& temporary) {
    if (position > uint64_t(std::numeric_limits<int32_t>::max())) {
        throw FormatError(temporary + ": the new container would grow past the 2 GiB that its "
                                      "32-bit offsets can address");
    }
    return int32_t(position);
}

std::string EntryContext(const std::string& container, const std::string& entryName) {
    return container + ": entry \"" + entryName + "\": ";
}

// The container is replaced by a new file at the end. Through a symbolic link
// that would cut the link and leave the file it points to unconverted; a
// read-only file is one the player asked to keep as it is.
void RefuseLinkOrReadOnly(const std::string& container) {
    namespace fs = std::filesystem;
    const fs::path path = PathFromUtf8(container);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::read_symlink(path, ec);
        throw IoError(container + ": is a symbolic link (to \"" + PathToUtf8(target) +
                      "\"); convert the file it points to instead");
    }
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::file_status status = fs::status(path, ec);
    if (!ec && fs::is_regular_file(status) && (status.permissions() & writable) == fs::perms::none) {
        throw IoError(container + ": is read-only; make it writable to convert it");
    }
}

}  // namespace

const char* GameName(TGame game) {
    return game == TGame::JediKnight ? "Jedi Knight" : "Mysteries of the Sith";
}

std::string FinishedCaption(int32_t matCount) {
    return "Finished converting " + std::to_string(matCount) + " MAT textures";
}

std::string ProgressCaption(TGame game, int32_t index1, int32_t count) {
    return std::string(GameName(game)) + " - processing file " + std::to_string(index1) + " of " +
           std::to_string(count);
}

std::string OverwriteBackupQuestion(TGame game) {
    return std::string(GameName(game)) + " backup file exists. Overwrite?";
}

std::optional<float> ParseRadiusText(const std::string& text, char decimalSeparator) {
    // Blanks around the number are allowed, as the platform's conversion does.
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::string s;
    size_t i = begin;
    auto digits = [&] {
        const size_t start = i;
        while (i < end && text[i] >= '0' && text[i] <= '9') s += text[i++];
        return i - start;
    };
    if (i < end && (text[i] == '+' || text[i] == '-')) s += text[i++];
    size_t mantissaDigits = digits();
    if (i < end && text[i] == decimalSeparator) {
        s += '.';
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) s += text[i++];
        if (digits() == 0) return std::nullopt;
    }
    if (i != end) return std::nullopt;

    // strtod on text of our own making: digits, '.', sign and exponent only.
    const double value = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return float(value);
}

const char* RadiusRefusal(const std::optional<float>& radius) {
    if (!radius) return kRadiusNotANumber;
    if (*radius == 0.0f) return kRadiusZero;
    return nullptr;
}

RunOutcome ConvertContainer(const std::string& containerPath, TGame game, RunHost& host,
                            RunContext context) {
    const std::string& P = containerPath;
    const std::string backup = P + ".bak";
    const std::string temporary = P + ".tmp";

    if (!PathExists(P)) return RunOutcome::NoContainer;
    if (PathExists(backup) && !host.ConfirmOverwriteBackup(game, OverwriteBackupQuestion(game))) {
        return RunOutcome::BackupDeclined;
    }
    const std::optional<float> radius = host.Radius();
    if (const char* refusal = RadiusRefusal(radius)) {
        host.RadiusRefused(refusal);
        return RunOutcome::RadiusRefused;
    }

    host.SetBusy(true);
    bool temporaryCreated = false;
    std::string currentEntry;
    try {
        RefuseLinkOrReadOnly(P);
        ExclusiveFile source = ExclusiveFile::OpenForReading(P);
        ExclusiveFileSource sourceBytes(source);
        TGOB directory;
        directory.LoadDirectory(sourceBytes);
        TGOB newDirectory;
        newDirectory.InitFrom(directory);

        ExclusiveFile output = ExclusiveFile::CreateForWriting(temporary, P);
        temporaryCreated = true;
        // The source directory reserves the new directory's place until the end.
        output.Write(directory.SerializeDirectory());

        const int32_t count = directory.Count();
        host.RunStarted(count);
        LoadPalettes(game, directory, sourceBytes, context.palettes);

        MaterialPipeline materials(source, directory, game, context.palettes, *radius, context.skipList);
        std::vector<uint8_t> buffer;
        auto lastEvents = Clock::now();
        auto keepAlive = [&] {
            host.ProcessEvents();
            lastEvents = Clock::now();
        };

        for (int32_t i = 0; i < count; ++i) {
            const TGOBEntry& entry = directory.Entries[size_t(i)];
            currentEntry = entry.NameString();
            host.EntryStarted(i, count, ProgressCaption(game, i + 1, count), currentEntry);
            keepAlive();
            if (host.CancelRequested()) {
                materials.Drain();
                output.Close();
                source.Close();
                RemoveFileNoThrow(temporary);
                host.SetBusy(false);
                host.RunCancelled();
                return RunOutcome::Cancelled;
            }

            TGOBEntry& out = newDirectory.Entries[size_t(i)];
            out.Offset = CheckedOffset(output.Position(), temporary);
            out.Name = entry.Name;
            if (entry.Length == 0) continue;

            if (IsMatEntryName(currentEntry)) {
                ++context.matCount;
                if (host.UseSkipList() && context.skipList && context.skipList->InSkipList(currentEntry)) {
                    output.Write(ReadEntry(source, entry));
                } else {
                    output.Write(materials.Take(size_t(i), keepAlive));
                }
            } else {
                // Copied through one reused buffer, never held whole.
                buffer.resize(kCopyBufferSize);
                uint64_t offset = uint64_t(entry.Offset);
                uint64_t left = uint64_t(entry.Length);
                while (left > 0) {
                    const size_t n = size_t(std::min<uint64_t>(left, kCopyBufferSize));
                    source.ReadAt(offset, std::span(buffer.data(), n));
                    output.Write(std::span<const uint8_t>(buffer.data(), n));
                    offset += n;
                    left -= n;
                    if (Clock::now() - lastEvents > kEventInterval) keepAlive();
                }
            }
            out.Length = CheckedOffset(output.Position() - uint64_t(out.Offset), temporary);
            CheckedOffset(output.Position(), temporary);
        }
        currentEntry.clear();
        keepAlive();  // from here on the run always completes

        output.WriteAt(0, newDirectory.SerializeDirectory());
        output.Sync();
        output.Close();
        source.Close();

        const bool keepBackup = host.KeepBackup();
        try {
            CommitContainer(P, temporary, keepBackup);
        } catch (const PlatformError&) {
            // The old container is back at its path: the new one is not needed.
            // If it is not, the new one stays where the message says it is.
            if (PathExists(P)) RemoveFileNoThrow(temporary);
            temporaryCreated = false;
            throw;
        }
        host.SetBusy(false);
        host.RunFinished(FinishedCaption(context.matCount));
        return RunOutcome::Finished;
    } catch (const std::exception& e) {
        if (temporaryCreated) RemoveFileNoThrow(temporary);
        host.SetBusy(false);
        std::string message = e.what();
        if (!currentEntry.empty()) {
            // Errors of a material already name their entry.
            const std::string entry = "entry \"" + currentEntry + "\": ";
            message = message.rfind(entry, 0) == 0 ? P + ": " + message : EntryContext(P, currentEntry) + message;
        } else if (message.rfind(P, 0) != 0) {
            message = P + ": " + message;
        }
        if (dynamic_cast<const std::bad_alloc*>(&e)) message += " (out of memory)";
        throw Error(message);
    }
}

}  // namespace texmend
