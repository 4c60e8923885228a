/*
 * Windows' own part of game detection. It reads each game's key and GOG's entries under
 * HKEY_LOCAL_MACHINE, and fills in the search environment from process variables and Steam's value
 * under HKEY_CURRENT_USER. SearchRegistry opens each key read-only, first in the 32-bit view and
 * then in the native view. It logs "Install Path" joined with the game's suffix, or the bare
 * suffix when the key lacks that value, and then walks GOG's entries. ReadString is the one reader
 * of string values for both hives. RegistryPlaces gives only Windows' own registry, and
 * SearchRegistry ignores the place it is handed.
 */
#include "platform/GameLocator.h"

#include "GameLocator_detail.h"

#include "platform/PlatformError.h"
#include "platform/TextEncoding.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace texmend {

namespace {

// Missing means the key holds no such value and leads to KeyWithoutValue. Unusable covers any
// other failure and any non-string type, and nothing is logged for it.
enum class ValueState { Missing, Unusable, Found };

// "Install Path" as REG_SZ or REG_EXPAND_SZ (not expanded), up to its first NUL.
ValueState ReadString(HKEY key, const wchar_t* name, std::wstring& value)
{
    // The first query asks only for the type and byte size, and the second reads into a buffer of
    // that size. If the value grew between the two queries, ERROR_MORE_DATA restarts the loop with
    // a fresh size.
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
        // For example, 10 stored bytes (five UTF-16 units with no NUL) give a 6-unit buffer of 12
        // bytes, and its last unit stays NUL.
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        if (status == ERROR_MORE_DATA)
            continue;  // the value grew in between
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return ValueState::Unusable;
        // bytes holds what was actually written. wcsnlen then cuts at the first NUL: "C:\JK"
        // stored with its NUL is 12 bytes, which is 6 units, which gives 5 characters.
        const size_t units = std::min<size_t>(bytes / sizeof(wchar_t), buffer.size());
        value.assign(buffer.data(), wcsnlen(buffer.data(), units));
        return ValueState::Found;
    }
}

// A string value under HKEY_CURRENT_USER, as UTF-8; empty when missing.
std::string UserString(const wchar_t* subkey, const wchar_t* name)
{
    HKEY key = nullptr;
    // This opens without a view flag, so it reads the process's own view of the user's hive. If
    // the key cannot be opened, the result is empty.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    std::wstring value;
    const ValueState state = ReadString(key, name, value);
    RegCloseKey(key);
    return state == ValueState::Found ? WideToUtf8(value) : std::string();
}

}  // namespace

