// texmend-cli on a terminal: the backup question and the progress line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliHarness.h"
#include "cli/Console.h"

namespace texmend::cli::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// The result line, wrapped for the terminal's 80 columns (the second line
// ends with the one of `lineEnd`).
std::string Result(const std::string& lineEnd, const std::string& last, const std::string& end = "\n")
{
    return "Converted Res2.gob: of its 3 materials, 2 textures converted, 1 copied" + end +
           "  unchanged (already 16-bit or not a texture), 0 skipped; the old container " + lineEnd + end + "  " +
           last + end;
}

// What the program printed, with the terminal's CR LF line ends back to LF.
std::string Lines(std::string text)
{
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

TEST(CliTerminal, TheBackupQuestionTakesYOrN)
{
    ScratchFolder folder;
    const std::vector<uint8_t> original = SmallJediKnightContainer();
    WriteBytes(folder.File("Res2.gob"), original);
    WriteText(folder.File("Res2.gob.bak"), "old backup");
    const FolderSnapshot before = Snapshot(folder.Path());

    TerminalRun r = RunCliOnTerminal(folder.Path(), {"convert", "--quiet", "Res2.gob"}, "n\n");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("Jedi Knight backup file exists. Overwrite? [y/n] "));
    EXPECT_THAT(Lines(r.output), EndsWith("texmend-cli: Res2.gob.bak: backup kept; Res2.gob not converted\n"));
    EXPECT_EQ(Snapshot(folder.Path()), before);

    // Anything but y or n asks again.
    r = RunCliOnTerminal(folder.Path(), {"convert", "--quiet", "Res2.gob"}, "maybe\nY\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string question = "Jedi Knight backup file exists. Overwrite? [y/n] ";
    const size_t first = r.output.find(question);
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_NE(r.output.find(question, first + 1), std::string::npos) << r.output;
    EXPECT_THAT(Lines(r.output), EndsWith(Result("is", "Res2.gob.bak") + "Finished converting 3 MAT textures\n"));
    EXPECT_EQ(ReadBytes(folder.File("Res2.gob.bak")), original);
}

TEST(CliTerminal, ProgressIsDrawnOnTheTerminalUnlessQuiet)
{
    ScratchFolder folder;
    const size_t count = SmallContainerBuilder(TGame::JediKnight).EntryCount();
    const std::string total = std::to_string(count);
    const std::string firstName = SmallContainerBuilder(TGame::JediKnight).Name(0);
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());

    TerminalRun r = RunCliOnTerminal(folder.Path(), {"convert", "--no-backup", "Res2.gob"}, "");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Entry 1 of Count with its name, the share done and the time, drawn
    // over itself with carriage returns, and the last entry with a full bar.
    // Time left is told once an entry is done.
    const size_t filled = 20 / count;
    const std::string first = "\r[" + std::string(filled, '#') + std::string(20 - filled, '-') + "]   0% " +
                              std::string(total.size() - 1, ' ') + "1/" + total + " 0:0";
    EXPECT_THAT(r.output, HasSubstr(first));
    EXPECT_THAT(r.output, HasSubstr(", -:-- left " + firstName + "\r"));
    const std::string lastShare = std::to_string((count - 1) * 100 / count);
    EXPECT_THAT(r.output, HasSubstr("\r[####################]  " + lastShare + "% " + total + "/" + total + " 0:0"));
    // Then, every entry done, 100%.
    EXPECT_THAT(r.output, HasSubstr("\r[####################] 100% " + total + "/" + total + " 0:0"));
    // The line is wiped before the result is printed.
    EXPECT_THAT(r.output, HasSubstr(" \r" + Result("was", "not kept", "\r\n")));
    EXPECT_THAT(Lines(r.output), EndsWith("Finished converting 3 MAT textures\n"));

    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    r = RunCliOnTerminal(folder.Path(), {"convert", "--no-backup", "--quiet", "Res2.gob"}, "");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, Result("was", "not kept", "\r\n") + "Finished converting 3 MAT textures\r\n");
}

