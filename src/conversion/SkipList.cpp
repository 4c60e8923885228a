/*
 * Reads, locates and edits the skip list file. LinesOf splits text into line spans the same way
 * for reading and for editing, so the adding and removing edits change only the bytes of matching
 * lines and keep every other byte, each line break and anything after a NUL as it was.
 * EditSkipListFile applies the removals and then the additions to the text of the list that was
 * read. It writes the result back where it came from, or to the player's own file when that place
 * is refused and the own file would be read first, always through WriteList.
 */
#include "conversion/SkipList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>

#include "common/Utf8Path.h"
#include "common/Errors.h"
#include "conversion/FileWrite.h"
#include "platform/FileStatus.h"
#include "platform/ProgramFolders.h"

namespace texmend {

namespace {

// Case folding of the Windows-1252 code page the games' names are written in:
// ASCII letters and the accented Latin-1 letters.
unsigned char FoldCase(unsigned char c)
{
    // Capitals map 32 higher: 'A' (0x41) becomes 'a' (0x61) and 0xC0 becomes 0xE0; 0xD7 and the
    // bytes from 0xDF up fall through to the switch and come back unchanged unless it lists them.
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
        return 0x9A;  // Š
    case 0x8C:
        return 0x9C;  // Œ
    case 0x8E:
        return 0x9E;  // Ž
    case 0x9F:
        return 0xFF;  // Ÿ
    default:
        return c;
    }
}

// Reads the whole file in binary so that CR LF pairs and any NUL reach LinesOf unchanged; a failed
// open and a failed read throw IoError with different texts.
std::string ReadListText(const std::string& path)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in)
        throw IoError(path + ": cannot open the skip list");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw IoError(path + ": cannot read the skip list");
    return text;
}

// Writes the list at `path`, making its folder when missing.
void WriteList(const std::string& path, const std::string& text, const std::string& copyModeFrom)
{
    const std::filesystem::path folder = PathFromUtf8(path).parent_path();
    std::error_code ec;
    // A missing folder is made with all its parents; is_directory's own error is not checked,
    // leaving create_directories to report a real problem.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            const std::string message =
                path + ": cannot make the skip list's folder \"" + PathToUtf8(folder) + "\": " + ec.message();
            // A refusal becomes AccessDeniedError carrying the parent in which the folder would
            // have been made, so the caller can tell a refusal from other failures and try another
            // place.
            if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
                throw AccessDeniedError(message, PathToUtf8(folder.parent_path()));
            throw IoError(message);
        }
    }
    try {
        WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), copyModeFrom);
    } catch (const AccessDeniedError& e) {
        throw AccessDeniedError(path + ": cannot write the skip list: " + e.what(), e.Folder());
    } catch (const IoError& e) {
        throw IoError(path + ": cannot write the skip list: " + e.what());
    }
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // Names of different byte lengths never match; each byte is folded on its own, so the
    // comparison works on single Windows-1252 bytes, not on UTF-8 sequences.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Where one line of a skip list's text lies: its bytes [begin, end), its line
// break [end, next).
struct LineSpan {
    size_t begin, end, next;
};

// The lines as the reader takes them: up to the first NUL, after a byte
// order mark, each ending at CR, LF or CR LF.
std::vector<LineSpan> LinesOf(const std::string& text)
{
    std::vector<LineSpan> lines;
    // find gives npos when the text holds no NUL, and min turns that into the text's length.
    const size_t end = std::min(text.find('\0'), text.size());
    // The mark is skipped only at the very start and only when it lies wholly before any NUL.
    size_t i = text.starts_with(kUtf8ByteOrderMark) && end >= kUtf8ByteOrderMark.size() ? kUtf8ByteOrderMark.size() : 0;
    while (i < end) {
        size_t j = i;
        while (j < end && text[j] != '\r' && text[j] != '\n')
            ++j;
        size_t next = j;
        if (next < end)
            next += (text[next] == '\r' && next + 1 < end && text[next + 1] == '\n') ? 2 : 1;
        lines.push_back({i, j, next});
        i = next;
    }
    return lines;
}

