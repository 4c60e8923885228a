#include "platform/FileReplace.h"
#include "FileReplace_detail.h"

#include "platform/PlatformError.h"
#include "SystemErrorText_detail.h"
#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace texmend {

namespace detail {

bool LinkAsBackup(const std::string& container, const std::string& backup) noexcept
{
    try {
        const std::wstring wideContainer = Utf8ToWide(container);
        const std::wstring wideBackup = Utf8ToWide(backup);
        // Windows refuses to rename onto a read-only file, so a read-only
        // container (as copied from a CD) could not be replaced while it keeps
        // its name; it is moved aside to become the backup instead.
        const DWORD attributes = GetFileAttributesW(wideContainer.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return false;
        if (!DeleteFileW(wideBackup.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        return CreateHardLinkW(wideBackup.c_str(), wideContainer.c_str(), nullptr) != 0;
    } catch (...) {
        return false;
    }
}

}  // namespace detail

void ReplaceFileAtomically(const std::string& from, const std::string& to)
{
    const std::wstring wideFrom = Utf8ToWide(from);
    const std::wstring wideTo = Utf8ToWide(to);
    if (!MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        const std::string message = "Cannot rename \"" + from + "\" to \"" + to + "\": " + detail::ErrorText(error);
        if (error == ERROR_ACCESS_DENIED)
            throw FolderAccessDenied(message, FolderOf(to));
        throw PlatformError(message);
    }
}

}  // namespace texmend
