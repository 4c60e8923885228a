/*
 * Helpers shared by the commands: which skip list a run uses and how to describe it, what the
 * installed texture packs replace, the game of a given container, the paths that wrapped output
 * must not break, and running a command on every game detection finds. RunOnFoundGames is where
 * control fans out: for each present game it copies the options with that game's container and
 * game filled in, registers PathsOf of the copy with KeepPathsWhole, calls the command, and folds
 * the exit statuses into one.
 */
#include "cli/Commands.h"

#include "common/Errors.h"
#include "conversion/Game.h"
#include "conversion/LevelPalettes.h"
#include "conversion/TexturePacks.h"
#include "formats/ByteSource.h"
#include "formats/LEC_GOB.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/GameLocator.h"

namespace texmend::cli {

// `path` is not touched for --no-skip-list; for the default choice it is always set, to the empty
// string when no SkipList.txt is found.
std::optional<SkipList> LoadSkipList(const CliOptions& options, std::string& path)
{
    switch (options.skipList) {
    case SkipListChoice::None:
        return std::nullopt;
    case SkipListChoice::File:
        // Checked here so that a missing file is reported as an IoError that names the file.
        if (!IsRegularFile(options.skipListFile))
            throw IoError(options.skipListFile + ": no such skip-list file");
        path = options.skipListFile;
        return SkipList::FromFile(path);
    case SkipListChoice::Default:
        break;
    }
    // Where the window looks for it too.
    path = FirstSkipList(SkipListPlaces(SkipListFolders::FromProcess()));
    // No SkipList.txt in any of the places is not an error: the run simply goes without a list.
    if (path.empty())
        return std::nullopt;
    return SkipList::FromFile(path);
}

std::string SkipListInUse(const std::string& path, const SkipList& list)
{
    // Lines that can name an entry: empty ones never match.
    int names = 0;
    // For the lines "a", "" and "b" this counts 2 and says "2 names"; exactly one gives the
    // singular "name".
    for (const std::string& line : list.lines)
        names += line.empty() ? 0 : 1;
    return "using skip list " + path + ": " + std::to_string(names) + (names == 1 ? " name" : " names");
}

std::vector<std::string> TexturePackLines(const std::string& container, TGame game)
{
    // No pack folder for this container, or none on disk, means no pack is installed, so there are
    // no lines and nothing is read.
    if (TexturePackFolder(container).empty() || !PathExists(TexturePackFolder(container)))
        return {};
    std::vector<std::string> lines;
    try {
        FileSource source(container);
        TGOB directory;
        directory.LoadDirectory(source);
        const PackSurvey survey = SurveyTexturePacks(container, *OwnGamePalettes(game), directory, source);
        for (size_t p = 0; p < survey.installed.packs.size(); ++p) {
            // survey.matches.replaced is indexed in step with survey.installed.packs.
            const int32_t n = survey.matches.replaced[p];
            lines.push_back("texture pack " + survey.installed.packs[p].name + " replaces " + std::to_string(n) +
                            " of its textures");
        }
        lines.insert(lines.end(), survey.installed.faults.begin(), survey.installed.faults.end());
    } catch (const Error& e) {
        lines.push_back(std::string("texture packs cannot be matched: ") + e.what());
    }
    return lines;
}

std::optional<TGame> ContainerGame(const CliOptions& options, Command command)
{
    // An interrupted replace leaves the container missing with its backup beside it; that still
    // counts as present so the run can continue from the backup.
    if (!PathExists(options.container) && !IsInterruptedReplace(options.container)) {
        PrintError(options.container + ": no such file");
        return std::nullopt;
    }
    // Checked after existence, so a missing file is reported rather than an unknown game.
    if (!options.game)
        throw UnknownGame(options.container, command);
    return options.game;
}

namespace {

#ifdef _WIN32
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif

}  // namespace

std::vector<std::string> PathsOf(const CliOptions& options)
{
    std::vector<std::string> paths;
    // The output and the skip-list file, each only when given.
    for (const std::string& path : {options.output, options.skipListFile})
        if (!path.empty())
            paths.push_back(path);
    if (!options.container.empty()) {
        for (const char* suffix : {"", ".bak", ".tmp"})
            paths.push_back(options.container + suffix);
        const size_t slash = options.container.find_last_of(kPathSeparators);
        // A separator at index 0 would give an empty folder, so it is skipped.
        if (slash != std::string::npos && slash > 0)
            paths.push_back(options.container.substr(0, slash));
    }
    return paths;
}

int RunOnFoundGames(const CliOptions& options, int (*command)(const CliOptions&), FoundGames use)
{
    const std::vector<GameSearch> searches =
        SearchGames({kGameKeys.begin(), kGameKeys.end()}, LocatorEnvironment::FromProcess());
    int status = kExitSuccess;
    bool found = false;
    for (size_t i = 0; i < searches.size(); ++i) {
        // The first find is the one used; when its file is not there, no
        // other is (finds that exist come first).
        const TGame game = kGames[i].game;
        if (options.game && *options.game != game)
            continue;
        if (searches[i].finds.empty() || !ContainerPresent(searches[i].finds.front().path))
            continue;
        found = true;
        // A copy per game, so each run gets its own container and game and the caller's options
        // stay unchanged.
        CliOptions one = options;
        one.container = searches[i].finds.front().path;
        one.game = game;
        // Registered before the command runs, replacing the previous game's paths, so this game's
        // lines keep its paths whole.
        KeepPathsWhole(PathsOf(one));
        const int result = command(one);
        // The last failing status wins; e.g. results 1 then 0 leave 1.
        if (result != kExitSuccess && status != kExitInterrupted)
            status = result;
        // An interrupt always stops; FirstOnly stops after the first present game, whatever its
        // result; EveryUntilOneFails stops at the first failure; EveryOne goes on.
        if (use == FoundGames::FirstOnly || result == kExitInterrupted ||
            (result != kExitSuccess && use == FoundGames::EveryUntilOneFails))
            break;
    }
    // `found` is set only for a present container, so games skipped by --game or with no file
    // count as not found.
    if (!found) {
        const std::string what = options.game ? std::string(GameName(*options.game)) + " was not" : "no game was";
        PrintError(what + " found; give CONTAINER, or run texmend-cli detect to see where games were looked for.");
        return kExitFailure;
    }
    return status;
}

}  // namespace texmend::cli
