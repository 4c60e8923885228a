#include "platform/GameLocator.h"

#include "common/AsciiCase.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "GameLocator_detail.h"
#include "PathLookup_detail.h"
#include "platform/SteamLibraries.h"

#include <algorithm>
#include <set>

namespace texmend {

namespace detail {

namespace {

enum Rank { kPresent, kMissing, kWithoutValue };

}  // namespace

void SearchLog::Looked(const std::string& place)
{
    looked_.push_back(place);
}

void SearchLog::Found(const std::string& path, const std::string& foundIn)
{
    // A replace stopped halfway leaves the game there, under the backup's name.
    entries_.push_back({ContainerPresent(path) ? kPresent : kMissing, {path, foundIn}});
}

void SearchLog::KeyWithoutValue(const std::string& path, const std::string& foundIn)
{
    entries_.push_back({kWithoutValue, {path, foundIn}});
}

GameSearch SearchLog::Finish() const
{
    std::vector<Entry> entries = entries_;
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    GameSearch search;
    search.looked = looked_;
    std::set<std::string> seen;
    for (const Entry& entry : entries)
        if (seen.insert(entry.rank == kPresent ? Identity(entry.location.path) : entry.location.path).second)
            search.finds.push_back(entry.location);
    return search;
}

}  // namespace detail

namespace {

using detail::SearchLog;

std::vector<std::string> ContainerComponents(const GameKey& game)
{
    return detail::PathComponents(game.suffix);
}

// Each library's app manifests: the games' own app ids first, then the rest in
// name order; a manifest whose "name" holds a game's name gives its folder.
void SearchSteamLibraries(const std::vector<GameKey>& games, const LocatorEnvironment& environment,
                          std::vector<SearchLog>& logs)
{
    for (const std::string& library : SteamLibraryFolders(environment.steamRoots)) {
        for (SearchLog& log : logs)
            log.Looked("Steam library " + library);
        const std::string steamapps = detail::JoinPath(library, "steamapps");
        std::vector<std::string> manifests;
        for (const GameKey& game : games)
            if (!game.steamAppId.empty())
                manifests.push_back("appmanifest_" + game.steamAppId + ".acf");
        for (const std::string& name : detail::FolderEntries(steamapps))
            if (name.starts_with("appmanifest_") && name.ends_with(".acf") &&
                std::find(manifests.begin(), manifests.end(), name) == manifests.end())
                manifests.push_back(name);

        for (const std::string& name : manifests) {
            const std::string file = detail::JoinPath(steamapps, name);
            if (!IsRegularFile(file))
                continue;
            const AppManifest manifest = ParseAppManifest(detail::ReadWholeFile(file));
            if (manifest.installDir.empty())
                continue;
            for (size_t i = 0; i < games.size(); ++i) {
                if (games[i].steamName.empty() || !AsciiIContains(manifest.name, games[i].steamName))
                    continue;
                std::vector<std::string> components = detail::PathComponents(manifest.installDir);
                const std::vector<std::string> inside = ContainerComponents(games[i]);
                components.insert(components.end(), inside.begin(), inside.end());
                const std::string container =
                    detail::ResolveIgnoringCase(detail::JoinPath(steamapps, "common"), components);
                if (ContainerPresent(container))
                    logs[i].Found(container, "Steam library " + library + ", app " + manifest.appId);
            }
        }
    }
}

// The engine's data folder: the one its variable names, else the per-user one.
void SearchEngineFolders(const std::vector<GameKey>& games, const LocatorEnvironment& environment,
                         std::vector<SearchLog>& logs)
{
    for (size_t i = 0; i < games.size(); ++i) {
        const GameKey& game = games[i];
        if (game.engineVariable.empty())
            continue;
        std::string folder;
        std::string place;
        const auto variable = environment.engineRoots.find(game.engineVariable);
        if (variable != environment.engineRoots.end() && !variable->second.empty()) {
            folder = variable->second;
            place = game.engineVariable + " folder " + folder;
        } else if (!environment.dataHome.empty() && !game.engineFolder.empty()) {
            folder = environment.dataHome;
            for (const std::string& part : detail::PathComponents(game.engineFolder))
                folder = detail::JoinPath(folder, part);
            place = "OpenJKDF2 data folder " + folder;
        }
        if (!detail::IsDirectory(folder))
            continue;
        logs[i].Looked(place);
        const std::string container = detail::ResolveIgnoringCase(folder, ContainerComponents(game));
        if (ContainerPresent(container))
            logs[i].Found(container, place);
    }
}

}  // namespace

LocatorEnvironment LocatorEnvironment::FromProcess()
{
    LocatorEnvironment environment;
    environment.winePrefix = detail::ProcessVariable("WINEPREFIX");
    for (const char* variable :
         {kJediKnightKey.engineVariable.c_str(), kMysteriesOfTheSithKey.engineVariable.c_str()}) {
        const std::string value = detail::ProcessVariable(variable);
        if (!value.empty())
            environment.engineRoots[variable] = value;
    }
    detail::AddSystemDefaults(environment);
    return environment;
}

std::vector<GameSearch> SearchGames(const std::vector<GameKey>& games, const LocatorEnvironment& environment)
{
    std::vector<SearchLog> logs(games.size());
    const std::vector<detail::RegistryPlace> registries = detail::RegistryPlaces(environment, games);
    for (const detail::RegistryPlace& place : registries)
        if (!place.afterOtherPlaces)
            detail::SearchRegistry(place, games, logs);
    SearchSteamLibraries(games, environment, logs);
    SearchEngineFolders(games, environment, logs);
    for (const detail::RegistryPlace& place : registries)
        if (place.afterOtherPlaces)
            detail::SearchRegistry(place, games, logs);

    std::vector<GameSearch> searches;
    for (const SearchLog& log : logs)
        searches.push_back(log.Finish());
    return searches;
}

GameSearch SearchGame(const GameKey& game, const LocatorEnvironment& environment)
{
    return SearchGames({game}, environment).front();
}

std::optional<GameLocation> LocateGame(const GameKey& game, const LocatorEnvironment& environment)
{
    GameSearch search = SearchGame(game, environment);
    if (search.finds.empty())
        return std::nullopt;
    return search.finds.front();
}

std::string ReadGamePath(const GameKey& game)
{
    const std::optional<GameLocation> location = LocateGame(game, LocatorEnvironment::FromProcess());
    return location ? location->path : std::string();
}

}  // namespace texmend
