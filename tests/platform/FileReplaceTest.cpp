/*
 * Tests the routines that swap a rebuilt container into place: ReplaceFileAtomically renames one
 * file over another, CommitContainer moves the temporary file into the container's place with an
 * optional .bak backup, IsInterruptedReplace spots a half-finished earlier commit, and
 * RestoreBackupFile puts the .bak back. Each test builds files in a ScratchFolder, calls one
 * routine and then checks which names hold which text, including after failures. The global
 * detail::hardLinksRefused switch, set for a scope by NoHardLinks, sends CommitContainer down its
 * copy path for the backup. ExclusiveFile handles kept open show that commits and restores refuse
 * with FileInUseError while a file is held.
 */
#include "platform/ExclusiveFile.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"
#include "FileReplace_detail.h"
#include "SystemErrorText_detail.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace texmend::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// The system's own words for a missing file, as the messages quote them.
std::string FileNotFoundText()
{
#ifdef _WIN32
    // ErrorText turns the system error code into its message, so the expectation follows whatever
    // wording the system gives for a missing file instead of a fixed English text.
    return detail::ErrorText(ERROR_FILE_NOT_FOUND);
#else
    return detail::ErrorText(ENOENT);
#endif
}

TEST(ReplaceFileAtomically, ReplacesAnExistingFile)
{
    ScratchFolder dir;
    WriteText(dir / "new", "new");
    WriteText(dir / "old", "old");
    // The rename goes from the new file onto the old one, so afterwards "old" holds "new" and the
    // name "new" no longer exists.
    ReplaceFileAtomically(dir / "new", dir / "old");
    EXPECT_EQ(ReadText(dir / "old"), "new");
    EXPECT_FALSE(PathExists(dir / "new"));
}

TEST(ReplaceFileAtomically, FailureNamesBothPathsAndTheReasonAndChangesNothing)
{
    ScratchFolder dir;
    WriteText(dir / "old", "old");
    try {
        // The source is missing, so the rename fails with file-not-found; the message must carry
        // both paths and that reason, and "old" keeps its text.
        ReplaceFileAtomically(dir / "missing", dir / "old");
        FAIL() << "expected an error";
    } catch (const PlatformError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr(dir / "missing"), HasSubstr(dir / "old"), HasSubstr(FileNotFoundText())));
    }
    EXPECT_EQ(ReadText(dir / "old"), "old");
}

// Makes hard links fail while it lives, as they do on FAT and exFAT.
class NoHardLinks {
public:
    // The flag is global, so it is set for exactly this object's lifetime and cleared by the
    // destructor; copying is deleted so no copy can clear it a second time.
    NoHardLinks() { detail::hardLinksRefused = true; }
    ~NoHardLinks() { detail::hardLinksRefused = false; }
    NoHardLinks(const NoHardLinks&) = delete;
    NoHardLinks& operator=(const NoHardLinks&) = delete;
};

// Leaves what a stop between the two renames of an older version left: no
// container, the old one as the backup and the new one beside it. Returns
// the container's path.
std::string LeaveInterruptedReplace(const ScratchFolder& dir)
{
    // No file is written at the container's own name: that absence, together with both .bak and
    // .tmp beside it, is the state IsInterruptedReplace reports as true.
    const std::string container = dir / "Res2.gob";
    WriteText(container + ".bak", "old container");
    WriteText(container + ".tmp", "new container");
    return container;
}

// One row of the commit table: keepBackup is passed to CommitContainer, and oldBackup says whether
// a stale .bak exists beforehand.
struct CommitCase {
    const char* name;
    bool keepBackup;
    bool oldBackup;
    const char* expectedBackup;  // nullptr: no backup file afterwards
    bool hardLinks = true;       // false: the backup is made as a copy
};

// Lets the test framework print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const CommitCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommitContainerTest : public ::testing::TestWithParam<CommitCase> {};

TEST_P(CommitContainerTest, PutsTheNewContainerInPlace)
{
    const CommitCase& c = GetParam();
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "old container");
    WriteText(container + ".tmp", "new container");
    if (c.oldBackup)
        WriteText(container + ".bak", "old backup");

    // The optional holds a NoHardLinks only for rows with hardLinks false, so the flag stays set
    // through the commit and is cleared when the test body ends.
    std::optional<NoHardLinks> noLinks;
    if (!c.hardLinks)
        noLinks.emplace();
    CommitContainer(container, container + ".tmp", c.keepBackup);

    EXPECT_EQ(ReadText(container), "new container");
    EXPECT_FALSE(PathExists(container + ".tmp"));
    // BackupCopyPath is the name a copied backup is written under before it becomes .bak; no file
    // may remain there after a successful commit.
    EXPECT_FALSE(PathExists(BackupCopyPath(container)));
    if (c.expectedBackup)
        EXPECT_EQ(ReadText(container + ".bak"), c.expectedBackup);
    else
        EXPECT_FALSE(PathExists(container + ".bak"));
}

