/*
 * POSIX side of ExclusiveFile, over a plain file descriptor: it opens and creates files with type
 * checks and an advisory lock taken through detail::LockOrThrow, reads and writes in capped chunks
 * that are retried on EINTR, copies through copy_file_range with a buffered fallback, sets aside
 * space with fallocate, and closes. Failures become PlatformError, and a write refused for want of
 * room becomes DiskFullError through ThrowWriteFailure. The factories wrap the descriptor in an
 * ExclusiveFile as soon as it exists, so a check that throws afterwards closes it through the
 * destructor.
 */
#include "platform/ExclusiveFile.h"

#include "platform/FileLock.h"
#include "FileLock_detail.h"
#include "platform/PlatformError.h"
#include "SystemErrorText_detail.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace texmend {

namespace {

// A single read or write moves at most this much; Linux caps it near 2 GiB.
constexpr size_t kMaxChunk = size_t{1} << 30;

// handle_ holds the descriptor widened to intptr_t, so narrowing it back loses nothing.
int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

// off_t is signed, so a larger offset would turn negative in the cast; with a 64-bit off_t, an
// offset of 2^63 throws here.
off_t ToOffset(uint64_t offset, const std::string& path)
{
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
        throw PlatformError(path + ": offset " + std::to_string(offset) + " is beyond what the system can address");
    return static_cast<off_t>(offset);
}

// Called only once S_ISREG has failed, so whatever is not a folder, pipe or socket is reported as
// a device.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (S_ISFIFO(mode))
        return "is a pipe, not a file";
    if (S_ISSOCK(mode))
        return "is a socket, not a file";
    return "is a device, not a file";
}

// A write the system refused, as the error family tells it: one refused
// for want of room is a DiskFullError, which the run reports against the disk.
[[noreturn]] void ThrowWriteFailure(const std::string& what)
{
    // errno is saved first, since building the message can change it.
    const int error = errno;
    const std::string message = what + detail::ErrorText(static_cast<unsigned long>(error));
    if (error == ENOSPC || error == EDQUOT)
        throw DiskFullError(message);
    throw PlatformError(message);
}

}  // namespace

ExclusiveFile ExclusiveFile::OpenForReading(const std::string& path)
{
    // O_NONBLOCK so that opening a FIFO returns at once instead of waiting for
    // a writer; the type is checked on the open descriptor (no race with stat).
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        throw PlatformError(path + ": cannot be read: " + detail::LastErrorText());
    // Wrapped before the checks below, so any of them that throws closes the descriptor.
    ExclusiveFile file(path, fd);
    struct stat info {};
    if (fstat(fd, &info) != 0)
        throw PlatformError(path + ": cannot read its attributes: " + detail::LastErrorText());
    if (!S_ISREG(info.st_mode))
        throw PlatformError(path + ": " + KindOf(info.st_mode));
    // Blocking is turned back on once the type is known to be a regular file, so later reads
    // behave normally.
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
        throw PlatformError(path + ": cannot open: " + detail::LastErrorText());
    // The lock comes last; if another copy holds it, the throw closes the descriptor.
    detail::LockOrThrow(fd, path);
    return file;
}

ExclusiveFile ExclusiveFile::CreateForWriting(const std::string& path, const std::string& copyModeFrom)
{
    struct stat existing {};
    // lstat, not stat, so a symbolic link at the name is seen, and removed, as itself rather than
    // as its target.
    if (lstat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            throw PlatformError(path + ": cannot create the file: a folder of that name exists");
        // Removing first means a symbolic link or a file with other hard links
        // left at this name is replaced, never written through.
        if (unlink(path.c_str()) != 0) {
            const int error = errno;
            const std::string message =
                path + ": cannot replace the existing file: " + detail::ErrorText(static_cast<unsigned long>(error));
            if (error == EACCES || error == EPERM)
                throw FolderAccessDenied(message, FolderOf(path));
            throw PlatformError(message);
        }
    }
    // O_EXCL refuses anything that appeared at the name after the unlink, so only a file created
    // by this call is opened. The 0666 mode is narrowed by the umask.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        const std::string reason = detail::ErrorText(static_cast<unsigned long>(error));
        // A read-only file system refuses everyone alike: no right is missing.
        if (error == EACCES || error == EPERM)
            throw FolderAccessDenied(FolderRefusedMessage(path, reason), FolderOf(path));
        if (error == EROFS)
            throw PlatformError(FolderRefusedMessage(path, reason));
        throw PlatformError(path + ": cannot create: " + reason);
    }
    ExclusiveFile file(path, fd);
    // Locked only after creation succeeded; the destructor closes the file if the lock is refused.
    detail::LockOrThrow(fd, path);
    struct stat model {};
    // Copying the mode is best effort: if copyModeFrom cannot be read, the umask-derived mode
    // stays. The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    if (!copyModeFrom.empty() && stat(copyModeFrom.c_str(), &model) == 0)
        fchmod(fd, model.st_mode & 07777);
    return file;
}

uint64_t ExclusiveFile::Size() const
{
    struct stat info {};
    if (fstat(Fd(handle_), &info) != 0)
        throw PlatformError(path_ + ": cannot read its size: " + detail::LastErrorText());
    return static_cast<uint64_t>(info.st_size);
}

