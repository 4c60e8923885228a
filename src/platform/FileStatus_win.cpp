/*
 * Answers the same path questions through GetFileAttributesW on the UTF-8 path turned wide. A
 * PlatformError while converting becomes false (or nothing, on removal), so none of these throw,
 * and OwnerOf has nothing to ask.
 */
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
        // Directories and device entries are not regular files; any other entry the attributes
        // describe counts as one.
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

bool IsSymbolicLink(const std::string& path)
{
    try {
        const std::wstring widePath = Utf8ToWide(path);
        const DWORD attributes = GetFileAttributesW(widePath.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return false;
        // Other reparse points (files kept in the cloud, deduplicated ones)
        // are the file itself, read and replaced as any other.
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(widePath.c_str(), &found);
        // The attributes showed a reparse point, but its tag cannot be read. It is then taken as a
        // link rather than as the file itself.
        if (search == INVALID_HANDLE_VALUE)
            return true;
        FindClose(search);
        // When the reparse-point attribute is set, FindFirstFileW reports the reparse tag in
        // dwReserved0. Only symbolic links and mount points (junctions) count.
        return found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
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
        // A failed delete is ignored. A conversion error is swallowed so the noexcept promise
        // holds.
        DeleteFileW(Utf8ToWide(path).c_str());
    } catch (...) {
    }
}

}  // namespace texmend
