/*
 * Turns texmend-cli's arguments into a CliOptions and builds the help and usage texts from the
 * same command table, kCommands. ParseCommandLine first looks for --help or --version anywhere
 * before "--". Otherwise FindCommand matches the first argument to a CommandSpec, whose default
 * radius is stored before ReadOptions applies each option through ApplyOption. ReadOptions only
 * accepts options in that command's table. The command's check function then validates the
 * operands and may fill in the game from the container's name. Every refusal is a UsageError that
 * carries the command, when known, so UsageHint can print the matching synopsis.
 */
#include "cli/CliOptions.h"

#include "common/AsciiCase.h"
#include "conversion/Preview.h"
#include "conversion/RunTexts.h"

#include <charconv>
#include <cstddef>
#include <span>
#include <stdexcept>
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
// Adjacent string literals join, so this macro must expand to bare literals. It is spliced in
// right after the --skip-list line of kConvertHelp and undefined once kHelpOutro is complete.
#define TEXMEND_SKIP_LIST_PLACES                                                 \
    "                      in the working folder, then in ~/.config/texmend\n"   \
    "                      ($XDG_CONFIG_HOME/texmend), beside texmend-cli and\n" \
    "                      in ../share/texmend beside it\n"
#endif
// HelpText starts with this, then adds each command's synopsis and help lines, then kHelpOutro.
constexpr std::string_view kHelpIntro =
    "texmend-cli converts the 8-bit MAT textures of a Jedi Knight or Mysteries of\n"
    "the Sith GOB container to blurred 16-bit textures, in place.\n"
    "\n";
// The "{ids}" and "{names}" tokens are not printed as written: WithGames replaces them from kGames
// when HelpText is built.
constexpr std::string_view kConvertHelp =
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
    "    --quiet           no progress and no notes; the result lines stay\n";
constexpr std::string_view kRestoreHelp =
    "    without CONTAINER: every game that texmend-cli detect finds, in turn\n"
    "    --yes             put CONTAINER.bak back in place without asking\n";
// Info has an empty options table, so ReadOptions refuses any option given after "info" as
// unknown.
constexpr std::string_view kInfoHelp =
    "    directory listing and a summary of the materials, with how many the\n"
    "    game takes from an earlier container of its Resource folder instead\n";
constexpr std::string_view kDetectHelp =
    "    where Jedi Knight and Mysteries of the Sith are found (the first find of\n"
    "    each is used), or where they were looked for\n";
// --count's and --scale's lines are made from their ranges (PreviewHelp).
constexpr std::string_view kPreviewHelpBeforeNumbers =
    "    a PNG sheet of textures as they are and as convert would make them, read\n"
    "    only: one row a material, one column for the texture now and one a\n"
    "    radius; without CONTAINER: the first game that texmend-cli detect finds;\n"
    "    a converted CONTAINER is shown from the CONTAINER.bak it was made from\n"
    "    --game {ids}    as for convert (CONTAINER.bak: the name before .bak)\n"
    "    --radius R,R...   the radii to show, in this order (default 0.5,1,2)\n"
    "    --material NAME   a material to show (repeatable); its whole name or its\n"
    "                      file name, any letter case\n";
// Printed after the --count and --scale lines that PreviewHelp generates from kCountRange and
// kScaleRange.
constexpr std::string_view kPreviewHelpAfterNumbers =
    "    --skip-list FILE, --no-skip-list\n"
    "                      as for convert; a material the list names is drawn\n"
    "                      unchanged in every column, as convert leaves it\n"
    "    --labels          name each row and column, with gaps between pictures\n"
    "    --output FILE.png where to write the sheet (required)\n";
constexpr std::string_view kHelpOutro =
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

// UsageHint appends this after every synopsis it prints, whether for one command or for all of
// them.
constexpr std::string_view kTryHelp = "Try 'texmend-cli --help' for more information.\n";

