/*
 * Answers what is at a path through stat, and through lstat for links. Failures come back as false
 * or an empty owner instead of throwing, and removal ignores its result.
 */
#include "platform/FileStatus.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace texmend {

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string OwnerOf(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {};
    passwd entry{};
    passwd* found = nullptr;
    // The fixed 16 KiB buffer is all getpwuid_r gets. When the lookup fails or finds no name, the
    // number is given instead, e.g. uid 1000 gives "user 1000".
    std::string buffer(16384, '\0');
    if (getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
        return found->pw_name;
    return "user " + std::to_string(info.st_uid);
}

void RemoveFileNoThrow(const std::string& path) noexcept
{
    unlink(path.c_str());
}

}  // namespace texmend
