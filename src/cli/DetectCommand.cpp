// texmend-cli detect: every place game detection finds each game's container
// (the first is the one a run would use), or where it looked when it found none.
#include <cstdio>
#include <filesystem>

#include "common/Utf8Path.h"
#include "cli/Commands.h"
#include "conversion/Game.h"
#include "platform/GameLocator.h"

namespace texmend::cli {

namespace {

void PrintFind(const char* lead, const GameLocation& location)
{
    std::error_code ignored;
    const bool present = std::filesystem::is_regular_file(PathFromUtf8(location.path), ignored);
    std::printf("%s%s (%s)%s\n", lead, location.path.c_str(), location.foundIn.c_str(),
                present ? "" : " - no such file");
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
            std::printf("%snot found\n", lead.c_str());
            for (const std::string& place : search.looked)
                std::printf("  looked in %s\n", place.c_str());
            if (search.looked.empty())
                std::printf("  nowhere to look: no Wine prefix, Steam library or OpenJKDF2 data folder exists\n");
            continue;
        }
        PrintFind(lead.c_str(), search.finds.front());
        for (size_t f = 1; f < search.finds.size(); ++f)
            PrintFind("  also found, not used: ", search.finds[f]);
    }
    return kExitSuccess;
}

}  // namespace texmend::cli