std::string_view BaseName(std::string_view path)
{
#ifdef _WIN32
    // On Windows, a drive colon also ends the directory part, so "C:Res2.gob" gives "Res2.gob". A
    // path that ends in a separator gives an empty name, and a path with no separator is returned
    // whole.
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

// ReadOptions refuses any name missing from a command's table; for example, --quiet is refused for
// preview. Its lookup keeps the last matching entry, so each name should appear once.
constexpr OptionSpec kConvertOptions[] = {
    {"--game", true},          {"--radius", true}, {"--no-backup", false}, {"--skip-list", true},
    {"--no-skip-list", false}, {"--yes", false},   {"--quiet", false},     {"--convert-pack-textures", false},
};
constexpr OptionSpec kRestoreOptions[] = {{"--yes", false}};
constexpr OptionSpec kPreviewOptions[] = {
    {"--game", true},   {"--radius", true},    {"--material", true},      {"--count", true},   {"--scale", true},
    {"--output", true}, {"--skip-list", true}, {"--no-skip-list", false}, {"--labels", false},
};

// The whole numbers an option takes, for its check and its help line.
struct NumberRange {
    // Both bounds are inclusive: ParseWholeNumber refuses only values below lo or above hi.
    int lo;
    int hi;
};
// A given --count is never below 1, so CheckPreview can treat a count of 0 as "not given" when it
// refuses --material together with --count.
constexpr NumberRange kCountRange{1, 100};
constexpr NumberRange kScaleRange{1, 16};

std::string RangeText(NumberRange range)
{
    return std::to_string(range.lo) + " to " + std::to_string(range.hi);
}

// Builds the numeric lines from the ranges and defaults, so the help always matches the checks.
// For example, --count's second line reads "1 to 100 (default N)", where N is
// kDefaultPreviewCount, and --scale's default is read from a default-built CliOptions.
std::string PreviewHelp()
{
    constexpr std::string_view kIndent = "                      ";
    const std::string count = RangeText(kCountRange) + " (default " + std::to_string(kDefaultPreviewCount) + ")";
    const std::string scaleDefault = "(default " + std::to_string(CliOptions{}.scale) + ")";
    std::string text(kPreviewHelpBeforeNumbers);
    text += "    --count N         without --material: how many materials to choose,\n";
    text += std::string(kIndent) + count + "\n";
    text += "    --scale K         each texture pixel as K x K sheet pixels, " + RangeText(kScaleRange) + "\n";
    text += std::string(kIndent) + scaleDefault + "\n";
    return text + std::string(kPreviewHelpAfterNumbers);
}

// Convert and restore: an optional container, and the game its name tells.
void CheckContainerAndGame(CliOptions& o, const std::vector<std::string>& operands);
void CheckInfo(CliOptions& o, const std::vector<std::string>& operands);
void CheckDetect(CliOptions& o, const std::vector<std::string>& operands);
void CheckPreview(CliOptions& o, const std::vector<std::string>& operands);

// A command: its name, its synopsis (the groups after the name, which are
// wrapped as a whole), the options it takes, the checks once they are read,
// and the help's lines below its synopsis.
struct CommandSpec {
    Command command;
    std::string_view name;
    // Synopsis never splits a group across lines; it only breaks between groups.
    std::span<const std::string_view> synopsis;
    std::span<const OptionSpec> options;
    // Copied into radiusText before any option is read, so a --radius on the command line replaces
    // it.
    std::string_view defaultRadius;
    // Runs after every option has been applied, so it can test combinations such as --output being
    // present.
    void (*check)(CliOptions&, const std::vector<std::string>&);
    std::string (*help)();
};

constexpr std::string_view kConvertSynopsis[] = {"[options]", "[CONTAINER]"};
constexpr std::string_view kRestoreSynopsis[] = {"[--yes]", "[CONTAINER]"};
constexpr std::string_view kInfoSynopsis[] = {"CONTAINER"};
// Tokens in braces such as "{ids}" go through WithGames before they are printed.
constexpr std::string_view kPreviewSynopsis[] = {
    "[--game {ids}]", "[--radius R[,R...]]", "[--material NAME]...",
    "[--count N]",    "[--scale K]",         "[--skip-list FILE | --no-skip-list]",
    "[--labels]",     "--output FILE.png",   "[CONTAINER]",
};

// This order is the order of the sections in HelpText and of the names in UsageHint's general
// line. FindCommand matches these names exactly and case-sensitively. Detect's synopsis is empty,
// so its line is just "texmend-cli detect".
const CommandSpec kCommands[] = {
    {Command::Convert, "convert", kConvertSynopsis, kConvertOptions, "1", CheckContainerAndGame,
     [] { return std::string(kConvertHelp); }},
    {Command::Restore, "restore", kRestoreSynopsis, kRestoreOptions, "1", CheckContainerAndGame,
     [] { return std::string(kRestoreHelp); }},
    {Command::Info, "info", kInfoSynopsis, {}, "1", CheckInfo, [] { return std::string(kInfoHelp); }},
    {Command::Detect, "detect", {}, {}, "1", CheckDetect, [] { return std::string(kDetectHelp); }},
    {Command::Preview, "preview", kPreviewSynopsis, kPreviewOptions, "0.5,1,2", CheckPreview, PreviewHelp},
};

const CommandSpec& SpecOf(Command command)
{
    for (const CommandSpec& spec : kCommands) {
        if (spec.command == command)
            return spec;
    }
    // Help and Version have no entry. UsageHint filters them out before calling, so reaching this
    // line means the table and the Command values disagree.
    throw std::logic_error("a command without a synopsis");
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
        // Each search resumes after the inserted text, so a fill that happened to contain its own
        // token could not cause an endless loop.
        for (size_t at = out.find(token); at != std::string::npos; at = out.find(token, at + fill.size()))
            out.replace(at, token.size(), fill);
    }
    return out;
}

