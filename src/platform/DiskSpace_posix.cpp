#include "platform/DiskSpace.h"

#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace texmend {

int64_t FreeDiskSpace(const std::string& path)
{
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0)
        return -1;
    // f_bavail leaves out the blocks reserved for the superuser.
    const uint64_t blocks = info.f_bavail;
    const uint64_t blockSize = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (blockSize != 0 && blocks > kMax / blockSize)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(blocks * blockSize);
}

bool SameVolume(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

bool HasHardLinks(const std::string& path)
{
#ifdef __linux__
    struct statfs info {};
    if (statfs(path.c_str(), &info) != 0)
        return false;
    // The kernel's magic numbers of the file systems without hard links, and
    // of those that may lack them.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x4d44UL:      // vfat, msdos
    case 0x2011BAB0UL:  // exfat (the kernel's driver)
    case 0x65735546UL:  // FUSE: exfat-fuse, ntfs-3g, sshfs...
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
        return false;
    default:
        return true;
    }
#else
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
#endif
}

}  // namespace texmend
