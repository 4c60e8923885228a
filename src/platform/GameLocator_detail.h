#pragma once
// What the portable part of game detection asks of each system's part.
#include "platform/GameLocator.h"

#include <functional>
#include <string>
#include <vector>

namespace texmend::detail {

// One game's finds and the places looked in, as the search goes.
class SearchLog {
public:
    void Looked(const std::string& place);
    // A container found by its place: a registry's path, a Steam manifest's
    // folder. Whether the file is there decides its rank.
    void Found(const std::string& path, const std::string& foundIn);
    // A registry key without "Install Path": the bare suffix, ranked last.
    void KeyWithoutValue(const std::string& path, const std::string& foundIn);
    GameSearch Finish() const;

private:
    struct Entry {
        int rank;
        GameLocation location;
    };
    std::vector<Entry> entries_;
    std::vector<std::string> looked_;
};

// A registry to read: Windows' own (path empty), or a Wine prefix's system.reg.
struct RegistryPlace {
    std::string path;
    std::string kind;               // "Wine prefix", "Proton prefix", "Lutris prefix", ...
    bool afterOtherPlaces = false;  // a launcher's prefix, read after the Steam libraries and data folders
};

std::vector<RegistryPlace> RegistryPlaces(const LocatorEnvironment& environment, const std::vector<GameKey>& games);
// Reads one registry for every game's key and logs what it names.
void SearchRegistry(const RegistryPlace& place, const std::vector<GameKey>& games, std::vector<SearchLog>& logs);

// One of GOG's registry entries (Software\GOG.com\Games\<id>): its "path"
// and "gameName" values as written, and where it was read.
struct GogEntry {
    std::string path;
    std::string gameName;
    std::string foundIn;
};
// Logs the container of each game the entry is: its name holds the game's GOG
// name, or its folder holds the container. `local` turns the entry's Windows
// path into one this program can open.
void LogGogEntry(const GogEntry& entry, const std::vector<GameKey>& games, std::vector<SearchLog>& logs,
                 const std::function<std::string(const std::string&)>& local);

// Each Steam library of `steamRoots` (see SearchGames).
void SearchSteamLibraries(const std::vector<std::string>& steamRoots, const std::vector<GameKey>& games,
                          std::vector<SearchLog>& logs);
// The GOG folders, then the libraries of GOG Galaxy's settings (mapped by `local`).
void SearchGogFolders(const std::vector<std::string>& folders, const std::string& galaxySettings,
                      const std::vector<GameKey>& games, std::vector<SearchLog>& logs,
                      const std::function<std::string(const std::string&)>& local);

// The process's variable as UTF-8; empty when it is not set.
std::string ProcessVariable(const char* name);
// Fills in what FromProcess() takes from this system beyond the variables.
void AddSystemDefaults(LocatorEnvironment& environment);

}  // namespace texmend::detail
