// texmend-cli detect: where game detection finds each game's container.
#include <cstdio>
#include <filesystem>

#include "ByteSource.h"
#include "Commands.h"
#include "ContainerRun.h"
#include "GameLocator.h"

namespace texmend::cli {

int RunDetect(const CliOptions&)
{
    const LocatorEnvironment environment = LocatorEnvironment::FromProcess();
    const struct {
        TGame game;
        const GameKey& key;
    } games[] = {{TGame::JediKnight, kJediKnightKey}, {TGame::MysteriesOfTheSith, kMysteriesOfTheSithKey}};
    for (const auto& g : games) {
        const std::optional<GameLocation> location = LocateGame(g.key, environment);
        if (!location) {
            std::printf("%s: not found\n", GameName(g.game));
            continue;
        }
        std::error_code ignored;
        const bool present = std::filesystem::is_regular_file(PathFromUtf8(location->path), ignored);
        std::printf("%s: %s (%s)%s\n", GameName(g.game), location->path.c_str(), location->foundIn.c_str(),
                    present ? "" : " - no such file");
    }
    return kExitSuccess;
}

}  // namespace texmend::cli
