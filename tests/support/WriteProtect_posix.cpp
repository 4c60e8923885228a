/*
 * Makes a folder refuse new files: as root through the Linux immutable attribute, otherwise by
 * clearing its write bits. It then checks with a probe file that the folder really refuses. When
 * it does not, the change is undone at once and Protected() is false; the destructor undoes
 * whatever is still in place.
 */
#include "WriteProtect.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace texmend::test {

namespace {

bool SetImmutable(const std::filesystem::path& folder, bool on)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // This fails, and the function returns false, when the filesystem lacks these flags or the
    // process may not set them.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// True when a new file cannot be made in `folder` now.
bool Refuses(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = folder / ".write-protect-probe";
    // Because of O_EXCL, a probe file that already exists makes this fail, which counts as
    // refusing.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    close(fd);
    unlink(probe.c_str());
    return false;
}

}  // namespace

WriteProtect::WriteProtect(const std::filesystem::path& folder) : folder_(folder)
{
    if (geteuid() == 0) {
        if (SetImmutable(folder_, true))
            how_ = How::Immutable;
    } else {
        std::error_code ignored;
        std::filesystem::permissions(folder_,
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove, ignored);
        how_ = How::Permissions;
    }
    // Undo sets how_ to None, so Protected() becomes false and the destructor's Undo does nothing
    // more.
    if (how_ != How::None && !Refuses(folder_))
        Undo();
}

WriteProtect::~WriteProtect()
{
    Undo();
}

void WriteProtect::Undo()
{
    if (how_ == How::Immutable)
        SetImmutable(folder_, false);
    else if (how_ == How::Permissions)
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    how_ = How::None;
}

}  // namespace texmend::test
