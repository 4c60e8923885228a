#pragma once
// The processors this process may run on, for sizing its pools of threads.
#include <cstddef>

namespace texmend {

// Processors of the process's affinity: its affinity mask on Linux (as
// `taskset` or a container's CPU set leaves it), its process affinity mask
// on Windows; elsewhere, and when that cannot be asked, the processors
// online. At least 1.
size_t UsableProcessorCount();

}  // namespace texmend
