#include "platform/Processors.h"

#if defined(__linux__)
#include <sched.h>
#endif
#include <unistd.h>

#include <thread>

namespace texmend {

namespace {

size_t OnlineProcessors()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0)
        return size_t(online);
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? size_t{1} : size_t{cores};
}

}  // namespace

size_t UsableProcessorCount()
{
#if defined(__linux__)
    // A mask as large as the processors configured: machines with more than
    // CPU_SETSIZE (1,024) processors need a larger one than cpu_set_t.
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    const int slots = configured > CPU_SETSIZE ? int(configured) : CPU_SETSIZE;
    cpu_set_t* mask = CPU_ALLOC(slots);
    if (mask != nullptr) {
        const size_t size = CPU_ALLOC_SIZE(slots);
        CPU_ZERO_S(size, mask);
        const int count = sched_getaffinity(0, size, mask) == 0 ? CPU_COUNT_S(size, mask) : 0;
        CPU_FREE(mask);
        if (count > 0)
            return size_t(count);
    }
#endif
    return OnlineProcessors();
}

}  // namespace texmend
