#include "platform/FileStatus.h"

#include "platform/PlatformError.h"
#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace texmend {

bool IsRegularFile(const std::string& path)
{
    try {
        const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
               (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    } catch (const PlatformError&) {
        return false;
    }
}

bool PathExists(const std::string& path)
{
    try {
        return GetFileAttributesW(Utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    } catch (const PlatformError&) {
        return false;
    }
}

std::string OwnerOf(const std::string&)
{
    return {};
}

void RemoveFileNoThrow(const std::string& path) noexcept
{
    try {
        DeleteFileW(Utf8ToWide(path).c_str());
    } catch (...) {
    }
}

}  // namespace texmend
