#include <gtest/gtest.h>

#include <cmath>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/C2DVertexKeyFrame.h"
#include "model/CPen.h"

namespace {

C2DVertexKeyFrame keyAt(float x, float angle = 0, bool invalid = false)
{
    C2DVertexKeyFrame k;
    k.x = x;
    k.y = 2 * x;
    k.penWidth = x;
    k.penAngle = angle;
    k.alpha = 0.5f;
    k.cp1x = k.cp1y = k.cp2x = k.cp2y = x;
    k.invalid = invalid;
    return k;
}

} // namespace

struct AngleBlend
{
    float from;
    float to;
    float expected;
};

class KeyFrameAngleBlend : public ::testing::TestWithParam<AngleBlend> {};

TEST_P(KeyFrameAngleBlend, BlendsOnTheUnitCircle)
{
    C2DVertexKeyFrame target;
    target.linearInterpolateTo(keyAt(0, GetParam().from), keyAt(10, GetParam().to), 1, 2, CMathCommon::Linear);
    EXPECT_NEAR(target.penAngle, GetParam().expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(AcrossZero, KeyFrameAngleBlend,
                         ::testing::Values(AngleBlend{350, 10, 0}, AngleBlend{10, 350, 0}, AngleBlend{-400, 40, 0},
                                           AngleBlend{320, 40, 0}, AngleBlend{720 + 90, 90, 90},
                                           AngleBlend{0, 90, 45}));

struct EaseCase
{
    CMathCommon::ENonLinearInterpolationTypes type;
    float position;
    float g;
};

class KeyFrameEasing : public ::testing::TestWithParam<EaseCase> {};

TEST_P(KeyFrameEasing, ScalesEveryBlendedField)
{
    C2DVertexKeyFrame target;
    target.linearInterpolateTo(keyAt(0), keyAt(100), GetParam().position, 4, GetParam().type);
    const float g = GetParam().g;
    EXPECT_NEAR(target.x, 100 * g, 1e-4);
    EXPECT_NEAR(target.y, 200 * g, 1e-4);
    EXPECT_NEAR(target.penWidth, 100 * g, 1e-4);
    EXPECT_NEAR(target.cp2y, 100 * g, 1e-4);
    EXPECT_FLOAT_EQ(target.alpha, 0.5f);
    EXPECT_FALSE(target.invalid);
}

INSTANTIATE_TEST_SUITE_P(Types, KeyFrameEasing,
                         ::testing::Values(EaseCase{CMathCommon::Linear, 2, 0.5f},
                                           EaseCase{CMathCommon::EaseIn, 2, 0.25f},
                                           EaseCase{CMathCommon::EaseOut, 2, 0.75f},
                                           EaseCase{CMathCommon::EaseInOut, 2, 0.5f},
                                           EaseCase{CMathCommon::EaseInOut, 1, 0.15625f},
                                           EaseCase{CMathCommon::ENonLinearInterpolationTypes(9), 1, 0.25f}));

TEST(KeyFrameBlend, EndsAndInvalidKeyframes)
{
    // Position equal to length copies the end and makes the target valid.
    C2DVertexKeyFrame target = keyAt(7, 0, true);
    target.invalid = false;
    target.linearInterpolateTo(keyAt(0), keyAt(10, 30), 3, 3, CMathCommon::EaseIn);
    EXPECT_EQ(target, keyAt(10, 30));

    // Position 0 leaves the target alone.
    C2DVertexKeyFrame untouched = keyAt(5);
    untouched.linearInterpolateTo(keyAt(0), keyAt(10), 0, 3, CMathCommon::Linear);
    EXPECT_EQ(untouched, keyAt(5));

    // An invalid end leaves a valid target unchanged.
    C2DVertexKeyFrame valid = keyAt(5);
    valid.linearInterpolateTo(keyAt(0), keyAt(10, 0, true), 1, 2, CMathCommon::Linear);
    EXPECT_EQ(valid, keyAt(5));

    // An invalid target is reset to the defaults and stays invalid.
    C2DVertexKeyFrame invalidTarget = keyAt(5, 12, true);
    invalidTarget.linearInterpolateTo(keyAt(0, 0, true), keyAt(10), 1, 2, CMathCommon::Linear);
    EXPECT_EQ(invalidTarget, C2DVertexKeyFrame::cleared());
}

TEST(VertexKeyFrames, NewVertexHasOneValidKeyframe)
{
    C2DMesh object;
    C2DVertex* v = object.addPoint(3, 4, nullptr, -1);
    ASSERT_EQ(v->keyframes.size(), 1);
    EXPECT_FLOAT_EQ(v->keyframes[0].alpha, 1);
    EXPECT_FLOAT_EQ(v->keyframes[0].x, 3);
    EXPECT_TRUE(v->isInvalidAtFrame(-1));
    EXPECT_FALSE(v->isInvalidAtFrame(0));
    EXPECT_TRUE(v->isInvalidAtFrame(1));
}

TEST(VertexKeyFrames, GrowthRepeatsTheLastKeyframe)
{
    for (bool markInvalid : {true, false}) {
        C2DVertex v(1, 1);
        v.keyframes.append(keyAt(9));
        ASSERT_TRUE(v.createNecessaryKeyFramesFor(4, markInvalid));
        ASSERT_EQ(v.keyframes.size(), 5);
        for (int i = 2; i < 5; ++i) {
            EXPECT_FLOAT_EQ(v.keyframes[i].x, 9);
            EXPECT_EQ(v.keyframes[i].invalid, markInvalid);
        }
        EXPECT_FALSE(v.keyframes[1].invalid);
    }
}

TEST(VertexKeyFrames, FramesBeyondTheLimitAreRefused)
{
    C2DVertex v(1, 1);
    EXPECT_FALSE(v.createNecessaryKeyFramesFor(C2DVertex::MaxFrameCount, false));
    EXPECT_FALSE(v.createNecessaryKeyFramesFor((1LL << 32) + 3, false));
    EXPECT_FALSE(v.createNecessaryKeyFramesFor(-1, false));
    EXPECT_EQ(v.keyframes.size(), 1);
    v.copyKeyFrameFromTo(0, (1LL << 32) + 3);
    EXPECT_EQ(v.keyframes.size(), 1);
}

TEST(VertexKeyFrames, DestroyCutsTheArrayAfterTheFrame)
{
    C2DVertex v(1, 1);
    v.createNecessaryKeyFramesFor(5, false);
    v.destroyUnecessaryFramesFor(3);
    EXPECT_EQ(v.keyframes.size(), 4);
    v.destroyUnecessaryFramesFor(3);
    EXPECT_EQ(v.keyframes.size(), 4);
    v.destroyUnecessaryFramesFor(-1);
    EXPECT_EQ(v.keyframes.size(), 4);
}

TEST(VertexKeyFrames, SaveAndLoadRepairAngleAndAlpha)
{
    C2DMesh object; // no renderer: the pen colour carries the alpha
    CPen pen;
    C2DVertex* v = object.addPoint(1, 2, &pen, -1);
    v->pen->angle = std::nanf("");
    v->pen->color.setAlphaF(0.25);
    object.isInvalid = true;
    v->saveToKeyFrame(0);
    EXPECT_FLOAT_EQ(v->pen->angle, 0);
    EXPECT_FLOAT_EQ(v->keyframes[0].penAngle, 0);
    EXPECT_NEAR(v->keyframes[0].alpha, 0.25, 0.01);
    EXPECT_TRUE(v->keyframes[0].invalid);

    v->keyframes[0].penAngle = std::nanf("");
    v->keyframes[0].alpha = 3;
    v->keyframes[0].invalid = false;
    v->loadFromKeyFrame(0);
    EXPECT_FLOAT_EQ(v->keyframes[0].penAngle, 0);
    EXPECT_FLOAT_EQ(v->keyframes[0].alpha, 1);
    EXPECT_FLOAT_EQ(float(v->pen->color.alphaF()), 1);
    EXPECT_FALSE(object.isInvalid);

    // Frames outside the array are ignored.
    v->x = 50;
    v->saveToKeyFrame(1);
    v->loadFromKeyFrame(-1);
    EXPECT_FLOAT_EQ(v->x, 50);
}

// A copy shares its source's block until one side writes. A still source
// extended to frame 99 has no block: one keyframe stands for all, in the
// copy too, until the copy stores a change.
TEST(VertexKeyFrames, CopiesShareArraysUntilWritten)
{
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "still");
        C2DVertex source(1, 1);
        source.createNecessaryKeyFramesFor(99, false);
        if (animated)
            source.keyframes[10].x = 5;
        ASSERT_EQ(source.keyframes.hasBlock(), animated);
        C2DVertex copy(0, 0);
        copy.pen = new CPen();
        copy.copyAllKeyFramesFrom(&source, false);
        auto holdsNoCopy = [&] {
            return copy.keyframes == source.keyframes
                && (animated ? copy.keyframes.isSharedWith(source.keyframes) : copy.keyframes.isRepeated());
        };
        EXPECT_TRUE(holdsNoCopy());

        copy.loadFromKeyFrame(50); // a plain load does not copy the array
        EXPECT_TRUE(holdsNoCopy());
        copy.saveToKeyFrame(50); // nor does storing the same state again
        EXPECT_TRUE(holdsNoCopy());

        copy.x = 77;
        copy.saveToKeyFrame(50);
        EXPECT_FALSE(copy.keyframes.isSharedWith(source.keyframes));
        EXPECT_TRUE(copy.keyframes.hasBlock());
        EXPECT_FLOAT_EQ(copy.keyframes.at(50).x, 77);
        EXPECT_FLOAT_EQ(copy.keyframes.at(49).x, 1);
        EXPECT_FLOAT_EQ(source.keyframes.at(50).x, 1);
        EXPECT_EQ(source.keyframes.hasBlock(), animated);
    }
}

