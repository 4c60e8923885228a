#include "platform/MemoryReuse.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace texmend {

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // Blocks of 256 KB and more (a worker's batch buffers, the images and
        // pixels of textures larger than 256 x 256) are the system's own and
        // go back to it when freed: kept in each thread's arena, what the
        // largest textures needed would stay with every worker. Smaller ones
        // are kept for reuse.
        mallopt(M_MMAP_THRESHOLD, 256 << 10);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
    });
#endif
}

}  // namespace texmend
