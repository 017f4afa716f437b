#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <random>

#include "model/C2DVertexKeyFrameArray.h"

namespace {

C2DVertexKeyFrame keyAt(float x, bool invalid)
{
    C2DVertexKeyFrame k;
    k.x = x;
    k.y = -x;
    k.penWidth = x / 2;
    k.cp2y = x + 1;
    k.invalid = invalid;
    return k;
}

// Keyframes 0..count-1, every other one invalid (the inline form keeps its
// tag in the invalid flag's byte, so both values must survive).
QVector<C2DVertexKeyFrame> keys(int count)
{
    QVector<C2DVertexKeyFrame> out;
    for (int i = 0; i < count; ++i)
        out.append(keyAt(float(i + 1), i % 2 == 0));
    return out;
}

// A single keyframe is held inline, except in an array handed out as a
// QVector (`inlineWhenSingle` false).
void expectSame(const C2DVertexKeyFrameArray& array, const QVector<C2DVertexKeyFrame>& expected,
                bool inlineWhenSingle = true)
{
    ASSERT_EQ(array.size(), expected.size());
    EXPECT_EQ(array.isInline(), inlineWhenSingle && expected.size() == 1);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(array.at(i) == expected.at(i)) << "keyframe " << i;
    EXPECT_TRUE(array.toVector() == expected);
}

struct ArrayOperation {
    const char* name;
    std::function<void(C2DVertexKeyFrameArray&)> onArray;
    std::function<void(QVector<C2DVertexKeyFrame>&)> onVector;
    bool inlineWhenSingle = true;
};

} // namespace

// Every operation, from an empty array, an inline keyframe and a shared
// array, gives what the same operation gives on a QVector.
TEST(KeyFrameArray, OperationsMatchAVectorInBothForms)
{
    const C2DVertexKeyFrame v = keyAt(9, true);
    const C2DVertexKeyFrame w = keyAt(7, false);
    const std::vector<ArrayOperation> operations = {
        {"resize 0", [](auto& a) { a.resize(0); }, [](auto& q) { q.resize(0); }},
        {"resize 1", [](auto& a) { a.resize(1); }, [](auto& q) { q.resize(1); }},
        {"resize 2", [](auto& a) { a.resize(2); }, [](auto& q) { q.resize(2); }},
        {"resize 5", [](auto& a) { a.resize(5); }, [](auto& q) { q.resize(5); }},
        {"clear", [](auto& a) { a.clear(); }, [](auto& q) { q.clear(); }},
        {"append", [&](auto& a) { a.append(v); }, [&](auto& q) { q.append(v); }},
        {"append own first", [](auto& a) { if (!a.isEmpty()) a.append(a.at(0)); },
         [](auto& q) { if (!q.isEmpty()) q.append(q.at(0)); }},
        {"fill", [&](auto& a) { a.fill(v); }, [&](auto& q) { q.fill(v); }},
        {"fill 1", [&](auto& a) { a.fill(w, 1); }, [&](auto& q) { q.fill(w, 1); }},
        {"fill 4", [&](auto& a) { a.fill(w, 4); }, [&](auto& q) { q.fill(w, 4); }},
        {"replace first", [&](auto& a) { if (!a.isEmpty()) a.replace(0, w); },
         [&](auto& q) { if (!q.isEmpty()) q = QVector<C2DVertexKeyFrame>(1, w) + q.mid(1); }},
        {"write through index", [](auto& a) { if (!a.isEmpty()) { a[0].invalid = !a[0].invalid; a[0].x = 3; } },
         [](auto& q) { if (!q.isEmpty()) { q[0].invalid = !q[0].invalid; q[0].x = 3; } }},
        {"write through iterators", [](auto& a) { for (C2DVertexKeyFrame& k : a) k.invalid = true; },
         [](auto& q) { for (C2DVertexKeyFrame& k : q) k.invalid = true; }},
        {"assign 0", [](auto& a) { a = keys(0); }, [](auto& q) { q = keys(0); }},
        {"assign 1", [](auto& a) { a = keys(1); }, [](auto& q) { q = keys(1); }},
        {"assign 3", [](auto& a) { a = keys(3); }, [](auto& q) { q = keys(3); }},
        {"through the vector", [&](auto& a) { a.vector().append(w); }, [&](auto& q) { q.append(w); }, false},
    };
    for (int start : {0, 1, 3}) {
        for (const ArrayOperation& operation : operations) {
            SCOPED_TRACE(testing::Message() << operation.name << " from " << start << " keyframes");
            C2DVertexKeyFrameArray array;
            array = keys(start);
            QVector<C2DVertexKeyFrame> expected = keys(start);
            operation.onArray(array);
            operation.onVector(expected);
            expectSame(array, expected, operation.inlineWhenSingle);
            EXPECT_TRUE(array.mid(1) == expected.mid(1));
        }
    }
}