struct StillVisit
{
    bool withPen;
    bool absent;      // the object is absent at frame 0
    bool markInvalid; // the visit marks the new frames absent
};

class StillVertexVisitedLater : public ::testing::TestWithParam<StillVisit> {};

// A still vertex visited at frame 40 holds 41 equal keyframes; storing and
// loading that frame unchanged keeps one keyframe standing for all, inside
// the vertex. Only new frames marked absent after a present one, or a
// change stored, give the array a block.
TEST_P(StillVertexVisitedLater, KeepsNoBlockUntilChanged)
{
    const StillVisit c = GetParam();
    C2DMesh object; // no renderer: the pen colour carries the alpha
    CPen pen;
    pen.width = 3;
    C2DVertex* v = object.addPoint(3, 4, c.withPen ? &pen : nullptr, -1);
    object.isInvalid = c.absent;
    object.saveKeyFrame(0);
    ASSERT_TRUE(v->keyframes.isInline());
    const C2DVertexKeyFrame drawn = v->keyframes.at(0);

    object.saveKeyFrame(0); // a step to frame 40: the frame left is stored
    object.loadKeyFrame(40, c.markInvalid);
    const bool still = !c.markInvalid || c.absent;
    ASSERT_EQ(v->keyframes.size(), 41);
    EXPECT_EQ(v->keyframes.isRepeated(), still);
    EXPECT_EQ(v->keyframes.hasBlock(), !still);
    for (int f = 0; f < 3; ++f) {
        object.saveKeyFrame(40);
        object.loadKeyFrame(40, c.markInvalid);
        v->saveToKeyFrame(40);
        v->loadFromKeyFrame(40);
    }
    EXPECT_EQ(v->keyframes.isRepeated(), still);
    EXPECT_EQ(object.isInvalid, c.absent || c.markInvalid);
    EXPECT_FLOAT_EQ(v->x, 3);
    if (c.withPen) {
        EXPECT_FLOAT_EQ(v->pen->width, 3);
    }
    for (int f = 0; f <= 40; ++f) {
        C2DVertexKeyFrame expected = drawn;
        expected.invalid = drawn.invalid || (f > 0 && c.markInvalid);
        EXPECT_EQ(v->keyframes.at(f), expected) << "frame " << f;
    }

    v->x = 9;
    object.saveKeyFrame(40);
    EXPECT_TRUE(v->keyframes.hasBlock());
    EXPECT_FLOAT_EQ(v->keyframes.at(40).x, 9);
    EXPECT_FLOAT_EQ(v->keyframes.at(39).x, 3);
}