// "texmend-cli NAME GROUP...", after `lead`, one line as long as it fits the
// console (79 columns), further lines indented by `indent` spaces.
std::string Synopsis(const CommandSpec& spec, std::string_view lead, size_t indent)
{
    std::string text = std::string(lead) + "texmend-cli " + std::string(spec.name);
    size_t lineStart = 0;
    for (const std::string_view piece : spec.synopsis) {
        const std::string group = WithGames(piece);
        // The +1 counts the space before the group. If the current line holds 70 characters and
        // the group 10, then 70 + 1 + 10 = 81 > 79, so the group starts a new, indented line. A
        // group longer than the limit still goes on a line of its own, unbroken.
        if (text.size() - lineStart + 1 + group.size() > 79) {
            text += "\n";
            lineStart = text.size();
            text.append(indent, ' ');
        } else {
            text += ' ';
        }
        text += group;
    }
    return text + "\n";
}

TGame ParseGame(std::string_view value, Command command)
{
    for (const GameRecord& record : kGames) {
        // Ids are compared exactly, case included, unlike container names, which GameFromFileName
        // compares ignoring ASCII case.
        if (value == record.cliId)
            return record.game;
    }
    throw UsageError("unknown game \"" + std::string(value) + "\" (" + JoinGames(&GameRecord::cliId, " or ") + ")",
                     command);
}

// A whole number in `range`, all of `value`.
int ParseWholeNumber(std::string_view name, std::string_view value, NumberRange range, Command command)
{
    int n = 0;
    // from_chars takes no leading '+' or spaces, and a value that does not fit in int is an error.
    // The end test refuses trailing text, so "3x" and "" are both refused, as are numbers outside
    // the range.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || n < range.lo || n > range.hi) {
        throw UsageError(std::string(name) + " must be a whole number from " + RangeText(range) + " (not \"" +
                             std::string(value) + "\")",
                         command);
    }
    return n;
}