// A copy of an inline keyframe is a copy of its own; a copy of a longer
// array shares it until one side writes. Either way the source is unchanged.
TEST(KeyFrameArray, CopiesNeverWriteIntoTheirSource)
{
    for (int count : {1, 4}) {
        SCOPED_TRACE(count);
        C2DVertexKeyFrameArray source;
        source = keys(count);
        C2DVertexKeyFrameArray copy(source);
        EXPECT_TRUE(copy == source);
        EXPECT_EQ(copy.isSharedWith(source), count > 1);

        copy[0].x = 100;
        EXPECT_FALSE(copy.isSharedWith(source));
        EXPECT_FALSE(copy == source);
        expectSame(source, keys(count));

        C2DVertexKeyFrameArray assigned;
        assigned = source;
        const C2DVertexKeyFrameArray& same = assigned;
        assigned = same; // assigning an array to itself keeps it
        assigned.append(keyAt(5, false));
        expectSame(source, keys(count));
        EXPECT_EQ(assigned.size(), count + 1);
    }
}

namespace {

// Field by field and bit for bit (the flag included), so that a repeated
// keyframe read back must be exactly the one stored.
bool sameBits(const C2DVertexKeyFrame& a, const C2DVertexKeyFrame& b)
{
    return std::memcmp(&a, &b, offsetof(C2DVertexKeyFrame, invalid)) == 0 && a.invalid == b.invalid;
}

// Everything a reader can see of the array matches the reference, and the
// array is in exactly one form, the one its contents allow.
void expectMatches(const C2DVertexKeyFrameArray& array, const QVector<C2DVertexKeyFrame>& expected)
{
    ASSERT_EQ(array.size(), expected.size());
    EXPECT_EQ(array.count(), expected.size());
    EXPECT_EQ(array.isEmpty(), expected.isEmpty());
    EXPECT_EQ(int(array.isInline()) + int(array.isRepeated()) + int(array.hasBlock()), 1);
    if (array.isInline()) {
        EXPECT_EQ(expected.size(), 1);
    }
    if (array.isRepeated()) {
        EXPECT_GE(expected.size(), 2);
    }
    EXPECT_EQ(array.blockData() != nullptr, array.hasBlock());
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(sameBits(array.at(i), expected.at(i))) << "keyframe " << i;
        if (array.isRepeated()) {
            ASSERT_TRUE(sameBits(array.at(i), array.at(0))) << "keyframe " << i;
        }
    }
    int i = 0;
    for (const C2DVertexKeyFrame k : array)
        ASSERT_TRUE(sameBits(k, expected.at(i++)));
    EXPECT_EQ(i, expected.size());
    EXPECT_TRUE(array.toVector() == expected);
    C2DVertexKeyFrameArray rebuilt;
    rebuilt = expected;
    EXPECT_TRUE(array == rebuilt);
    EXPECT_TRUE(rebuilt == array);
}

// The reference for extendRepeatingLast: QVector appends.
void extendVector(QVector<C2DVertexKeyFrame>& q, int count, bool markInvalid)
{
    C2DVertexKeyFrame repeated = q.isEmpty() ? C2DVertexKeyFrame() : q.last();
    if (markInvalid)
        repeated.invalid = true;
    while (q.size() < count)
        q.append(repeated);
}

} // namespace

