// convert, restore and preview without CONTAINER work on the games detection
// finds (here in a Wine prefix under a HOME the test lays out); the skip
// list is looked for where the window looks for it; a folder the user may
// not write is said in one line.
#include <gtest/gtest.h>

#include "CliHarness.h"
#include "platform/FileStatus.h"
#include "WriteProtect.h"

namespace texmend::cli::test {
namespace {

// A Wine prefix under `home` whose registry names both games; the
// containers are written for the games in `present`.
struct WineGames {
    WineGames(const fs::path& home, bool jk, bool mots)
    {
        const fs::path prefix = home / ".wine";
        fs::create_directories(prefix / "dosdevices");
        fs::create_directories(prefix / "drive_c/JK/Resource");
        fs::create_directories(prefix / "drive_c/MotS/Resource");
        fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
        WriteText((prefix / "system.reg").string(),
                  "WINE REGISTRY Version 2\n\n" +
                      RegistrySection(R"(Software\\LucasArts Entertainment Company\\JediKnight\\v1.0)",
                                      R"("Install Path"="C:\\JK")") +
                      RegistrySection(R"(Software\\LucasArts Entertainment Company LLC\\Mysteries of the Sith\\v1.0)",
                                      R"("Install Path"="C:\\MotS")"));
        jkPath = (prefix / "drive_c/JK/Resource/Res2.gob").string();
        motsPath = (prefix / "drive_c/MotS/Resource/JKMRES.GOO").string();
        if (jk)
            WriteBytes(jkPath, SmallJediKnightContainer());
        if (mots)
            WriteBytes(motsPath, SmallMotsContainer());
    }
    std::string jkPath, motsPath;
};

TEST(CliFoundGames, NoneFoundIsOneClearLine)
{
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "home");
    const struct {
        std::vector<std::string> arguments;
        std::string what;
    } cases[] = {
        {{"convert"}, "no game was"},
        {{"convert", "--game", "mots", "--yes"}, "Mysteries of the Sith was not"},
        {{"restore", "--yes"}, "no game was"},
        {{"preview", "--output", "s.png"}, "no game was"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const ProgramRun r = RunCli(folder.Path(), c.arguments, HomeOnly(folder.Path() / "home"));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "texmend-cli: " + c.what +
                             " found; give CONTAINER, or run texmend-cli detect to see where games were looked "
                             "for.\n");
    }
}

// As GO with both boxes ticked: each game found, Jedi Knight first, exactly
// as converting each container by name does.
TEST(CliFoundGames, ConvertDoesEveryGameFound)
{
    ScratchFolder folder;
    const WineGames games(folder.Path() / "home", true, true);
    const ProgramRun r =
        RunCli(folder.Path(), {"convert", "--yes", "--no-skip-list"}, HomeOnly(folder.Path() / "home"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const size_t jk = r.out.find("Converted " + games.jkPath + ": ");
    const size_t mots = r.out.find("Converted " + games.motsPath + ": ");
    EXPECT_NE(jk, std::string::npos) << r.out;
    EXPECT_NE(mots, std::string::npos) << r.out;
    EXPECT_LT(jk, mots);

    // The same bytes as a run on each container by name.
    ScratchFolder named("named");
    WriteBytes(named / "Res2.gob", SmallJediKnightContainer());
    WriteBytes(named / "JKMRES.GOO", SmallMotsContainer());
    for (const char* name : {"Res2.gob", "JKMRES.GOO"})
        ASSERT_EQ(RunCli(named.Path(), {"convert", "--quiet", "--no-skip-list", name}).exitCode, 0);
    EXPECT_EQ(ReadBytes(games.jkPath), ReadBytes(named / "Res2.gob"));
    EXPECT_EQ(ReadBytes(games.motsPath), ReadBytes(named / "JKMRES.GOO"));
    EXPECT_EQ(ReadBytes(games.jkPath + ".bak"), SmallJediKnightContainer());

    // --game picks one of them; restore puts every backup back.
    const ProgramRun again =
        RunCli(folder.Path(), {"convert", "--game", "mots", "--quiet", "--yes"}, HomeOnly(folder.Path() / "home"));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out.find(games.jkPath), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(games.motsPath), std::string::npos) << again.out;

    const ProgramRun restored = RunCli(folder.Path(), {"restore", "--yes"}, HomeOnly(folder.Path() / "home"));
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.out, "Restored " + games.jkPath + " from " + games.jkPath + ".bak\nRestored " + games.motsPath +
                                " from " + games.motsPath + ".bak\n");
    EXPECT_EQ(ReadBytes(games.jkPath), SmallJediKnightContainer());
    EXPECT_EQ(ReadBytes(games.motsPath), SmallMotsContainer());
}

// A replace an older version was stopped in: no container, its backup and
// the finished temporary file beside it. detect finds it and says what
// convert and restore do; convert converts the backup again and keeps it;
// restore puts it back; either removes the temporary file.
TEST(CliFoundGames, AnInterruptedReplaceIsFoundToldAndFinishedOrUndone)
{
    ScratchFolder folder;
    const fs::path home = folder.Path() / "home";
    const WineGames games(home, true, false);
    ASSERT_EQ(RunCli(folder.Path(), {"convert", "--quiet", "--no-skip-list", "--game", "jk", games.jkPath}).exitCode,
              0);
    const std::vector<uint8_t> converted = ReadBytes(games.jkPath);
    const auto interrupt = [&] { fs::rename(games.jkPath, games.jkPath + ".tmp"); };
    interrupt();

    const ProgramRun detect = RunCli(folder.Path(), {"detect"}, HomeOnly(home));
    EXPECT_EQ(detect.exitCode, 0);
    EXPECT_NE(detect.out.find("Jedi Knight: " + games.jkPath + " - missing, its backup beside it\n"), std::string::npos)
        << detect.out;
    // The notice below it, wrapped to the console's width.
    std::string unwrapped = detect.out;
    for (size_t at; (at = unwrapped.find("\n  ")) != std::string::npos;)
        unwrapped.replace(at, 3, " ");
    EXPECT_NE(unwrapped.find(". texmend-cli convert converts it again and keeps it as the backup; texmend-cli restore "
                             "puts it back. Either removes the unfinished Res2.gob.tmp."),
              std::string::npos)
        << detect.out;

    // The backup, the only original, is kept even with --no-backup.
    const ProgramRun convert =
        RunCli(folder.Path(), {"convert", "--game", "jk", "--yes", "--no-skip-list", "--no-backup"}, HomeOnly(home));
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
    EXPECT_EQ(convert.out.rfind(
                  "Res2.gob was missing; converting its backup Res2.gob.bak\nConverted " + games.jkPath + ": ", 0),
              0u)
        << convert.out;
    EXPECT_NE(convert.out.find("; the old container is " + games.jkPath + ".bak\n"), std::string::npos) << convert.out;
    EXPECT_EQ(ReadBytes(games.jkPath), converted);
    EXPECT_EQ(ReadBytes(games.jkPath + ".bak"), SmallJediKnightContainer());
    EXPECT_FALSE(PathExists(games.jkPath + ".tmp"));

    interrupt();
    const ProgramRun restore = RunCli(folder.Path(), {"restore", "--yes"}, HomeOnly(home));
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_EQ(restore.out, "Restored " + games.jkPath + " from " + games.jkPath + ".bak; the unfinished " +
                               games.jkPath + ".tmp was removed\n");
    EXPECT_EQ(ReadBytes(games.jkPath), SmallJediKnightContainer());
    EXPECT_FALSE(PathExists(games.jkPath + ".bak"));
    EXPECT_FALSE(PathExists(games.jkPath + ".tmp"));
}

// Restore goes on to the next game when one has no backup, as the window's
// Restore does; preview shows the first game found.
TEST(CliFoundGames, RestoreEveryGamePreviewTheFirst)
{
    ScratchFolder folder;
    const WineGames games(folder.Path() / "home", false, true);
    WriteBytes(games.jkPath, SmallJediKnightContainer());
    WriteBytes(games.motsPath + ".bak", SmallMotsContainer());

    const ProgramRun restored = RunCli(folder.Path(), {"restore", "--yes"}, HomeOnly(folder.Path() / "home"));
    EXPECT_EQ(restored.exitCode, 1);
    EXPECT_EQ(restored.err, "texmend-cli: " + games.jkPath + ".bak: Cannot find Jedi Knight backup file.\n");
    EXPECT_EQ(restored.out, "Restored " + games.motsPath + " from " + games.motsPath + ".bak\n");

    const ProgramRun preview =
        RunCli(folder.Path(), {"preview", "--output", "s.png", "--count", "1"}, HomeOnly(folder.Path() / "home"));
    EXPECT_EQ(preview.exitCode, 0) << preview.err;
    EXPECT_EQ(preview.out.rfind("Wrote s.png: ", 0), 0u) << preview.out;
    EXPECT_NE(preview.out.find("Row 1: mat\\"), std::string::npos) << preview.out;
}

// Without --skip-list the working folder's list wins, then the user's
// configuration folder's.
TEST(CliFoundGames, SkipListLookedForWhereTheWindowLooks)
{
    ScratchFolder folder;
    WriteBytes(folder / "Res2.gob", SmallJediKnightContainer());
    const fs::path config = folder.Path() / "config";
    fs::create_directories(config / "texmend");
    WriteText((config / "texmend" / "SkipList.txt").string(), "mat\\01wall.mat\n");
    RunSettings settings = HomeOnly(folder.Path() / "home");
    for (auto& [name, value] : settings.environment) {
        if (name == "XDG_CONFIG_HOME")
            value = config.string();
    }

    ProgramRun r = RunCli(folder.Path(), {"convert", "--yes", "Res2.gob"}, settings);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("using skip list " + (config / "texmend" / "SkipList.txt").string() + ": 1 name\n", 0), 0u)
        << r.out;

