#include "platform/FileReplace.h"
#include "FileReplace_detail.h"

#include "platform/PlatformError.h"
#include "SystemErrorText_detail.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace texmend {

namespace {

std::string ParentDirectory(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Makes a rename durable: until the directory itself is synced, a power cut can
// bring back the old name. A failure here cannot undo the rename, and some file
// systems do not sync directories at all, so it is not reported.
void SyncDirectory(const std::string& directory)
{
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

namespace detail {

bool LinkAsBackup(const std::string& container, const std::string& backup) noexcept
{
    if (unlink(backup.c_str()) != 0 && errno != ENOENT)
        return false;
    if (link(container.c_str(), backup.c_str()) != 0)
        return false;
    SyncDirectory(ParentDirectory(backup));
    return true;
}

void AllowRenamingOnto(const std::string&) noexcept
{
    // rename() replaces a file whatever its permissions: the folder's decide.
}

}  // namespace detail

void ReplaceFileAtomically(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        const std::string message =
            "Cannot rename \"" + from + "\" to \"" + to + "\": " + detail::ErrorText(static_cast<unsigned long>(error));
        if (error == EACCES || error == EPERM)
            throw FolderAccessDenied(message, FolderOf(to));
        throw PlatformError(message);
    }
    SyncDirectory(ParentDirectory(to));
}

}  // namespace texmend
