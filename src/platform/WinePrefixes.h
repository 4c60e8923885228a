#pragma once
// Wine and Proton prefixes on this machine, and Windows paths inside them.
#include "GameLocator.h"

#include <string>
#include <vector>

namespace texmend {

struct WinePrefix {
    std::string path;
    std::string kind;  // "Wine prefix" or "Proton prefix"
};

// Prefixes holding a system.reg, in search order: $WINEPREFIX, ~/.wine, then
// each Steam library's compatdata/<app>/pfx (apps in name order). A prefix
// reached twice (through links) is listed once.
std::vector<WinePrefix> FindWinePrefixes(const LocatorEnvironment& environment);

// The existing Steam library folders: each root, then the folders its
// steamapps/libraryfolders.vdf (or config/libraryfolders.vdf) lists; no repeats.
std::vector<std::string> SteamLibraryFolders(const std::vector<std::string>& steamRoots);

// The Unix path of a Windows path inside `prefix`: "X:" goes through the
// prefix's dosdevices/x: link, "\\server\share" through dosdevices/unc, and a
// path with no drive starts at "/". Each component that does not exist as
// written is matched case-insensitively (ASCII letters) in its folder, as
// Windows would; from the first one that matches nothing, the rest is kept.
std::string WineToUnixPath(const std::string& prefix, const std::string& windowsPath);

}  // namespace texmend