bool LineMatches(const std::string& text, const LineSpan& line, const std::string& name)
{
    // Only the line's own bytes are compared, never its break.
    return EqualIgnoringCase(text.substr(line.begin, line.end - line.begin), name);
}

#ifdef _WIN32
// Used only when the text being added to has no line break of its own.
constexpr const char* kPlatformLineBreak = "\r\n";
#else
constexpr const char* kPlatformLineBreak = "\n";
#endif

}  // namespace

SkipList SkipList::FromText(const std::string& text)
{
    SkipList list;
    // Each span becomes one line without its break; an empty line in the middle stays: "a\n\nb"
    // gives "a", "" and "b".
    for (const LineSpan& line : LinesOf(text))
        list.lines.push_back(text.substr(line.begin, line.end - line.begin));
    return list;
}

SkipList SkipList::FromFile(const std::string& path)
{
    return FromText(ReadListText(path));
}

bool SkipList::InSkipList(const std::string& name) const
{
    for (const auto& line : lines) {
        if (EqualIgnoringCase(line, name))
            return true;
    }
    return false;
}

SkipListFolders SkipListFolders::FromProcess()
{
    // The working folder stays "" so that its place comes out relative, as plain "SkipList.txt".
    return {"", UserConfigHome(), ProgramFolder()};
}

std::vector<std::string> SkipListPlaces(const SkipListFolders& folders)
{
    namespace fs = std::filesystem;
    std::vector<std::string> places;
    const auto add = [&places](const std::string& folder, const char* below) {
        // lexically_normal resolves "../share" steps and doubled separators, so one file reached
        // two ways compares equal as text and is listed once; this works on the text only and does
        // not follow symbolic links.
        const fs::path file = (PathFromUtf8(folder) / PathFromUtf8(below) / kSkipListFileName).lexically_normal();
        const std::string place = PathToUtf8(file);
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    };
    add(folders.working, "");
#ifdef _WIN32
    // The player's own, made there only when the program's folder refused
    // it, holds the program's list with the player's edits: it comes first.
    if (!folders.configHome.empty())
        add(folders.configHome, "Texmend");
    if (!folders.program.empty())
        add(folders.program, "");
#else
    if (!folders.configHome.empty())
        add(folders.configHome, "texmend");
    if (!folders.program.empty()) {
        add(folders.program, "");
        add(folders.program, "../share/texmend");
    }
#endif
    return places;
}

