#include "cli/CliOptions.h"

#include "common/AsciiCase.h"
#include "conversion/RunTexts.h"

#include <charconv>
#include <cstddef>
#include <span>
#include <utility>

#ifndef TEXMEND_VERSION
#error "TEXMEND_VERSION must be defined by the build"
#endif

namespace texmend::cli {

namespace {

// Every line fits a Windows console of 80 columns, which wraps a longer one
// in the middle of a word.
#ifdef _WIN32
#define TEXMEND_SKIP_LIST_PLACES "                      in the working folder, then beside texmend-cli.exe\n"
#else
#define TEXMEND_SKIP_LIST_PLACES                                                 \
    "                      in the working folder, then in ~/.config/texmend\n"   \
    "                      ($XDG_CONFIG_HOME/texmend), beside texmend-cli and\n" \
    "                      in ../share/texmend beside it\n"
#endif
constexpr std::string_view kHelp =
    "texmend-cli converts the 8-bit MAT textures of a Jedi Knight or Mysteries of\n"
    "the Sith GOB container to blurred 16-bit textures, in place.\n"
    "\n"
    "texmend-cli convert [options] [CONTAINER]\n"
    "    without CONTAINER: every game that texmend-cli detect finds, in turn\n"
    "    --game {ids}    which game's palettes; by default taken from the file\n"
    "                      name ({names}, any letter case),\n"
    "                      required otherwise; without CONTAINER: only that game\n"
    "    --radius R        Gaussian blur radius, a number other than 0 such as\n"
    "                      0.5 or 2, '.' as decimal separator (default 1)\n"
    "    --no-backup       replace CONTAINER without keeping CONTAINER.bak\n"
    "    --skip-list FILE  skip-list file; by default the first SkipList.txt found\n" TEXMEND_SKIP_LIST_PLACES
    "    --no-skip-list    convert every material\n"
    "    --convert-pack-textures\n"
    "                      convert the textures an installed texture pack\n"
    "                      replaces too; by default they are left for the pack\n"
    "    --yes             overwrite an existing CONTAINER.bak without asking\n"
    "    --quiet           no progress and no notes; the result lines stay\n"
    "texmend-cli restore [--yes] [CONTAINER]\n"
    "    without CONTAINER: every game that texmend-cli detect finds, in turn\n"
    "    --yes             put CONTAINER.bak back in place without asking\n"
    "texmend-cli info CONTAINER\n"
    "    directory listing and a summary of the materials, with how many the\n"
    "    game takes from an earlier container of its Resource folder instead\n"
    "texmend-cli detect\n"
    "    where Jedi Knight and Mysteries of the Sith are found (the first find of\n"
    "    each is used), or where they were looked for\n"
    "texmend-cli preview [--game {ids}] [--radius R[,R...]] [--material NAME]...\n"
    "            [--count N] [--scale K] [--skip-list FILE | --no-skip-list]\n"
    "            [--labels] --output FILE.png [CONTAINER]\n"
    "    a PNG sheet of textures as they are and as convert would make them, read\n"
    "    only: one row a material, one column for the texture now and one a\n"
    "    radius; without CONTAINER: the first game that texmend-cli detect finds;\n"
    "    a converted CONTAINER is shown from the CONTAINER.bak it was made from\n"
    "    --game {ids}    as for convert (CONTAINER.bak: the name before .bak)\n"
    "    --radius R,R...   the radii to show, in this order (default 0.5,1,2)\n"
    "    --material NAME   a material to show (repeatable); its whole name or its\n"
    "                      file name, any letter case\n"
    "    --count N         without --material: how many materials to choose,\n"
    "                      1 to 100 (default 6)\n"
    "    --scale K         each texture pixel as K x K sheet pixels, 1 to 16\n"
    "                      (default 2)\n"
    "    --skip-list FILE, --no-skip-list\n"
    "                      as for convert; a material the list names is drawn\n"
    "                      unchanged in every column, as convert leaves it\n"
    "    --labels          name each row and column, with gaps between pictures\n"
    "    --output FILE.png where to write the sheet (required)\n"
    "texmend-cli -h | --help | --version\n"
    "\n"
    "A skip-list file names one container entry a line; those materials are\n"
    "copied unchanged. Converted textures are for 3D-accelerated play, where the\n"
    "game draws water and glass see-through by the surface: they need no skip\n"
    "list. In OpenJKDF2, lit textures that glow no longer glow once converted,\n"
    "and its Android and browser builds cannot show 16-bit textures.\n"
    "A texture pack (jkgfxmod's) is installed in\n"
    "jkgm/materials/<pack>/metadata.json beside the game's Resource folder; a\n"
    "pack that cannot be read is named and passed over. Progress is shown on\n"
    "standard error when it is a terminal.\n"
    "Converting a container that was converted from its CONTAINER.bak converts\n"
    "that backup again (at this run's radius and skip list) and leaves it as it\n"
    "is; a container with nothing left to convert and no such backup is left as\n"
    "it is. Without --yes, convert goes on over any other existing CONTAINER.bak,\n"
    "and restore puts the backup back, only when the question is answered y on a\n"
    "terminal; without a terminal they refuse. A container changed since it was\n"
    "converted (convert), or not made from the backup (restore), is replaced only\n"
    "with --yes, and then kept as CONTAINER.replaced. Restore refuses a backup\n"
    "that is no sound container of the game, or a converted one. Ctrl+C cancels\n"
    "a run and leaves CONTAINER as it was.\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error, 130 interrupted.\n";
#undef TEXMEND_SKIP_LIST_PLACES

constexpr std::string_view kTryHelp = "Try 'texmend-cli --help' for more information.\n";

std::string_view BaseName(std::string_view path)
{
#ifdef _WIN32
    const size_t slash = path.find_last_of("/\\:");
#else
    const size_t slash = path.find_last_of('/');
#endif
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The options one command takes; `takesValue` for --name VALUE / --name=VALUE.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
};

constexpr OptionSpec kConvertOptions[] = {
    {"--game", true},          {"--radius", true}, {"--no-backup", false}, {"--skip-list", true},
    {"--no-skip-list", false}, {"--yes", false},   {"--quiet", false},     {"--convert-pack-textures", false},
};
constexpr OptionSpec kRestoreOptions[] = {{"--yes", false}};
constexpr OptionSpec kPreviewOptions[] = {
    {"--game", true},   {"--radius", true},    {"--material", true},      {"--count", true},   {"--scale", true},
    {"--output", true}, {"--skip-list", true}, {"--no-skip-list", false}, {"--labels", false},
};

std::span<const OptionSpec> OptionsOf(Command command)
{
    switch (command) {
    case Command::Convert:
        return kConvertOptions;
    case Command::Restore:
        return kRestoreOptions;
    case Command::Preview:
        return kPreviewOptions;
    default:
        return {};
    }
}

// The games' command-line ids ("jk|mots" with `separator` "|"), or what
// `field` of each record gives.
std::string JoinGames(const char* GameRecord::*field, std::string_view separator)
{
    std::string joined;
    for (const GameRecord& record : kGames)
        joined += (joined.empty() ? "" : std::string(separator)) + record.*field;
    return joined;
}

// "Res2.gob: jk, JKMRES.GOO: mots": which game each container's name tells.
std::string GamesByFileName()
{
    std::string joined;
    for (const GameRecord& record : kGames)
        joined += std::string(joined.empty() ? "" : ", ") + record.containerFileName + ": " + record.cliId;
    return joined;
}

// `text` with every "{ids}" the games' ids and every "{names}" GamesByFileName.
std::string WithGames(std::string_view text)
{
    std::string out(text);
    const std::pair<std::string, std::string> fills[] = {{"{ids}", JoinGames(&GameRecord::cliId, "|")},
                                                         {"{names}", GamesByFileName()}};
    for (const auto& [token, fill] : fills) {
        for (size_t at = out.find(token); at != std::string::npos; at = out.find(token, at + fill.size()))
            out.replace(at, token.size(), fill);
    }
    return out;
}

TGame ParseGame(std::string_view value, Command command)
{
    for (const GameRecord& record : kGames) {
        if (value == record.cliId)
            return record.game;
    }
    throw UsageError("unknown game \"" + std::string(value) + "\" (" + JoinGames(&GameRecord::cliId, " or ") + ")",
                     command);
}

// A whole number from `lo` to `hi`, all of `value`.
int ParseWholeNumber(std::string_view name, std::string_view value, int lo, int hi, Command command)
{
    int n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || n < lo || n > hi) {
        throw UsageError(std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi) + " (not \"" + std::string(value) + "\")",
                         command);
    }
    return n;
}

