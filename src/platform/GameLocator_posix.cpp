#include "platform/GameLocator.h"

#include "common/AsciiCase.h"
#include "GameLocator_detail.h"
#include "PathLookup_detail.h"
#include "platform/WinePrefixes.h"
#include "platform/WineRegistry.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace texmend::detail {

namespace {

struct RegistryView {
    std::string key;   // relative to HKEY_LOCAL_MACHINE, as system.reg names it
    std::string name;  // for GameLocation::foundIn
};

// The game's key in the 32-bit view (where a 32-bit installer on 64-bit
// Windows writes: Software\Wow6432Node\...) and then in the native view.
std::vector<RegistryView> Views(const std::string& gameKey)
{
    std::string key = gameKey;
    while (!key.empty() && key.front() == '\\')
        key.erase(0, 1);
    std::vector<RegistryView> views;
    const std::string software = "software\\";
    if (AsciiIStartsWith(key, software))
        views.push_back(
            {key.substr(0, software.size()) + "Wow6432Node\\" + key.substr(software.size()), "32-bit registry view"});
    views.push_back({key, "native registry view"});
    return views;
}

// Reads the whole file into `buffer`, reusing its memory; false when it cannot be read.
bool ReadInto(const std::string& path, std::string& buffer)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    buffer.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(buffer.data(), size);
    buffer.resize(static_cast<size_t>(in.gcount()));
    return true;
}

}  // namespace

std::string ProcessVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void AddSystemDefaults(LocatorEnvironment& environment)
{
    environment.home = ProcessVariable("HOME");
    const std::string& home = environment.home;
    const std::string dataHome = ProcessVariable("XDG_DATA_HOME");
    const std::string configHome = ProcessVariable("XDG_CONFIG_HOME");
    environment.dataHome = !dataHome.empty() ? dataHome : home.empty() ? "" : home + "/.local/share";
    environment.configHome = !configHome.empty() ? configHome : home.empty() ? "" : home + "/.config";
    if (!dataHome.empty())
        environment.steamRoots.push_back(dataHome + "/Steam");
    if (!home.empty()) {
        environment.steamRoots.push_back(home + "/.steam/steam");
        environment.steamRoots.push_back(home + "/.local/share/Steam");
        environment.steamRoots.push_back(home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
        // Where minigalaxy, GOG's client for Linux, installs.
        environment.gogFolders.push_back(home + "/GOG Games");
    }
}

std::vector<RegistryPlace> RegistryPlaces(const LocatorEnvironment& environment, const std::vector<GameKey>& games)
{
    std::vector<std::string> apps;
    for (const GameKey& game : games)
        if (!game.steamAppId.empty())
            apps.push_back(game.steamAppId);
    std::vector<RegistryPlace> places;
    for (const WinePrefix& prefix : FindWinePrefixes(environment, apps))
        places.push_back({prefix.path, prefix.kind, prefix.launcher});
    return places;
}

namespace {

// GOG's entries under Software\GOG.com\Games (32-bit view, then native).
void SearchGogEntries(const RegistryPlace& place, const std::string& where, const std::string& text,
                      const std::vector<GameKey>& games, std::vector<SearchLog>& logs)
{
    const auto local = [&place](const std::string& path) { return WineToUnixPath(place.path, path); };
    for (const RegistryView& view : Views(R"(\Software\GOG.com\Games)")) {
        std::istringstream registry(text);
        for (const RegistrySubkey& subkey : ReadWineRegistrySubkeys(registry, view.key, {"path", "gameName"})) {
            const auto value = [&](size_t i) {
                return subkey.values[i].status == RegistryString::Status::Found ? subkey.values[i].value
                                                                                : std::string();
            };
            LogGogEntry({value(0), value(1), where + ", " + view.name + ", GOG entry " + subkey.name}, games, logs,
                        local);
        }
    }
}

// The game keys and GOG's entries in the prefix's system.reg.
void SearchPrefixRegistry(const RegistryPlace& place, const std::string& where, const std::vector<GameKey>& games,
                          std::vector<SearchLog>& logs)
{
    std::vector<std::vector<RegistryView>> views;
    std::vector<std::string> keys;
    for (const GameKey& game : games) {
        views.push_back(Views(game.key));
        for (const RegistryView& view : views.back())
            keys.push_back(view.key);
    }
    // GOG's entries by the part of their key no other vendor's holds: the
    // search looks for the longest part of each key, and "Software" is in
    // every registry.
    std::vector<std::string> searched = keys;
    searched.push_back(R"(GOG.com\Games)");
    // Most prefixes hold other games only: a search of the bytes for the keys'
    // names passes over them without parsing. One buffer serves every prefix.
    static thread_local std::string text;
    if (!ReadInto(JoinPath(place.path, "system.reg"), text) || !MayHoldAnyKey(text, searched))
        return;
    std::istringstream registry(text);
    const std::vector<RegistryString> found = ReadWineRegistryStrings(registry, keys, kInstallPathValue);

    size_t index = 0;
    for (size_t g = 0; g < games.size(); ++g) {
        for (const RegistryView& view : views[g]) {
            const RegistryString& result = found[index++];
            const std::string foundIn = where + ", " + view.name;
            if (result.status == RegistryString::Status::Found)
                logs[g].Found(WineToUnixPath(place.path, result.value + games[g].suffix), foundIn);
            else if (result.status == RegistryString::Status::ValueMissing)
                logs[g].KeyWithoutValue(WineToUnixPath(place.path, games[g].suffix), foundIn);
        }
    }
    SearchGogEntries(place, where, text, games, logs);
}

}  // namespace

void SearchRegistry(const RegistryPlace& place, const std::vector<GameKey>& games, std::vector<SearchLog>& logs)
{
    const std::string where = place.kind + " " + place.path;
    for (SearchLog& log : logs)
        log.Looked(where);
    SearchPrefixRegistry(place, where, games, logs);

    // Steam's and GOG's default folders of the prefix's drive C, which an
    // installer run in the prefix uses without writing any key of ours.
    const auto local = [&place](const std::string& path) { return WineToUnixPath(place.path, path); };
    const WindowsFolders folders =
        DefaultWindowsFolders("C:", R"(C:\Program Files (x86))", R"(C:\Program Files)", R"(C:\ProgramData)", local);
    SearchSteamLibraries(folders.steamRoots, games, logs);
    SearchGogFolders(folders.gogFolders, folders.galaxySettings, games, logs, local);
}

}  // namespace texmend::detail
