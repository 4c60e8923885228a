// texmend-cli detect: every place game detection finds each game's container
// (the first is the one a run would use), or where it looked when it found
// none; within 80 columns except where a path is longer.
#include <cstdio>

#include "cli/Commands.h"
#include "conversion/Game.h"
#include "conversion/RunTexts.h"
#include "platform/FileReplace.h"
#include "conversion/GameContainer.h"
#include "platform/FileStatus.h"
#include "platform/GameLocator.h"

namespace texmend::cli {

namespace {

// A Windows console of 80 columns wraps a longer line in the middle of a
// word; paths are never broken, whatever their length.
constexpr size_t kColumns = 79;

// Windows' registry root as regedit also reads it: HKLM.
std::string Shortened(std::string where)
{
    const std::string root = "HKEY_LOCAL_MACHINE\\";
    if (where.starts_with(root))
        where.replace(0, root.size() - 1, "HKLM");
    return where;
}

// `text` after `indent` when it fits, else each of its parts (the pieces
// between ", ") on a line of its own, the first after `indent`, the others
// indented two more.
void PrintParts(const std::string& indent, const std::string& text)
{
    if (indent.size() + text.size() <= kColumns) {
        std::printf("%s%s\n", indent.c_str(), text.c_str());
        return;
    }
    size_t start = 0;
    for (std::string lead = indent;; lead = indent + "  ") {
        const size_t comma = text.find(", ", start);
        std::printf("%s%s\n", lead.c_str(), text.substr(start, comma - start).c_str());
        if (comma == std::string::npos)
            return;
        start = comma + 2;
    }
}

// `text` in lines of at most kColumns after `indent`, broken between words.
void PrintWrapped(const std::string& indent, const std::string& text)
{
    std::string line = indent;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kColumns) {
            std::printf("%s\n", line.c_str());
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        start = end + 1;
    }
    if (line.size() > indent.size())
        std::printf("%s\n", line.c_str());
}

// "<indent>found in <where>" when it fits, else "found in" alone and `where`
// below it, indented two more.
void PrintWhere(const std::string& indent, const std::string& where)
{
    const std::string line = indent + "found in " + Shortened(where);
    if (line.size() <= kColumns) {
        std::printf("%s\n", line.c_str());
        return;
    }
    std::printf("%sfound in\n", indent.c_str());
    PrintParts(indent + "  ", Shortened(where));
}

// The container's path on a line of its own, then where it was found.
void PrintFind(const std::string& lead, const std::string& indent, const GameLocation& location)
{
    const bool interrupted = IsInterruptedReplace(location.path);
    const bool present = interrupted || IsRegularFile(location.path);
    std::printf("%s%s%s\n", lead.c_str(), location.path.c_str(),
                interrupted ? " - missing, its backup beside it"
                : present   ? ""
                            : " - no such file");
    PrintWhere(indent, location.foundIn);
    if (interrupted)
        PrintWrapped(indent, InterruptedReplaceNotice(location.path, "texmend-cli convert", "texmend-cli restore"));
}

// Every command takes a container's path: said when a game was not found.
template <size_t N>
void PrintHowToGiveAPath(const std::vector<GameSearch>& searches, const TGame (&games)[N])
{
    for (size_t i = 0; i < searches.size() && i < N; ++i) {
        if (!searches[i].finds.empty())
            continue;
#ifdef _WIN32
        const char* folder = "...\\";
#else
        const char* folder = ".../";
#endif
        std::printf("To use a copy not found, give its path: texmend-cli convert \"%s%s\"\n", folder,
                    ContainerFileName(games[i]));
        return;
    }
}

}  // namespace

int RunDetect(const CliOptions&)
{
    const TGame games[] = {TGame::JediKnight, TGame::MysteriesOfTheSith};
    const std::vector<GameSearch> searches =
        SearchGames({kJediKnightKey, kMysteriesOfTheSithKey}, LocatorEnvironment::FromProcess());
    for (size_t i = 0; i < searches.size(); ++i) {
        const GameSearch& search = searches[i];
        const std::string lead = std::string(GameName(games[i])) + ": ";
        if (search.finds.empty()) {
            std::printf("%snot found%s\n", lead.c_str(), search.looked.empty() ? "" : "; looked in");
            for (const std::string& place : search.looked)
                PrintParts("  ", Shortened(place));
            if (search.looked.empty())
                std::printf("  nowhere to look: no Wine prefix, Steam library or OpenJKDF2 data folder exists\n");
            continue;
        }
        PrintFind(lead, "  ", search.finds.front());
        for (const std::string& line : TexturePackLines(search.finds.front().path, games[i]))
            std::printf("  %s\n", line.c_str());
        for (size_t f = 1; f < search.finds.size(); ++f)
            PrintFind("  also found, not used: ", "  ", search.finds[f]);
    }
    PrintHowToGiveAPath(searches, games);
    return kExitSuccess;
}

}  // namespace texmend::cli
