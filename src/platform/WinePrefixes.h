#pragma once
// Wine and Proton prefixes on this machine, and Windows paths inside them.
#include "platform/GameLocator.h"

#include <string>
#include <vector>

namespace texmend {

struct WinePrefix {
    std::string path;
    std::string kind;       // "Wine prefix", "Proton prefix", "Lutris prefix", "Heroic prefix", "Bottles prefix"
    bool launcher = false;  // one of a Linux game launcher's prefixes
};

// Prefixes holding a system.reg, in search order: $WINEPREFIX, ~/.wine, each
// Steam library's compatdata/<app>/pfx (the apps in `firstApps` first, then
// the others in name order); then the launchers' prefixes: Lutris (the
// "prefix" of each game's YAML settings, then the folders in ~/Games), Heroic
// (the "winePrefix" of each game's GamesConfig JSON, then the folders in
// ~/Games/Heroic/Prefixes/default), Bottles (each bottle), each launcher in
// its own settings and data folders and in its Flatpak's under ~/.var/app. A
// folder whose pfx holds the registry (Proton's layout) stands for its pfx. A
// prefix reached twice (through links) is listed once.
std::vector<WinePrefix> FindWinePrefixes(const LocatorEnvironment& environment,
                                         const std::vector<std::string>& firstApps = {});

// The Unix path of a Windows path inside `prefix`: "X:" goes through the
// prefix's dosdevices/x: link, "\\server\share" through dosdevices/unc, and a
// path with no drive starts at "/". Each component that does not exist as
// written is matched case-insensitively (ASCII letters) in its folder, as
// Windows would; from the first one that matches nothing, the rest is kept.
std::string WineToUnixPath(const std::string& prefix, const std::string& windowsPath);

}  // namespace texmend
