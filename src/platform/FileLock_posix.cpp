#include "platform/FileLock.h"
#include "FileLock_detail.h"

#include "platform/PlatformError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace texmend {

std::string InUseMessage(const std::string& path)
{
    return path + ": the file is in use by another program";
}

namespace detail {

// Locks are per open file description, so even a second handle in this same
// process is refused.
void LockOrThrow(int fd, const std::string& path)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            throw FileInUseError(InUseMessage(path));
        // File systems that cannot lock (some network mounts) leave the file
        // unguarded rather than unusable.
        return;
    }
}

}  // namespace detail

FileLock FileLock::Acquire(const std::string& path)
{
    FileLock lock;
    // O_NONBLOCK: a FIFO at this path must not stall us.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // What cannot be opened (missing, unreadable) cannot be held by another
    // copy either; whatever is done to it next reports its own error.
    if (fd < 0)
        return lock;
    lock.fd_ = fd;
    detail::LockOrThrow(fd, path);
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    Release();
}

bool FileLock::Held() const
{
    return fd_ >= 0;
}

void FileLock::AllowReplace()
{
}

void FileLock::Release()
{
    if (fd_ >= 0)
        close(std::exchange(fd_, -1));
}

}  // namespace texmend
