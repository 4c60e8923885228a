#include "SystemErrorText_detail.h"

#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace texmend::detail {

// Asks the system for the message of a Windows error code and returns it as UTF-8 without its
// trailing period and line break. When no text is found it falls back to "Windows error <code>".
std::string ErrorText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate buffer, which is why it is freed
    // with LocalFree once copied.
    if (length == 0 || buffer == nullptr)
        return "Windows error " + std::to_string(code);
    std::wstring text(buffer, length);
    LocalFree(buffer);
    // The system's texts end in ".\r\n"; the messages we build go on after them.
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return WideToUtf8(text);
}

std::string LastErrorText()
{
    return ErrorText(GetLastError());
}

}  // namespace texmend::detail
