// The processors a run may use follow the process's affinity (as "start
// /affinity" or Task Manager sets it), not the processors the machine has.
#include "platform/Processors.h"

#include <windows.h>

#include <bit>

#include <gtest/gtest.h>

namespace texmend::test {
namespace {

TEST(UsableProcessorCountWin, FollowsTheProcessAffinity)
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    EXPECT_EQ(UsableProcessorCount(), size_t(std::popcount(static_cast<unsigned long long>(process))));
    const DWORD_PTR first = process & (~process + 1);  // the lowest processor allowed
    if (!SetProcessAffinityMask(GetCurrentProcess(), first))
        GTEST_SKIP() << "the process's affinity cannot be set here";
    EXPECT_EQ(UsableProcessorCount(), size_t{1});
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
}

}  // namespace
}  // namespace texmend::test
