#include "platform/FileStatus.h"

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

void RemoveFileNoThrow(const std::string& path) noexcept
{
    unlink(path.c_str());
}

}  // namespace texmend
