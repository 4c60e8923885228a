#pragma once
// The commands of texmend-cli. Each returns the exit status; failures of the
// core (texmend::Error) are left to the caller, which reports them.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "conversion/SkipList.h"

namespace texmend::cli {

int RunConvert(const CliOptions& options);
int RunRestore(const CliOptions& options);
int RunInfo(const CliOptions& options);
int RunDetect(const CliOptions& options);
int RunPreview(const CliOptions& options);

// "texmend-cli: <message>" on standard error.
inline void PrintError(const std::string& message)
{
    PrintErrorLine(message);
}

// The paths of `options` that a line break must not split (KeepPathsWhole).
std::vector<std::string> PathsOf(const CliOptions& options);

// The game of the container a command works on. Prints "<container>: no such
// file" and returns nullopt when nothing is there; throws UnknownGame when
// neither --game nor the file's name tells the game.
std::optional<TGame> ContainerGame(const CliOptions& options, Command command);

// The skip list the options choose and the file it was read from (`path`):
// none with --no-skip-list; with --skip-list FILE that file (IoError when it
// is no file); else the first SkipList.txt of SkipListPlaces, if any, where
// the window program looks too.
std::optional<SkipList> LoadSkipList(const CliOptions& options, std::string& path);

// "using skip list PATH: N names", counting the lines that can name an entry.
std::string SkipListInUse(const std::string& path, const SkipList& list);

// What info and detect say of the texture packs installed for the game of
// the container at `container`: "texture pack jknup replaces 212 of its
// textures" for each pack, then each pack that cannot be read, with why; a
// container or colormap that cannot be read for the signatures is a line
// saying so. Empty when no pack is installed.
std::vector<std::string> TexturePackLines(const std::string& container, TGame game);

// How a command without CONTAINER goes over the games detection finds.
enum class FoundGames {
    EveryUntilOneFails,  // convert: as GO with both boxes ticked
    EveryOne,            // restore: each game's backup, whatever became of the other's
    FirstOnly,           // preview
};

// Runs `command` on the container of each game detection finds (Jedi Knight
// first; only options.game when it is given), as `use` says; the worst exit
// status. A line on standard error when no game is found (exit 1).
int RunOnFoundGames(const CliOptions& options, int (*command)(const CliOptions&), FoundGames use);

}  // namespace texmend::cli
