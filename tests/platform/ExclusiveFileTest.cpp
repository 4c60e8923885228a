// The run's handles as both systems give them: held against every other
// opener, positioned reads and writes, and refusals that name the file.
#include "platform/ExclusiveFile.h"
#include "platform/FileLock.h"
#include "platform/PlatformError.h"
#include "PlatformTestSupport.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <array>
#include <filesystem>

namespace texmend::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(ExclusiveFile, SecondOpenOfAHeldFileIsRefusedUntilTheFirstCloses)
{
    ScratchFolder dir;
    const std::string container = dir / "Res2.gob";
    WriteText(container, "data");
    {
        const ExclusiveFile first = ExclusiveFile::OpenForReading(container);
        try {
            ExclusiveFile::OpenForReading(container);
            FAIL() << "expected the second open to be refused";
        } catch (const FileInUseError& e) {
            EXPECT_EQ(std::string(e.what()), container + ": the file is in use by another program");
        }
        EXPECT_THROW(FileLock::Acquire(container), FileInUseError);
    }
    EXPECT_NO_THROW(ExclusiveFile::OpenForReading(container));
}

TEST(ExclusiveFile, MovedHandleKeepsTheHold)
{
    ScratchFolder dir;
    WriteText(dir / "f", "data");
    ExclusiveFile first = ExclusiveFile::OpenForReading(dir / "f");
    ExclusiveFile moved = std::move(first);
    EXPECT_FALSE(first.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is the contract
    EXPECT_THROW(ExclusiveFile::OpenForReading(dir / "f"), FileInUseError);
    moved.Close();
    EXPECT_NO_THROW(ExclusiveFile::OpenForReading(dir / "f"));
}

TEST(ExclusiveFile, RefusesFoldersAndMissingFilesByName)
{
    ScratchFolder dir;
    std::filesystem::create_directory(PathFromUtf8(dir / "Resource"));
    EXPECT_EQ(OpenError(dir / "Resource"), (dir / "Resource") + ": is a folder, not a file");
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

TEST(ExclusiveFile, WritesReadsAndKeepsItsPosition)
{
    ScratchFolder dir;
    const std::string path = dir / "Res2.gob.tmp";
    WriteText(path, "an older, longer temporary file");
    {
        ExclusiveFile out = ExclusiveFile::CreateForWriting(path);
        EXPECT_EQ(out.Path(), path);
        EXPECT_EQ(out.Size(), 0u);  // replaced, not appended to
        out.Write(Bytes("0123456789"));
        // A positioned write leaves the position where the sequential writes
        // left it (on Windows it moves a synchronous handle's file pointer).
        out.WriteAt(2, Bytes("ab"));
        EXPECT_EQ(out.Position(), 10u);
        out.Write(Bytes("XY"));
        EXPECT_EQ(out.Size(), 12u);
        out.Sync();
        out.Close();
        EXPECT_NO_THROW(out.Close());  // closing twice is harmless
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
                                                 std::to_string(offset) + ", only " + std::to_string(there) + " there");
        }
    }
}

}  // namespace
}  // namespace texmend::test
