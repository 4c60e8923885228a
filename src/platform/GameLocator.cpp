#include "GameLocator.h"

#include <cstdlib>

namespace texmend {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

LocatorEnvironment LocatorEnvironment::FromProcess()
{
    LocatorEnvironment environment;
    environment.home = Environment("HOME");
    environment.winePrefix = Environment("WINEPREFIX");
    const std::string dataHome = Environment("XDG_DATA_HOME");
    if (!dataHome.empty())
        environment.steamRoots.push_back(dataHome + "/Steam");
    if (!environment.home.empty()) {
        environment.steamRoots.push_back(environment.home + "/.steam/steam");
        environment.steamRoots.push_back(environment.home + "/.local/share/Steam");
        environment.steamRoots.push_back(environment.home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
    }
    return environment;
}

std::string ReadGamePath(const GameKey& game)
{
    const std::optional<GameLocation> location = LocateGame(game, LocatorEnvironment::FromProcess());
    return location ? location->path : std::string();
}

}  // namespace texmend
