// The run's output buffer: where each byte lands, and what reaches the file.
#include "platform/BufferedWriter.h"
#include "platform/ExclusiveFile.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texmend {
namespace {

using test::ReadText;
using test::ScratchFolder;

std::vector<uint8_t> Piece(size_t size, char fill)
{
    return std::vector<uint8_t>(size, uint8_t(fill));
}

TEST(BufferedWriter, PositionsAndFileMatchTheWritesInOrder)
{
    // Pieces below, at and above the buffer's 8 bytes, after empty and partly
    // filled buffers: each must land right after the one before.
    const std::vector<size_t> sizes{3, 5, 8, 2, 20, 7, 0, 1, 8, 9};
    ScratchFolder dir;
    const std::string path = dir / "out.tmp";
    std::string expected = "head";
    {
        ExclusiveFile file = ExclusiveFile::CreateForWriting(path);
        file.Write(std::vector<uint8_t>{'h', 'e', 'a', 'd'});
        BufferedWriter writer(file, 8);
        EXPECT_EQ(writer.Position(), 4u) << "starts where the file is";
        char fill = 'a';
        for (size_t size : sizes) {
            writer.Write(Piece(size, fill));
            expected += std::string(size, fill++);
            EXPECT_EQ(writer.Position(), expected.size()) << "after " << size << " bytes";
        }
        writer.Flush();
        EXPECT_EQ(file.Position(), expected.size());
        writer.Flush();  // nothing left: no change
    }
    EXPECT_EQ(ReadText(path), expected);
}

TEST(BufferedWriter, WhatIsNotFlushedNeverReachesTheFile)
{
    ScratchFolder dir;
    const std::string path = dir / "out.tmp";
    {
        ExclusiveFile file = ExclusiveFile::CreateForWriting(path);
        BufferedWriter writer(file, 8);
        writer.Write(Piece(3, 'a'));
        writer.Write(Piece(12, 'b'));  // the buffered bytes go first, then these straight through
        writer.Write(Piece(2, 'c'));
    }
    EXPECT_EQ(ReadText(path), "aaa" + std::string(12, 'b'));
}

TEST(BufferedWriter, CopiedPiecesLandInOrderAmongTheWrites)
{
    ScratchFolder dir;
    const std::string sourcePath = dir / "source";
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    {
        ExclusiveFile source = ExclusiveFile::CreateForWriting(sourcePath);
        source.Write(std::vector<uint8_t>(alphabet.begin(), alphabet.end()));
        source.Close();
    }
    struct Step {
        size_t offset, length;  // a piece of the source, or, with offset npos, `length` bytes written
    };
    constexpr size_t kWrite = std::string::npos;
    // Pieces that follow each other (gathered), that jump back or forward,
    // empty ones, and writes below and above the buffer's 8 bytes between them.
    const std::vector<Step> steps{{0, 3}, {3, 4},       {kWrite, 2}, {10, 5},     {2, 2}, {4, 0},
                                  {4, 1}, {kWrite, 12}, {20, 6},     {kWrite, 1}, {0, 26}};
    const std::string path = dir / "out.tmp";
    std::string expected;
    {
        ExclusiveFile source = ExclusiveFile::OpenForReading(sourcePath);
        ExclusiveFile file = ExclusiveFile::CreateForWriting(path);
        BufferedWriter writer(file, 8);
        char fill = '0';
        for (const Step& step : steps) {
            if (step.offset == kWrite) {
                writer.Write(Piece(step.length, fill));
                expected += std::string(step.length, fill++);
            } else {
                writer.Copy(source, step.offset, step.length);
                expected += alphabet.substr(step.offset, step.length);
            }
            EXPECT_EQ(writer.Position(), expected.size()) << "after step " << expected;
        }
        writer.Flush();
        EXPECT_EQ(file.Position(), expected.size());
    }
    EXPECT_EQ(ReadText(path), expected);
}

TEST(BufferedWriter, FilesPastTheSyncIntervalEndWhole)
{
    // Past every kCopySize bytes the file is flushed to the disk on a thread
    // of the writer's own while writing goes on: what lands must not change,
    // whether the writer ends with Sync or is dropped mid-way (a cancelled run).
    const size_t piece = 3 << 20;  // not a divisor of kCopySize: flushes fall inside pieces
    const size_t pieces = 3 * BufferedWriter::kCopySize / piece + 1;
    for (const bool sync : {true, false}) {
        ScratchFolder dir;
        const std::string path = dir / "out.tmp";
        std::string expected;
        {
            ExclusiveFile file = ExclusiveFile::CreateForWriting(path);
            BufferedWriter writer(file, 1 << 20);
            for (size_t k = 0; k < pieces; ++k) {
                const char fill = char('a' + k);
                writer.Write(Piece(100, fill));
                writer.Write(Piece(piece - 100, char(fill - 32)));
                expected += std::string(100, fill) + std::string(piece - 100, char(fill - 32));
            }
            if (sync) {
                writer.Write(Piece(5, '!'));  // still buffered: Sync writes it out first
                expected += "!!!!!";
                writer.Sync();
            } else {
                writer.Flush();
            }
        }
        EXPECT_TRUE(ReadText(path) == expected) << (sync ? "synced" : "dropped after a flush");
    }
}

TEST(BufferedWriter, CopyingPastTheSourcesEndFails)
{
    ScratchFolder dir;
    const std::string sourcePath = dir / "source";
    {
        ExclusiveFile source = ExclusiveFile::CreateForWriting(sourcePath);
        source.Write(Piece(10, 's'));
        source.Close();
    }
    ExclusiveFile source = ExclusiveFile::OpenForReading(sourcePath);
    ExclusiveFile file = ExclusiveFile::CreateForWriting(dir / "out.tmp");
    BufferedWriter writer(file, 8);
    writer.Copy(source, 6, 8);
    EXPECT_THROW(writer.Flush(), std::runtime_error);
}

}  // namespace
}  // namespace texmend
