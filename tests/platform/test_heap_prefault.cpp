// Backing the heap ahead: what the heap gains while a reader follows it is
// backed at once, allocations in it keep their contents, and only one
// follower at a time steers the process's heap.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/CHeapPrefault.h"

namespace {

// Allocates blocks of 4 KB (filled with their number) until the program
// break moved by `growth` bytes, at most 1 GB of them.
std::vector<char*> growHeap(size_t growth)
{
    std::vector<char*> blocks;
    const char* start = static_cast<const char*>(sbrk(0));
    for (size_t total = 0; total < (size_t(1) << 30); total += 4096) {
        char* block = static_cast<char*>(std::malloc(4096));
        if (!block)
            break;
        std::memset(block, int(blocks.size() & 0xff), 4096);
        blocks.push_back(block);
        if (size_t(static_cast<const char*>(sbrk(0)) - start) >= growth)
            break;
    }
    return blocks;
}

void release(std::vector<char*>& blocks)
{
    for (char* block : blocks)
        std::free(block);
    blocks.clear();
}

} // namespace

TEST(HeapPrefault, WhatTheHeapGainsIsBackedAndKeepsItsContents)
{
    CHeapPrefault heap;
    ASSERT_EQ(heap.isActive(), CHeapPrefault::IsSupported());
    if (!heap.isActive())
        return;
    std::vector<char*> blocks = growHeap(48u << 20);
    heap.grew();
    std::vector<char*> more = growHeap(48u << 20);
    heap.grew();
    // The heap grows in large steps, all of which were backed.
    EXPECT_GE(heap.backedBytes(), size_t(32u << 20));
    for (size_t i = 0; i < blocks.size(); i += 97)
        ASSERT_EQ(blocks[i][4095], char(i & 0xff)) << i;
    release(more);
    release(blocks);
}

TEST(HeapPrefault, OnlyOneFollowerAndOnlyWhenWanted)
{
    {
        CHeapPrefault unwanted(false);
        EXPECT_FALSE(unwanted.isActive());
    }
    CHeapPrefault first;
    CHeapPrefault second;
    EXPECT_EQ(first.isActive(), CHeapPrefault::IsSupported());
    EXPECT_FALSE(second.isActive());
    std::vector<char*> blocks = growHeap(8u << 20);
    second.grew();
    EXPECT_EQ(second.backedBytes(), 0u);
    release(blocks);
}
