// texmend-cli detect: every place game detection finds each game's container
// (the first is the one a run would use), or where it looked when it found
// none, also when none of those places exists; within 80 columns except where
// a path is longer.
#include <algorithm>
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
void PrintHowToGiveAPath(const std::vector<GameSearch>& searches)
{
    for (size_t i = 0; i < searches.size() && i < kGames.size(); ++i) {
        if (!searches[i].finds.empty())
            continue;
#ifdef _WIN32
        const char* folder = "...\\";
#else
        const char* folder = ".../";
#endif
        std::printf("To use a copy not found, give its path: texmend-cli convert \"%s%s\"\n", folder,
                    kGames[i].containerFileName);
        return;
    }
}

// `relative` ("a/b") under `folder`, with the system's separator.
std::string Joined(const std::string& folder, std::string relative)
{
#ifdef _WIN32
    std::replace(relative.begin(), relative.end(), '/', '\\');
    return folder.empty() ? std::string() : folder + "\\" + relative;
#else
    return folder.empty() ? std::string() : folder + "/" + relative;
#endif
}

// Where the search of `game` starts, for when none of its places exists: the
// folders of the environment it was given, which hold every place it looks
// in (a Steam folder its libraries and their Proton prefixes, a launcher's
// settings the prefixes it made).
std::vector<std::string> StartingPlaces(const GameKey& game, const LocatorEnvironment& environment)
{
    std::vector<std::string> places;
#ifndef _WIN32
    const std::string& home = environment.home;
    places.push_back(environment.winePrefix.empty() ? "Wine prefix $WINEPREFIX (not set)"
                                                    : "Wine prefix " + environment.winePrefix);
    if (!home.empty())
        places.push_back("Wine prefix " + Joined(home, ".wine"));
#endif
    for (const std::string& root : environment.steamRoots)
        places.push_back("Steam folder " + root);
    for (const std::string& folder : environment.gogFolders)
        places.push_back("GOG folder " + folder);
    const auto variable = environment.engineRoots.find(game.engineVariable);
    if (variable != environment.engineRoots.end() && !variable->second.empty())
        places.push_back(game.engineVariable + " folder " + variable->second);
    else if (!game.engineFolder.empty() && !environment.dataHome.empty())
        places.push_back("OpenJKDF2 data folder " + Joined(environment.dataHome, game.engineFolder));
#ifndef _WIN32
    if (!environment.configHome.empty())
        places.push_back("Lutris settings " + Joined(environment.configHome, "lutris/games"));
    if (!environment.dataHome.empty())
        places.push_back("Lutris settings " + Joined(environment.dataHome, "lutris/games"));
    if (!environment.configHome.empty())
        places.push_back("Heroic settings " + Joined(environment.configHome, "heroic/GamesConfig"));
    if (!home.empty())
        places.push_back("Lutris and Heroic prefixes " + Joined(home, "Games"));
    if (!environment.dataHome.empty())
        places.push_back("Bottles " + Joined(environment.dataHome, "bottles/bottles"));
    if (!home.empty())
        places.push_back("the launchers' Flatpaks " + Joined(home, ".var/app"));
#endif
    return places;
}

}  // namespace

int RunDetect(const CliOptions&)
{
    const std::vector<GameKey> keys(kGameKeys.begin(), kGameKeys.end());
    const LocatorEnvironment environment = LocatorEnvironment::FromProcess();
    const std::vector<GameSearch> searches = SearchGames(keys, environment);
    for (size_t i = 0; i < searches.size(); ++i) {
        const GameSearch& search = searches[i];
        const std::string lead = std::string(kGames[i].name) + ": ";
        if (search.finds.empty()) {
            if (search.looked.empty()) {
                // Every place is named all the same, so that the player sees where to put the game.
                std::printf("%snot found; none of these places exists:\n", lead.c_str());
                for (const std::string& place : StartingPlaces(keys[i], environment))
                    PrintParts("  ", place);
                continue;
            }
            std::printf("%snot found; looked in\n", lead.c_str());
            for (const std::string& place : search.looked)
                PrintParts("  ", Shortened(place));
            continue;
        }
        PrintFind(lead, "  ", search.finds.front());
        for (const std::string& line : TexturePackLines(search.finds.front().path, kGames[i].game))
            std::printf("  %s\n", line.c_str());
        for (size_t f = 1; f < search.finds.size(); ++f)
            PrintFind("  also found, not used: ", "  ", search.finds[f]);
    }
    PrintHowToGiveAPath(searches);
    return kExitSuccess;
}

}  // namespace texmend::cli
