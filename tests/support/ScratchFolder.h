#pragma once
// A fresh folder for one test and a snapshot of what a folder holds, to show
// that a run left it as it was (or what it changed); the files in it are read
// and written with WholeFile.h.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Utf8Path.h"
#include "WholeFile.h"

namespace texmend::test {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, named after the
// running test (and `tag`), removed afterwards with everything in it, folders
// a test made read-only included.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag = "");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }
    // The folder as UTF-8 text, as the core takes paths.
    std::string Utf8() const;
    // UTF-8 path of `relative` inside the folder ('/' separates its parts; on
    // Windows they are joined with '\', as the player's paths are).
    std::string File(const std::string& relative) const;
    std::string operator/(const std::string& relative) const { return File(relative); }

private:
    fs::path path_;
};

// Every file and folder under a folder, by relative path with '/' between
// parts, with its bytes; folders appear with no bytes.
using FolderSnapshot = std::map<std::string, std::vector<uint8_t>>;
FolderSnapshot Snapshot(const fs::path& folder);

// Success when nothing is left at "PATH.tmp", the temporary file that is
// written beside a file while it is replaced (a container by a run, a
// picture or the skip list as a whole); else a failure naming it:
// EXPECT_TRUE(NoTemporaryLeft(container)).
::testing::AssertionResult NoTemporaryLeft(const std::string& utf8Path);
::testing::AssertionResult NoTemporaryLeft(const fs::path& path);

}  // namespace texmend::test
