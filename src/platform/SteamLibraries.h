#pragma once
// Steam's list of its library folders (steamapps/libraryfolders.vdf, a Valve
// KeyValues text file).
#include <string>
#include <vector>

namespace texmend {

// The library paths the file lists, in its order: every "path" value (current
// layout: "libraryfolders" { "0" { "path" "..." } }) and, for the older
// layout, every numbered value directly under the root ("1" "/mnt/games").
// Escapes (\\, \", \n, \t) are undone. Malformed text yields what was read.
std::vector<std::string> ParseLibraryFolders(const std::string& vdfText);

}  // namespace texmend
