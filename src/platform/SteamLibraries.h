#pragma once
// Steam's list of its library folders (steamapps/libraryfolders.vdf) and its
// app manifests (steamapps/appmanifest_<id>.acf), Valve KeyValues text files.
#include <string>
#include <vector>

namespace texmend {

// The library paths the file lists, in its order: every "path" value (current
// layout: "libraryfolders" { "0" { "path" "..." } }) and, for the older
// layout, every numbered value directly under the root ("1" "/mnt/games").
// Escapes (\\, \", \n, \t) are undone. Malformed text yields what was read.
std::vector<std::string> ParseLibraryFolders(const std::string& vdfText);

// The existing Steam library folders: each root, then the folders its
// steamapps/libraryfolders.vdf (or config/libraryfolders.vdf) lists; no repeats.
std::vector<std::string> SteamLibraryFolders(const std::vector<std::string>& steamRoots);

struct AppManifest {
    std::string appId;
    std::string name;        // as the store shows it
    std::string installDir;  // the folder under steamapps/common
};

// "appid", "name" and "installdir" directly under "AppState"; empty when missing.
AppManifest ParseAppManifest(const std::string& acfText);

}  // namespace texmend
