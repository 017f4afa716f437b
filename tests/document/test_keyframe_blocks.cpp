// The keyframe blocks of a document as the reader decodes them: straight
// into the keyframes, through a buffer smaller than a long block, and only
// when the block inflates to exactly the records it declares.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "document/CKeyFrameBlockReader.h"
#include "document/CKeyFrameRecord.h"
#include "model/C2DVertexKeyFrame.h"

namespace {

std::vector<C2DVertexKeyFrame> keyframes(int count)
{
    std::vector<C2DVertexKeyFrame> result(static_cast<size_t>(count));
    for (int f = 0; f < count; ++f) {
        C2DVertexKeyFrame& k = result[size_t(f)];
        k.x = float(f) * 0.37f;
        k.y = float(f % 17) - 3.5f;
        k.cp1x = k.x - 1;
        k.cp1y = float(f);
        k.cp2x = -float(f);
        k.cp2y = 0.125f;
        k.invalid = f % 7 == 0;
        k.penWidth = 1.0f + float(f % 4);
        k.penAngle = float(f % 360);
        k.alpha = float(f % 10) / 9.0f;
    }
    return result;
}

std::vector<char> records(const std::vector<C2DVertexKeyFrame>& frames)
{
    std::vector<char> raw(frames.size() * size_t(CKeyFrameRecord::Size));
    CKeyFrameRecord::Encode(frames.data(), int(frames.size()), raw.data());
    return raw;
}

std::vector<char> deflated(const std::vector<char>& raw)
{
    uLongf length = compressBound(uLong(raw.size()));
    std::vector<char> packed(length);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 1);
    packed.resize(length);
    return packed;
}

// Hands one block per entry to a reader and answers what finish() says.
bool decodeAll(const std::vector<std::vector<char>>& blocks, const std::vector<int>& counts,
               std::vector<std::vector<C2DVertexKeyFrame>>& targets)
{
    CKeyFrameBlockReader reader;
    targets.assign(blocks.size(), {});
    for (size_t i = 0; i < blocks.size(); ++i) {
        targets[i].resize(size_t(counts[i]));
        reader.nextBuffer() = blocks[i];
        reader.submit(targets[i].data(), counts[i]);
    }
    return reader.finish();
}

} // namespace

TEST(KeyFrameBlocks, LongBlocksDecodeExactlyWhateverTheirLength)
{
    // Lengths around and well beyond what the reader inflates at once, so
    // that records straddle its buffer.
    const std::vector<int> counts = {1, 511, 512, 513, 1500, 20000};
    std::vector<std::vector<char>> blocks;
    for (int count : counts)
        blocks.push_back(deflated(records(keyframes(count))));
    std::vector<std::vector<C2DVertexKeyFrame>> targets;
    ASSERT_TRUE(decodeAll(blocks, counts, targets));
    for (size_t i = 0; i < counts.size(); ++i) {
        const std::vector<C2DVertexKeyFrame> expected = keyframes(counts[i]);
        ASSERT_EQ(targets[i].size(), expected.size());
        for (size_t f = 0; f < expected.size(); ++f)
            ASSERT_TRUE(targets[i][f] == expected[f])
                << "block " << i << " frame " << f;
    }
}

TEST(KeyFrameBlocks, ABlockThatIsNotExactlyItsRecordsFails)
{
    const std::vector<char> raw = records(keyframes(600));
    std::vector<char> shortByOneByte(raw.begin(), raw.end() - 1);
    std::vector<char> longerByOneRecord = raw;
    longerByOneRecord.insert(longerByOneRecord.end(), raw.begin(), raw.begin() + CKeyFrameRecord::Size);
    std::vector<char> cut = deflated(raw);
    cut.resize(cut.size() / 2);
    std::vector<char> badChecksum = deflated(raw);
    badChecksum.back() = char(badChecksum.back() ^ 0x55);
    const struct {
        const char* name;
        std::vector<char> block;
    } cases[] = {
        {"one byte short", deflated(shortByOneByte)},
        {"one record more", deflated(longerByOneRecord)},
        {"stream cut in half", cut},
        {"checksum damaged", badChecksum},
        {"no stream at all", std::vector<char>(40, 'x')},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        // A good block before and after: only the bad one fails the whole.
        std::vector<std::vector<C2DVertexKeyFrame>> targets;
        const std::vector<char> good = deflated(raw);
        EXPECT_FALSE(decodeAll({good, c.block, good}, {600, 600, 600}, targets)) << c.name;
        EXPECT_TRUE(decodeAll({good, good}, {600, 600}, targets)) << c.name;
    }
}

TEST(KeyFrameBlocks, MoreBlocksThanCanWaitAreSharedByTheWorkersAndTheReadingThread)
{
    // More blocks than the reader lets wait at once, so that the workers
    // start, the reading thread waits for buffers (decoding blocks itself
    // meanwhile), and the last blocks are left to finish().
    constexpr int kBlocks = 6000;
    std::vector<std::vector<char>> distinct;
    std::vector<int> distinctCounts;
    for (int count = 1; count <= 40; ++count) {
        distinct.push_back(deflated(records(keyframes(count))));
        distinctCounts.push_back(count);
    }
    std::vector<std::vector<char>> blocks;
    std::vector<int> counts;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(distinct[size_t(i) % distinct.size()]);
        counts.push_back(distinctCounts[size_t(i) % distinct.size()]);
    }
    std::vector<std::vector<C2DVertexKeyFrame>> targets;
    ASSERT_TRUE(decodeAll(blocks, counts, targets));
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::vector<C2DVertexKeyFrame> expected = keyframes(counts[i]);
        for (size_t f = 0; f < expected.size(); ++f)
            ASSERT_TRUE(targets[i][f] == expected[f]) << "block " << i << " frame " << f;
    }

    // One damaged block among them, early, late or last, fails the whole.
    for (size_t bad : {size_t(10), size_t(kBlocks / 2), size_t(kBlocks - 1)}) {
        std::vector<std::vector<char>> damaged = blocks;
        damaged[bad].resize(damaged[bad].size() / 2);
        EXPECT_FALSE(decodeAll(damaged, counts, targets)) << "damaged block " << bad;
    }
}
