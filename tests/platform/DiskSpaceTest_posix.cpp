// Free space on POSIX: the root, and /proc as a volume of its own; hard
// links claimed only where they can be made.
#include "platform/DiskSpace.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace texmend::test {
namespace {

TEST(FreeDiskSpacePosix, RootAndProcAreVolumes)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "x");
    EXPECT_GT(FreeDiskSpace("/"), 0);
    EXPECT_FALSE(SameVolume(dir / "Res2.gob", "/proc/self"));
}

// Claiming links where there are none would leave the backup's copy out of
// the space needed. The scratch folder may be put on FAT or exFAT (TMPDIR).
TEST(HasHardLinksPosix, OnlyWhereALinkCanBeMade)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "x");
    const bool linked = link((dir / "Res2.gob").c_str(), (dir / "Res2.gob.bak").c_str()) == 0;
    EXPECT_TRUE(linked || !HasHardLinks(dir.Utf8()));
    EXPECT_FALSE(HasHardLinks(dir / "missing"));
}

}  // namespace
}  // namespace texmend::test