    WriteText(folder / "SkipList.txt", "a\nb\n");
    r = RunCli(folder.Path(), {"convert", "--yes", "Res2.gob"}, settings);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("using skip list SkipList.txt: 2 names\n", 0), 0u) << r.out;
}

// One line: what was refused, whose the folder is and what to do.
TEST(CliFoundGames, AFolderTheUserMayNotWriteIsOneLine)
{
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "game");
    const std::string container = folder / "game/Res2.gob";
    WriteBytes(container, SmallJediKnightContainer());
    ::texmend::test::WriteProtect protect(folder.Path() / "game");
    if (!protect.Protected())
        GTEST_SKIP() << "cannot write-protect a folder here";
    const ProgramRun r = RunCli(folder.Path(), {"convert", "--yes", "--quiet", container});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    const std::string game = (folder.Path() / "game").string();
    EXPECT_EQ(r.err.rfind("texmend-cli: " + container + ": cannot create a file in the folder \"" + game + "\": ", 0),
              0u)
        << r.err;
    EXPECT_TRUE(r.err.ends_with(". The folder belongs to " + OwnerOf(game) +
                                ": ask for the right to write in it, or copy the game to a folder of your own.\n"))
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_EQ(ReadBytes(container), SmallJediKnightContainer());
}

}  // namespace
}  // namespace texmend::cli::test