// For example, NoBackupLeavesOldBackupAlone passes keepBackup false with a stale .bak present, so
// .bak must still read "old backup"; the final lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(Cases, CommitContainerTest,
                         ::testing::Values(CommitCase{"BackupNoOldBackup", true, false, "old container"},
                                           CommitCase{"BackupReplacesOldBackup", true, true, "old container"},
                                           CommitCase{"NoBackup", false, false, nullptr},
                                           CommitCase{"NoBackupLeavesOldBackupAlone", false, true, "old backup"},
                                           CommitCase{"CopiedBackup", true, false, "old container", false},
                                           CommitCase{"CopiedBackupReplacesOldBackup", true, true, "old container",
                                                      false},
                                           CommitCase{"NoBackupWithoutHardLinks", false, true, "old backup", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CommitContainer, FailedReplaceWithBackupLeavesTheOldContainerInPlace)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "old container");
    // The temporary file is missing, so putting it in place fails after the
    // backup has been made. The backup is a second name of the old container,
    // which never left its path.
    try {
        // The message must say both where the untouched old container is and where the new one
        // waits.
        CommitContainer(container, container + ".tmp", true);
        FAIL() << "expected an error";
    } catch (const PlatformError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("unchanged at \"" + container + "\""),
                                    HasSubstr("the new one is at \"" + container + ".tmp\"")));
    }
    EXPECT_EQ(ReadText(container), "old container");
    // The backup exists even though the commit failed: it was made before the failing rename and
    // is left in place.
    EXPECT_EQ(ReadText(container + ".bak"), "old container");
}

TEST(CommitContainer, WithoutHardLinksAFailedCopyChangesNothing)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "old container");
    WriteText(container + ".tmp", "new container");
    WriteText(container + ".bak", "old backup");
    // A folder at the copy's path makes the backup copy fail before any rename has happened.
    fs::create_directory(BackupCopyPath(container));  // the copy cannot be made
    const NoHardLinks noLinks;
    try {
        CommitContainer(container, container + ".tmp", true);
        FAIL() << "expected an error";
    } catch (const PlatformError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr(BackupCopyPath(container)),
                                    HasSubstr("The old container is unchanged at \"" + container + "\"")));
    }
    EXPECT_EQ(ReadText(container), "old container");
    EXPECT_EQ(ReadText(container + ".tmp"), "new container");
    // The stale .bak is untouched, because it is only replaced once the copy has been made.
    EXPECT_EQ(ReadText(container + ".bak"), "old backup");
}

TEST(CommitContainer, WithoutHardLinksAFailedReplaceKeepsTheContainerAndItsCopy)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "old container");
    const NoHardLinks noLinks;
    // No temporary file: the replace fails once the backup is copied.
    EXPECT_THROW(CommitContainer(container, container + ".tmp", true), PlatformError);
    EXPECT_EQ(ReadText(container), "old container");
    EXPECT_EQ(ReadText(container + ".bak"), "old container");
    // No file is left at the copy's name: the copy had already become .bak when the replace
    // failed.
    EXPECT_FALSE(PathExists(BackupCopyPath(container)));
}

TEST(CommitContainer, FinishesAnInterruptedReplace)
{
    ScratchFolder dir;
    const std::string container = LeaveInterruptedReplace(dir);
    EXPECT_TRUE(IsInterruptedReplace(container));

    // keepBackup is false, yet .bak ends up holding the old container: finishing an interrupted
    // replace keeps the backup it left and moves .tmp into the container's place.
    CommitContainer(container, container + ".tmp", false);
    EXPECT_EQ(ReadText(container), "new container");
    EXPECT_EQ(ReadText(container + ".bak"), "old container");
    EXPECT_FALSE(IsInterruptedReplace(container));
}

TEST(IsInterruptedReplace, OnlyWithoutAContainerAndWithBothFilesBesideIt)
{
    struct Case {
        const char* name;
        bool container, backup, temporary, result;
    };
    // Only the first row is true: a present container, or a missing .bak or .tmp, each rules the
    // state out.
    for (const Case& c :
         {Case{"backup and temporary file", false, true, true, true},
          Case{"container there too", true, true, true, false}, Case{"backup alone", false, true, false, false},
          Case{"temporary file alone", false, false, true, false}}) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string container = dir / "JKMRES.GOO";
        if (c.container)
            WriteText(container, "container");
        if (c.backup)
            WriteText(container + ".bak", "backup");
        if (c.temporary)
            WriteText(container + ".tmp", "new");
        EXPECT_EQ(IsInterruptedReplace(container), c.result);
    }
}

