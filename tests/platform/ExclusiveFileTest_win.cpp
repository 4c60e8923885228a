// The run's handles on Windows: opened without sharing, so that nothing else
// (another copy of the program, the game, an editor) can open the container
// or the temporary file while the run holds them.
#include "ExclusiveFile.h"
#include "FileLock.h"
#include "PlatformError.h"
#include "ScratchFolder.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <windows.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace texmend {
namespace {

using test::ReadText;
using test::ScratchFolder;
using test::WriteText;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string OpenError(const std::string& path)
{
    try {
        ExclusiveFile::OpenForReading(path);
    } catch (const PlatformError& e) {
        return e.what();
    }
    return "(opened)";
}

// Opens `path` as another program would, asking to share everything, and
// returns the error code (0 when it opened).
DWORD OtherProgramOpens(const std::string& path, DWORD access)
{
    HANDLE handle = CreateFileW(Utf8ToWide(path).c_str(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(handle);
    return 0;
}

TEST(ExclusiveFileWin, HeldContainerRefusesEveryOtherOpenWithASharingViolation)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "data");
    {
        const ExclusiveFile run = ExclusiveFile::OpenForReading(container);
        try {
            ExclusiveFile::OpenForReading(container);
            FAIL() << "expected the second open to be refused";
        } catch (const FileInUseError& e) {
            EXPECT_EQ(std::string(e.what()), container + ": the file is in use by another program");
        }
        EXPECT_THROW(FileLock::Acquire(container), FileInUseError);
        EXPECT_EQ(OtherProgramOpens(container, GENERIC_READ), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(OtherProgramOpens(container, GENERIC_WRITE), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(std::ifstream(test::FsPath(container)).is_open());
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
    HANDLE game = CreateFileW(Utf8ToWide(container).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

TEST(ExclusiveFileWin, RefusesFoldersDevicesAndMissingFiles)
{
    ScratchFolder dir;
    std::filesystem::create_directory(test::FsPath(dir / "Resource"));
    EXPECT_EQ(OpenError(dir / "Resource"), (dir / "Resource") + ": is a folder, not a file");
    EXPECT_EQ(OpenError("NUL"), "NUL: is a device or pipe, not a file");
    // The system's reason follows, without its closing period and line break.
    const std::string missing = OpenError(dir / "missing.gob");
    EXPECT_THAT(missing, StartsWith((dir / "missing.gob") + ": cannot be read: "));
    EXPECT_GT(missing.size(), (dir / "missing.gob").size() + 15);
    EXPECT_THAT(missing, Not(HasSubstr("\n")));
    try {
        ExclusiveFile::CreateForWriting(dir / "Resource");
        FAIL() << "expected an error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "Resource") + ": cannot create the file: a folder of that name exists");
    }
}

TEST(ExclusiveFileWin, WritesReadsAndKeepsItsPosition)
{
    ScratchFolder dir;
    const std::string path = dir / "Res2.gob.tmp";
    WriteText(path, "an older, longer temporary file");
    {
        ExclusiveFile out = ExclusiveFile::CreateForWriting(path);
        EXPECT_EQ(out.Size(), 0u);  // replaced, not appended to
        out.Write(Bytes("0123456789"));
        // A positioned write moves a synchronous handle's file pointer; the
        // position must come back to where the sequential writes left it.
        out.WriteAt(2, Bytes("ab"));
        EXPECT_EQ(out.Position(), 10u);
        out.Write(Bytes("XY"));
        EXPECT_EQ(out.Size(), 12u);
        out.Sync();
        out.Close();
        EXPECT_NO_THROW(out.Close());
    }
    EXPECT_EQ(ReadText(path), "01ab456789XY");

    const ExclusiveFile in = ExclusiveFile::OpenForReading(path);
    std::array<uint8_t, 4> buffer{};
    in.ReadAt(8, buffer);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "89XY");
    in.ReadAt(0, buffer);  // reads are positioned: the earlier one moved nothing
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "01ab");
    for (const uint64_t offset : {uint64_t{10}, uint64_t{12}, uint64_t{1} << 33}) {
        SCOPED_TRACE(offset);
        try {
            in.ReadAt(offset, buffer);
            FAIL() << "expected a short read";
        } catch (const PlatformError& e) {
            const uint64_t there = offset < 12 ? 12 - offset : 0;
            EXPECT_EQ(std::string(e.what()), path + ": unexpected end of file: 4 bytes wanted at offset " +
                                                 std::to_string(offset) + ", only " + std::to_string(there) +
                                                 " there");
        }
    }
}

TEST(ExclusiveFileWin, NonAsciiPathsReachTheFileSystemAsWideNames)
{
    ScratchFolder dir;
    // Latin-1, a dash outside it, CJK and a character beyond the BMP (a
    // surrogate pair in UTF-16).
    const std::string folder = dir / "Spiele \xE2\x80\x93 J\xC3\xA9\x64i \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
    const std::string temporary = folder + "\\Res2.gob.tmp";
    std::filesystem::create_directory(test::FsPath(folder));
    {
        ExclusiveFile out = ExclusiveFile::CreateForWriting(temporary);
        out.Write(Bytes("GOB "));
        out.Close();
    }
    // The name on disk is the wide form of the UTF-8 text, not its bytes read
    // in some code page.
    const std::wstring expected =
        L"Spiele \u2013 J\u00E9" L"di \u65E5\u672C \U0001F600";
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
    EXPECT_TRUE(std::filesystem::is_empty(test::FsPath(dir.Utf8())));
}

}  // namespace
}  // namespace texmend
