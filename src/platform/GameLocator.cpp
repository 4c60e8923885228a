/*
 * Finds where each game's container lies by asking registry places, Steam libraries, GOG and
 * Galaxy folders and the engine's data folder, recording every candidate in a SearchLog kept per
 * game. SearchGames asks them in a fixed order: registry places not marked afterOtherPlaces, then
 * Steam, GOG, engine folders, then the remaining registry places. Finish orders each log's finds
 * by rank, keeping the search order within a rank and dropping repeats of the same Identity.
 * LocateGame takes the first find, and ReadGamePath does so with the process's own environment.
 */
#include "platform/GameLocator.h"

#include "common/AsciiCase.h"
#include "common/Utf8.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "GameLocator_detail.h"
#include "PathLookup_detail.h"
#include "platform/SteamLibraries.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <set>

namespace texmend {

namespace detail {

namespace {

// Finish sorts by these values: a present container comes before a missing one, and both come
// before a registry key found without a value.
enum Rank { kPresent, kMissing, kWithoutValue };

}  // namespace

void SearchLog::Looked(const std::string& place)
{
    looked_.push_back(place);
}

// Found records the path even when nothing is there; ContainerPresent only decides whether it
// ranks as present or missing.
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
    // stable_sort keeps search order within a rank, so earlier places win ties. E.g. missing A,
    // present B, present C come out as B, C, A.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
    GameSearch search;
    search.looked = looked_;
    // A path is kept only at its first, best-ranked appearance, compared by Identity rather than
    // by its text.
    std::set<std::string> seen;
    for (const Entry& entry : entries)
        if (seen.insert(Identity(entry.location.path)).second)
            search.finds.push_back(entry.location);
    return search;
}

// Each library's app manifests: the games' own app ids first, then the rest in
// name order; a manifest whose "name" holds a game's name gives its folder.
void SearchSteamLibraries(const std::vector<std::string>& steamRoots, const std::vector<GameKey>& games,
                          std::vector<SearchLog>& logs)
{
    for (const std::string& library : SteamLibraryFolders(steamRoots)) {
        for (SearchLog& log : logs)
            log.Looked("Steam library " + library);
        const std::string steamapps = JoinPath(library, "steamapps");
        // The games' own manifests go first, then every other appmanifest_*.acf not already
        // listed, so a game's manifest is read before others whose name might also match.
        std::vector<std::string> manifests;
        for (const GameKey& game : games)
            if (!game.steamAppId.empty())
                manifests.push_back("appmanifest_" + game.steamAppId + ".acf");
        for (const std::string& name : FolderEntries(steamapps))
            if (name.starts_with("appmanifest_") && name.ends_with(".acf") &&
                std::find(manifests.begin(), manifests.end(), name) == manifests.end())
                manifests.push_back(name);

        for (const std::string& name : manifests) {
            const std::string file = JoinPath(steamapps, name);
            // A game's app id need not be installed in this library; its manifest is then absent
            // and skipped.
            if (!IsRegularFile(file))
                continue;
            const AppManifest manifest = ParseAppManifest(ReadWholeFile(file));
            // Without installdir there is no folder under steamapps/common to look in.
            if (manifest.installDir.empty())
                continue;
            for (size_t i = 0; i < games.size(); ++i) {
                // Every game whose steamName occurs in the manifest's name, ignoring ASCII case,
                // is tried. A game without steamName is never matched here.
                if (games[i].steamName.empty() || !AsciiIContains(manifest.name, games[i].steamName))
                    continue;
                // The installdir components, then the suffix components, are resolved under
                // steamapps/common with each part matched ignoring case.
                std::vector<std::string> components = PathComponents(manifest.installDir);
                const std::vector<std::string> inside = PathComponents(games[i].suffix);
                components.insert(components.end(), inside.begin(), inside.end());
                const std::string container = ResolveIgnoringCase(JoinPath(steamapps, "common"), components);
                // Only a present container is logged, so a Steam match never records a missing
                // path.
                if (ContainerPresent(container))
                    logs[i].Found(container, "Steam library " + library + ", app " + manifest.appId);
            }
        }
    }
}

void LogGogEntry(const GogEntry& entry, const std::vector<GameKey>& games, std::vector<SearchLog>& logs,
                 const std::function<std::string(const std::string&)>& local)
{
    // An entry with no path gives nowhere to look.
    if (entry.path.empty())
        return;
    for (size_t i = 0; i < games.size(); ++i) {
        const std::string container = local(entry.path + games[i].suffix);
        // A game is logged when the entry's gameName contains its gogName, even if its container
        // is missing there (it then ranks as missing), or when its container is present whatever
        // the name.
        const bool named = !games[i].gogName.empty() && AsciiIContains(entry.gameName, games[i].gogName);
        if (named || ContainerPresent(container))
            logs[i].Found(container, entry.foundIn);
    }
}

void SearchGogFolders(const std::vector<std::string>& folders, const std::string& galaxySettings,
                      const std::vector<GameKey>& games, std::vector<SearchLog>& logs,
                      const std::function<std::string(const std::string&)>& local)
{
    // Configured folders come before Galaxy's libraries, so their finds win ties in Finish.
    std::vector<std::pair<std::string, std::string>> places;
    for (const std::string& folder : folders)
        places.emplace_back(folder, "GOG folder " + folder);
    // Without a settings file only the configured folders are searched.
    if (!galaxySettings.empty() && IsRegularFile(galaxySettings))
        for (const std::string& library : ParseGalaxyLibraries(ReadWholeFile(galaxySettings)))
            places.emplace_back(local(library), "GOG Galaxy library " + library);
    std::set<std::string> seen;
    for (const auto& [folder, place] : places) {
        // A folder listed twice, or reached by two spellings with the same Identity, is searched
        // once. A place is logged as looked at only when it is a folder.
        if (!IsDirectory(folder) || !seen.insert(Identity(folder)).second)
            continue;
        for (SearchLog& log : logs)
            log.Looked(place);
        // Each subfolder is taken as one game's install folder, and each game's suffix is resolved
        // inside it ignoring case.
        for (const std::string& name : FolderEntries(folder)) {
            const std::string game = JoinPath(folder, name);
            if (!IsDirectory(game))
                continue;
            for (size_t i = 0; i < games.size(); ++i) {
                const std::string container = ResolveIgnoringCase(game, PathComponents(games[i].suffix));
                if (ContainerPresent(container))
                    logs[i].Found(container, place);
            }
        }
    }
}

}  // namespace detail

