// Keeping freed memory in the heap: while a holder lives, a large block
// freed and allocated again is not faulted in anew, and when the last
// holder ends the heap gives back what it kept.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/CHeapReuse.h"
#include "platform/GlibcHeap.h"

namespace {

constexpr size_t Page = 4096;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Allocates `bytes`, writes to every page, frees them: the faults it took.
long faultsOfTouchedBlock(size_t bytes)
{
    const long before = minorFaults();
    volatile char* block = static_cast<char*>(std::malloc(bytes));
    for (size_t i = 0; i < bytes; i += Page)
        block[i] = char(i / Page);
    std::free(const_cast<char*>(block));
    return minorFaults() - before;
}

#ifdef VELUMINA_GLIBC_HEAP
// Free memory at the top of the heap, which trimming would give back.
size_t keptAtTop()
{
    return mallinfo2().keepcost;
}
#endif

} // namespace

TEST(HeapReuse, ABlockFreedAndAllocatedAgainIsNotFaultedInAnew)
{
    // Some 8 MB of vertices, as a software driver's draw allocates them.
    constexpr size_t Block = 8u << 20;
    {
        CHeapReuse heap;
        ASSERT_EQ(heap.isActive(), CHeapReuse::IsSupported());
        if (!heap.isActive())
            return;
        // The first rounds may find more free memory at the top of the heap
        // than it keeps, which is given back once.
        faultsOfTouchedBlock(Block);
        faultsOfTouchedBlock(Block);
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_LT(faultsOfTouchedBlock(Block), 64) << "frame " << frame;
    }
    // Afterwards the block goes back to the system each time it is freed.
    faultsOfTouchedBlock(Block);
    EXPECT_GT(faultsOfTouchedBlock(Block), long(Block / Page / 2));
}

TEST(HeapReuse, TheLastHolderToEndGivesTheKeptMemoryBack)
{
#ifdef VELUMINA_GLIBC_HEAP
    auto first = std::make_unique<CHeapReuse>();
    auto second = std::make_unique<CHeapReuse>();
    std::vector<char*> blocks;
    for (int i = 0; i < 16; ++i)
        blocks.push_back(static_cast<char*>(std::malloc(1u << 20)));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_GE(keptAtTop(), size_t(15u << 20));
    first.reset();
    EXPECT_GE(keptAtTop(), size_t(15u << 20)) << "another holder still lives";
    second.reset();
    EXPECT_LT(keptAtTop(), size_t(1u << 20));
#else
    GTEST_SKIP() << "the heap is not glibc's";
#endif
}
