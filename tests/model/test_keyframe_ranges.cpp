/*
 * Checks what the keyframe operations of C2DMesh do to stored frames: growth, absence, copying,
 * stretching and interpolation. The typical path is that track() builds a one-vertex object from a
 * list of x values, one operation rewrites its keyframes, and xs() reads them back, with -1 for an
 * absent frame. Comparing whole lists also pins the number of frames. Where an object serves as a
 * selection it borrows another object's vertices, and it is emptied before it goes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"

namespace {

// One object of one vertex whose keyframe i holds x = values[i]
// (NaN-free, y = 0); a negative value marks the frame absent.
std::unique_ptr<C2DMesh> track(std::initializer_list<float> values)
{
    // The keyframe that addPoint creates is replaced by the assignment further down, so the frame
    // count equals the length of the list. The live vertex stays at x = 0, since nothing is loaded
    // here.
    auto object = std::make_unique<C2DMesh>();
    C2DVertex* v = object->addPoint(0, 0, nullptr, -1);
    QVector<C2DVertexKeyFrame> frames(int(values.size()));
    C2DVertexKeyFrame* k = frames.data();
    for (float x : values) {
        if (x < 0)
            k->invalid = true;
        else
            k->x = x;
        ++k;
    }
    v->keyframes = frames;
    return object;
}

std::vector<float> xs(const C2DMesh& object)
{
    std::vector<float> out;
    for (const C2DVertexKeyFrame& k : object.vertices[0]->keyframes)
        out.push_back(k.invalid ? -1.0f : k.x);
    return out;
}

CKeyFrame marker(qint64 frame, int type = CMathCommon::Linear)
{
    CKeyFrame m;
    m.frame = frame;
    m.interpolationType = type;
    return m;
}

// Sizes are compared first, so a track that grew or shrank fails instead of being read past its
// end.
MATCHER_P(FramesNear, expected, "")
{
    if (arg.size() != expected.size())
        return false;
    for (size_t i = 0; i < arg.size(); ++i)
        if (std::fabs(arg[i] - expected[i]) > 1e-4f)
            return false;
    return true;
}

} // namespace

// A vertex fresh from addPoint has one keyframe, and saving it at frame 5 is taken as drawing it
// there: the array grows to 6 frames, 0 to 4 absent, and frame 5 takes the live position.
TEST(ObjectKeyFrames, SavingANewObjectMakesItAbsentBefore)
{
    C2DMesh object;
    object.addPoint(3, 4, nullptr, -1);
    object.addPoint(5, 6, nullptr, -1);
    object.saveKeyFrame(5);
    for (C2DVertex* v : object.vertices) {
        ASSERT_EQ(v->keyframes.size(), 6);
        for (int f = 0; f < 5; ++f)
            EXPECT_TRUE(v->keyframes[f].invalid);
        EXPECT_FALSE(v->keyframes[5].invalid);
    }
    EXPECT_FLOAT_EQ(object.vertices[1]->keyframes[5].y, 6);
    EXPECT_TRUE(object.isInvalidAtFrame(2));
    EXPECT_FALSE(object.isInvalidAtFrame(5));
    EXPECT_TRUE(object.isInvalidAtFrame(6));

    C2DMesh fresh;
    fresh.addPoint(1, 1, nullptr, -1);
    fresh.saveKeyFrame(0);
    EXPECT_FALSE(fresh.isInvalidAtFrame(0));
}

// Three keyframes show that the vertex existed earlier, so saving at 5 fills frames 3 and 4 with
// repeats of the last value, 2, instead of marking them absent. The hole at frame 1 stays.
TEST(ObjectKeyFrames, SavingAnOlderVertexKeepsEarlierValidity)
{
    auto object = track({1, -1, 2});
    object->vertices[0]->x = 9;
    object->saveKeyFrame(5);
    EXPECT_EQ(xs(*object), (std::vector<float>{1, -1, 2, 2, 2, 9}));

    object->loadKeyFrame(1, false);
    EXPECT_TRUE(object->isInvalid);
    object->loadKeyFrame(8, true);
    EXPECT_TRUE(object->isInvalid);
    EXPECT_EQ(object->getFrameCount(), 9);
    object->setFrameCount(3);
    EXPECT_EQ(object->getFrameCount(), 3);
}

// Loading a frame answers whether the object now looks different: a still
// object visited at later frames does not, so the canvas keeps what it drew.
TEST(ObjectKeyFrames, LoadingTellsWhetherTheObjectChanged)
{
    // The visits form one sequence in which each answer depends on the state the previous visit
    // left, so rows cannot be reordered or dropped on their own.
    const auto object = track({2, 2, 5, -1});
    struct Visit {
        long long frame;
        bool changed;
    };
    const Visit visits[] = {
        {0, true},  // from the live state (x = 0) to the first keyframe
        {1, false}, // the same position
        {2, true},  // moved
        {3, true},  // absent
        {9, false}, // beyond the last keyframe, which stays
        {2, true},  // present again
        {2, false}, // the same frame twice
    };
    for (const Visit& visit : visits)
        EXPECT_EQ(object->loadKeyFrame(visit.frame, false), visit.changed) << "frame " << visit.frame;

    // A control point alone counts.
    const auto curved = track({1, 1});
    // Both frames have the same x and y, so comparing positions alone would answer false.
    curved->vertices[0]->keyframes[1].cp1x = 4;
    curved->loadKeyFrame(0, false);
    EXPECT_TRUE(curved->loadKeyFrame(1, false));
}

// A still object visited at frames 1..40, each visit storing the frame left
// and loading the next as the window does, answers as the same object whose
// keyframes are kept in blocks (the twin): the frame count, the absent
// frames, and the rule that a vertex saved with a single keyframe at a later
// frame was drawn there (absent before), for a vertex added at frame 40.
TEST(ObjectKeyFrames, VisitingLaterFramesOfAStillObjectAnswersAsBefore)
{
    for (bool markInvalid : {false, true}) {
        SCOPED_TRACE(markInvalid ? "visits mark absent" : "visits repeat");
        C2DMesh still;
        C2DMesh twin;
        // Puts the twin's keyframes in block form. It follows each step that touches keyframes and
        // comes before the comparison; otherwise both objects might be stored alike and their
        // agreement would prove nothing.
        auto keepBlocks = [&] {
            for (C2DVertex* v : twin.vertices)
                v->keyframes.vector();
        };
        auto expectSameAnswers = [&](long long upTo) {
            ASSERT_EQ(still.getFrameCount(), twin.getFrameCount());
            ASSERT_EQ(still.isInvalid, twin.isInvalid);
            for (long long g = -1; g <= upTo + 1; ++g)
                ASSERT_EQ(still.isInvalidAtFrame(g), twin.isInvalidAtFrame(g)) << "frame " << g;
            for (size_t i = 0; i < still.vertices.size(); ++i)
                ASSERT_TRUE(still.vertices[i]->keyframes == twin.vertices[i]->keyframes) << "vertex " << i;
        };
        for (C2DMesh* object : {&still, &twin}) {
            object->addPoint(3, 4, nullptr, -1);
            object->addPoint(5, 6, nullptr, -1);
            object->saveKeyFrame(0);
        }
        keepBlocks();
        for (long long f = 1; f <= 40; ++f) {
            for (C2DMesh* object : {&still, &twin}) {
                // The frame being left is stored before the next is loaded, because loading
                // replaces the live state, absent flag included, that the save writes.
                object->saveKeyFrame(f - 1);
                object->loadKeyFrame(f, markInvalid);
            }
            keepBlocks();
            ASSERT_EQ(still.getFrameCount(), f + 1);
            expectSameAnswers(f);
        }
        // Repeats of a still vertex stay in the compact form over all 41 frames. With absent
        // marks, frame 0 differs from the later ones, so one repeated keyframe no longer describes
        // the array.
        for (C2DVertex* v : still.vertices)
            EXPECT_EQ(v->keyframes.isRepeated(), !markInvalid);
        EXPECT_FALSE(still.isInvalidAtFrame(0));
        EXPECT_EQ(still.isInvalidAtFrame(40), markInvalid);
        EXPECT_TRUE(still.isInvalidAtFrame(41));

        // Saved at 40 again: the vertices' 41 keyframes are not a new drawing.
        for (C2DMesh* object : {&still, &twin})
            object->saveKeyFrame(40);
        keepBlocks();
        expectSameAnswers(40);
        EXPECT_FALSE(still.isInvalidAtFrame(0));

        // A vertex added at frame 40 holds one keyframe: saved there, it is
        // absent before, and so is its object.
        for (C2DMesh* object : {&still, &twin}) {
            object->addPoint(7, 8, nullptr, -1);
            object->saveKeyFrame(40);
        }
        keepBlocks();
        expectSameAnswers(40);
        // One absent vertex is enough to make the object absent at frame 0, although the two older
        // vertices are present there.
        EXPECT_TRUE(still.isInvalidAtFrame(0));
        EXPECT_TRUE(still.isInvalidAtFrame(39));
        EXPECT_EQ(still.isInvalidAtFrame(40), markInvalid);
        EXPECT_TRUE(still.vertices[2]->keyframes.at(39).invalid);
        // Stored as its object is at 40 (absent when the visits marked it).
        EXPECT_EQ(still.vertices[2]->keyframes.at(40).invalid, markInvalid);
        EXPECT_FALSE(still.vertices[0]->keyframes.at(0).invalid);
    }
}

struct RangeCopyCase
{
    long long a;
    long long b;
    long long to;
    bool clearSource;
    bool reverse;
    std::vector<float> expected;
};

class KeyFrameRangeCopy : public ::testing::TestWithParam<RangeCopyCase> {};

TEST_P(KeyFrameRangeCopy, CopiesThroughATemporaryBuffer)
{
    const RangeCopyCase c = GetParam();
    auto object = track({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    object->copyKeyFrameRangeTo(c.a, c.b, c.to, c.clearSource, c.reverse);
    EXPECT_EQ(xs(*object), c.expected);
}

// The track starts with each x equal to its frame number, so a value in the expected list names
// its source frame. Ends may be swapped, and a negative start changes nothing. Where a cleared
// source overlaps the target, clearing comes first: 10 stays absent while 11 and 12 hold copied
// values.
INSTANTIATE_TEST_SUITE_P(
    Ranges, KeyFrameRangeCopy,
    ::testing::Values(
        RangeCopyCase{10, 12, 11, false, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 12}},
        RangeCopyCase{12, 10, 11, false, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 12}},
        RangeCopyCase{10, 12, 11, false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 10}},
        RangeCopyCase{10, 12, 11, true, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 10, 11, 12}},
        RangeCopyCase{1, 2, 5, true, false, {0, -1, -1, 3, 4, 1, 2, 7, 8, 9, 10, 11, 12}},
        RangeCopyCase{-1, 2, 5, false, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}));

TEST(ObjectKeyFrames, StretchBlendsBetweenSourceFrames)
{
    // Factor 2 turns the 2 steps from 10 to 12 into 4, so 5 frames are written and the track ends
    // at 24. Target 20 + i takes source position 10.5 + i / 2, which gives 15, 20, 25 and 30, and
    // then the last source value is held. Frames 13 to 19 are filled by repeating 30.
    auto object = track({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30});
    object->stretchKeyFrameRangeTo(10, 12, 20, 2);
    const std::vector<float> x = xs(*object);
    ASSERT_EQ(x.size(), 25u);
    EXPECT_EQ(std::vector<float>(x.begin() + 10, x.begin() + 13), (std::vector<float>{10, 20, 30}));
    EXPECT_FLOAT_EQ(x[19], 30);
    EXPECT_FLOAT_EQ(x[20], 15);
    EXPECT_FLOAT_EQ(x[21], 20);
    EXPECT_FLOAT_EQ(x[22], 25);
    EXPECT_FLOAT_EQ(x[23], 30);
    EXPECT_FLOAT_EQ(x[24], 30);

    // A range of one frame has no steps to blend. The track grows to 21 frames by repeating its
    // last keyframe, so frame 20 holds 8 and not the 7 of the source.
    auto single = track({0, 1, 2, 3, 4, 5, 6, 7, 8});
    single->stretchKeyFrameRangeTo(7, 7, 20, 2);
    EXPECT_EQ(xs(*single), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
    auto none = track({0, 1, 2});
    // A factor of 0 is refused, and so is one whose 2 * 2^30 steps exceed a 32-bit int; neither
    // call grows the track.
    none->stretchKeyFrameRangeTo(0, 2, 1, 0);
    none->stretchKeyFrameRangeTo(0, 2, 1, 1 << 30);
    EXPECT_EQ(xs(*none), (std::vector<float>{0, 1, 2}));
}

TEST(ObjectKeyFrames, KeyedInterpolationUsesTheMarkersEasing)
{
    auto object = track({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100});
    const QVector<CKeyFrame> markers{marker(0, CMathCommon::EaseIn), marker(10)};
    // The easing comes from the opening marker: halfway, EaseIn gives 0.5 * 0.5 = 0.25, hence 25
    // at frame 5, where the linear type passed last would give 50. The count is the 9 frames
    // strictly between the markers.
    const auto result = object->interpolateKeyFrameRangeWithMarkers(0, 10, 0, markers, {}, CMathCommon::Linear);
    EXPECT_TRUE(result.usedMarkers);
    EXPECT_EQ(result.count, 9);
    const std::vector<float> x = xs(*object);
    EXPECT_FLOAT_EQ(x[5], 25);
    EXPECT_FLOAT_EQ(x[0], 0);
    EXPECT_FLOAT_EQ(x[10], 100);

    // The ramp is measured over the markers, 0 to 10, while writing stops at the end of the
    // requested range: frame 4 gets 40 and frames 5 to 9 keep 0.
    auto partial = track({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100});
    partial->interpolateKeyFrameRangeWithMarkers(0, 4, 0, {marker(0), marker(10)}, {}, CMathCommon::Linear);
    EXPECT_THAT(xs(*partial), FramesNear(std::vector<float>{0, 10, 20, 30, 40, 0, 0, 0, 0, 0, 100}));
}

TEST(ObjectKeyFrames, KeyedInterpolationNeverReadsPastAnArray)
{
    // The closing marker lies beyond the array: the array grows to it first,
    // repeating its last keyframe, so the span holds that value.
    auto object = track({0, 4, 4});
    const auto result =
        object->interpolateKeyFrameRangeWithMarkers(0, 2, 0, {marker(0), marker(40)}, {}, CMathCommon::Linear);
    // Frames 1 and 2 are written. The rise to 4 is spread over 40 frames, so frame 1 gets 4 / 40 =
    // 0.1.
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(object->getFrameCount(), 41);
    EXPECT_FLOAT_EQ(xs(*object)[1], 0.1f);

    // An absent closing frame offers no value to ramp to, so the span is left as it was.
    auto absentEnd = track({0, 5, 5, 5, 5, 5, 5, 5, 5, 5, -1});
    absentEnd->interpolateKeyFrameRangeWithMarkers(0, 10, 0, {marker(0), marker(10)}, {}, CMathCommon::Linear);
    EXPECT_EQ(xs(*absentEnd), (std::vector<float>{0, 5, 5, 5, 5, 5, 5, 5, 5, 5, -1}));
}

TEST(ObjectKeyFrames, FreeInterpolationRampsHeldValues)
{
    // Without markers a span runs from a keyframe to the next different one: 6 held over frames 0
    // to 2 becomes 6, 7, 8 on the way to 9. The count is 1 although two frames change, so it does
    // not count frames as the keyed path does.
    auto object = track({6, 6, 6, 9, 6, 6, 6, 9, 1});
    const auto result = object->interpolateKeyFrameRangeWithMarkers(0, 3, 0, {}, {}, CMathCommon::Linear);
    EXPECT_FALSE(result.usedMarkers);
    EXPECT_EQ(result.count, 1);
    EXPECT_THAT(xs(*object), FramesNear(std::vector<float>{6, 7, 8, 9, 6, 6, 6, 9, 1}));
    object->interpolateKeyFrameRangeWithMarkers(7, 4, 0, {}, {}, CMathCommon::Linear);
    EXPECT_THAT(xs(*object), FramesNear(std::vector<float>{6, 7, 8, 9, 6, 7, 8, 9, 1}));

    auto absent = track({6, 6, -1, 6});
    absent->interpolateKeyFrameRangeWithMarkers(0, 3, 0, {}, {}, CMathCommon::Linear);
    EXPECT_EQ(xs(*absent), (std::vector<float>{6, 6, -1, 6}));

    // A run of absent frames to the end: each span start is reset to the
    // defaults, the last frame (never a span start) is left alone.
    auto tail = track({6, 6, -1, -1, -1});
    for (int f = 2; f < 5; ++f)
        tail->vertices[0]->keyframes[f].penWidth = 3;
    tail->interpolateKeyFrameRangeWithMarkers(0, 4, 0, {}, {}, CMathCommon::Linear);
    const QVector<C2DVertexKeyFrame>& k = tail->vertices[0]->keyframes;
    EXPECT_FLOAT_EQ(k[1].x, 6);
    EXPECT_EQ(k[2], C2DVertexKeyFrame::cleared());
    EXPECT_EQ(k[3], C2DVertexKeyFrame::cleared());
    EXPECT_FLOAT_EQ(k[4].penWidth, 3);

    // With 1 as the third argument the held values stay, yet the count is still 1: it does not
    // prove that a keyframe changed.
    auto moded = track({6, 6, 6, 9});
    EXPECT_EQ(moded->interpolateKeyFrameRangeWithMarkers(0, 3, 1, {}, {}, CMathCommon::Linear).count, 1);
    EXPECT_EQ(xs(*moded), (std::vector<float>{6, 6, 6, 9}));
}

TEST(ObjectKeyFrames, FreeInterpolationWithOneMarkerEndsSpansThere)
{
    // Two spans meet at frame 4: 0 to 8 over 4 frames in steps of 2, then 8 to 4 over 3 frames in
    // steps of 4/3, giving 20/3 and 16/3.
    auto object = track({0, 0, 0, 0, 8, 8, 8, 4});
    object->interpolateKeyFrameRangeWithMarkers(0, 7, 0, {marker(4)}, {}, CMathCommon::Linear);
    EXPECT_THAT(xs(*object), FramesNear(std::vector<float>{0, 2, 4, 6, 8, 20.0f / 3, 16.0f / 3, 4}));
}

TEST(ObjectKeyFrames, ExcludedVerticesKeepTheirKeyframes)
{
    // Both paths, free and keyed, must honour the list; otherwise frames 1 and 2 would become 3
    // and 6.
    auto object = track({0, 0, 0, 9});
    std::vector<C2DVertex*> excluded{object->vertices[0]};
    object->interpolateKeyFrameRangeWithMarkers(0, 3, 0, {}, excluded, CMathCommon::Linear);
    object->interpolateKeyFrameRangeWithMarkers(0, 3, 0, {marker(0), marker(3)}, excluded, CMathCommon::Linear);
    EXPECT_EQ(xs(*object), (std::vector<float>{0, 0, 0, 9}));
}

TEST(ObjectKeyFrames, InvalidatingFramesAndTheAbsentFlags)
{
    auto owner = track({1, 2, 3, 4});
    C2DMesh selection;
    selection.addPoint(owner->vertices[0]);

    // The second argument is the frame on show. The stored frame is marked absent either way, but
    // the isInvalid flags of owner and selection rise only when the two frames match, as in the
    // next call.
    selection.invalidateFrame(3, -1, nullptr);
    EXPECT_TRUE(owner->vertices[0]->keyframes[3].invalid);
    EXPECT_FALSE(owner->isInvalid);
    EXPECT_FALSE(selection.isInvalid);

    selection.invalidateFrame(2, 2, nullptr);
    EXPECT_TRUE(owner->isInvalid);
    EXPECT_TRUE(selection.isInvalid);
    EXPECT_EQ(xs(*owner), (std::vector<float>{1, 2, -1, -1}));

    // A range that runs backwards or starts below 0 is ignored, whereas copyKeyFrameRangeTo swaps
    // its ends. A valid range past the end grows the track, here to 6 frames.
    auto ranged = track({1, 2, 3, 4});
    ranged->invalidateFrameRange(5, 3, -1, nullptr);
    ranged->invalidateFrameRange(-1, 3, -1, nullptr);
    EXPECT_EQ(xs(*ranged), (std::vector<float>{1, 2, 3, 4}));
    ranged->invalidateFrameRange(1, 5, -1, nullptr);
    EXPECT_EQ(xs(*ranged), (std::vector<float>{1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(ranged->isInvalid);
    ranged->invalidateFrameRange(0, 0, 0, nullptr);
    EXPECT_TRUE(ranged->isInvalid);
    selection.removeAll();
}

TEST(ObjectKeyFrames, CopyKeyFrameStopsAtAShortVertex)
{
    C2DMesh object;
    C2DVertex* first = object.addPoint(1, 0, nullptr, -1);
    C2DVertex* second = object.addPoint(2, 0, nullptr, -1);
    // Making frames 5 and 3 exist gives the vertices 6 and 4 keyframes. Target 5 lies beyond the
    // second vertex, which is skipped and not grown.
    first->createNecessaryKeyFramesFor(5, false);
    second->createNecessaryKeyFramesFor(3, false);
    first->keyframes[2].x = 50;
    second->keyframes[2].x = 60;
    object.copyKeyFrame(2, 5);
    EXPECT_FLOAT_EQ(first->keyframes[5].x, 50);
    EXPECT_EQ(second->keyframes.size(), 4);
    object.copyKeyFrame(-1, 2);
    EXPECT_FLOAT_EQ(first->keyframes[2].x, 50);
}

TEST(ObjectKeyFrames, CopyKeyFrameThroughASelectionKeepsObjectsWhole)
{
    auto owner = std::make_unique<C2DMesh>();
    C2DVertex* a = owner->addPoint(1, 0, nullptr, -1);
    C2DVertex* b = owner->addPoint(2, 0, nullptr, -1);
    owner->saveKeyFrame(2); // frames 0 and 1 absent
    C2DMesh selection;
    selection.addPoint(a);
    // Presence concerns the whole object. If the copy made a alone present at frame 0, b would
    // stay absent beside it, so b, which is outside the selection, gets its own x = 2 there as
    // well.
    selection.copyKeyFrame(2, 0);
    EXPECT_FALSE(a->keyframes[0].invalid);
    EXPECT_FALSE(b->keyframes[0].invalid);
    EXPECT_FLOAT_EQ(b->keyframes[0].x, 2);
    selection.removeAll();
}
