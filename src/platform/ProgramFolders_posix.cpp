/*
 * Finds the executable's folder and the user's configuration folder from what Linux and the
 * environment report, and refuses to restart as administrator. Each lookup works alone, with no
 * shared state and no required order.
 */
#include "platform/ProgramFolders.h"

#include "platform/PlatformError.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace texmend {

std::string ProgramFolder()
{
    // A failed read, such as on a system without /proc/self/exe, sets error instead of throwing,
    // so the caller gets "". For example, "/usr/bin/texmend" gives "/usr/bin".
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

std::string UserConfigHome()
{
    // The XDG base directory rules: a relative value is invalid and ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives no folder at all; HOME=/home/u gives "/home/u/.config".
    if (home == nullptr || home[0] == '\0')
        return {};
    return (std::filesystem::path(home) / ".config").string();
}

bool RunningUnderWine()
{
    return false;
}

bool StartAsAdministrator(const std::string&)
{
    // Throws every time, because kCanStartAsAdministrator is false on this build.
    throw PlatformError("starting a program as administrator is a Windows feature");
}

}  // namespace texmend
