#pragma once
// Finds where a game is installed: the Windows registry on Windows; the
// registries of Wine and Proton prefixes elsewhere. Never writes anything.
#include <optional>
#include <string>
#include <vector>

namespace texmend {

// A game's key under HKEY_LOCAL_MACHINE and its container relative to the
// install folder named by the key's "Install Path" value.
struct GameKey {
    std::string key;
    std::string suffix;
};

inline const GameKey kJediKnightKey{R"(\Software\LucasArts Entertainment Company\JediKnight\v1.0)",
                                    R"(\Resource\Res2.gob)"};
inline const GameKey kMysteriesOfTheSithKey{
    R"(\Software\LucasArts Entertainment Company LLC\Mysteries of the Sith\v1.0)", R"(\Resource\JKMRES.GOO)"};
inline constexpr const char* kInstallPathValue = "Install Path";

struct GameLocation {
    std::string path;     // the container's path (UTF-8); the file may not exist
    std::string foundIn;  // where it was read: registry view, or Wine/Proton prefix and view
};

// Where to look outside Windows. FromProcess() takes HOME and WINEPREFIX and
// the usual Steam roots (~/.steam/steam, ~/.local/share/Steam, Flatpak's).
struct LocatorEnvironment {
    std::string home;
    std::string winePrefix;               // empty: not set
    std::vector<std::string> steamRoots;  // each root's libraries are searched

    static LocatorEnvironment FromProcess();
};

// The game's container path, or nothing when no registry names the game.
// Windows: HKLM opened read-only, the 32-bit view first, then the native view.
// Elsewhere: $WINEPREFIX, ~/.wine, then each Steam library's Proton prefixes
// (<library>/steamapps/compatdata/*/pfx), each under Software\Wow6432Node
// first, then Software. A key whose "Install Path" is missing gives just the
// suffix (as the game's own installer check did), but only when no registry
// place has the value. A value that is not a string does not name the game.
std::optional<GameLocation> LocateGame(const GameKey& game, const LocatorEnvironment& environment);

// LocateGame with the process's environment: the path, or "" when not found.
std::string ReadGamePath(const GameKey& game);

}  // namespace texmend