namespace {

using detail::SearchLog;

std::vector<std::string> ContainerComponents(const GameKey& game)
{
    return detail::PathComponents(game.suffix);
}

// The engine's data folder: the one its variable names, else the per-user one.
void SearchEngineFolders(const std::vector<GameKey>& games, const LocatorEnvironment& environment,
                         std::vector<SearchLog>& logs)
{
    for (size_t i = 0; i < games.size(); ++i) {
        const GameKey& game = games[i];
        // A game without an engine variable has no engine folder to search.
        if (game.engineVariable.empty())
            continue;
        std::string folder;
        std::string place;
        const auto variable = environment.engineRoots.find(game.engineVariable);
        // A non-empty variable wins. Otherwise the engineFolder components are joined under
        // dataHome, when both are known.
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
        // Looked is logged only for a folder that exists.
        logs[i].Looked(place);
        const std::string container = detail::ResolveIgnoringCase(folder, ContainerComponents(game));
        if (ContainerPresent(container))
            logs[i].Found(container, place);
    }
}

// The JSON string that starts at `at` (its opening quote), escapes undone;
// `at` moves past it. \uXXXX becomes UTF-8.
std::string JsonString(const std::string& json, size_t& at)
{
    std::string value;
    // Stops at the closing quote or the end of the text; an unterminated string returns what was
    // read.
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        char c = json[at];
        // A backslash that is the last character is kept as it is.
        if (c == '\\' && at + 1 < json.size()) {
            c = json[++at];
            if (c == 'u') {
                const std::string digits = json.substr(at + 1, 4);
                // A short or non-hex escape throws; ParseGalaxyLibraries catches it.
                if (digits.size() != 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    throw std::invalid_argument("not a \\u escape");
                const unsigned code = static_cast<unsigned>(std::stoul(digits, nullptr, 16));
                at += 4;
                AppendUtf8(value, code);
                continue;
            }
            // Only \n and \t are translated. Any other escape, such as \" or \\, gives the
            // character after the backslash.
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        value += c;
    }
    // Steps past the closing quote, so the caller goes on after the string.
    if (at < json.size())
        ++at;
    return value;
}

// Where the value of `"name":` starts, or npos.
size_t JsonValue(const std::string& json, const std::string& name)
{
    const std::string quoted = "\"" + name + "\"";
    // Each occurrence of the quoted name is tried, and only one followed by a colon is a key, so
    // the same text used as a value is passed over. Nesting is not considered: the first such key
    // anywhere wins.
    for (size_t at = json.find(quoted); at != std::string::npos; at = json.find(quoted, at + 1)) {
        const size_t colon = json.find_first_not_of(" \t\r\n", at + quoted.size());
        if (colon != std::string::npos && json[colon] == ':')
            return json.find_first_not_of(" \t\r\n", colon + 1);
    }
    return std::string::npos;
}

}  // namespace

std::vector<std::string> ParseGalaxyLibraries(const std::string& jsonText)
{
    std::vector<std::string> libraries;
    try {
        size_t at = JsonValue(jsonText, "libraryPath");
        // Only a string value counts; any other value is ignored.
        if (at != std::string::npos && jsonText[at] == '"')
            libraries.push_back(JsonString(jsonText, at));
        at = JsonValue(jsonText, "installationPaths");
        if (at != std::string::npos && jsonText[at] == '[') {
            // Walks to the closing bracket, reading each string whole and stepping over commas,
            // whitespace and other characters one at a time.
            for (++at; at < jsonText.size() && jsonText[at] != ']';) {
                if (jsonText[at] == '"')
                    libraries.push_back(JsonString(jsonText, at));
                else
                    ++at;
            }
        }
    } catch (const std::exception&) {
        // A \\u escape without hex digits: what was read stands.
    }
    // Empty paths are dropped, so they are never searched.
    std::erase(libraries, std::string());
    return libraries;
}

WindowsFolders DefaultWindowsFolders(const std::string& systemDrive, const std::string& programFilesX86,
                                     const std::string& programFiles, const std::string& programData,
                                     const std::function<std::string(const std::string&)>& local)
{
    WindowsFolders folders;
    // A missing base folder gives no path, rather than one at the root, e.g. "C:" gives "C:\GOG
    // Games" but "" gives "".
    const auto under = [](const std::string& folder, const char* name) {
        return folder.empty() ? std::string() : folder + "\\" + name;
    };
    for (const std::string& folder : {under(systemDrive, "GOG Games"), under(programFilesX86, "GOG Galaxy\\Games")})
        if (!folder.empty())
            folders.gogFolders.push_back(local(folder));
    if (!programFilesX86.empty())
        folders.steamRoots.push_back(local(under(programFilesX86, "Steam")));
    // When both folders are the same, ignoring ASCII case, Steam is listed only once.
    if (!programFiles.empty() && !AsciiIEquals(programFiles, programFilesX86))
        folders.steamRoots.push_back(local(under(programFiles, "Steam")));
    if (!programData.empty())
        folders.galaxySettings = local(programData + "\\GOG.com\\Galaxy\\config.json");
    return folders;
}

namespace {

// The same path, for the environment of this system.
std::string AsItIs(const std::string& path)
{
    return path;
}

}  // namespace

LocatorEnvironment LocatorEnvironment::FromProcess()
{
    LocatorEnvironment environment;
    environment.winePrefix = detail::ProcessVariable("WINEPREFIX");
    // Only engine variables that are set and non-empty are recorded. AddSystemDefaults then adds
    // this system's own places.
    for (const GameKey& game : kGameKeys) {
        const std::string value = detail::ProcessVariable(game.engineVariable.c_str());
        if (!value.empty())
            environment.engineRoots[game.engineVariable] = value;
    }
    detail::AddSystemDefaults(environment);
    return environment;
}

std::vector<GameSearch> SearchGames(const std::vector<GameKey>& games, const LocatorEnvironment& environment)
{
    // One log per game, indexed like `games`: each search fills logs[i] for games[i].
    std::vector<SearchLog> logs(games.size());
    const std::vector<detail::RegistryPlace> registries = detail::RegistryPlaces(environment, games);
    for (const detail::RegistryPlace& place : registries)
        if (!place.afterOtherPlaces)
            detail::SearchRegistry(place, games, logs);
    detail::SearchSteamLibraries(environment.steamRoots, games, logs);
    // Galaxy's library paths are searched as written, with no translation.
    detail::SearchGogFolders(environment.gogFolders, environment.galaxySettings, games, logs, AsItIs);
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
    // One game in gives exactly one search out, so front() always has an element.
    return SearchGames({game}, environment).front();
}

std::optional<GameLocation> LocateGame(const GameKey& game, const LocatorEnvironment& environment)
{
    GameSearch search = SearchGame(game, environment);
    if (search.finds.empty())
        return std::nullopt;
    // The first find is the best-ranked one after Finish.
    return search.finds.front();
}

std::string ReadGamePath(const GameKey& game)
{
    const std::optional<GameLocation> location = LocateGame(game, LocatorEnvironment::FromProcess());
    // No find gives an empty string.
    return location ? location->path : std::string();
}

}  // namespace texmend
