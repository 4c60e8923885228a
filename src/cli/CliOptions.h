#pragma once
// The arguments of texmend-cli: which command, on which container, with which
// options. Everything here is checked before any file is looked at; a
// mistake in the arguments is a UsageError (exit status 2).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/Game.h"

namespace texmend::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT, as shells report it

enum class Command { Help, Version, Convert, Restore, Info, Detect, Preview };

enum class SkipListChoice {
    Default,  // the first SkipList.txt of SkipListPlaces, when there is one
    File,     // --skip-list FILE: the file must exist
    None,     // --no-skip-list
};

struct CliOptions {
    Command command = Command::Help;
    // "" for convert, restore and preview: the games detection finds.
    std::string container;
    // convert: --game, or else the game the file name tells, if it tells one.
    // restore: the game the file name tells, if it tells one.
    std::optional<TGame> game;
    std::string radiusText = "1";  // parsed by the run, '.' as decimal separator
    bool keepBackup = true;
    SkipListChoice skipList = SkipListChoice::Default;
    std::string skipListFile;
    bool convertPackTextures = false;  // convert: the textures installed packs replace too
    bool yes = false;
    bool quiet = false;
    // preview: --material (in order), --count, --scale, --output, --labels
    // (and --skip-list, --no-skip-list as convert); radiusText then holds a
    // comma-separated list.
    std::vector<std::string> materials;
    int count = 0;  // 0: not given
    int scale = 2;
    std::string output;
    bool labels = false;
};

class UsageError : public std::runtime_error {
public:
    // `command`: the command whose synopsis the hint shows; none for the
    // general synopsis.
    UsageError(const std::string& message, std::optional<Command> command)
        : std::runtime_error(message), command_(command)
    {
    }
    std::optional<Command> CommandShown() const { return command_; }

private:
    std::optional<Command> command_;
};

// `arguments` without the program name. Throws UsageError.
CliOptions ParseCommandLine(const std::vector<std::string>& arguments);

// Jedi Knight for a file named Res2.gob, Mysteries of the Sith for
// JKMRES.GOO, in any ASCII letter case; nothing for any other name. (preview
// also takes the game of a backup, Res2.gob.bak, from the name before ".bak".)
std::optional<TGame> GameFromFileName(std::string_view path);

// convert on a file whose name tells no game, without --game.
UsageError UnknownGame(const std::string& container, Command command = Command::Convert);

// The --help text.
std::string_view HelpText();
// "texmend-cli 1.0.0\n"
std::string VersionText();
// What follows a usage error's message: the command's synopsis and where
// to read more.
std::string UsageHint(std::optional<Command> command);

}  // namespace texmend::cli
