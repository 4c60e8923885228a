// Free space on POSIX: the root, and /proc as a volume of its own.
#include "platform/DiskSpace.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace texmend::test {
namespace {

TEST(FreeDiskSpacePosix, RootAndProcAreVolumes)
{
    ScratchFolder dir;
    WriteText(dir / "Res2.gob", "x");
    EXPECT_GT(FreeDiskSpace("/"), 0);
    EXPECT_FALSE(SameVolume(dir / "Res2.gob", "/proc/self"));
}

}  // namespace
}  // namespace texmend::test