std::string SkipListTextAdding(const std::string& text, const std::string& name)
{
    // A name holding CR, LF or NUL would split into several lines or end the text when read back,
    // so it is refused before anything changes; the explicit length of 3 is what puts the NUL into
    // the set.
    if (name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw Error("\"" + name + "\" holds a line break and cannot be a line of the skip list");
    if (name.empty())
        return text;
    const std::vector<LineSpan> lines = LinesOf(text);
    for (const LineSpan& line : lines) {
        if (LineMatches(text, line, name))
            return text;
    }
    std::string lineBreak = kPlatformLineBreak;
    // The first line that ends with a break sets the break used: "a\r\nb" gives CR LF.
    for (const LineSpan& line : lines) {
        if (line.next > line.end) {
            lineBreak = text.substr(line.end, line.next - line.end);
            break;
        }
    }
    // The new line goes where the reader stops: before a NUL, never after it.
    size_t at = std::min(text.find('\0'), text.size());
    std::string added;
    // When the last line has no break, the insert point moves to its end and a break comes before
    // the name: "a\nb\0junk" with "c" added on Linux becomes "a\nb\nc\n\0junk".
    if (!lines.empty() && lines.back().next == lines.back().end) {
        added = lineBreak;
        at = lines.back().end;
    }
    added += name + lineBreak;
    std::string result = text;
    result.insert(at, added);
    return result;
}

std::string SkipListTextRemoving(const std::string& text, const std::string& name)
{
    std::string result;
    result.reserve(text.size());
    // Copies the bytes between matched lines and skips each matched line with its break: "a\nB\nc"
    // without "b" gives "a\nc". A byte order mark and the bytes after a NUL lie outside every span
    // and are kept.
    size_t kept = 0;  // text before this is dealt with
    for (const LineSpan& line : LinesOf(text)) {
        if (LineMatches(text, line, name)) {
            result.append(text, kept, line.begin - kept);
            kept = line.next;
        }
    }
    result.append(text, kept, std::string::npos);
    return result;
}

std::string UserSkipListPath(const SkipListFolders& folders)
{
#ifdef _WIN32
    const std::string& folder = folders.program;
    const char* below = "";
#else
    const std::string& folder = folders.configHome;
    const char* below = "texmend";
#endif
    if (folder.empty())
        return {};
    return PathToUtf8((PathFromUtf8(folder) / PathFromUtf8(below) / kSkipListFileName).lexically_normal());
}

std::string FallbackSkipListPath(const SkipListFolders& folders)
{
#ifdef _WIN32
    if (!folders.configHome.empty())
        return PathToUtf8((PathFromUtf8(folders.configHome) / "Texmend" / kSkipListFileName).lexically_normal());
#else
    (void)folders;
#endif
    return {};
}

std::string EditSkipListFile(const std::string& readPath, const SkipListFolders& folders, const SkipListEdit& edit)
{
    std::string before;
    // A read path gone since it was read counts as an empty list, so the edit starts from no
    // lines.
    if (!readPath.empty() && PathExists(readPath))
        before = ReadListText(readPath);
    std::string after = before;
    for (const std::string& name : edit.remove)
        after = SkipListTextRemoving(after, name);
    for (const std::string& name : edit.add)
        after = SkipListTextAdding(after, name);
    // Comparing the texts rather than the edits means that adding a name already present or
    // removing an absent one writes nothing.
    if (after == before)
        return readPath;

    const std::string userPath = UserSkipListPath(folders);
    const std::string fallbackPath = FallbackSkipListPath(folders);
    const std::vector<std::string> places = SkipListPlaces(folders);
    // The player's own files that would be read in readPath's place.
    const auto readBefore = [&](const std::string& own) {
        const auto at = std::find(places.begin(), places.end(), own);
        return !own.empty() && own != readPath && at != places.end() &&
               (readPath.empty() || std::find(at + 1, places.end(), readPath) != places.end());
    };
    if (!readPath.empty()) {
        // A list that is a symbolic link (a player's kept settings) stays one:
        // the file it names is replaced.
        std::error_code ec;
        std::string target = readPath;
        // canonical resolves the whole chain of links; when it fails, target stays the link's own
        // path.
        if (std::filesystem::is_symlink(PathFromUtf8(readPath), ec)) {
            const std::filesystem::path real = std::filesystem::canonical(PathFromUtf8(readPath), ec);
            if (!ec)
                target = PathToUtf8(real);
        }
        try {
            WriteList(target, after, target);
            return readPath;
        } catch (const AccessDeniedError&) {
            // A system-wide copy: the player's own file takes its place, but
            // only where it is looked for first.
            if (!readBefore(userPath) && !readBefore(fallbackPath))
                throw;
        }
    }
    if (userPath.empty() && fallbackPath.empty())
        throw IoError("cannot tell where to make the skip list: the user's configuration folder is unknown");
    // The user's path is tried first, then the fallback, each only where it would be read before
    // the current list.
    if (!userPath.empty() && (readPath.empty() || readBefore(userPath))) {
        try {
            WriteList(userPath, after, {});
            return userPath;
        } catch (const AccessDeniedError&) {
            if (!readBefore(fallbackPath))
                throw;
        }
    }
    // The last place tried; its errors reach the caller unchanged.
    WriteList(fallbackPath, after, {});
    return fallbackPath;
}

std::string FirstSkipList(const std::vector<std::string>& places)
{
    for (const std::string& place : places) {
        // A folder named SkipList.txt fails IsRegularFile and the search goes on to the next
        // place.
        if (IsRegularFile(place))
            return place;
    }
    return {};
}

}  // namespace texmend