INSTANTIATE_TEST_SUITE_P(PenAndPresence, StillVertexVisitedLater,
                         ::testing::Values(StillVisit{false, false, false}, StillVisit{true, false, false},
                                           StillVisit{false, true, false}, StillVisit{true, true, true},
                                           StillVisit{false, false, true}, StillVisit{true, false, true}));

TEST(VertexKeyFrames, CompressedCopyRestoresEveryRecord)
{
    C2DVertex source(1, 1);
    source.createNecessaryKeyFramesFor(9, false);
    for (int i = 0; i < 10; ++i)
        source.keyframes[i] = keyAt(float(i), float(i * 10), i % 3 == 0);

    C2DVertex packed(5, 5);
    packed.copyAllKeyFramesFrom(&source, true);
    EXPECT_EQ(packed.keyframes.size(), 1);
    ASSERT_NE(packed.compressedKeyframes(), nullptr);
    EXPECT_FALSE(packed.compressedKeyframes()->isEmpty());

    C2DVertex restored(0, 0);
    restored.copyAllKeyFramesFrom(&packed, false);
    ASSERT_EQ(restored.keyframes.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(restored.keyframes[i], source.keyframes[i]) << "frame " << i;

    // A block that does not decompress leaves the keyframes alone.
    *packed.compressedKeyframes() = QByteArray("garbage");
    restored.copyAllKeyFramesFrom(&packed, false);
    EXPECT_EQ(restored.keyframes.size(), 10);
}

TEST(VertexKeyFrames, InvalidateAndApplyToAll)
{
    C2DVertex v(1, 1);
    v.createNecessaryKeyFramesFor(3, false);
    v.keyframes[2].penWidth = 4;
    v.invalidateKeyFrame(2);
    v.invalidateKeyFrame(7);
    EXPECT_TRUE(v.keyframes[2].invalid);
    EXPECT_FLOAT_EQ(v.keyframes[2].x, 0);
    EXPECT_FLOAT_EQ(v.keyframes[2].penWidth, 4);
    EXPECT_EQ(v.keyframes.size(), 4);

    v.x = 8;
    v.applyToAllKeyFrames(false);
    EXPECT_FLOAT_EQ(v.keyframes[0].x, 8);
    EXPECT_TRUE(v.keyframes[2].invalid);
    v.applyToAllKeyFrames(true);
    EXPECT_FALSE(v.keyframes[2].invalid);
    EXPECT_FLOAT_EQ(v.keyframes[2].x, 8);
}

TEST(Vertex, NearestVertexKeepsTheFirstOfEqualDistances)
{
    C2DVertex probe(0, 0);
    C2DVertex a(3, 4), b(-3, 4), c(10, 10);
    EXPECT_EQ(probe.getNearestVerticeIn({&c, &a, &b}), &a);
    EXPECT_EQ(probe.getNearestVerticeIn({}), nullptr);
    EXPECT_FLOAT_EQ(probe.getDistanceFrom(a), 5);
}
