#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CRecordPool.h"

namespace {

// Enough blocks of a vertex's size to fill several slabs.
constexpr int ManyBlocks = 3 * int(CRecordPool::SlabBytes / 136);

void expectDistinctAndAligned(const std::vector<void*>& blocks, std::size_t size)
{
    std::set<std::uintptr_t> starts;
    for (void* b : blocks) {
        const auto at = reinterpret_cast<std::uintptr_t>(b);
        EXPECT_EQ(at % 8, 0u);
        starts.insert(at);
    }
    ASSERT_EQ(starts.size(), blocks.size());
    // No two blocks overlap.
    for (auto it = starts.begin(); std::next(it) != starts.end(); ++it)
        ASSERT_GE(*std::next(it) - *it, size);
}

} // namespace

TEST(RecordPool, GivesDistinctBlocksAndReturnsEmptySlabs)
{
    CRecordPool pool(130);
    EXPECT_EQ(pool.blockSize(), 136u);
    std::vector<void*> blocks;
    for (int i = 0; i < ManyBlocks; ++i) {
        blocks.push_back(pool.allocate());
        std::memset(blocks.back(), i & 0xff, pool.blockSize());
    }
    expectDistinctAndAligned(blocks, pool.blockSize());
    EXPECT_GE(pool.slabCount(), 3u);

    // Freed blocks are given again before any new slab is mapped.
    const std::size_t slabs = pool.slabCount();
    for (int i = 0; i < ManyBlocks; i += 2)
        pool.release(blocks[size_t(i)]);
    for (int i = 0; i < ManyBlocks; i += 2)
        blocks[size_t(i)] = pool.allocate();
    EXPECT_EQ(pool.slabCount(), slabs);
    expectDistinctAndAligned(blocks, pool.blockSize());

    for (void* b : blocks)
        pool.release(b);
    pool.release(nullptr);
    EXPECT_EQ(pool.slabCount(), 1u); // one kept for the next records
}

// Records are made on the user's thread while the freeing thread frees
// others: no block is given twice and no freed block is lost.
TEST(RecordPool, FreeingOnAnotherThreadWhileAllocating)
{
    CRecordPool pool(96);
    std::vector<void*> first;
    for (int i = 0; i < ManyBlocks; ++i)
        first.push_back(pool.allocate());
    std::thread freeing([&] {
        for (void* b : first)
            pool.release(b);
    });
    std::vector<void*> second;
    for (int i = 0; i < ManyBlocks; ++i)
        second.push_back(pool.allocate());
    freeing.join();
    expectDistinctAndAligned(second, pool.blockSize());
    for (void* b : second)
        pool.release(b);
    EXPECT_EQ(pool.slabCount(), 1u);
}

// The records come from their pools (from the heap in a build with address
// checks, whose leak scan reads no slab); a copy by value or a container of
// vertices by value still works.
TEST(RecordPool, RecordsComeFromTheirPools)
{
    const std::size_t vertexSlabs = C2DVertex::recordPool().slabCount();
    std::vector<C2DVertex*> vertices;
    for (int i = 0; i < ManyBlocks; ++i)
        vertices.push_back(new C2DVertex(float(i), 1));
    if (C2DVertex::UsesPool)
        EXPECT_GT(C2DVertex::recordPool().slabCount(), vertexSlabs);
    else
        EXPECT_EQ(C2DVertex::recordPool().blocksInUse(), 0u);
    std::vector<C2DVertex> byValue(vertices.size() / 100, *vertices.back());
    EXPECT_FLOAT_EQ(byValue.back().keyframes[0].x, float(ManyBlocks - 1));
    for (C2DVertex* v : vertices)
        delete v;
    EXPECT_LE(C2DVertex::recordPool().slabCount(), vertexSlabs + 1);

    auto* pen = new CPen();
    EXPECT_TRUE(pen->isApplyColor);
    EXPECT_FALSE(pen->isAlphaDynamicsEnabled);
    delete pen;
    auto* object = new C2DMesh();
    delete object;
}
