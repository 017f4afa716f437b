#include "model/CRecordPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

// The head of every slab, at its start: a block's slab is found by rounding
// its address down to SlabBytes.
struct CRecordPool::Slab
{
    Slab* previous = nullptr;
    Slab* next = nullptr;
    bool listed = false;    // in withRoom
    std::size_t live = 0;   // blocks given out
    void* freed = nullptr;  // blocks given back, each holding the next
    char* untouched = nullptr; // blocks never given out start here
    char* end = nullptr;

    bool hasRoom(std::size_t size) const { return freed || std::size_t(end - untouched) >= size; }
};

namespace {

constexpr std::size_t HeadBytes = (sizeof(void*) * 8 + 15) / 16 * 16;

} // namespace

CRecordPool::CRecordPool(std::size_t blockSize)
    : size((blockSize < sizeof(void*) ? sizeof(void*) : blockSize + 7) / 8 * 8)
{
    static_assert(sizeof(Slab) <= HeadBytes, "the slab's head outgrew its room");
}

CRecordPool::Slab* CRecordPool::mapSlab()
{
    // Twice the size, then the ends cut off, leaves one slab aligned to its size.
    const std::size_t mapped = 2 * SlabBytes;
    void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t aligned = (start + SlabBytes - 1) & ~std::uintptr_t(SlabBytes - 1);
    if (aligned > start)
        munmap(region, aligned - start);
    const std::uintptr_t tail = aligned + SlabBytes;
    if (start + mapped > tail)
        munmap(reinterpret_cast<void*>(tail), start + mapped - tail);

    char* base = reinterpret_cast<char*>(aligned);
#ifdef MADV_POPULATE_WRITE
    // A new slab fills up block by block right away (an import, a file
    // read): its pages are made in one call instead of one fault each,
    // which costs several times as much under a virtual machine. Kernels
    // without it say no and the pages come by faults as before.
    madvise(base, SlabBytes, MADV_POPULATE_WRITE);
#endif
    Slab* slab = new (base) Slab();
    slab->untouched = base + HeadBytes;
    slab->end = base + SlabBytes;
    ++slabs;
    return slab;
}

void CRecordPool::link(Slab* slab)
{
    slab->previous = nullptr;
    slab->next = withRoom;
    if (withRoom)
        withRoom->previous = slab;
    withRoom = slab;
    slab->listed = true;
}

void CRecordPool::unlink(Slab* slab)
{
    if (slab->previous)
        slab->previous->next = slab->next;
    else
        withRoom = slab->next;
    if (slab->next)
        slab->next->previous = slab->previous;
    slab->previous = slab->next = nullptr;
    slab->listed = false;
}

void* CRecordPool::allocate()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!withRoom)
        link(mapSlab());
    Slab* slab = withRoom;
    void* block;
    if (slab->freed) {
        block = slab->freed;
        slab->freed = *static_cast<void**>(block);
    } else {
        block = slab->untouched;
        slab->untouched += size;
    }
    ++slab->live;
    ++inUse;
    if (!slab->hasRoom(size))
        unlink(slab);
    return block;
}

void CRecordPool::release(void* block)
{
    if (!block)
        return;
    Slab* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~std::uintptr_t(SlabBytes - 1));
    std::lock_guard<std::mutex> lock(mutex);
    *static_cast<void**>(block) = slab->freed;
    slab->freed = block;
    --slab->live;
    --inUse;
    if (!slab->listed)
        link(slab);
    if (slab->live == 0 && (slab->previous || slab->next)) {
        unlink(slab);
        slab->~Slab();
        munmap(slab, SlabBytes);
        --slabs;
    }
}

std::size_t CRecordPool::slabCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return slabs;
}

std::size_t CRecordPool::blocksInUse() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return inUse;
}