namespace detail {

std::string ProcessVariable(const char* name)
{
    try {
        // A conversion that throws PlatformError in either direction is treated like an unset
        // variable.
        const wchar_t* value = _wgetenv(Utf8ToWide(name).c_str());
        return value != nullptr ? WideToUtf8(value) : std::string();
    } catch (const PlatformError&) {
        return {};
    }
}

void AddSystemDefaults(LocatorEnvironment& environment)
{
    // configHome is left as it was.
    environment.home = ProcessVariable("USERPROFILE");
    environment.dataHome = ProcessVariable("APPDATA");
    // Steam writes its folder with forward slashes ("c:/program files (x86)/steam").
    std::string steam = UserString(L"Software\\Valve\\Steam", L"SteamPath");
    // The user's own Steam root is placed in steamRoots before the default roots.
    std::replace(steam.begin(), steam.end(), '/', '\\');
    if (!steam.empty())
        environment.steamRoots.push_back(steam);
    // Steam and GOG where their installers put them when nothing names them.
    std::string drive = ProcessVariable("SystemDrive");
    if (drive.empty())
        drive = "C:";
    std::string programFilesX86 = ProcessVariable("ProgramFiles(x86)");
    const std::string programFiles = ProcessVariable("ProgramFiles");
    // ProgramFiles(x86) exists only on 64-bit Windows, so on 32-bit Windows both folders are
    // ProgramFiles.
    if (programFilesX86.empty())
        programFilesX86 = programFiles;
    const WindowsFolders defaults =
        DefaultWindowsFolders(drive, programFilesX86, programFiles, ProcessVariable("ProgramData"),
                              [](const std::string& path) { return path; });
    environment.steamRoots.insert(environment.steamRoots.end(), defaults.steamRoots.begin(), defaults.steamRoots.end());
    // The GOG folders and Galaxy settings are replaced, whereas the Steam roots above are
    // appended.
    environment.gogFolders = defaults.gogFolders;
    environment.galaxySettings = defaults.galaxySettings;
}

std::vector<RegistryPlace> RegistryPlaces(const LocatorEnvironment&, const std::vector<GameKey>&)
{
    // An empty path marks Windows' own registry, and false keeps it in the first round of places.
    return {RegistryPlace{"", "Windows registry", false}};
}

namespace {

struct View {
    REGSAM flag;
    const char* name;
};
// The games' 32-bit installers write to the 32-bit view on 64-bit Windows.
const View kViews[] = {{KEY_WOW64_32KEY, "32-bit registry view"}, {0, "native registry view"}};

// A string value of `key` as UTF-8; empty when it is missing or not a string.
std::string StringValue(HKEY key, const wchar_t* name)
{
    std::wstring value;
    return ReadString(key, name, value) == ValueState::Found ? WideToUtf8(value) : std::string();
}

// GOG's installers write one key per game under Software\GOG.com\Games.
void SearchGogRegistry(const std::vector<GameKey>& games, std::vector<SearchLog>& logs)
{
    // Each view is logged as looked in even when GOG's key is absent from it.
    const std::string gamesKey = "\\Software\\GOG.com\\Games";
    for (const View& view : kViews) {
        const std::string place = "HKEY_LOCAL_MACHINE" + gamesKey + ", " + view.name;
        for (SearchLog& log : logs)
            log.Looked(place);
        HKEY parent = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\GOG.com\\Games", 0, KEY_READ | view.flag, &parent) !=
            ERROR_SUCCESS)
            continue;
        for (DWORD index = 0;; ++index) {
            wchar_t name[256];
            DWORD length = 256;
            const LSTATUS status = RegEnumKeyExW(parent, index, name, &length, nullptr, nullptr, nullptr, nullptr);
            // A name longer than 255 characters is skipped, because continue moves on to the next
            // index.
            if (status == ERROR_MORE_DATA)
                continue;
            // ERROR_NO_MORE_ITEMS, like any other error, ends the enumeration.
            if (status != ERROR_SUCCESS)
                break;
            HKEY key = nullptr;
            // The same view flag is used so that the entry is read from the view that listed it.
            if (RegOpenKeyExW(parent, name, 0, KEY_READ | view.flag, &key) != ERROR_SUCCESS)
                continue;
            // After the call, length holds the name's length without its NUL.
            const std::string id = WideToUtf8(std::wstring(name, length));
            const GogEntry entry{StringValue(key, L"path"), StringValue(key, L"gameName"),
                                 "HKEY_LOCAL_MACHINE" + gamesKey + "\\" + id + ", " + view.name};
            RegCloseKey(key);
            LogGogEntry(entry, games, logs, [](const std::string& path) { return path; });
        }
        RegCloseKey(parent);
    }
}

}  // namespace

void SearchRegistry(const RegistryPlace&, const std::vector<GameKey>& games, std::vector<SearchLog>& logs)
{
    for (size_t g = 0; g < games.size(); ++g) {
        const GameKey& game = games[g];
        std::string subkey = game.key;
        // RegOpenKeyExW takes a subkey relative to the hive, while the keys in kGameKeys begin
        // with '\'. That leading '\' is kept in foundIn so it reads as a full key path.
        while (!subkey.empty() && subkey.front() == '\\')
            subkey.erase(0, 1);
        std::wstring wideKey;
        std::wstring valueName;
        try {
            wideKey = Utf8ToWide(subkey);
            valueName = Utf8ToWide(kInstallPathValue);
        } catch (const PlatformError&) {
            // A key that cannot be converted is not looked for at all, and nothing is logged for
            // it.
            continue;
        }
        for (const View& view : kViews) {
            const std::string foundIn = "HKEY_LOCAL_MACHINE" + game.key + ", " + view.name;
            logs[g].Looked(foundIn);
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideKey.c_str(), 0, KEY_READ | view.flag, &key) != ERROR_SUCCESS)
                continue;
            std::wstring value;
            const ValueState state = ReadString(key, valueName.c_str(), value);
            RegCloseKey(key);
            if (state == ValueState::Found)
                logs[g].Found(WideToUtf8(value) + game.suffix, foundIn);
            else if (state == ValueState::Missing)
                logs[g].KeyWithoutValue(game.suffix, foundIn);
        }
    }
    // GOG's entries are read once for all games, after every game's own keys.
    SearchGogRegistry(games, logs);
}

}  // namespace detail

}  // namespace texmend
