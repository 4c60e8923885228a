// The run's handles on Windows: opened without sharing, so that nothing else
// (another copy of the program, the game, an editor) can open the container
// or the temporary file while the run holds them.
#include "platform/ExclusiveFile.h"
#include "platform/FileLock.h"
#include "platform/PlatformError.h"
#include "PlatformTestSupport.h"
#include "ScratchFolder.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

namespace texmend::test {
namespace {

using ::testing::HasSubstr;

// Opens `path` as another program would, asking to share everything, and
// returns the error code (0 when it opened).
DWORD OtherProgramOpens(const std::string& path, DWORD access)
{
    HANDLE handle =
        CreateFileW(Utf8ToWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(handle);
    return 0;
}

TEST(ExclusiveFileWin, HeldContainerRefusesOtherProgramsWithASharingViolation)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "data");
    {
        const ExclusiveFile run = ExclusiveFile::OpenForReading(container);
        EXPECT_EQ(OtherProgramOpens(container, GENERIC_READ), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(OtherProgramOpens(container, GENERIC_WRITE), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(std::ifstream(PathFromUtf8(container)).is_open());
    }
    EXPECT_EQ(OtherProgramOpens(container, GENERIC_READ), 0u);
    EXPECT_NO_THROW(ExclusiveFile::OpenForReading(container));
}

TEST(ExclusiveFileWin, ContainerOpenElsewhereIsNotTakenFromIt)
{
    // The game (or an editor) has the container open and lets others read it:
    // a run must still not start on it.
    ScratchFolder dir;
    const std::string container = dir / "JKMRES.GOO";
    WriteText(container, "data");
    HANDLE game = CreateFileW(Utf8ToWide(container).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(game, INVALID_HANDLE_VALUE);
    EXPECT_THROW(ExclusiveFile::OpenForReading(container), FileInUseError);
    EXPECT_THROW(FileLock::Acquire(container), FileInUseError);
    CloseHandle(game);
    EXPECT_NO_THROW(ExclusiveFile::OpenForReading(container));
}

TEST(ExclusiveFileWin, TemporaryFileOfARunIsHeldToo)
{
    ScratchFolder dir;
    const std::string temporary = dir / "Res2.gob.tmp";
    ExclusiveFile out = ExclusiveFile::CreateForWriting(temporary);
    EXPECT_THROW(ExclusiveFile::CreateForWriting(temporary), FileInUseError);
    EXPECT_THROW(ExclusiveFile::OpenForReading(temporary), FileInUseError);
    EXPECT_EQ(OtherProgramOpens(temporary, GENERIC_READ), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ExclusiveFile moved = std::move(out);
    EXPECT_THROW(ExclusiveFile::OpenForReading(temporary), FileInUseError);
    moved.Close();
    EXPECT_NO_THROW(ExclusiveFile::OpenForReading(temporary));
}

TEST(ExclusiveFileWin, RefusesDevices)
{
    EXPECT_EQ(OpenError("NUL"), "NUL: is a device or pipe, not a file");
}

TEST(ExclusiveFileWin, NonAsciiPathsReachTheFileSystemAsWideNames)
{
    ScratchFolder dir;
    // Latin-1, a dash outside it, CJK and a character beyond the BMP (a
    // surrogate pair in UTF-16).
    const std::string folder = dir / "Spiele \xE2\x80\x93 J\xC3\xA9\x64i \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
    const std::string temporary = folder + "\\Res2.gob.tmp";
    std::filesystem::create_directory(PathFromUtf8(folder));
    {
        ExclusiveFile out = ExclusiveFile::CreateForWriting(temporary);
        out.Write(Bytes("GOB "));
        out.Close();
    }
    // The name on disk is the wide form of the UTF-8 text, not its bytes read
    // in some code page.
    const std::wstring expected =
        L"Spiele \u2013 J\u00E9"
        L"di \u65E5\u672C \U0001F600";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((Utf8ToWide(dir.Utf8()) + L"\\*\u65E5*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(std::wstring(found.cFileName), expected);

    const ExclusiveFile in = ExclusiveFile::OpenForReading(temporary);
    EXPECT_EQ(in.Size(), 4u);
    EXPECT_EQ(in.Path(), temporary);
    EXPECT_THROW(ExclusiveFile::OpenForReading(temporary), FileInUseError);
}

TEST(ExclusiveFileWin, InvalidUtf8NameIsRefusedBeforeTouchingTheDisk)
{
    ScratchFolder dir;
    const std::string bad = dir / "Res2\xFF.gob";
    EXPECT_THAT(OpenError(bad), HasSubstr("the name is not valid UTF-8"));
    EXPECT_THROW(ExclusiveFile::CreateForWriting(bad), PlatformError);
    EXPECT_TRUE(std::filesystem::is_empty(PathFromUtf8(dir.Utf8())));
}

}  // namespace
}  // namespace texmend::test
