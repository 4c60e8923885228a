#include "platform/ExclusiveFile.h"

#include "platform/FileLock.h"
#include "platform/PlatformError.h"
#include "SystemErrorText_detail.h"
#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <utility>

namespace texmend {

namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr size_t kMaxChunk = size_t{1} << 30;

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

OVERLAPPED At(uint64_t offset)
{
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

[[noreturn]] void ThrowOpenError(const std::string& path, const char* what)
{
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        throw FileInUseError(InUseMessage(path));
    if (error == ERROR_ACCESS_DENIED && std::string(what) == "cannot create")
        throw FolderAccessDenied(FolderRefusedMessage(path, detail::ErrorText(error)), FolderOf(path));
    throw PlatformError(path + ": " + what + ": " + detail::ErrorText(error));
}

// A write the system refused, as the error family tells it: one refused
// for want of room is a DiskFullError, which the run reports against the disk.
[[noreturn]] void ThrowWriteFailure(const std::string& what)
{
    const DWORD error = GetLastError();
    const std::string message = what + detail::ErrorText(error);
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        throw DiskFullError(message);
    throw PlatformError(message);
}

}  // namespace

ExclusiveFile ExclusiveFile::OpenForReading(const std::string& path)
{
    const std::wstring widePath = Utf8ToWide(path);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw PlatformError(path + ": is a folder, not a file");
    // No sharing: while the run holds the container, nobody else may open it.
    HANDLE handle =
        CreateFileW(widePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowOpenError(path, "cannot be read");
    ExclusiveFile file(path, reinterpret_cast<std::intptr_t>(handle));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        throw PlatformError(path + ": is a device or pipe, not a file");
    return file;
}

ExclusiveFile ExclusiveFile::CreateForWriting(const std::string& path, const std::string& /*copyModeFrom*/)
{
    const std::wstring widePath = Utf8ToWide(path);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw PlatformError(path + ": cannot create the file: a folder of that name exists");
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A file left at this name (a stale temporary file) hands nothing on
        // to the new one: overwritten with its attributes, a read-only one
        // would make the new container read-only, and a hidden one could not
        // be overwritten at all. A link is removed, never written through.
        // (Removing a plain file first could leave it pending deletion while
        // a scanner holds it, and the name unusable.)
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            if (!DeleteFileW(widePath.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
                ThrowOpenError(path, "cannot create");
        } else {
            SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
    HANDLE handle = CreateFileW(widePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowOpenError(path, "cannot create");
    ExclusiveFile file(path, reinterpret_cast<std::intptr_t>(handle));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        throw PlatformError(path + ": is a device or pipe, not a file");
    return file;
}

uint64_t ExclusiveFile::Size() const
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Handle(handle_), &size))
        throw PlatformError(path_ + ": cannot read its size: " + detail::LastErrorText());
    return static_cast<uint64_t>(size.QuadPart);
}

void ExclusiveFile::ReadAt(uint64_t offset, std::span<uint8_t> buffer) const
{
    size_t done = 0;
    while (done < buffer.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min(buffer.size() - done, kMaxChunk));
        OVERLAPPED where = At(offset + done);
        DWORD got = 0;
        if (!ReadFile(Handle(handle_), buffer.data() + done, chunk, &got, &where) && GetLastError() != ERROR_HANDLE_EOF)
            throw PlatformError(path_ + ": read failed: " + detail::LastErrorText());
        if (got == 0)
            throw PlatformError(path_ + ": unexpected end of file: " + std::to_string(buffer.size()) +
                                " bytes wanted at offset " + std::to_string(offset) + ", only " + std::to_string(done) +
                                " there");
        done += got;
    }
}

void ExclusiveFile::Write(std::span<const uint8_t> data)
{
    size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min(data.size() - done, kMaxChunk));
        DWORD put = 0;
        if (!WriteFile(Handle(handle_), data.data() + done, chunk, &put, nullptr))
            ThrowWriteFailure(path_ + ": write failed: ");
        if (put == 0)
            throw PlatformError(path_ + ": write failed: nothing was written");
        done += put;
    }
}

void ExclusiveFile::CopyAt(uint64_t to, const ExclusiveFile& source, uint64_t offset, uint64_t length)
{
    CopyThroughBuffer(to, source, offset, length);
}

void ExclusiveFile::Reserve(uint64_t)
{
    // NTFS allocates as the file grows; nothing to ask for ahead.
}

void ExclusiveFile::SetSize(uint64_t size)
{
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(Handle(handle_), end, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle(handle_)))
        ThrowWriteFailure(path_ + ": cannot set the size: ");
}

void ExclusiveFile::WriteAt(uint64_t offset, std::span<const uint8_t> data)
{
    // A positioned write on a synchronous handle also moves the file pointer;
    // it is put back so that WriteAt leaves Position() alone, as pwrite does.
    const uint64_t position = Position();
    size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min(data.size() - done, kMaxChunk));
        OVERLAPPED where = At(offset + done);
        DWORD put = 0;
        if (!WriteFile(Handle(handle_), data.data() + done, chunk, &put, &where))
            ThrowWriteFailure(path_ + ": write failed: ");
        done += put;
    }
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(Handle(handle_), back, nullptr, FILE_BEGIN))
        throw PlatformError(path_ + ": cannot set the position: " + detail::LastErrorText());
}

uint64_t ExclusiveFile::Position() const
{
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(Handle(handle_), zero, &position, FILE_CURRENT))
        throw PlatformError(path_ + ": cannot tell the position: " + detail::LastErrorText());
    return static_cast<uint64_t>(position.QuadPart);
}

void ExclusiveFile::Sync()
{
    if (!FlushFileBuffers(Handle(handle_)))
        ThrowWriteFailure(path_ + ": cannot flush to disk: ");
}

void ExclusiveFile::Close()
{
    if (handle_ == -1)
        return;
    if (!CloseHandle(Handle(std::exchange(handle_, -1))))
        throw PlatformError(path_ + ": close failed: " + detail::LastErrorText());
}

void ExclusiveFile::CloseNoThrow() noexcept
{
    if (handle_ != -1)
        CloseHandle(Handle(std::exchange(handle_, -1)));
}

void IgnoreFileSizeSignal()
{
}

}  // namespace texmend