void ApplyOption(CliOptions& o, std::string_view name, std::string_view value, bool& skipListFlagSeen)
{
    if (name == "--game") {
        o.game = ParseGame(value, o.command);
    } else if (name == "--radius") {
        // Preview takes a list of radii and refuses a bad one as a run would.
        const std::optional<float> radius = ParseRadiusText(std::string(value), '.');
        if (o.command == Command::Convert && (!radius || *radius == 0.0f)) {
            throw UsageError("--radius " + QuotedRadiusText(std::string(value)) + " is " +
                                 (radius ? "zero" : "not a number") + ": give a number other than 0, such as 0.5 or 2",
                             Command::Convert);
        }
        o.radiusText = std::string(value);
    } else if (name == "--no-backup") {
        o.keepBackup = false;
    } else if (name == "--skip-list") {
        if (skipListFlagSeen)
            throw UsageError("--skip-list and --no-skip-list exclude each other", o.command);
        o.skipList = SkipListChoice::File;
        o.skipListFile = std::string(value);
    } else if (name == "--no-skip-list") {
        if (o.skipList == SkipListChoice::File)
            throw UsageError("--skip-list and --no-skip-list exclude each other", o.command);
        o.skipList = SkipListChoice::None;
        skipListFlagSeen = true;
    } else if (name == "--convert-pack-textures") {
        o.convertPackTextures = true;
    } else if (name == "--yes") {
        o.yes = true;
    } else if (name == "--quiet") {
        o.quiet = true;
    } else if (name == "--material") {
        o.materials.emplace_back(value);
    } else if (name == "--count") {
        o.count = ParseWholeNumber(name, value, 1, 100, o.command);
    } else if (name == "--scale") {
        o.scale = ParseWholeNumber(name, value, 1, 16, o.command);
    } else if (name == "--output") {
        o.output = std::string(value);
    } else if (name == "--labels") {
        o.labels = true;
    }
}

}  // namespace

