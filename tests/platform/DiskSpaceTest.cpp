#include "DiskSpace.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace texmend {
namespace {

using test::ScratchFolder;
using test::WriteText;

TEST(FreeDiskSpace, MeasuresExistingFilesAndFoldersOnly)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "x");
    EXPECT_GT(FreeDiskSpace("/"), 0);
    EXPECT_GT(FreeDiskSpace(dir / "Res2.gob"), 0);
    EXPECT_EQ(FreeDiskSpace(dir / "Res2.gob"), FreeDiskSpace(dir.Utf8()));
    EXPECT_EQ(FreeDiskSpace(dir / "missing"), -1);
    EXPECT_EQ(FreeDiskSpace(""), -1);
}

TEST(SameVolume, ComparesTheVolumesOfExistingPaths)
{
    ScratchFolder dir;
    WriteText(dir / "a/Res2.gob", "x");
    WriteText(dir / "b/JKMRES.GOO", "y");
    EXPECT_TRUE(SameVolume(dir / "a/Res2.gob", dir / "b/JKMRES.GOO"));
    EXPECT_FALSE(SameVolume(dir / "a/Res2.gob", "/proc/self"));  // /proc is a volume of its own
    EXPECT_FALSE(SameVolume(dir / "a/Res2.gob", dir / "missing"));
}

}  // namespace
}  // namespace texmend
