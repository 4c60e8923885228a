#include "platform/FileLock.h"

#include "platform/PlatformError.h"
#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <utility>

namespace texmend {

std::string InUseMessage(const std::string& path)
{
    return path + ": the file is in use by another program";
}

FileLock FileLock::Acquire(const std::string& path)
{
    FileLock lock;
    // Read access with no sharing: every other open of the file is refused.
    HANDLE handle = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            throw FileInUseError(InUseMessage(path));
        // What cannot be opened otherwise (missing, refused) is not held by a
        // run either; whatever is done to it next reports its own error.
        return lock;
    }
    lock.handle_ = handle;
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, nullptr))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Release();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

FileLock::~FileLock()
{
    Release();
}

bool FileLock::Held() const
{
    return handle_ != nullptr;
}

void FileLock::AllowReplace()
{
    Release();
}

void FileLock::Release()
{
    if (handle_ != nullptr)
        CloseHandle(static_cast<HANDLE>(std::exchange(handle_, nullptr)));
}

}  // namespace texmend
