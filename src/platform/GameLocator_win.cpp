#include "GameLocator.h"

#include "PlatformError.h"
#include "WinUnicode.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace texmend {

namespace {

enum class ValueState { Missing, Unusable, Found };

// "Install Path" as REG_SZ or REG_EXPAND_SZ (not expanded), up to its first NUL.
ValueState ReadString(HKEY key, const wchar_t* name, std::wstring& value)
{
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND)
            return ValueState::Missing;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return ValueState::Unusable;
        // Room for a terminating NUL the stored data may lack.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        if (status == ERROR_MORE_DATA)
            continue;  // the value grew in between
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return ValueState::Unusable;
        const size_t units = std::min<size_t>(bytes / sizeof(wchar_t), buffer.size());
        value.assign(buffer.data(), wcsnlen(buffer.data(), units));
        return ValueState::Found;
    }
}

}  // namespace

std::optional<GameLocation> LocateGame(const GameKey& game, const LocatorEnvironment& /*environment*/)
{
    std::string subkey = game.key;
    while (!subkey.empty() && subkey.front() == '\\')
        subkey.erase(0, 1);
    std::wstring wideKey;
    std::wstring valueName;
    try {
        wideKey = detail::Utf8ToWide(subkey);
        valueName = detail::Utf8ToWide(kInstallPathValue);
    } catch (const PlatformError&) {
        return std::nullopt;
    }

    struct View {
        REGSAM flag;
        const char* name;
    };
    // The games' 32-bit installers write to the 32-bit view on 64-bit Windows.
    const View views[] = {{KEY_WOW64_32KEY, "32-bit registry view"}, {0, "native registry view"}};

    std::optional<GameLocation> keyWithoutValue;
    for (const View& view : views) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideKey.c_str(), 0, KEY_READ | view.flag, &key) != ERROR_SUCCESS)
            continue;
        std::wstring value;
        const ValueState state = ReadString(key, valueName.c_str(), value);
        RegCloseKey(key);
        const std::string foundIn = "HKEY_LOCAL_MACHINE" + game.key + ", " + view.name;
        if (state == ValueState::Found)
            return GameLocation{detail::WideToUtf8(value) + game.suffix, foundIn};
        if (state == ValueState::Missing && !keyWithoutValue)
            keyWithoutValue = GameLocation{game.suffix, foundIn};
    }
    return keyWithoutValue;
}

}  // namespace texmend