void ApplyOption(CliOptions& o, std::string_view name, std::string_view value, bool& skipListFlagSeen)
{
    // Only names the command's table allowed arrive here. A name with no branch below would be
    // accepted and have no effect.
    if (name == "--game") {
        o.game = ParseGame(value, o.command);
    } else if (name == "--radius") {
        // Preview takes a list of radii and refuses a bad one as a run would.
        const std::optional<float> radius = ParseRadiusText(std::string(value), '.');
        // Only convert refuses a zero or non-numeric radius while parsing. Preview keeps its list
        // text as given, for the run to check.
        if (o.command == Command::Convert && (!radius || *radius == 0.0f)) {
            throw UsageError("--radius " + QuotedRadiusText(std::string(value)) + " is " +
                                 (radius ? "zero" : "not a number") + ": give a number other than 0, such as 0.5 or 2",
                             Command::Convert);
        }
        o.radiusText = std::string(value);
    } else if (name == "--no-backup") {
        o.keepBackup = false;
    } else if (name == "--skip-list") {
        // Whichever of the two flags comes second is refused, in either order. A repeated
        // --skip-list is not refused; the last file given wins.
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
        // Repeatable; the names are kept in the order they were given.
        o.materials.emplace_back(value);
    } else if (name == "--count") {
        o.count = ParseWholeNumber(name, value, kCountRange, o.command);
    } else if (name == "--scale") {
        o.scale = ParseWholeNumber(name, value, kScaleRange, o.command);
    } else if (name == "--output") {
        o.output = std::string(value);
    } else if (name == "--labels") {
        o.labels = true;
    }
}

}  // namespace

std::optional<TGame> GameFromFileName(std::string_view path)
{
    // Only the base name counts, compared ignoring ASCII case, so "/games/RES2.GOB" matches the
    // record named "Res2.gob".
    const std::string_view name = BaseName(path);
    for (const GameRecord& record : kGames) {
        if (AsciiIEquals(name, record.containerFileName))
            return record.game;
    }
    return std::nullopt;
}

namespace {

// --help or --version, wherever it stands before "--".
std::optional<Command> HelpOrVersionAsked(const std::vector<std::string>& arguments)
{
    // Help is looked for in a full pass before Version, so when both are present, help wins
    // whatever their order. Both win over any error: "texmend-cli bogus --help" prints the help.
    for (const Command asked : {Command::Help, Command::Version}) {
        for (const std::string& a : arguments) {
            // After "--", a "--help" is an operand, not a request for help.
            if (a == "--")
                break;
            if (asked == Command::Help ? (a == "--help" || a == "-h") : a == "--version")
                return asked;
        }
    }
    return std::nullopt;
}

const CommandSpec& FindCommand(const std::vector<std::string>& arguments)
{
    // The error carries no command, so UsageHint prints the general line that lists every command.
    if (arguments.empty())
        throw UsageError("no command given", std::nullopt);
    const std::string& first = arguments.front();
    for (const CommandSpec& spec : kCommands) {
        if (first == spec.name)
            return spec;
    }
    // A lone "-" is reported as an unknown command and "-x" as an unknown option. Options placed
    // before the command name are never accepted.
    if (first.size() > 1 && first[0] == '-')
        throw UsageError("unknown option " + first, std::nullopt);
    throw UsageError("unknown command \"" + first + "\"", std::nullopt);
}

// Applies the options after the command name to `o`; returns the operands.
std::vector<std::string> ReadOptions(const CommandSpec& command, const std::vector<std::string>& arguments,
                                     CliOptions& o)
{
    std::vector<std::string> operands;
    bool skipListFlagSeen = false;
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // After "--", anything shorter than two characters and anything not starting with '-' is
        // an operand. This includes "-", which conventionally means standard input.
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
        // Only long options are split at '='. "--radius=0.5" gives the name "--radius" and the
        // value "0.5"; "--radius=" gives an empty value, which still counts as given.
        if (const size_t eq = name.find('='); eq != std::string_view::npos && name.starts_with("--")) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : command.options) {
            if (s.name == name)
                spec = &s;
        }
        if (spec == nullptr)
            throw UsageError("unknown option " + std::string(name), o.command);
        if (spec->takesValue && !value) {
            if (i + 1 >= arguments.size())
                throw UsageError(std::string(name) + " needs a value", o.command);
            // The next argument is taken even when it starts with '-', so "--output -a.png" writes
            // to "-a.png".
            value = arguments[++i];
        } else if (!spec->takesValue && value) {
            throw UsageError(std::string(name) + " takes no value", o.command);
        }
        // Flags pass an empty value; ApplyOption ignores it for them.
        ApplyOption(o, name, value.value_or(std::string_view()), skipListFlagSeen);
    }
    return operands;
}

