/*
 * Converts between UTF-8 and UTF-16 with the Windows code-page API in two passes: the first
 * measures the output, the second fills a string of exactly that size. Invalid UTF-8 throws, while
 * a failed wide conversion yields "".
 */
#include "platform/TextEncoding.h"

#include "platform/PlatformError.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace texmend {

std::wstring Utf8ToWide(const std::string& text)
{
    // Returning early for empty text leaves a count of 0 below meaning only a failed conversion.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // MB_ERR_INVALID_CHARS makes the call fail on invalid bytes instead of replacing them, so a
    // bad name is reported rather than altered.
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (count <= 0)
        throw PlatformError(text + ": the name is not valid UTF-8");
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), count);
    return wide;
}

std::string WideToUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    // Unlike Utf8ToWide, a failure here gives an empty string instead of an error.
    if (count <= 0)
        return {};
    std::string narrow(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), count, nullptr, nullptr);
    return narrow;
}

}  // namespace texmend
