#include "platform/CHeapPrefault.h"

#include <QDebug>

#include <atomic>
#include <cstdint>

#include "platform/GlibcHeap.h"

#ifdef VELUMINA_GLIBC_HEAP
#include <sys/mman.h>
#include <unistd.h>
#define VELUMINA_HEAP_PREFAULT 1
#endif

namespace {

#ifdef VELUMINA_HEAP_PREFAULT
// glibc's own default for the padding the main heap grows by.
constexpr int DefaultTopPad = 128 * 1024;
// What the main heap grows by at once while an instance lives.
constexpr int LargeTopPad = 32 * 1024 * 1024;
// Older headers lack it; a kernel without it (before 5.14) refuses it.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Only one instance steers the heap at a time: the padding is the
// process's, and documents may be read on several threads.
std::atomic<int> activeInstances{0};

char* programBreak()
{
    return static_cast<char*>(sbrk(0));
}
#endif

} // namespace

bool CHeapPrefault::IsSupported()
{
#ifdef VELUMINA_HEAP_PREFAULT
    return true;
#else
    return false;
#endif
}

CHeapPrefault::CHeapPrefault(bool wanted)
{
#ifdef VELUMINA_HEAP_PREFAULT
    if (activeInstances.fetch_add(1) != 0 || !wanted)
        return;
    knownEnd = programBreak();
    active = knownEnd != reinterpret_cast<char*>(-1) && mallopt(M_TOP_PAD, LargeTopPad) == 1;
#else
    Q_UNUSED(wanted)
#endif
}

CHeapPrefault::~CHeapPrefault()
{
#ifdef VELUMINA_HEAP_PREFAULT
    if (active)
        mallopt(M_TOP_PAD, DefaultTopPad);
    activeInstances.fetch_sub(1);
#endif
}

void CHeapPrefault::grew()
{
#ifdef VELUMINA_HEAP_PREFAULT
    if (!active)
        return;
    char* end = programBreak();
    if (end <= knownEnd) {
        // A heap trimmed back goes on from where it now ends.
        knownEnd = end;
        return;
    }
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(knownEnd) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    knownEnd = end;
    if (to <= from)
        return;
    void* start = reinterpret_cast<void*>(from);
    const std::size_t length = to - from;
    // Huge pages are a wish the system may ignore; backing the range at
    // once is what saves the faults.
    madvise(start, length, MADV_HUGEPAGE);
    if (madvise(start, length, MADV_POPULATE_WRITE) == 0) {
        backed += length;
        return;
    }
    qDebug() << "CHeapPrefault: the system does not back memory ahead; pages are filled on first use";
    active = false;
    mallopt(M_TOP_PAD, DefaultTopPad);
#endif
}
