#include "platform/CHeapReuse.h"

#include <mutex>

#include "platform/GlibcHeap.h"

namespace {

#ifdef VELUMINA_GLIBC_HEAP
// glibc's own defaults.
constexpr int DefaultMmapThreshold = 128 * 1024;
constexpr int DefaultTrimThreshold = 128 * 1024;
// Blocks under this size come from the heap, where a freed one is reused.
constexpr int HeldMmapThreshold = 16 * 1024 * 1024;
// Free memory at the top of the heap kept for the next allocations.
constexpr int HeldTrimThreshold = 128 * 1024 * 1024;

// Free memory the heap may hold before it is handed back.
constexpr size_t LeastGivenBack = 32 * 1024 * 1024;

// The thresholds are the process's: the first instance sets them, the
// last one restores them.
std::mutex countMutex;
int instances = 0;
#endif

} // namespace

bool CHeapReuse::IsSupported()
{
#ifdef VELUMINA_GLIBC_HEAP
    return true;
#else
    return false;
#endif
}

CHeapReuse::CHeapReuse()
{
#ifdef VELUMINA_GLIBC_HEAP
    std::lock_guard<std::mutex> lock(countMutex);
    if (instances++ == 0) {
        mallopt(M_MMAP_THRESHOLD, HeldMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, HeldTrimThreshold);
    }
#endif
}

CHeapReuse::~CHeapReuse()
{
#ifdef VELUMINA_GLIBC_HEAP
    std::lock_guard<std::mutex> lock(countMutex);
    if (--instances == 0) {
        mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
        mallopt(M_MMAP_THRESHOLD, DefaultMmapThreshold);
        malloc_trim(0);
    }
#endif
}

void CHeapReuse::GiveBackFreeMemory()
{
#ifdef VELUMINA_GLIBC_HEAP
    const struct mallinfo2 heap = mallinfo2();
    if (heap.fordblks < LeastGivenBack)
        return;
    std::lock_guard<std::mutex> lock(countMutex);
    malloc_trim(instances > 0 ? size_t(HeldTrimThreshold) : 0);
#endif
}
