#pragma once

// While an instance lives, memory the process frees stays in its heap for
// the allocations that follow, instead of going back to the system at once
// and being faulted in again page by page when it is next allocated. Work
// that allocates and frees the same large blocks over and over gains from
// it: the software OpenGL driver allocates and frees a few megabytes of
// vertices for each draw and tens of megabytes of binned triangles for
// each frame, and on a virtual machine faulting that memory in again costs
// about as much as drawing the frame.
//
// Blocks under 16 MB come from the heap, and up to 128 MB of free memory
// at its top are kept. When the last instance ends, the allocator's fixed
// defaults return and the heap gives back what it holds free.
class CHeapReuse
{
public:
    CHeapReuse();
    ~CHeapReuse();

    CHeapReuse(const CHeapReuse&) = delete;
    CHeapReuse& operator=(const CHeapReuse&) = delete;

    // Whether this build can steer the heap (glibc on Linux, no
    // sanitizer's heap).
    static bool IsSupported();

    // Whether the heap keeps what is freed now (some instance lives).
    bool isActive() const { return IsSupported(); }

    // Hands the memory the heap holds free back to the system, once it
    // holds more than a few tens of megabytes (after a large document or
    // its kept geometry was freed); while an instance lives, the free
    // memory it keeps stays. Any thread.
    static void GiveBackFreeMemory();
};
