#pragma once
// The skip list: names of material entries that pass through unchanged, one
// a line, written as they stand in the container's directory.
#include <string>
#include <vector>

namespace texmend {

class SkipList {
public:
    // Lines as read: a line ends at CR, LF or CR LF; a NUL ends the text; a
    // final line break adds no empty line; a UTF-8 byte order mark at the
    // start (Notepad's) is not part of the first line. Nothing is trimmed or
    // sorted.
    static SkipList FromText(const std::string& text);
    // Throws IoError when the file exists but cannot be read.
    static SkipList FromFile(const std::string& path);

    // True when some line equals `name` ignoring case (ASCII and the Latin-1
    // letters of the Windows-1252 code page the game's names are written in).
    bool InSkipList(const std::string& name) const;

    std::vector<std::string> lines;
};

// The skip list as a run consults it: `list` when it has a line, else null.
// An empty list skips nothing, and the player is never asked about it.
inline const SkipList* SkipListInUse(const SkipList* list)
{
    return list != nullptr && !list->lines.empty() ? list : nullptr;
}

inline constexpr const char* kSkipListFileName = "SkipList.txt";

// The folders the skip list is looked for in.
struct SkipListFolders {
    std::string working;     // the working folder; "" names it relatively
    std::string configHome;  // the user's configuration folder (~/.config, %APPDATA%); "" for none
    std::string program;     // the running program's folder; "" when unknown

    // The process's: the working folder named relatively, as the player gave
    // it, and the platform's folders.
    static SkipListFolders FromProcess();
};

// The files looked for, in order, each once: SkipList.txt in the working
// folder; on Linux then in configHome/texmend, in the program's folder (the
// portable download) and in share/texmend beside the program's folder (an
// installed program: /usr/bin's is /usr/share/texmend); on Windows then in
// configHome\Texmend, where the player's own is made when the program's
// folder refuses it, and beside texmend.exe. An empty folder adds no place.
std::vector<std::string> SkipListPlaces(const SkipListFolders& folders);

// The first of `places` that is a regular file (a folder of that name counts
// as missing); "" when none is.
std::string FirstSkipList(const std::vector<std::string>& places);

// Edits of the text of a skip list file. Names are bytes as they stand in
// the container's directory (Windows-1252) and are never transcoded; only
// the text before a NUL is read as lines, and whatever follows a NUL stays as
// it is.

// The text with `name` added as a line of its own at the end of its lines
// (before a NUL), unless a line already matches it (InSkipList's comparison):
// every other byte as it was. The new line ends as the text's lines do (its
// first line break: CR LF, LF or a lone CR); a text without any line break
// gets the platform's (CR LF on Windows, LF elsewhere). A last line without a
// line break gets one first.
std::string SkipListTextAdding(const std::string& text, const std::string& name);

// The text without the lines that match `name` (InSkipList's comparison),
// each removed with its line break; every other byte as it was.
std::string SkipListTextRemoving(const std::string& text, const std::string& name);

// Where the player's own list is made: configHome/texmend/SkipList.txt on
// Linux, SkipList.txt in the program's folder on Windows; "" when that folder
// is unknown.
std::string UserSkipListPath(const SkipListFolders& folders);
// Where it is made when that folder refuses the user: on Windows
// configHome\Texmend\SkipList.txt; "" elsewhere and when unknown.
std::string FallbackSkipListPath(const SkipListFolders& folders);

struct SkipListEdit {
    std::vector<std::string> add, remove;  // the removals are made first
};

// Applies `edit` to the list the program read (`readPath`; "" for none, and a
// file gone since reads as empty) and writes it, returning the path written:
// - to readPath itself when it can be written;
// - to UserSkipListPath(folders), starting from readPath's text so its names
//   stay in use, when there is no readPath or the system refuses the user
//   readPath's folder (a system-wide copy), provided the user's file is
//   looked for before readPath (SkipListPlaces), so that it is the one read
//   from then on; to FallbackSkipListPath(folders) likewise when the folder
//   of UserSkipListPath refuses the user (texmend.exe in Program Files).
// The file is written through a temporary file beside it and one atomic
// replace, its folder made when missing, so a crash leaves the old or the
// new list, never half of one. An edit that changes nothing writes nothing
// and returns readPath. Throws AccessDeniedError or IoError naming the file,
// with every list as it was.
std::string EditSkipListFile(const std::string& readPath, const SkipListFolders& folders, const SkipListEdit& edit);

}  // namespace texmend
