// Replacing the container through MoveFileExW: onto files other programs
// hold, onto read-only files, and under names outside any code page.
#include "platform/ExclusiveFile.h"
#include "platform/FileReplace.h"
#include "FileReplace_detail.h"
#include "platform/FileStatus.h"
#include "platform/PlatformError.h"
#include "ScratchFolder.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <windows.h>

#include <filesystem>

namespace texmend::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

TEST(ReplaceFileAtomicallyWin, FileOpenElsewhereIsNotReplaced)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob.tmp", "new");
    WriteText(dir / "Res2.gob", "old");
    // An editor reading and writing the file, sharing all but deletion.
    HANDLE editor =
        CreateFileW(Utf8ToWide(dir / "Res2.gob").c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    try {
        ReplaceFileAtomically(dir / "Res2.gob.tmp", dir / "Res2.gob");
        FAIL() << "expected an error";
    } catch (const PlatformError& e) {
        EXPECT_THAT(e.what(),
                    HasSubstr("Cannot rename \"" + (dir / "Res2.gob.tmp") + "\" to \"" + (dir / "Res2.gob") + "\": "));
    }
    CloseHandle(editor);
    EXPECT_EQ(ReadText(dir / "Res2.gob"), "old");
    EXPECT_EQ(ReadText(dir / "Res2.gob.tmp"), "new");
}

TEST(CommitContainerWin, ReadOnlyContainerBecomesTheBackup)
{
    // Files copied from a CD keep their read-only attribute, and Windows
    // refuses to rename onto such a file (Wine allows it, so there this only
    // pins the outcome). With hard links and without (FAT, exFAT).
    for (const bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "hard links" : "no hard links");
        ScratchFolder dir;
        const std::string container = dir / "Res2.gob";
        WriteText(container, "old container");
        WriteText(container + ".tmp", "new container");
        ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(container).c_str(), FILE_ATTRIBUTE_READONLY));

        detail::hardLinksRefused = !hardLinks;
        CommitContainer(container, container + ".tmp", true);
        detail::hardLinksRefused = false;
        EXPECT_EQ(ReadText(container), "new container");
        EXPECT_EQ(ReadText(container + ".bak"), "old container");
        EXPECT_FALSE(PathExists(container + ".tmp"));
        EXPECT_FALSE(PathExists(container + ".bak.tmp"));
    }
}

TEST(ExclusiveFileWin, StaleReadOnlyTemporaryFileHandsNothingOn)
{
    ScratchFolder dir;
    const std::string temporary = dir / "Res2.gob.tmp";
    WriteText(temporary, "left by a stopped run");
    ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(temporary).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    {
        ExclusiveFile file = ExclusiveFile::CreateForWriting(temporary);
        EXPECT_EQ(file.Size(), 0u);
        file.Close();
    }
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(temporary).c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
}

TEST(FileStatusWin, SymbolicLinksAndJunctionsAreLinksOtherFilesAreNot)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "container");
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(IsSymbolicLink(dir / "Res2.gob"));
    EXPECT_FALSE(IsSymbolicLink(dir / "folder"));
    EXPECT_FALSE(IsSymbolicLink(dir / "missing"));
    // Creating a symbolic link needs a right not every account has; Wine 8
    // says it made one and makes nothing.
    const std::wstring link = Utf8ToWide(dir / "link.gob");
    if (!CreateSymbolicLinkW(link.c_str(), Utf8ToWide(dir / "Res2.gob").c_str(), 0))
        CreateSymbolicLinkW(link.c_str(), Utf8ToWide(dir / "Res2.gob").c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const bool made = GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(IsSymbolicLink(dir / "link.gob"), made);
}

TEST(CommitContainerWin, NonAsciiInstallFolder)
{
    ScratchFolder dir;
    const std::string folder = dir / "Spiele\\Myst\xC3\xA8res of the Sith \xE6\x97\xA5\xE6\x9C\xAC\\Resource";
    const std::string container = folder + "\\JKMRES.GOO";
    WriteText(container, "old container");
    WriteText(container + ".tmp", "new container");

    CommitContainer(container, container + ".tmp", true);
    EXPECT_EQ(ReadText(container), "new container");
    EXPECT_EQ(ReadText(container + ".bak"), "old container");
    EXPECT_FALSE(PathExists(container + ".tmp"));
    EXPECT_TRUE(IsRegularFile(container + ".bak"));

    RestoreBackupFile(container);
    EXPECT_EQ(ReadText(container), "old container");
    EXPECT_FALSE(PathExists(container + ".bak"));

    // Exactly these two names in the folder: nothing was written under a
    // mangled name beside them.
    std::vector<std::u8string> names;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(folder)))
        names.push_back(entry.path().filename().u8string());
    EXPECT_EQ(names, std::vector<std::u8string>{u8"JKMRES.GOO"});
}

TEST(FileStatusWin, FolderWithATrailingSeparatorAndNamesThatAreNotUtf8)
{
    ScratchFolder dir;
    fs::create_directory(PathFromUtf8(dir / "folder"));
    EXPECT_FALSE(IsRegularFile(dir / "folder\\"));
    EXPECT_TRUE(PathExists(dir / "folder\\"));
    EXPECT_FALSE(IsRegularFile(dir / "file \xFF"));
    EXPECT_FALSE(PathExists(dir / "file \xFF"));
    RemoveFileNoThrow(dir / "file \xFF");  // refused quietly
}

}  // namespace
}  // namespace texmend::test