void ExclusiveFile::ReadAt(uint64_t offset, std::span<uint8_t> buffer) const
{
    size_t done = 0;
    while (done < buffer.size()) {
        const size_t chunk = std::min(buffer.size() - done, kMaxChunk);
        // pread leaves the file position alone; the offset is checked afresh for each chunk.
        const ssize_t got = pread(Fd(handle_), buffer.data() + done, chunk, ToOffset(offset + done, path_));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw PlatformError(path_ + ": read failed: " + detail::LastErrorText());
        }
        // A zero return means the file ended before the buffer was full: 100 bytes wanted at 950
        // in a 1000-byte file gets 50, then 0, and the message says only 50 were there.
        if (got == 0)
            throw PlatformError(path_ + ": unexpected end of file: " + std::to_string(buffer.size()) +
                                " bytes wanted at offset " + std::to_string(offset) + ", only " + std::to_string(done) +
                                " there");
        done += static_cast<size_t>(got);
    }
}

void ExclusiveFile::Write(std::span<const uint8_t> data)
{
    size_t done = 0;
    while (done < data.size()) {
        const size_t chunk = std::min(data.size() - done, kMaxChunk);
        // write moves the file position, so each chunk lands after the one before, and a short
        // write simply loops for the rest.
        const ssize_t put = write(Fd(handle_), data.data() + done, chunk);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowWriteFailure(path_ + ": write failed: ");
        }
        done += static_cast<size_t>(put);
    }
}

void ExclusiveFile::WriteAt(uint64_t offset, std::span<const uint8_t> data)
{
    size_t done = 0;
    while (done < data.size()) {
        const size_t chunk = std::min(data.size() - done, kMaxChunk);
        // pwrite moves nothing, so Position() stays put.
        const ssize_t put = pwrite(Fd(handle_), data.data() + done, chunk, ToOffset(offset + done, path_));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowWriteFailure(path_ + ": write failed: ");
        }
        done += static_cast<size_t>(put);
    }
}

void ExclusiveFile::CopyAt(uint64_t to, const ExclusiveFile& source, uint64_t offset, uint64_t length)
{
    // The kernel copies between the page caches (or shares the blocks), with
    // no round trip through this program's memory.
    while (length > 0) {
        // Reset on each pass from the loop's own counters, since copy_file_range moves these
        // copies forward itself.
        loff_t from = ToOffset(offset, source.path_);
        loff_t at = ToOffset(to, path_);
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(length, kMaxChunk));
        const ssize_t put = copy_file_range(Fd(source.handle_), &from, Fd(handle_), &at, chunk, 0);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            // Not between these files or not on this system: copy the rest through a buffer.
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM)
                return CopyThroughBuffer(to, source, offset, length);
            ThrowWriteFailure(path_ + ": write failed: ");
        }
        // A zero return means the source ended before `length` bytes were copied.
        if (put == 0)
            throw PlatformError(source.path_ + ": unexpected end of file: " + std::to_string(length) +
                                " bytes wanted at offset " + std::to_string(offset));
        to += static_cast<uint64_t>(put);
        offset += static_cast<uint64_t>(put);
        length -= static_cast<uint64_t>(put);
    }
}

void ExclusiveFile::Reserve(uint64_t size)
{
    if (size == 0)
        return;
    int result;
    do {
        // FALLOC_FL_KEEP_SIZE sets blocks aside for bytes 0 to size without changing the size the
        // file reports.
        result = fallocate(Fd(handle_), FALLOC_FL_KEEP_SIZE, 0, ToOffset(size, path_));
    } while (result != 0 && errno == EINTR);
    // Where the file system has no such call, the reservation is only a hint and is skipped;
    // ENOSPC and EDQUOT still come out as DiskFullError.
    if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        ThrowWriteFailure(path_ + ": cannot set aside " + std::to_string(size) + " bytes: ");
}

void ExclusiveFile::SetSize(uint64_t size)
{
    // Works both ways: a larger size pads the file with zeros and a smaller one drops its tail.
    if (ftruncate(Fd(handle_), ToOffset(size, path_)) != 0)
        throw PlatformError(path_ + ": cannot set the size: " + detail::LastErrorText());
}

uint64_t ExclusiveFile::Position() const
{
    const off_t position = lseek(Fd(handle_), 0, SEEK_CUR);
    if (position < 0)
        throw PlatformError(path_ + ": cannot tell the position: " + detail::LastErrorText());
    return static_cast<uint64_t>(position);
}

void ExclusiveFile::Sync()
{
    // Goes through ThrowWriteFailure because a flush can be the first call to report a full disk.
    if (fsync(Fd(handle_)) != 0)
        ThrowWriteFailure(path_ + ": cannot flush to disk: ");
}

void ExclusiveFile::Close()
{
    // A closed file closes as a no-op, so Close may follow Close, or come before the destructor.
    if (handle_ == -1)
        return;
    // The descriptor is gone after close() whatever it returns; never retry.
    if (close(Fd(std::exchange(handle_, -1))) != 0 && errno != EINTR)
        ThrowWriteFailure(path_ + ": close failed: ");
}

void ExclusiveFile::CloseNoThrow() noexcept
{
    // Any error from close is dropped, since it must not throw here.
    if (handle_ != -1)
        close(Fd(std::exchange(handle_, -1)));
}

void IgnoreFileSizeSignal()
{
    // With the signal ignored, a write past the limit returns EFBIG, which ThrowWriteFailure
    // reports as a PlatformError.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace texmend
