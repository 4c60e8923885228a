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

inline constexpr const char* kSkipListFileName = "SkipList.txt";

// The folders the skip list is looked for in.
struct SkipListFolders {
    std::string working;     // the working folder; "" names it relatively
    std::string configHome;  // the user's configuration folder (~/.config); "" for none
    std::string program;     // the running program's folder; "" when unknown

    // The process's: the working folder named relatively, as the player gave
    // it, and the platform's folders.
    static SkipListFolders FromProcess();
};

// The files looked for, in order, each once: SkipList.txt in the working
// folder; on Linux then in configHome/texmend, in the program's folder (the
// portable download) and in share/texmend beside the program's folder (an
// installed program: /usr/bin's is /usr/share/texmend); on Windows then
// beside texmend.exe. An empty folder adds no place.
std::vector<std::string> SkipListPlaces(const SkipListFolders& folders);

// The first of `places` that is a regular file (a folder of that name counts
// as missing); "" when none is.
std::string FirstSkipList(const std::vector<std::string>& places);

}  // namespace texmend
