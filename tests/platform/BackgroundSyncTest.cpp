// Positioned copies between files, and flushing a file to the disk while
// other threads write it: what lands in the file must not change.
#include "platform/BackgroundSync.h"
#include "platform/ExclusiveFile.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace texmend {
namespace {

using test::ReadText;
using test::ScratchFolder;

std::vector<uint8_t> Piece(size_t size, char fill)
{
    return std::vector<uint8_t>(size, uint8_t(fill));
}

TEST(ExclusiveFileCopyAt, PiecesLandWhereTheyAreSentInAnyOrder)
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
        size_t to, offset, length;
    };
    // Later places first, a hole filled last, an empty piece, one written over.
    const std::vector<Step> steps{{20, 0, 6}, {4, 10, 5}, {0, 22, 4}, {9, 9, 0}, {9, 3, 11}, {14, 20, 4}, {18, 0, 2}};
    const std::string path = dir / "out.tmp";
    std::string expected(26, '\0');
    {
        ExclusiveFile source = ExclusiveFile::OpenForReading(sourcePath);
        ExclusiveFile file = ExclusiveFile::CreateForWriting(path);
        for (const Step& step : steps) {
            file.CopyAt(step.to, source, step.offset, step.length);
            expected.replace(step.to, step.length, alphabet.substr(step.offset, step.length));
        }
        EXPECT_EQ(file.Position(), 0u) << "positioned copies leave the position alone";
    }
    EXPECT_EQ(ReadText(path), expected);
    ExclusiveFile source = ExclusiveFile::OpenForReading(sourcePath);
    ExclusiveFile file = ExclusiveFile::CreateForWriting(dir / "past.tmp");
    EXPECT_THROW(file.CopyAt(0, source, 20, 8), std::runtime_error) << "past the source's end";
}

TEST(ExclusiveFileSetSize, CutsAndLengthens)
{
    ScratchFolder dir;
    const std::string path = dir / "out.tmp";
    {
        ExclusiveFile file = ExclusiveFile::CreateForWriting(path);
        file.Write(Piece(10, 'x'));
        file.SetSize(4);
        EXPECT_EQ(file.Size(), 4u);
        file.SetSize(6);
    }
    EXPECT_EQ(ReadText(path), std::string("xxxx\0\0", 6));
}

TEST(BackgroundSync, FilesWrittenAlongTheFlushesEndWhole)
{
    // Two threads write pieces at their places while flushes start every
    // kInterval bytes; the file must hold every piece, whether the writing ends
    // with Finish or is dropped mid-way (a cancelled run).
    const size_t piece = 1 << 20;
    const size_t pieces = 3 * BackgroundSync::kInterval / piece + 3;
    for (const bool finish : {true, false}) {
        ScratchFolder dir;
        const std::string path = dir / "out.tmp";
        std::string expected;
        for (size_t k = 0; k < pieces; ++k)
            expected += std::string(piece, char('A' + k % 26));
        {
            ExclusiveFile file = ExclusiveFile::CreateForWriting(path);
            BackgroundSync sync(file);
            std::atomic<uint64_t> written{0};
            auto writeEvery = [&](size_t first) {
                for (size_t k = first; k < pieces; k += 2) {
                    file.WriteAt(k * piece, Piece(piece, char('A' + k % 26)));
                    written += piece;
                }
            };
            std::thread other(writeEvery, 1);
            writeEvery(0);
            other.join();
            for (uint64_t total = 0; total <= written; total += piece)
                sync.Written(total);
            if (finish)
                sync.Finish();
        }
        EXPECT_TRUE(ReadText(path) == expected) << (finish ? "finished" : "dropped");
    }
}

}  // namespace
}  // namespace texmend
