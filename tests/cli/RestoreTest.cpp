// texmend-cli restore: the backup put back, or refused, with exact output.
#include <gtest/gtest.h>

#include "CliHarness.h"

namespace texmend::cli::test {
namespace {

TEST(CliRestore, PutsTheBackupBackWithOrWithoutAContainer)
{
    ScratchFolder folder;
    // The same restore runs twice, once over a converted container and once where none exists, so
    // restore must not need a container in place; each pass gets its own subfolder so one pass's
    // files cannot affect the other.
    for (const bool containerPresent : {true, false}) {
        const fs::path dir = folder.Path() / (containerPresent ? "with" : "without");
        fs::create_directory(dir);
        if (containerPresent)
            WriteBytes((dir / "Res2.gob").string(), ConvertedSmallContainer(TGame::JediKnight));
        WriteBytes((dir / "Res2.gob.bak").string(), SmallJediKnightContainer());
        const ProgramRun r = RunCli(dir, {"restore", "--yes", "Res2.gob"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Restored Res2.gob from Res2.gob.bak\n");
        EXPECT_EQ(r.err, "");
        // A snapshot holding only Res2.gob shows the backup is moved into place, not copied: no
        // Res2.gob.bak is left after a plain restore.
        EXPECT_EQ(Snapshot(dir), (FolderSnapshot{{"Res2.gob", SmallJediKnightContainer()}}));
    }
}

TEST(CliRestore, WithoutYesAndWithoutATerminalNothingIsRestored)
{
    ScratchFolder folder;
    WriteBytes(folder.File("JKMRES.GOO"), ConvertedSmallContainer(TGame::MysteriesOfTheSith));
    WriteBytes(folder.File("JKMRES.GOO.bak"), SmallMotsContainer());
    const FolderSnapshot before = Snapshot(folder.Path());
    // RunCli gives the program no terminal to ask on, so without --yes the restore must refuse
    // with exit 1 and name --yes in its message.
    const ProgramRun r = RunCli(folder.Path(), {"restore", "JKMRES.GOO"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "texmend-cli: JKMRES.GOO.bak: not restored; --yes restores it (there is no terminal to ask)\n");
    // Matching the earlier snapshot shows both the converted container and its backup are left
    // exactly as they were.
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST(CliRestore, AMissingBackupIsReportedInTheGamesWords)
{
    ScratchFolder folder;
    WriteText(folder.File("Res2.gob"), "converted");
    // A folder of the backup's name is not a backup.
    fs::create_directory(folder.Path() / "JKMRES.GOO.bak");
    const FolderSnapshot before = Snapshot(folder.Path());
    // The game comes from the container's name in any letter case (jkmres.goo still means
    // Mysteries of the Sith), and the message repeats the name as it was typed; a name such as
    // custom.gob tells no game, so the message names none. JKMRES.GOO.bak exists only as a folder,
    // yet it is still reported as missing.
    const std::pair<const char*, const char*> cases[] = {
        {"Res2.gob", "texmend-cli: Res2.gob.bak: Cannot find Jedi Knight backup file.\n"},
        {"jkmres.goo", "texmend-cli: jkmres.goo.bak: Cannot find Mysteries of the Sith backup file.\n"},
        {"JKMRES.GOO", "texmend-cli: JKMRES.GOO.bak: Cannot find Mysteries of the Sith backup file.\n"},
        {"custom.gob", "texmend-cli: custom.gob.bak: Cannot find backup file.\n"},
    };
    // All cases share one folder; comparing against the same snapshot after each run shows that no
    // failed restore creates, moves or deletes anything.
    for (const auto& [container, message] : cases) {
        const ProgramRun r = RunCli(folder.Path(), {"restore", "--yes", container});
        EXPECT_EQ(r.exitCode, 1) << container;
        EXPECT_EQ(r.out, "") << container;
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(Snapshot(folder.Path()), before) << container;
    }
}

// --yes puts back only a sound container of the game, and never a converted
// one over the 8-bit originals; every file stays as it was.
TEST(CliRestore, RefusesWhatCannotBePutBackEvenWithYes)
{
    // A sound container cut to 200 bytes, so its directory points past the end of the file.
    std::vector<uint8_t> cut = SmallJediKnightContainer();
    cut.resize(200);
    struct Case {
        std::vector<uint8_t> container, backup;
        const char* err;
    };
    // Three refusals even with --yes: a truncated backup, an empty backup, and a backup that is
    // itself converted while the container holds 8-bit originals. Each message ends by saying the
    // container was not changed.
    const Case cases[] = {
        {ConvertedSmallContainer(TGame::JediKnight), cut,
         "texmend-cli: Res2.gob.bak cannot be put back: it is cut short (its directory runs past the end of the "
         "file). Res2.gob was not changed.\n"},
        {ConvertedSmallContainer(TGame::JediKnight),
         {},
         "texmend-cli: Res2.gob.bak cannot be put back: it is empty. Res2.gob was not changed.\n"},
        {SmallJediKnightContainer(), ConvertedSmallContainer(TGame::JediKnight),
         "texmend-cli: Res2.gob.bak cannot be put back: it is a converted container (its textures are already "
         "16-bit), and Res2.gob holds the 8-bit originals. Res2.gob was not changed.\n"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps one case's files out of the next.
        ScratchFolder folder;
        WriteBytes(folder.File("Res2.gob"), c.container);
        WriteBytes(folder.File("Res2.gob.bak"), c.backup);
        const FolderSnapshot before = Snapshot(folder.Path());
        const ProgramRun r = RunCli(folder.Path(), {"restore", "--yes", "Res2.gob"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(Snapshot(folder.Path()), before);
    }
}

// A container changed since its conversion: refused without --yes, with
// what changed; with --yes the backup goes back and the container is kept.
TEST(CliRestore, AContainerChangedSinceNeedsYesAndIsKept)
{
    // Adding an entry to a converted container makes it differ from what conversion produced;
    // restore must notice this and name the added entry.
    samplegen::ContainerBuilder changed =
        samplegen::ContainerBuilder::FromContainer(ConvertedSmallContainer(TGame::JediKnight));
    changed.Add("misc\\mod.txt", {'m', 'o', 'd'});
    const std::vector<uint8_t> changedBytes = changed.Build();
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), changedBytes);
    WriteBytes(folder.File("Res2.gob.bak"), SmallJediKnightContainer());
    const FolderSnapshot before = Snapshot(folder.Path());

    // The first run, without --yes, refuses, names what changed and says what --yes would do, and
    // it moves nothing.
    ProgramRun r = RunCli(folder.Path(), {"restore", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "texmend-cli: Res2.gob was changed since it was converted from Res2.gob.bak: misc\\mod.txt added; "
              "--yes puts Res2.gob.bak back and keeps Res2.gob as Res2.gob.replaced\n");
    EXPECT_EQ(Snapshot(folder.Path()), before);

    // The second run, in the same folder with --yes, puts the backup back instead of refusing.
    r = RunCli(folder.Path(), {"restore", "--yes", "Res2.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "Restored Res2.gob from Res2.gob.bak; the container that was in place is kept as "
              "Res2.gob.replaced\n");
    EXPECT_EQ(r.err, "");
    // The changed container is kept byte for byte as Res2.gob.replaced, and no .bak remains.
    EXPECT_EQ(Snapshot(folder.Path()),
              (FolderSnapshot{{"Res2.gob", SmallJediKnightContainer()}, {"Res2.gob.replaced", changedBytes}}));
}

// Where the name does not tell the game, either game's container goes back.
TEST(CliRestore, AnyGamesContainerUnderAnotherName)
{
    ScratchFolder folder;
    // custom.gob tells no game, so a Mysteries of the Sith backup is accepted just as a Jedi
    // Knight one would be.
    WriteBytes(folder.File("custom.gob.bak"), SmallMotsContainer());
    ProgramRun r = RunCli(folder.Path(), {"restore", "--yes", "custom.gob"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(folder.File("custom.gob")), SmallMotsContainer());

    // The backup is replaced with a few bytes of text, which must be refused as shorter than a
    // container header.
    WriteText(folder.File("custom.gob.bak"), "GOB text");
    r = RunCli(folder.Path(), {"restore", "--yes", "custom.gob"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "texmend-cli: custom.gob.bak cannot be put back: it is cut short (shorter than a "
              "container's header). custom.gob was not changed.\n");
}

}  // namespace
}  // namespace texmend::cli::test
