// texmend-cli's arguments: help, version and the usage errors, pinned to
// their exact output and exit status.
#include <gtest/gtest.h>

#include <sstream>

#include "CliHarness.h"

namespace texmend::cli::test {
namespace {

// Before a command is recognized, a usage error ends with this general hint; each command below
// has its own hint, and the loop at the end checks that every one fits the console.
constexpr const char* kGeneralHint =
    "Usage: texmend-cli convert|restore|info|detect|preview ... | --help | --version\n"
    "Try 'texmend-cli --help' for more information.\n";
constexpr const char* kConvertHint =
    "Usage: texmend-cli convert [options] [CONTAINER]\n"
    "Try 'texmend-cli --help' for more information.\n";
constexpr const char* kRestoreHint =
    "Usage: texmend-cli restore [--yes] [CONTAINER]\n"
    "Try 'texmend-cli --help' for more information.\n";
constexpr const char* kInfoHint =
    "Usage: texmend-cli info CONTAINER\n"
    "Try 'texmend-cli --help' for more information.\n";
constexpr const char* kDetectHint =
    "Usage: texmend-cli detect\n"
    "Try 'texmend-cli --help' for more information.\n";

// The interface as users and scripts rely on it; the help text must hold
// every line of it, in this order.
constexpr const char* kInterface =
    "texmend-cli convert [options] [CONTAINER]\n"
    "    without CONTAINER: every game that texmend-cli detect finds, in turn\n"
    "    --game jk|mots    which game's palettes; by default taken from the file\n"
    "                      name (Res2.gob: jk, JKMRES.GOO: mots, any letter case),\n"
    "                      required otherwise; without CONTAINER: only that game\n"
    "    --radius R        Gaussian blur radius, a number other than 0 such as\n"
    "                      0.5 or 2, '.' as decimal separator (default 1)\n"
    "    --no-backup       replace CONTAINER without keeping CONTAINER.bak\n"
    "    --skip-list FILE  skip-list file; by default the first SkipList.txt found\n"
    "                      in the working folder, then in ~/.config/texmend\n"
    "                      ($XDG_CONFIG_HOME/texmend), beside texmend-cli and\n"
    "                      in ../share/texmend beside it\n"
    "    --no-skip-list    convert every material\n"
    "    --yes             overwrite an existing CONTAINER.bak without asking\n"
    "    --quiet           no progress and no notes; the result lines stay\n"
    "texmend-cli restore [--yes] [CONTAINER]\n"
    "    without CONTAINER: every game that texmend-cli detect finds, in turn\n"
    "texmend-cli info CONTAINER\n"
    "texmend-cli detect\n"
    "    where Jedi Knight and Mysteries of the Sith are found (the first find of\n"
    "    each is used), or where they were looked for\n"
    "texmend-cli preview [--game jk|mots] [--radius R[,R...]] [--material NAME]...\n"
    "            [--count N] [--scale K] [--skip-list FILE | --no-skip-list]\n"
    "            [--labels] --output FILE.png [CONTAINER]\n"
    "    radius; without CONTAINER: the first game that texmend-cli detect finds;\n"
    "    a converted CONTAINER is shown from the CONTAINER.bak it was made from\n"
    "    --skip-list FILE, --no-skip-list\n"
    "    --labels          name each row and column, with gaps between pictures\n"
    "texmend-cli -h | --help | --version\n";

// A Windows console of 80 columns wraps a longer line in the middle of a
// word (and one of exactly 80 leaves an empty line after it).
void ExpectFitsTheConsole(const std::string& text)
{
    // getline drops the newline, so each length is measured without it; the limit is 79 because a
    // line of exactly 80 leaves an empty line on the console.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}

TEST(CliUsage, HelpShowsTheWholeInterface)
{
    ScratchFolder folder;
    // -h or --help anywhere, even after a positional or a bad --radius value, must still print
    // help with exit 0 and nothing on standard error, so help wins over argument errors.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                      {"-h"},
                                                      {"convert", "--help"},
                                                      {"restore", "x", "-h"},
                                                      {"convert", "--radius", "abc", "-h"}}) {
        const ProgramRun r = RunCli(folder.Path(), arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        std::istringstream lines(kInterface);
        // from moves past each line that is found, so the lines of kInterface must appear in this
        // order, though other help lines may fall between them.
        size_t from = 0;
        for (std::string line; std::getline(lines, line);) {
            // Searching for the line with its newline means a match must end where the line ends,
            // so a longer help line that only starts with this text does not count.
            const size_t at = r.out.find(line + "\n", from);
            EXPECT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << r.out;
            if (at != std::string::npos)
                from = at + line.size();
        }
        // The help text must also explain the exit codes, including 2 for usage errors and 130 for
        // an interrupt.
        EXPECT_NE(r.out.find("Exit status: 0 success, 1 failure, 2 usage error, 130 interrupted.\n"),
                  std::string::npos);
        ExpectFitsTheConsole(r.out);
    }
}

TEST(CliUsage, Version)
{
    ScratchFolder folder;
    const ProgramRun r = RunCli(folder.Path(), {"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // The version line goes to standard output, with nothing on standard error.
    EXPECT_EQ(r.out, "texmend-cli 1.0.0\n");
    EXPECT_EQ(r.err, "");
}

// One usage error: the arguments, the message expected after "texmend-cli: ", and the hint printed
// after it.
struct UsageCase {
    std::vector<std::string> arguments;
    std::string message;
    const char* hint;
};

TEST(CliUsage, ErrorsExitTwoWithAHintAndTouchNothing)
{
    ScratchFolder folder;
    // A real container and backup in reach: a usage error must not touch them.
    WriteFile(folder.File("Res2.gob"), SmallJediKnightContainer());
    // JKMRES.GOO holds only text, so any run that read it as a container would fail in some other
    // way than a usage error.
    WriteText(folder.File("JKMRES.GOO"), "not converted either");
    // Files whose names tell no game: the game is asked for once the file is known to be there.
    for (const char* name : {"custom.gob", "Res2.gob.bak", "--yes"})
        WriteText(folder.File(name), "a file");
    // Taken once; every case below must leave the folder matching it.
    const FolderSnapshot before = Snapshot(folder.Path());

    // Options are checked per command: --yes before the command is unknown, --game and --no-backup
    // are unknown to restore, and --quiet to detect. --game=JK shows game names are matched in
    // lower case only. After --, "--yes" is taken as a CONTAINER name, and the game question
    // arises because such a file exists.
    const UsageCase cases[] = {
        {{}, "no command given", kGeneralHint},
        {{"frobnicate"}, "unknown command \"frobnicate\"", kGeneralHint},
        {{"Res2.gob"}, "unknown command \"Res2.gob\"", kGeneralHint},
        {{"--yes", "convert", "Res2.gob"}, "unknown option --yes", kGeneralHint},
        {{"convert", "Res2.gob", "JKMRES.GOO"}, "more than one CONTAINER given (\"JKMRES.GOO\")", kConvertHint},
        {{"convert", "--colour", "Res2.gob"}, "unknown option --colour", kConvertHint},
        {{"convert", "-y", "Res2.gob"}, "unknown option -y", kConvertHint},
        {{"convert", "--yes=1", "Res2.gob"}, "--yes takes no value", kConvertHint},
        {{"convert", "Res2.gob", "--radius"}, "--radius needs a value", kConvertHint},
        {{"convert", "Res2.gob", "--game"}, "--game needs a value", kConvertHint},
        {{"convert", "Res2.gob", "--skip-list"}, "--skip-list needs a value", kConvertHint},
        {{"convert", "--game", "quake", "Res2.gob"}, "unknown game \"quake\" (jk or mots)", kConvertHint},
        {{"convert", "--game=JK", "Res2.gob"}, "unknown game \"JK\" (jk or mots)", kConvertHint},
        {{"convert", "--skip-list", "s.txt", "--no-skip-list", "Res2.gob"},
         "--skip-list and --no-skip-list exclude each other",
         kConvertHint},
        {{"convert", "--no-skip-list", "--skip-list=s.txt", "Res2.gob"},
         "--skip-list and --no-skip-list exclude each other",
         kConvertHint},
        {{"convert", "custom.gob"},
         "cannot tell the game from the name \"custom.gob\" (Res2.gob or JKMRES.GOO): give --game jk or --game mots",
         kConvertHint},
        {{"convert", "Res2.gob.bak"},
         "cannot tell the game from the name \"Res2.gob.bak\" (Res2.gob or JKMRES.GOO): give --game jk or --game "
         "mots",
         kConvertHint},
        {{"convert", "--", "--yes"},
         "cannot tell the game from the name \"--yes\" (Res2.gob or JKMRES.GOO): give --game jk or --game mots",
         kConvertHint},
        {{"restore", "--game", "jk", "Res2.gob"}, "unknown option --game", kRestoreHint},
        {{"restore", "--no-backup", "Res2.gob"}, "unknown option --no-backup", kRestoreHint},
        {{"info"}, "no CONTAINER given", kInfoHint},
        {{"info", "--yes", "Res2.gob"}, "unknown option --yes", kInfoHint},
        {{"info", "Res2.gob", "JKMRES.GOO"}, "more than one CONTAINER given (\"JKMRES.GOO\")", kInfoHint},
        {{"detect", "Res2.gob"}, "detect takes no CONTAINER", kDetectHint},
        {{"detect", "--quiet"}, "unknown option --quiet", kDetectHint},
    };
    for (const UsageCase& c : cases) {
        // Each argument is shown in brackets so that failure messages show empty arguments and
        // arguments with spaces.
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += " [" + a + "]";
        const ProgramRun r = RunCli(folder.Path(), c.arguments);
        // Every usage error exits with 2 and writes nothing to standard output.
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, "texmend-cli: " + c.message + "\n" + c.hint) << shown;
        // The hint is checked against the console width, since the wrong-arguments output ends
        // with it.
        ExpectFitsTheConsole(c.hint);
    }
    // One comparison after all the runs shows that no usage error created, changed or removed any
    // file.
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

}  // namespace
}  // namespace texmend::cli::test
