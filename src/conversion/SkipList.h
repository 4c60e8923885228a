#pragma once
// The skip list: names of material entries that pass through unchanged, one
// a line, written as they stand in the container's directory.
#include <string>
#include <vector>

namespace texmend {

class TSkipList {
public:
    // Lines as read: a line ends at CR, LF or CR LF; a NUL ends the text; a
    // final line break adds no empty line. Nothing is trimmed or sorted.
    static TSkipList FromText(const std::string& text);
    // Throws IoError when the file exists but cannot be read.
    static TSkipList FromFile(const std::string& path);

    // True when some line equals `name` ignoring case (ASCII and the Latin-1
    // letters of the Windows-1252 code page the game's names are written in).
    bool InSkipList(const std::string& name) const;

    std::vector<std::string> Lines;
};

}  // namespace texmend
