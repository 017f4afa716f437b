// Frame insertion and removal on a vertex's keyframes and on the markers,
// without a window.
#include <gtest/gtest.h>

#include "model/C2DVertex.h"
#include "model/CKeyFrameMarkers.h"

namespace {

// A vertex whose keyframe f has x == f, for frames 0..count-1.
void numberFrames(C2DVertex& v, int count)
{
    v.keyframes.resize(count);
    for (int f = 0; f < count; ++f)
        v.keyframes[f].x = float(f);
}

std::vector<int> framesOf(const C2DVertex& v)
{
    std::vector<int> xs;
    for (const C2DVertexKeyFrame& key : v.keyframes)
        xs.push_back(int(key.x));
    return xs;
}

std::vector<qint64> framesOf(const QVector<CKeyFrame>& markers)
{
    std::vector<qint64> frames;
    for (const CKeyFrame& marker : markers)
        frames.push_back(marker.frame);
    return frames;
}

QVector<CKeyFrame> markersAt(std::initializer_list<qint64> frames)
{
    QVector<CKeyFrame> markers;
    for (qint64 f : frames)
        markers.append(CKeyFrame{f, CMathCommon::Linear});
    return markers;
}

struct FrameEditCase
{
    const char* name;
    bool insert;
    int size;
    long long first;
    long long last;
    std::vector<int> expected;
};

class VertexFrameEdit : public ::testing::TestWithParam<FrameEditCase> {};

} // namespace

TEST_P(VertexFrameEdit, MovesTheKeyframesAroundTheSpan)
{
    const FrameEditCase& c = GetParam();
    C2DVertex v;
    numberFrames(v, c.size);
    if (c.insert)
        EXPECT_TRUE(v.insertFrames(c.first, c.last));
    else
        v.removeFrames(c.first, c.last);
    EXPECT_EQ(framesOf(v), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, VertexFrameEdit,
    ::testing::Values(
        // One frame repeats the current one and pushes the rest back.
        FrameEditCase{"InsertOne", true, 5, 2, 2, {0, 1, 2, 2, 3, 4}},
        // A span repeats its first frame.
        FrameEditCase{"InsertSpan", true, 5, 1, 3, {0, 1, 1, 1, 1, 2, 3, 4}},
        // Past the end the array grows over the whole span, repeating its last frame.
        FrameEditCase{"InsertPastTheEnd", true, 3, 5, 6, {0, 1, 2, 2, 2, 2, 2}},
        FrameEditCase{"RemoveSpan", false, 8, 2, 4, {0, 1, 5, 6, 7, 5, 6, 7}},
        FrameEditCase{"RemoveTheTail", false, 8, 6, 9, {0, 1, 2, 3, 4, 5, 6, 7}}),
    [](const ::testing::TestParamInfo<FrameEditCase>& info) { return std::string(info.param.name); });

TEST(VertexFrameEdit, AnInsertionBeyondTheLastAllowedFrameChangesNothing)
{
    C2DVertex v;
    numberFrames(v, 4);
    EXPECT_FALSE(v.insertFrames(C2DVertex::MaxFrameCount - 1, C2DVertex::MaxFrameCount + 1));
    EXPECT_EQ(framesOf(v), (std::vector<int>{0, 1, 2, 3}));
}

TEST(KeyFrameMarkers, FollowInsertedAndRemovedFrames)
{
    QVector<CKeyFrame> markers = markersAt({0, 5, 10});
    CKeyFrameMarkers::insertFrames(markers, 5, 6);
    EXPECT_EQ(framesOf(markers), (std::vector<qint64>{0, 7, 12}));

    // Markers inside the removed span go; later ones come forward.
    CKeyFrameMarkers::removeFrames(markers, 6, 8);
    EXPECT_EQ(framesOf(markers), (std::vector<qint64>{0, 9}));
    CKeyFrameMarkers::removeFrames(markers, 0, 0);
    EXPECT_EQ(framesOf(markers), (std::vector<qint64>{8}));
}
