// texmend-cli restore: the backup put back, or refused, with exact output.
#include <gtest/gtest.h>

#include "CliHarness.h"

namespace texmend::cli::test {
namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(CliRestore, PutsTheBackupBackWithOrWithoutAContainer)
{
    ScratchFolder folder;
    for (const bool containerPresent : {true, false}) {
        const fs::path dir = folder.Path() / (containerPresent ? "with" : "without");
        fs::create_directory(dir);
        if (containerPresent)
            WriteText((dir / "Res2.gob").string(), "converted");
        WriteText((dir / "Res2.gob.bak").string(), "original");
        const ProgramRun r = RunCli(dir, {"restore", "--yes", "Res2.gob"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Restored Res2.gob from Res2.gob.bak\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Snapshot(dir), (FolderSnapshot{{"Res2.gob", Bytes("original")}}));
    }
}

TEST(CliRestore, WithoutYesAndWithoutATerminalNothingIsRestored)
{
    ScratchFolder folder;
    WriteText(folder.File("JKMRES.GOO"), "converted");
    WriteText(folder.File("JKMRES.GOO.bak"), "original");
    const FolderSnapshot before = Snapshot(folder.Path());
    const ProgramRun r = RunCli(folder.Path(), {"restore", "JKMRES.GOO"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "texmend-cli: JKMRES.GOO.bak: not restored; --yes restores it (there is no terminal to ask)\n");
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST(CliRestore, AMissingBackupIsReportedInTheGamesWords)
{
    ScratchFolder folder;
    WriteText(folder.File("Res2.gob"), "converted");
    // A folder of the backup's name is not a backup.
    fs::create_directory(folder.Path() / "JKMRES.GOO.bak");
    const FolderSnapshot before = Snapshot(folder.Path());
    const std::pair<const char*, const char*> cases[] = {
        {"Res2.gob", "texmend-cli: Res2.gob.bak: Cannot find Jedi Knight backup file.\n"},
        {"jkmres.goo", "texmend-cli: jkmres.goo.bak: Cannot find Mysteries of the Sith backup file.\n"},
        {"JKMRES.GOO", "texmend-cli: JKMRES.GOO.bak: Cannot find Mysteries of the Sith backup file.\n"},
        {"custom.gob", "texmend-cli: custom.gob.bak: Cannot find backup file.\n"},
    };
    for (const auto& [container, message] : cases) {
        const ProgramRun r = RunCli(folder.Path(), {"restore", "--yes", container});
        EXPECT_EQ(r.exitCode, 1) << container;
        EXPECT_EQ(r.out, "") << container;
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(Snapshot(folder.Path()), before) << container;
    }
}

}  // namespace
}  // namespace texmend::cli::test
