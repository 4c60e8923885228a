#pragma once
// Runs the real texmend-cli as a child process, the way a player or a script
// does, and takes pictures of folders to show what a run left behind.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RunProgram.h"
#include "ScratchFolder.h"

namespace texmend::reliability {

using test::ReadBytes;
using test::ScratchFolder;
using test::WaitFor;
using test::WaitUntilStopped;
using test::WriteBytes;

namespace fs = std::filesystem;

// Where the build put the program and the stop library.
std::string CliPath();
std::string StopShimPath();

struct ChildOptions {
    // Extra environment variables (added to this process's environment).
    std::vector<std::pair<std::string, std::string>> env;
    // RLIMIT_FSIZE for the child: writes past it fail with EFBIG.
    std::optional<uint64_t> fileSizeLimit;
    // Run as this user and group (needs root).
    std::optional<uid_t> uid;
    std::optional<gid_t> gid;
    // Stop the child at a file operation (see StopShim.cpp), e.g. "rename:1:after".
    std::string stopAt;
    // Where the stop library writes its call counts at exit.
    std::string stopCounts;
    // Hard links fail, as on FAT and exFAT (through the stop library).
    bool noHardLinks = false;
};

inline ChildOptions StopAt(const std::string& at)
{
    ChildOptions o;
    o.stopAt = at;
    return o;
}
inline ChildOptions CountCalls(const std::string& file)
{
    ChildOptions o;
    o.stopCounts = file;
    return o;
}
inline ChildOptions FileSizeLimit(uint64_t bytes)
{
    ChildOptions o;
    o.fileSizeLimit = bytes;
    return o;
}

using CliResult = test::ProgramResult;

// Runs texmend-cli with `args` to its end and captures what it prints.
CliResult RunCli(const std::vector<std::string>& args, const ChildOptions& options = {});

// Starts texmend-cli with `args`, printing into nothing; returns its pid.
pid_t StartCli(const std::vector<std::string>& args, const ChildOptions& options = {});

// Every entry under a folder (recursively, links not followed): its kind,
// permission bits, and its bytes (files) or target (links).
struct EntryPicture {
    char kind = '?';  // f file, d folder, l link, p pipe, ? other
    unsigned mode = 0;
    std::vector<uint8_t> bytes;
    std::string target;
    bool operator==(const EntryPicture&) const = default;
};
using FolderPicture = std::map<std::string, EntryPicture>;
FolderPicture Picture(const fs::path& folder);
// What differs between two pictures, one line a name; empty when equal.
std::string Differences(const FolderPicture& before, const FolderPicture& after);

bool SameBytes(const fs::path& path, const std::vector<uint8_t>& bytes);

}  // namespace texmend::reliability
