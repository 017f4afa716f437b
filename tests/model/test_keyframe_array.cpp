#include <gtest/gtest.h>

#include <functional>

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
