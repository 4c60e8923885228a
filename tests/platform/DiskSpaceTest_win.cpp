// Free space through GetDiskFreeSpaceExW, on the volume that holds a path.
#include "platform/DiskSpace.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace texmend::test {
namespace {

// Other programs write meanwhile; the figures only have to agree roughly.
constexpr int64_t kSlack = int64_t{256} << 20;

TEST(FreeDiskSpaceWin, MeasuresTheVolumeOfExistingFilesFoldersAndRoots)
{
    ScratchFolder dir;
    const std::string folder = dir / "Jedi Kn\xC3\xAEght \xE6\x97\xA5\xE6\x9C\xAC";
    WriteText(folder + "\\Resource\\Res2.gob", "x");
    const int64_t reference = static_cast<int64_t>(std::filesystem::space(PathFromUtf8(dir.Utf8())).available);
    ASSERT_GT(reference, 0);

    for (const std::string& path : {dir.Utf8(), folder, folder + "\\Resource\\Res2.gob", folder + "\\Resource\\"}) {
        SCOPED_TRACE(path);
        const int64_t free = FreeDiskSpace(path);
        EXPECT_GT(free, 0);
        EXPECT_LT(std::abs(free - reference), kSlack);
    }
    const std::string drive = dir.Utf8().substr(0, 3);  // "C:\"
    ASSERT_EQ(drive.substr(1), ":\\");
    EXPECT_LT(std::abs(FreeDiskSpace(drive) - reference), kSlack);
    EXPECT_LT(std::abs(FreeDiskSpace(drive.substr(0, 2)) - reference), kSlack);  // "C:" alone
}

TEST(FreeDiskSpaceWin, UnknownWhenThePathIsMissingOrUnusable)
{
    ScratchFolder dir;
    // No parent is guessed: a missing file might be meant for another volume.
    for (const std::string& path :
         {dir / "missing\\Res2.gob", std::string("\\\\nosuchserver\\share\\Res2.gob"), dir / "bad\xFF"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FreeDiskSpace(path), -1);
    }
}

TEST(SameVolumeWin, ComparesFoldersWithWideNamesAndDriveRoots)
{
    ScratchFolder dir;
    WriteText(dir / "Jedi Knight\\Resource\\Res2.gob", "x");
    WriteText(dir / "Myst\xC3\xA8res\\Resource\\JKMRES.GOO", "y");
    EXPECT_TRUE(SameVolume(dir / "Jedi Knight\\Resource\\Res2.gob", dir / "Myst\xC3\xA8res\\Resource\\JKMRES.GOO"));
    EXPECT_TRUE(SameVolume(dir / "Jedi Knight\\Resource\\Res2.gob", dir.Utf8().substr(0, 3)));
}

}  // namespace
}  // namespace texmend::test
