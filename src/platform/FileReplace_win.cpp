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
        if (!DeleteFileW(wideBackup.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        return CreateHardLinkW(wideBackup.c_str(), wideContainer.c_str(), nullptr) != 0;
    } catch (...) {
        return false;
    }
}

void AllowRenamingOnto(const std::string& path) noexcept
{
    // Files copied from a CD keep their read-only attribute, and Windows
    // refuses to rename onto such a file. The attribute belongs to the file
    // the new one replaces; the backup keeps its bytes.
    try {
        const std::wstring widePath = Utf8ToWide(path);
        const DWORD attributes = GetFileAttributesW(widePath.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            SetFileAttributesW(widePath.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    } catch (...) {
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