TEST(CommitContainer, FailureWithoutBackupLeavesTheContainerUnchanged)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "old container");
#ifdef _WIN32
    // The temporary file, held open by another program, cannot be renamed.
    // (A folder in its place would do on Windows too, but not under Wine,
    // which lets a folder replace a file.)
    WriteText(container + ".tmp", "new container");
    const ExclusiveFile holder = ExclusiveFile::OpenForReading(container + ".tmp");
#else
    fs::create_directory(container + ".tmp");  // a folder cannot replace a file
#endif
    try {
        CommitContainer(container, container + ".tmp", false);
        FAIL() << "expected an error";
    } catch (const PlatformError& e) {
        // Without a backup, the message still has to tell the user that the container was not
        // touched.
        EXPECT_THAT(e.what(), HasSubstr("The old container is unchanged at \"" + container + "\""));
    }
    EXPECT_EQ(ReadText(container), "old container");
}

TEST(CommitContainer, RefusesWhileAnotherProgramHoldsTheContainer)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "old container");
    WriteText(container + ".tmp", "new container");
    {
        const ExclusiveFile otherRun = ExclusiveFile::OpenForReading(container);
        // The in-use refusal comes before any step, so no .bak is created and both files keep
        // their text.
        EXPECT_THROW(CommitContainer(container, container + ".tmp", true), FileInUseError);
    }
    EXPECT_EQ(ReadText(container), "old container");
    EXPECT_EQ(ReadText(container + ".tmp"), "new container");
    EXPECT_FALSE(PathExists(container + ".bak"));
}

TEST(RestoreBackupFile, ReplacesTheContainerOrTakesItsMissingPlace)
{
    // With the container present, .bak replaces it; with it missing, .bak takes its place; either
    // way the .bak name is used up.
    for (const bool containerPresent : {true, false}) {
        SCOPED_TRACE(containerPresent ? "container present" : "container missing");
        ScratchFolder dir;
        const std::string container = dir / "JKMRES.GOO";
        if (containerPresent)
            WriteText(container, "converted");
        WriteText(container + ".bak", "original");

        RestoreBackupFile(container);

        EXPECT_EQ(ReadText(container), "original");
        EXPECT_FALSE(PathExists(container + ".bak"));
    }
}

TEST(RestoreBackupFile, UndoesAnInterruptedReplace)
{
    ScratchFolder dir;
    const std::string container = LeaveInterruptedReplace(dir);

    // Restoring after an interrupted replace also removes the .tmp left beside it, not just the
    // .bak.
    RestoreBackupFile(container);

    EXPECT_EQ(ReadText(container), "old container");
    EXPECT_FALSE(PathExists(container + ".bak"));
    EXPECT_FALSE(PathExists(container + ".tmp"));
}

TEST(RestoreBackupFile, RefusesWhileARunHoldsTheBackupOfAnInterruptedReplace)
{
    ScratchFolder dir;
    const std::string container = LeaveInterruptedReplace(dir);
    {
        const ExclusiveFile run = ExclusiveFile::OpenForReading(container + ".bak");
        // The held .bak cannot be moved, so FileInUseError is raised and all three names stay as
        // they were, the container still absent.
        EXPECT_THROW(RestoreBackupFile(container), FileInUseError);
    }
    EXPECT_EQ(ReadText(container + ".bak"), "old container");
    EXPECT_EQ(ReadText(container + ".tmp"), "new container");
    EXPECT_FALSE(PathExists(container));
}

TEST(RestoreBackupFile, WithoutBackupFailsAndKeepsTheContainer)
{
    ScratchFolder dir;
    const std::string container = dir / "JKMRES.GOO";
    WriteText(container, "converted");
    // With no .bak there is nothing to restore, so the call fails and the converted container
    // stays.
    EXPECT_THROW(RestoreBackupFile(container), PlatformError);
    EXPECT_EQ(ReadText(container), "converted");
}

TEST(RestoreBackupFile, RefusesWhileARunHoldsTheContainer)
{
    ScratchFolder dir;
    const std::string container = dir / "JKMRES.GOO";
    WriteText(container, "converted");
    WriteText(container + ".bak", "original");
    {
        const ExclusiveFile run = ExclusiveFile::OpenForReading(container);
        try {
            RestoreBackupFile(container);
            FAIL() << "expected an error";
        } catch (const FileInUseError& e) {
            // The refusal names the held container, not the .bak that would have replaced it.
            EXPECT_EQ(std::string(e.what()), container + ": the file is in use by another program");
        }
    }
    EXPECT_EQ(ReadText(container), "converted");
    EXPECT_EQ(ReadText(container + ".bak"), "original");
}

}  // namespace
}  // namespace texmend::test
