// The processors a run may use follow the affinity that `taskset` or a
// container's CPU set gives, not the processors the machine has.
#include "platform/Processors.h"

#include <gtest/gtest.h>

#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace texmend::test {
namespace {

#if defined(__linux__)
TEST(UsableProcessorCount, FollowsTheAffinityMask)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(UsableProcessorCount(), size_t(CPU_COUNT(&original)));

    // The first one and the first two processors the test may run on.
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu) {
        if (CPU_ISSET(cpu, &original))
            allowed.push_back(cpu);
    }
    for (size_t n = 1; n <= allowed.size(); ++n) {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (size_t k = 0; k < n; ++k)
            CPU_SET(allowed[k], &mask);
        ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
        EXPECT_EQ(UsableProcessorCount(), n);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}
#else
TEST(UsableProcessorCount, CountsAtLeastOne)
{
    EXPECT_GE(UsableProcessorCount(), size_t{1});
}
#endif

}  // namespace
}  // namespace texmend::test
