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
        const size_t units = std::min<size_t>(bytes / sizeof(wchar_t), buffer.size());
        return std::wstring(buffer.data(), wcsnlen(buffer.data(), units));
    }
}

std::optional<bool> ReadFlag(HKEY key, const wchar_t* name)
{
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return std::nullopt;
    return value != 0;
}

bool WriteFlag(HKEY key, const wchar_t* name, bool on)
{
    const DWORD value = on ? 1 : 0;
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
}

}  // namespace

StoredUserSettings ReadUserSettings(const std::string& key)
{
    StoredUserSettings stored;
    KeyHandle opened;
    try {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWide(key).c_str(), 0, KEY_QUERY_VALUE, &opened.handle) !=
            ERROR_SUCCESS)
            return stored;
        if (auto radius = ReadString(opened.handle, Utf8ToWide(kBlurRadiusValueName).c_str()))
            stored.blurRadius = WideToUtf8(*radius);
        stored.saveBackup = ReadFlag(opened.handle, Utf8ToWide(kSaveBackupValueName).c_str());
        stored.useSkipList = ReadFlag(opened.handle, Utf8ToWide(kUseSkipListValueName).c_str());
    } catch (const PlatformError&) {
        // A key name that is not UTF-8 names no key.
    }
    return stored;
}

bool WriteUserSettings(const std::string& blurRadius, bool saveBackup, bool useSkipList, const std::string& key)
{
    KeyHandle opened;
    std::wstring radius;
    try {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, Utf8ToWide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, &opened.handle, nullptr) != ERROR_SUCCESS)
            return false;
        radius = Utf8ToWide(blurRadius);
    } catch (const PlatformError&) {
        return false;
    }
    const DWORD radiusBytes = static_cast<DWORD>((radius.size() + 1) * sizeof(wchar_t));
    bool written = RegSetValueExW(opened.handle, Utf8ToWide(kBlurRadiusValueName).c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(radius.c_str()), radiusBytes) == ERROR_SUCCESS;
    written = WriteFlag(opened.handle, Utf8ToWide(kSaveBackupValueName).c_str(), saveBackup) && written;
    written = WriteFlag(opened.handle, Utf8ToWide(kUseSkipListValueName).c_str(), useSkipList) && written;
    return written;
}

}  // namespace texmend
