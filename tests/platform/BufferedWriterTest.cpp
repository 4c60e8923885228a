// The run's output buffer: where each byte lands, and what reaches the file.
#include "BufferedWriter.h"
#include "ExclusiveFile.h"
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

}  // namespace
}  // namespace texmend
