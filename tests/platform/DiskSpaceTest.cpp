// Free space on the volume that holds a path, on both systems.
#include "platform/DiskSpace.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace texmend::test {
namespace {

// Other programs write meanwhile; the figures only have to agree roughly.
constexpr int64_t kSlack = int64_t{256} << 20;

TEST(FreeDiskSpace, MeasuresExistingFilesAndFoldersOnly)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "x");
    const int64_t ofFile = FreeDiskSpace(dir / "Res2.gob");
    EXPECT_GT(ofFile, 0);
    EXPECT_LT(std::abs(ofFile - FreeDiskSpace(dir.Utf8())), kSlack);
    EXPECT_EQ(FreeDiskSpace(dir / "missing"), -1);
    EXPECT_EQ(FreeDiskSpace(""), -1);
}

TEST(SameVolume, ComparesTheVolumesOfExistingPaths)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "x");
    WriteText(dir / "JKMRES.GOO", "y");
    EXPECT_TRUE(SameVolume(dir / "Res2.gob", dir / "JKMRES.GOO"));
    EXPECT_FALSE(SameVolume(dir / "Res2.gob", dir / "missing"));
    EXPECT_FALSE(SameVolume(dir / "missing", dir / "missing"));
}

}  // namespace
}  // namespace texmend::test