std::optional<TGame> GameFromFileName(std::string_view path)
{
    const std::string_view name = BaseName(path);
    for (const GameRecord& record : kGames) {
        if (AsciiIEquals(name, record.containerFileName))
            return record.game;
    }
    return std::nullopt;
}

CliOptions ParseCommandLine(const std::vector<std::string>& arguments)
{
    // --help and --version win wherever they stand before "--".
    for (const Command asked : {Command::Help, Command::Version}) {
        for (const std::string& a : arguments) {
            if (a == "--")
                break;
            if (asked == Command::Help ? (a == "--help" || a == "-h") : a == "--version") {
                CliOptions o;
                o.command = asked;
                return o;
            }
        }
    }

    if (arguments.empty())
        throw UsageError("no command given", std::nullopt);
    CliOptions o;
    const std::string& first = arguments.front();
    if (first == "convert") {
        o.command = Command::Convert;
    } else if (first == "restore") {
        o.command = Command::Restore;
    } else if (first == "info") {
        o.command = Command::Info;
    } else if (first == "detect") {
        o.command = Command::Detect;
    } else if (first == "preview") {
        o.command = Command::Preview;
        o.radiusText = "0.5,1,2";
    } else if (first.size() > 1 && first[0] == '-') {
        throw UsageError("unknown option " + first, std::nullopt);
    } else {
        throw UsageError("unknown command \"" + first + "\"", std::nullopt);
    }

    const std::span<const OptionSpec> specs = OptionsOf(o.command);
    std::vector<std::string> operands;
    bool skipListFlagSeen = false;
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const size_t eq = name.find('='); eq != std::string_view::npos && name.starts_with("--")) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : specs) {
            if (s.name == name)
                spec = &s;
        }
        if (spec == nullptr)
            throw UsageError("unknown option " + std::string(name), o.command);
        if (spec->takesValue && !value) {
            if (i + 1 >= arguments.size())
                throw UsageError(std::string(name) + " needs a value", o.command);
            value = arguments[++i];
        } else if (!spec->takesValue && value) {
            throw UsageError(std::string(name) + " takes no value", o.command);
        }
        ApplyOption(o, name, value.value_or(std::string_view()), skipListFlagSeen);
    }

    if (o.command == Command::Detect) {
        if (!operands.empty())
            throw UsageError("detect takes no CONTAINER", o.command);
        return o;
    }
    // Without a container, convert, restore and preview work on the games
    // detection finds; info needs one.
    if (operands.empty() && o.command == Command::Info)
        throw UsageError("no CONTAINER given", o.command);
    if (operands.size() > 1)
        throw UsageError("more than one CONTAINER given (\"" + operands[1] + "\")", o.command);
    if (!operands.empty())
        o.container = operands.front();

    if (o.command == Command::Preview) {
        if (o.output.empty())
            throw UsageError("no --output FILE.png given", o.command);
        if (!o.materials.empty() && o.count != 0)
            throw UsageError("--material and --count exclude each other", o.command);
    }
    // Convert and preview check the game once they know the file is there: a
    // missing file is the first thing to hear of.
    if (!o.game && !o.container.empty() &&
        (o.command == Command::Convert || o.command == Command::Preview || o.command == Command::Restore))
        o.game = GameFromFileName(o.container);
    // A backup is previewed as the container it was copied from.
    if (!o.game && o.command == Command::Preview && o.container.size() > 4 &&
        AsciiIEquals(std::string_view(o.container).substr(o.container.size() - 4), ".bak"))
        o.game = GameFromFileName(std::string_view(o.container).substr(0, o.container.size() - 4));
    return o;
}