TEST(CliTerminal, CtrlCAtTheQuestionCancelsAndExits130)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), SmallJediKnightContainer());
    WriteText(folder.File("Res2.gob.bak"), "old backup");
    const FolderSnapshot before = Snapshot(folder.Path());
    const TerminalRun r =
        RunCliOnTerminal(folder.Path(), {"convert", "Res2.gob"}, "", 100,
                         [](const std::string& shown) { return shown.find("Overwrite? [y/n] ") != std::string::npos; });
    EXPECT_EQ(r.exitCode, 130) << r.output;
    EXPECT_THAT(Lines(r.output), EndsWith("texmend-cli: Res2.gob: Conversion canceled\n"));
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST(CliTerminal, RestoreAsksFirst)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), ConvertedSmallContainer(TGame::JediKnight));
    WriteBytes(folder.File("Res2.gob.bak"), SmallJediKnightContainer());
    TerminalRun r = RunCliOnTerminal(folder.Path(), {"restore", "Res2.gob"}, "n\n");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("Restore Jedi Knight backup file? [y/n] "));
    EXPECT_THAT(Lines(r.output), EndsWith("texmend-cli: Res2.gob.bak: not restored\n"));
    EXPECT_EQ(ReadBytes(folder.File("Res2.gob")), ConvertedSmallContainer(TGame::JediKnight));

    r = RunCliOnTerminal(folder.Path(), {"restore", "Res2.gob"}, "yes\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(Lines(r.output), EndsWith("Restored Res2.gob from Res2.gob.bak\n"));
    EXPECT_EQ(Snapshot(folder.Path()), (FolderSnapshot{{"Res2.gob", SmallJediKnightContainer()}}));
}

// The notes before and after a result are wrapped as the result is, not
// left for the terminal to cut in the middle of a word.
TEST(CliTerminal, PreviewOfAConvertedContainerWrapsItsNote)
{
    ScratchFolder folder;
    WriteBytes(folder.File("Res2.gob"), ConvertedSmallContainer(TGame::JediKnight));
    WriteBytes(folder.File("Res2.gob.bak"), SmallJediKnightContainer());
    const TerminalRun r = RunCliOnTerminal(folder.Path(), {"preview", "--output", "sheet.png", "Res2.gob"}, "", 80);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(Lines(r.output),
                HasSubstr("Res2.gob is already converted: showing its backup, Res2.gob.bak, the original\n"
                          "  it was made from\nWrote sheet.png: "));
}

// Lines for the console: broken at spaces within 79 columns, the later ones
// indented, never inside a path; a path longer than a line stands alone.
TEST(WrappedLine, BreaksWithinTheConsoleButNeverInsideAPath)
{
    const std::string path = "/home/me/Games/Jedi Knight/Resource/Res2.gob";
    const std::string longPath = "/media/games/" + std::string(70, 'x') + "/Resource/Res2.gob";
    struct Case {
        std::string text;
        std::vector<std::string> whole;
        std::string lines;
    };
    const Case cases[] = {
        {"Restored " + path, {path}, "Restored " + path + "\n"},
        {std::string(79, 'a'), {}, std::string(79, 'a') + "\n"},
        {std::string(40, 'a') + " " + std::string(39, 'b'),
         {},
         std::string(40, 'a') + "\n  " + std::string(39, 'b') + "\n"},
        // The path's own space is no place to break.
        {"texmend-cli: the old container is unchanged at the place it was, " + path + ", and nothing is lost",
         {path},
         "texmend-cli: the old container is unchanged at the place it was,\n  " + path + ", and nothing is lost\n"},
        {"Converted " + longPath + ": done", {longPath}, "Converted\n  " + longPath + ":\n  done\n"},
        {longPath, {longPath}, longPath + "\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrappedLine(c.text, c.whole), c.lines) << c.text;
}

}  // namespace
}  // namespace texmend::cli::test
