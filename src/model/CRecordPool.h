#pragma once

#include <cstddef>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define VELUMINA_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELUMINA_ADDRESS_CHECKED 1
#endif
#endif

// Blocks of one size for the records documents hold by the million
// (vertices, objects, pens), carved from slabs of SlabBytes mapped from the
// system: a record costs its own size, without the heap's header and
// rounding to 16 bytes. A slab whose last record is freed goes back to the
// system unless it is the only one with room left. Records may be freed on
// any thread (the freeing thread frees most of them).
class CRecordPool
{
public:
    static constexpr std::size_t SlabBytes = std::size_t(1) << 20;

    // blockSize is rounded up to a multiple of 8 (the records' alignment).
    explicit CRecordPool(std::size_t blockSize);
    CRecordPool(const CRecordPool&) = delete;
    CRecordPool& operator=(const CRecordPool&) = delete;

    std::size_t blockSize() const { return size; }
    // Throws std::bad_alloc when the system gives no slab.
    void* allocate();
    // Takes back a block this pool gave; null is ignored.
    void release(void* block);

    // Slabs mapped now, and blocks given out and not yet taken back.
    std::size_t slabCount() const;
    std::size_t blocksInUse() const;

private:
    struct Slab;

    Slab* mapSlab();
    void link(Slab* slab);
    void unlink(Slab* slab);

    const std::size_t size;
    mutable std::mutex mutex;
    // Slabs with room for another block, most recently freed into first.
    Slab* withRoom = nullptr;
    std::size_t slabs = 0;
    std::size_t inUse = 0;
};

// The base of a record type whose objects come from a pool: blocks of
// exactly sizeof(Record) come from one pool kept for the whole run (records
// may still be freed while the program exits); any other size (a derived
// class) goes to the heap. Empty, so it adds nothing to the record.
//
// Built with the address checks, every record comes from the heap instead:
// the checker sees a record used after it was freed, and finds what a lost
// record holds (its leak scan reads heap blocks, never the pool's slabs, so
// a vertex list held by a live object in a slab would look lost).
template <class Record>
class CPooledRecord
{
public:
#if defined(VELUMINA_ADDRESS_CHECKED)
    static constexpr bool UsesPool = false;
#else
    static constexpr bool UsesPool = true;
#endif

    static CRecordPool& recordPool()
    {
        static CRecordPool* const pool = new CRecordPool(sizeof(Record));
        return *pool;
    }
    static void* operator new(std::size_t bytes)
    {
        return UsesPool && bytes == sizeof(Record) ? recordPool().allocate() : ::operator new(bytes);
    }
    static void operator delete(void* block, std::size_t bytes)
    {
        if (UsesPool && bytes == sizeof(Record))
            recordPool().release(block);
        else
            ::operator delete(block);
    }
    // Construction in place stays available (containers of records by value).
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
};
