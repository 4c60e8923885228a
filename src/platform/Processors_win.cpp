#include "platform/Processors.h"

#include <windows.h>

#include <bit>
#include <thread>

namespace texmend {

size_t UsableProcessorCount()
{
    // The process's mask covers its processor group (up to 64 processors),
    // which is where its threads run unless they are moved to another.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return size_t(std::popcount(static_cast<unsigned long long>(process)));
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? size_t{1} : size_t{cores};
}

}  // namespace texmend