// Without a container, convert, restore and preview work on the games
// detection finds; info needs one.
void TakeContainer(CliOptions& o, const std::vector<std::string>& operands, bool required)
{
    if (operands.empty() && required)
        throw UsageError("no CONTAINER given", o.command);
    // The second operand is named in the message; any further ones are not.
    if (operands.size() > 1)
        throw UsageError("more than one CONTAINER given (\"" + operands[1] + "\")", o.command);
    if (!operands.empty())
        o.container = operands.front();
}

// Convert and preview check the game once they know the file is there: a
// missing file is the first thing to hear of.
void GameFromContainerName(CliOptions& o)
{
    // A --game given explicitly always wins over the name. A name that matches no game leaves game
    // empty.
    if (!o.game && !o.container.empty())
        o.game = GameFromFileName(o.container);
}

void CheckContainerAndGame(CliOptions& o, const std::vector<std::string>& operands)
{
    TakeContainer(o, operands, false);
    GameFromContainerName(o);
}

void CheckInfo(CliOptions& o, const std::vector<std::string>& operands)
{
    TakeContainer(o, operands, true);
}

void CheckDetect(CliOptions& o, const std::vector<std::string>& operands)
{
    if (!operands.empty())
        throw UsageError("detect takes no CONTAINER", o.command);
}

void CheckPreview(CliOptions& o, const std::vector<std::string>& operands)
{
    TakeContainer(o, operands, false);
    if (o.output.empty())
        throw UsageError("no --output FILE.png given", o.command);
    // Relies on count staying 0 unless --count was given; see kCountRange.
    if (!o.materials.empty() && o.count != 0)
        throw UsageError("--material and --count exclude each other", o.command);
    GameFromContainerName(o);
    // A backup is previewed as the container it was copied from.
    if (!o.game && o.container.size() > 4 &&
        AsciiIEquals(std::string_view(o.container).substr(o.container.size() - 4), ".bak"))
        o.game = GameFromFileName(std::string_view(o.container).substr(0, o.container.size() - 4));
}

}  // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& arguments)
{
    CliOptions o;
    // Answered before the command is looked up, so no usage error can hide --help or --version.
    if (const std::optional<Command> asked = HelpOrVersionAsked(arguments)) {
        o.command = *asked;
        return o;
    }
    const CommandSpec& command = FindCommand(arguments);
    o.command = command.command;
    // Set before ReadOptions runs, so a --radius option overrides the default.
    o.radiusText = std::string(command.defaultRadius);
    const std::vector<std::string> operands = ReadOptions(command, arguments, o);
    command.check(o, operands);
    return o;
}

UsageError UnknownGame(const std::string& container, Command command)
{
    // Lists every container name the games are recognized by and ends by suggesting each --game
    // choice.
    return UsageError("cannot tell the game from the name \"" + std::string(BaseName(container)) + "\" (" +
                          JoinGames(&GameRecord::containerFileName, " or ") + "): give --game " +
                          JoinGames(&GameRecord::cliId, " or --game "),
                      command);
}

std::string_view HelpText()
{
    // Built once, on the first call. The returned view points into this static string, so it stays
    // valid for the rest of the program.
    static const std::string help = [] {
        std::string text(kHelpIntro);
        for (const CommandSpec& command : kCommands)
            text += Synopsis(command, "", std::string_view("texmend-cli ").size()) + command.help();
        return WithGames(text + std::string(kHelpOutro));
    }();
    return help;
}

std::string VersionText()
{
    return std::string("texmend-cli ") + TEXMEND_VERSION + "\n";
}

std::string UsageHint(std::optional<Command> command)
{
    constexpr std::string_view kLead = "Usage: ";
    std::string synopsis;
    // No command, Help or Version gives the general line, since SpecOf has no entry for the latter
    // two.
    if (command && *command != Command::Help && *command != Command::Version) {
        synopsis = Synopsis(SpecOf(*command), kLead, kLead.size());
    } else {
        std::string names;
        for (const CommandSpec& spec : kCommands)
            names += (names.empty() ? "" : "|") + std::string(spec.name);
        synopsis = std::string(kLead) + "texmend-cli " + names + " ... | --help | --version\n";
    }
    return synopsis + std::string(kTryHelp);
}

}  // namespace texmend::cli