UsageError UnknownGame(const std::string& container, Command command)
{
    return UsageError("cannot tell the game from the name \"" + std::string(BaseName(container)) + "\" (" +
                          JoinGames(&GameRecord::containerFileName, " or ") + "): give --game " +
                          JoinGames(&GameRecord::cliId, " or --game "),
                      command);
}

std::string_view HelpText()
{
    static const std::string help = WithGames(kHelp);
    return help;
}

std::string VersionText()
{
    return std::string("texmend-cli ") + TEXMEND_VERSION + "\n";
}

std::string UsageHint(std::optional<Command> command)
{
    std::string synopsis;
    switch (command.value_or(Command::Help)) {
    case Command::Convert:
        synopsis = "texmend-cli convert [options] [CONTAINER]";
        break;
    case Command::Restore:
        synopsis = "texmend-cli restore [--yes] [CONTAINER]";
        break;
    case Command::Info:
        synopsis = "texmend-cli info CONTAINER";
        break;
    case Command::Detect:
        synopsis = "texmend-cli detect";
        break;
    case Command::Preview:
        synopsis = WithGames(
            "texmend-cli preview [--game {ids}] [--radius R[,R...]]\n"
            "       [--material NAME]... [--count N] [--scale K]\n"
            "       [--skip-list FILE | --no-skip-list] [--labels] --output FILE.png [CONTAINER]");
        break;
    default:
        synopsis = "texmend-cli convert|restore|info|detect|preview ... | --help | --version";
        break;
    }
    return "Usage: " + synopsis + "\n" + std::string(kTryHelp);
}

}  // namespace texmend::cli
