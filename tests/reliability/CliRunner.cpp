/*
 * Launches the texmend-cli binary the build names through the generic program runner. It turns
 * ChildOptions into environment variables, a file size limit, and a user and group for the child.
 * Stop options preload the stop library and pass their settings in TEXMEND_ variables. Picture
 * records every entry under a folder with lstat, so links are described rather than followed.
 * Differences reports what changed between two pictures, and SameBytes checks one file's content.
 */
#include "CliRunner.h"

#include <sys/stat.h>

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace texmend::reliability {

// TEXMEND_CLI_PATH and TEXMEND_STOP_SHIM_PATH are macros the build must define, or this file does
// not compile.
std::string CliPath()
{
    return TEXMEND_CLI_PATH;
}
std::string StopShimPath()
{
    return TEXMEND_STOP_SHIM_PATH;
}

namespace {

// Gives the value the child will see: this process's value unless options.env names the variable,
// and then its last entry wins. An unset variable reads as empty.
std::string Environment(const ChildOptions& options, const std::string& name)
{
    const char* inherited = std::getenv(name.c_str());
    std::string value = inherited ? inherited : "";
    for (const auto& [n, v] : options.env) {
        if (n == name)
            value = v;
    }
    return value;
}

test::ProgramOptions ProgramOptionsOf(const ChildOptions& options)
{
    test::ProgramOptions p;
    for (const auto& [name, value] : options.env)
        p.environment.emplace_back(name, value);
    // Only runs that use the stop library get it preloaded, ahead of any LD_PRELOAD already in
    // effect, e.g. an existing libx.so gives <shim>:libx.so.
    if (!options.stopAt.empty() || !options.stopCounts.empty() || options.noHardLinks) {
        const std::string preload = Environment(options, "LD_PRELOAD");
        p.environment.emplace_back("LD_PRELOAD", StopShimPath() + (preload.empty() ? "" : ":" + preload));
        // A sanitizer build wants its runtime first; the stop library only
        // passes calls on, so the order does not matter here.
        const std::string asan = Environment(options, "ASAN_OPTIONS");
        // The flag is appended to any existing ASAN_OPTIONS, e.g. detect_leaks=0 becomes
        // detect_leaks=0:verify_asan_link_order=0.
        p.environment.emplace_back("ASAN_OPTIONS", (asan.empty() ? "" : asan + ":") + "verify_asan_link_order=0");
        if (!options.stopAt.empty())
            p.environment.emplace_back("TEXMEND_STOP_AT", options.stopAt);
        if (!options.stopCounts.empty())
            p.environment.emplace_back("TEXMEND_STOP_COUNTS", options.stopCounts);
        if (options.noHardLinks)
            p.environment.emplace_back("TEXMEND_NO_HARD_LINKS", "1");
    }
    p.fileSizeLimit = options.fileSizeLimit;
    p.uid = options.uid;
    p.gid = options.gid;
    return p;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const ChildOptions& options)
{
    return test::RunProgram(CliPath(), args, ProgramOptionsOf(options));
}

pid_t StartCli(const std::vector<std::string>& args, const ChildOptions& options)
{
    return test::StartProgram(CliPath(), args, ProgramOptionsOf(options));
}

FolderPicture Picture(const fs::path& folder)
{
    FolderPicture picture;
    auto take = [&](const fs::path& path, const std::string& name) {
        struct stat info {};
        // An entry that lstat cannot read is left out of the picture instead of failing the whole
        // walk.
        if (lstat(path.c_str(), &info) != 0)
            return;
        EntryPicture e;
        // Keeps only the permission, setuid, setgid and sticky bits; the file type is recorded
        // separately in kind.
        e.mode = unsigned(info.st_mode & 07777);
        if (S_ISREG(info.st_mode)) {
            e.kind = 'f';
            e.bytes = ReadBytes(path);
        } else if (S_ISDIR(info.st_mode)) {
            e.kind = 'd';
        } else if (S_ISLNK(info.st_mode)) {
            e.kind = 'l';
            e.target = fs::read_symlink(path).string();
        } else if (S_ISFIFO(info.st_mode)) {
            e.kind = 'p';
        }
        picture[name] = std::move(e);
    };
    // The folder itself is recorded under "." so that a change to its own mode shows up too.
    take(folder, ".");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Names are relative to the folder, e.g. sub/a.txt, so pictures of different folders with
        // the same layout can be compared.
        take(entry.path(), entry.path().lexically_relative(folder).string());
    }
    return picture;
}

std::string Differences(const FolderPicture& before, const FolderPicture& after)
{
    std::ostringstream out;
    for (const auto& [name, e] : before) {
        const auto it = after.find(name);
        if (it == after.end()) {
            out << name << ": gone\n";
        } else if (!(it->second == e)) {
            out << name << ": changed (" << e.kind << " " << std::oct << e.mode << std::dec << ", " << e.bytes.size()
                << " bytes -> " << it->second.kind << " " << std::oct << it->second.mode << std::dec << ", "
                << it->second.bytes.size() << " bytes)\n";
        }
    }
    for (const auto& [name, e] : after) {
        if (!before.count(name))
            out << name << ": appeared (" << e.bytes.size() << " bytes)\n";
    }
    return out.str();
}

bool SameBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link to a matching file gives false. A missing
    // path also gives false, through ec, rather than throwing.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)))
        return false;
    return ReadBytes(path) == bytes;
}

}  // namespace texmend::reliability
