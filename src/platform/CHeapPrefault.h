#pragma once

#include <cstddef>

// While an instance lives, the main heap of the process grows in large
// steps, and every step is backed by memory at once (in huge pages where
// the system offers them) instead of page by page on first touch. Filling
// fresh memory page by page costs a fault per 4 KB, which on a virtual
// machine can cost more than decompressing what goes into it; reading a
// large document into a process that has not held one before allocates
// most of its model this way.
//
// Only the main heap (the one grown by moving the program break) can be
// followed; memory elsewhere, and memory the heap already had, is left
// alone. Call grew() after allocating: it backs what the heap gained since
// the last call, which the allocations that follow are about to fill.
class CHeapPrefault
{
public:
    // Nothing changes unless `wanted` (for small work the large steps
    // would only cost memory).
    explicit CHeapPrefault(bool wanted = true);
    ~CHeapPrefault();

    CHeapPrefault(const CHeapPrefault&) = delete;
    CHeapPrefault& operator=(const CHeapPrefault&) = delete;

    void grew();

    // Whether this build can follow the heap at all (glibc on Linux, no
    // sanitizer's heap).
    static bool IsSupported();

    // Whether the heap is followed (false where the system cannot back
    // memory ahead, or another instance already follows it).
    bool isActive() const { return active; }
    // Bytes the heap gained and were backed at once so far.
    std::size_t backedBytes() const { return backed; }

private:
    char* knownEnd = nullptr;
    std::size_t backed = 0;
    bool active = false;
};