// GCC 12 reports a false overflow on QVector's copy-on-write detach here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
// Random runs of every operation on two arrays, copied into each other now
// and then, each beside a QVector that gets the same operations: after each
// step both read exactly as their QVector, whichever form they are in. The
// keyframes come from a small pool, so that runs of equal ones are common.
TEST(KeyFrameArray, RandomOperationsMatchAVector)
{
    const std::vector<C2DVertexKeyFrame> pool = {keyAt(1, false), keyAt(1, true), keyAt(2, false), keyAt(-3, true),
                                                 C2DVertexKeyFrame(), C2DVertexKeyFrame::cleared()};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        auto below = [&](int n) { return int(random() % unsigned(n)); };
        auto anyKey = [&] { return pool[size_t(below(int(pool.size())))]; };
        C2DVertexKeyFrameArray arrays[2];
        QVector<C2DVertexKeyFrame> vectors[2];
        for (int step = 0; step < 600; ++step) {
            const int s = below(2);
            C2DVertexKeyFrameArray& a = arrays[s];
            QVector<C2DVertexKeyFrame>& q = vectors[s];
            const int n = q.size();
            const int operation = below(17);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " operation " << operation
                                            << " on array " << s << " of " << n);
            switch (operation) {
            case 0:
            case 1:
            case 2: {
                // Mostly short extensions, sometimes to a few hundred frames.
                const int count = below(4) == 0 ? n + 1 + below(400) : n + below(6);
                const bool markInvalid = below(3) == 0;
                const bool stillBefore = !a.hasBlock() || n == 0;
                const bool lastAbsent = n > 0 && q.last().invalid;
                a.extendRepeatingLast(count, markInvalid);
                extendVector(q, count, markInvalid);
                // Copies of the last keyframe of an array without a block
                // never give it one.
                if (count > n && stillBefore && (!markInvalid || lastAbsent || n == 0)) {
                    EXPECT_FALSE(a.hasBlock());
                }
                break;
            }
            case 3:
                if (n > 0) {
                    const int i = below(n);
                    const C2DVertexKeyFrame k = anyKey();
                    a[i] = k;
                    q[i] = k;
                }
                break;
            case 4:
                if (n > 0) {
                    const int i = below(n);
                    const float x = float(below(5));
                    a[i].x = x;
                    q[i].x = x;
                }
                break;
            case 5:
                if (n > 0) {
                    const int i = below(n);
                    const C2DVertexKeyFrame k = anyKey();
                    a.replace(i, k);
                    q.replace(i, k);
                }
                break;
            case 6: {
                const int count = below(3) == 0 ? below(300) : below(6);
                a.resize(count);
                q.resize(count);
                break;
            }
            case 7: {
                const C2DVertexKeyFrame k = anyKey();
                const int count = below(2) == 0 ? -1 : below(6);
                a.fill(k, count);
                q.fill(k, count);
                break;
            }
            case 8:
                if (n > 0 && below(2) == 0) {
                    // A keyframe of the array itself, by reference.
                    a.append(a[n - 1]);
                    q.append(q[n - 1]);
                } else {
                    const C2DVertexKeyFrame k = anyKey();
                    a.append(k);
                    q.append(k);
                }
                break;
            case 9:
                arrays[1 - s] = a;
                vectors[1 - s] = q;
                break;
            case 10: {
                C2DVertexKeyFrameArray copy(a);
                arrays[1 - s] = copy;
                vectors[1 - s] = q;
                break;
            }
            case 11:
                EXPECT_EQ(arrays[0] == arrays[1], vectors[0] == vectors[1]);
                EXPECT_EQ(arrays[0] != arrays[1], vectors[0] != vectors[1]);
                break;
            case 12: {
                const int position = below(n + 3) - 1;
                const int length = below(n + 3) - 1;
                EXPECT_TRUE(a.mid(position, length) == q.mid(position, length));
                EXPECT_TRUE(a.mid(position) == q.mid(position));
                break;
            }
            case 13:
                for (C2DVertexKeyFrame& k : a)
                    k.penWidth += 1;
                for (C2DVertexKeyFrame& k : q)
                    k.penWidth += 1;
                break;
            case 14: {
                const C2DVertexKeyFrame k = anyKey();
                a.vector().append(k);
                q.append(k);
                break;
            }
            case 15: {
                QVector<C2DVertexKeyFrame> assigned(below(4), anyKey());
                a = assigned;
                q = assigned;
                break;
            }
            case 16:
                a.clear();
                q.clear();
                break;
            }
            expectMatches(arrays[0], vectors[0]);
            expectMatches(arrays[1], vectors[1]);
            EXPECT_EQ(arrays[0].isSharedWith(arrays[1]),
                      arrays[0].hasBlock() && arrays[1].hasBlock() && arrays[0].blockData() == arrays[1].blockData());
            if (HasFailure())
                return;
        }
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The count of a repeated keyframe takes three bytes: every count up to the
// largest they hold reads back, after a copy and a cut too.
TEST(KeyFrameArray, RepeatedCountsReadBack)
{
    const C2DVertexKeyFrame k = keyAt(4, true);
    for (int count : {2, 3, 255, 256, 257, 65535, 65536, 1000000, C2DVertexKeyFrameArray::MaxRepeatCount}) {
        SCOPED_TRACE(count);
        C2DVertexKeyFrameArray array;
        array = QVector<C2DVertexKeyFrame>(1, k);
        array.extendRepeatingLast(count, false);
        EXPECT_EQ(array.size(), count);
        EXPECT_TRUE(array.isRepeated());
        EXPECT_TRUE(sameBits(array.at(count - 1), k));
        C2DVertexKeyFrameArray copy(array);
        EXPECT_EQ(copy.size(), count);
        EXPECT_TRUE(copy == array);
        copy.resize(count - 1);
        EXPECT_EQ(copy.size(), count - 1);
        EXPECT_EQ(copy.isRepeated(), count > 2);
        EXPECT_TRUE(sameBits(copy.at(count - 2), k));
    }
}
