#pragma once
// Finds where the games are installed: the registry keys their installers
// wrote (Windows' own registry, or the registries of Wine and Proton
// prefixes), GOG's registry entries and folders, Steam's libraries, the data
// folders of the OpenJKDF2 engine and the prefixes of the Linux game
// launchers. Never writes anything.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Games.h"

namespace texmend {

// A game's key under HKEY_LOCAL_MACHINE and its container relative to the
// install folder named by the key's "Install Path" value, and where else the
// game may be (empty: nowhere else).
struct GameKey {
    std::string key;
    std::string suffix;
    std::string steamName = {};       // part of the "name" in its Steam app manifest
    std::string steamAppId = {};      // the app id of the game's own Steam release
    std::string engineVariable = {};  // environment variable naming the engine's data folder
    std::string engineFolder = {};    // that folder under the user data folder when it is not set
    std::string gogName = {};         // part of the "gameName" GOG's installer writes
};

// The games' keys, in the order of their records (kGames).
inline const std::array<GameKey, kGames.size()> kGameKeys = {{
    {R"(\Software\LucasArts Entertainment Company\JediKnight\v1.0)",
     std::string(R"(\Resource\)") + GameRecordOf(TGame::JediKnight).containerFileName, "Jedi Knight: Dark Forces II",
     "32380", "OPENJKDF2_ROOT", "OpenJKDF2/openjkdf2", "Jedi Knight: Dark Forces II"},
    {R"(\Software\LucasArts Entertainment Company LLC\Mysteries of the Sith\v1.0)",
     std::string(R"(\Resource\)") + GameRecordOf(TGame::MysteriesOfTheSith).containerFileName, "Mysteries of the Sith",
     "32390", "OPENJKMOTS_ROOT", "OpenJKDF2/openjkmots", "Mysteries of the Sith"},
}};
inline const GameKey& GameKeyOf(TGame game)
{
    return kGameKeys[size_t(game)];
}
inline const GameKey& kJediKnightKey = kGameKeys[size_t(TGame::JediKnight)];
inline const GameKey& kMysteriesOfTheSithKey = kGameKeys[size_t(TGame::MysteriesOfTheSith)];
inline constexpr const char* kInstallPathValue = "Install Path";

struct GameLocation {
    std::string path;     // the container's path (UTF-8); the file may not exist
    std::string foundIn;  // where it was found: registry view, prefix, Steam library, data folder
};

// Where each game was found and where it was looked for.
struct GameSearch {
    // Best first, the first is the one used: containers that exist (in the
    // order of the places below), then containers a registry names that are
    // not there, then keys without "Install Path" (the bare suffix, as the
    // game's own installer check gave). No path twice.
    std::vector<GameLocation> finds;
    // Every place looked in, in order, such as "Wine prefix /home/me/.wine",
    // "Steam library D:\SteamLibrary" or a registry view.
    std::vector<std::string> looked;
};

// Where to look. FromProcess() takes HOME, WINEPREFIX, XDG_DATA_HOME,
// XDG_CONFIG_HOME (APPDATA on Windows), OPENJKDF2_ROOT, OPENJKMOTS_ROOT, the
// Steam folders (Linux: ~/.steam/steam, ~/.local/share/Steam, Flatpak's;
// Windows: "SteamPath" under HKEY_CURRENT_USER\Software\Valve\Steam, then
// Steam's default folders under Program Files) and the GOG folders (Linux:
// ~/GOG Games; Windows: DefaultWindowsFolders()).
struct LocatorEnvironment {
    std::string home;
    std::string winePrefix;                          // empty: not set
    std::vector<std::string> steamRoots;             // each root's libraries are searched
    std::string dataHome;                            // per-user data: ~/.local/share, or %APPDATA% on Windows
    std::string configHome;                          // per-user settings (~/.config), where Linux launchers keep theirs
    std::map<std::string, std::string> engineRoots;  // engine data folder by variable name, when set
    std::vector<std::string> gogFolders;             // folders whose subfolders are games GOG installed
    std::string galaxySettings;                      // GOG Galaxy's config.json, which names its library folders

    static LocatorEnvironment FromProcess();
};

// Places, in this order:
// 1. The game's registry key: on Windows HKLM opened read-only, the 32-bit
//    view first, then the native view; elsewhere in $WINEPREFIX, ~/.wine and
//    each Steam library's Proton prefixes (the games' own app ids first),
//    each under Software\Wow6432Node first, then Software. A value that is
//    not a string does not name the game.
// 2. Each Steam library: the app manifest whose "name" holds the game's
//    name, its "installdir" under steamapps/common.
// 2b. GOG's entries (Software\GOG.com\Games\<id>, both views, in each
//    registry of 1.): an entry whose "gameName" holds the game's GOG name, or
//    whose "path" holds its container.
// 3. Each GOG folder, then the library folders of GOG Galaxy's settings: a
//    subfolder that holds the container. In each Wine prefix too, with
//    Steam's and GOG's default folders of its drive C (not on Windows).
// 4. The engine's data folder.
// 5. The registries of the Lutris, Heroic and Bottles prefixes (not on Windows).
// Paths inside game folders are matched without regard to case; on Windows a
// path found twice in two letter cases is one find.
std::vector<GameSearch> SearchGames(const std::vector<GameKey>& games, const LocatorEnvironment& environment);
GameSearch SearchGame(const GameKey& game, const LocatorEnvironment& environment);

// GOG's and Steam's default folders on a Windows system whose drive is
// `systemDrive` ("C:") and whose folders are `programFilesX86`,
// `programFiles` and `programData` (Windows paths), turned into paths this
// program can open by `local`.
struct WindowsFolders {
    std::vector<std::string> gogFolders;  // <drive>\GOG Games, Program Files (x86)\GOG Galaxy\Games
    std::vector<std::string> steamRoots;  // Program Files (x86)\Steam, Program Files\Steam
    std::string galaxySettings;           // ProgramData\GOG.com\Galaxy\config.json
};
WindowsFolders DefaultWindowsFolders(const std::string& systemDrive, const std::string& programFilesX86,
                                     const std::string& programFiles, const std::string& programData,
                                     const std::function<std::string(const std::string&)>& local);

// The library folders GOG Galaxy's config.json names ("libraryPath", then
// each of "installationPaths"), as written there.
std::vector<std::string> ParseGalaxyLibraries(const std::string& jsonText);

// The first find, or nothing when the game was found nowhere.
std::optional<GameLocation> LocateGame(const GameKey& game, const LocatorEnvironment& environment);

// LocateGame with the process's environment: the path, or "" when not found.
std::string ReadGamePath(const GameKey& game);

}  // namespace texmend
