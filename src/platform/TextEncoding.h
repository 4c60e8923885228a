#pragma once
// UTF-8 <-> UTF-16 for the Windows API, which takes paths and text as wide
// strings (Windows only).
#include <string>

namespace texmend {

// Throws PlatformError when text is not valid UTF-8.
std::wstring Utf8ToWide(const std::string& text);

// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(const std::wstring& text);

}  // namespace texmend
