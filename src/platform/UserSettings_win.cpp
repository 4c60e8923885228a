/*
 * Reads and writes values under HKEY_CURRENT_USER. Each call opens its key into a KeyHandle that
 * closes it on every exit path, exceptions included. A read opens the key read-only and gives
 * nothing when the key, the value or its type does not fit. A write creates the key if needed and
 * keeps going past failed values. Names that fail UTF-8 conversion are caught here and never reach
 * the caller.
 */
#include "platform/UserSettings.h"

#include "platform/PlatformError.h"
#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace texmend {

namespace {

// Owns one registry handle and closes it when destroyed. Copying is deleted so the handle is
// closed only once.
class KeyHandle {
public:
    KeyHandle() = default;
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    ~KeyHandle()
    {
        if (handle)
            RegCloseKey(handle);
    }
    HKEY handle = nullptr;
};

std::optional<std::wstring> ReadString(HKEY key, const wchar_t* name)
{
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        // The first query fetches only the type and byte size, so other types are turned away
        // before anything is read.
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        // Room for a terminating NUL the stored data may lack.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        const LSTATUS status =
            RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        if (status == ERROR_MORE_DATA)
            continue;  // the value grew in between
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        // wcsnlen ends the text at the first NUL inside the data, or at the byte count when none
        // is stored.
        const size_t units = std::min<size_t>(bytes / sizeof(wchar_t), buffer.size());
        return std::wstring(buffer.data(), wcsnlen(buffer.data(), units));
    }
}

}  // namespace

// A key named with text that is not UTF-8 names no key: Utf8ToWide's
// PlatformError reads as nothing found, or as a failed write.
std::optional<std::string> ReadUserString(const std::string& key, const std::string& name)
{
    try {
        KeyHandle opened;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWide(key).c_str(), 0, KEY_QUERY_VALUE, &opened.handle) !=
            ERROR_SUCCESS)
            return std::nullopt;
        // If the name fails to convert after the key was opened, unwinding still closes the key
        // through KeyHandle.
        if (auto text = ReadString(opened.handle, Utf8ToWide(name).c_str()))
            return WideToUtf8(*text);
    } catch (const PlatformError&) {
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ReadUserNumber(const std::string& key, const std::string& name)
{
    try {
        KeyHandle opened;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWide(key).c_str(), 0, KEY_QUERY_VALUE, &opened.handle) !=
            ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0;
        DWORD value = 0;
        DWORD size = sizeof(value);
        if (RegQueryValueExW(opened.handle, Utf8ToWide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                             &size) != ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof(value))
            return std::nullopt;
        return value;
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

bool WriteUserValues(const std::string& key, std::span<const UserValue> values)
{
    KeyHandle opened;
    try {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, Utf8ToWide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, &opened.handle, nullptr) != ERROR_SUCCESS)
            return false;
    } catch (const PlatformError&) {
        return false;
    }
    bool written = true;
    // Each value has its own try, so a name that is not UTF-8 fails only that value while the rest
    // are still written.
    for (const UserValue& value : values) {
        try {
            const std::wstring name = Utf8ToWide(value.name);
            LSTATUS status;
            if (const auto* text = std::get_if<std::string>(&value.value)) {
                const std::wstring wide = Utf8ToWide(*text);
                status =
                    RegSetValueExW(opened.handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
            } else {
                const DWORD number = std::get<std::uint32_t>(value.value);
                status = RegSetValueExW(opened.handle, name.c_str(), 0, REG_DWORD,
                                        reinterpret_cast<const BYTE*>(&number), sizeof(number));
            }
            // Once written is false it stays false, whatever later values do.
            written = status == ERROR_SUCCESS && written;
        } catch (const PlatformError&) {
            written = false;
        }
    }
    return written;
}

}  // namespace texmend
