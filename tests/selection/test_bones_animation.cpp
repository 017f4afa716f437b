// Bones over frames: the live applier's ramps between keyframe markers
// after a drag, and the in-betweening of skeletons (joints along arcs with
// easing, skins following their bones).
#include "BonesFixture.h"

#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// Checks keyframe values written by two routes: mouse gestures made with the live applier on, and
// the window's interpolation pass over selected vertices. A test builds its skeleton and skins
// first, then fills keyframes, since keyAll visits only vertices already in the frame; setKey
// comes later, because keyAll saves frame 0 again. Markers bound the spans to be filled. For the
// pass, the selection must be made before interpolate() is called. Expected positions are computed
// from angles and lengths about a parent joint, with 0 degrees pointing right and 90 up the
// screen.
class BoneAnimation : public BonesFixture
{
protected:
    // Every vertex of the frame gets keyframes 0..last holding its place.
    void keyAll(long long last)
    {
        for (C2DMesh* object : frame()->meshes)
            for (C2DVertex* v : object->vertices) {
                // Frame 0 is saved first so that the place is stored before the array is extended
                // to the last frame.
                v->saveToKeyFrame(0);
                v->createNecessaryKeyFramesFor(last, false);
            }
    }
    void markers(std::initializer_list<std::pair<long long, int>> frames)
    {
        // The list replaces existing markers. Nothing is sorted here, so callers pass the frames
        // in ascending order.
        drawn()->keyFrames.clear();
        for (const auto& m : frames) {
            CKeyFrame marker;
            marker.frame = m.first;
            marker.interpolationType = m.second;
            drawn()->keyFrames.append(marker);
        }
    }
    void setKey(C2DVertex* v, long long f, QPointF p)
    {
        // The array must reach f before it is indexed. Only the stored position changes: the
        // vertex's own x and y and the keyframe's pen width stay as they were.
        v->createNecessaryKeyFramesFor(f, false);
        v->keyframes[int(f)].x = float(p.x());
        v->keyframes[int(f)].y = float(p.y());
    }
    // Does not extend the array, so the keyframe must already exist. Coordinates are stored as
    // floats, which hold the whole-number positions of these tests exactly.
    QPointF key(C2DVertex* v, long long f) const { return QPointF(v->keyframes[int(f)].x, v->keyframes[int(f)].y); }
    static QPointF polar(QPointF from, double length, double degrees)
    {
        return CMathFunctions::pointAtAngle(from.x(), from.y(), length, degrees);
    }
    // Arm: joints at (100, 300) and (200, 300), a skin point at (150, 320)
    // carried by the root, keyframes 0..20, markers at 0 and 15, the
    // current frame 10 and the live applier on.
    struct Rig
    {
        C2DMesh* arm;
        C2DMesh* body;
    };
    Rig rigArmForTheLiveApplier()
    {
        C2DMesh* arm = addSkeleton({{100, 300}, {200, 300}}, "Arm");
        C2DMesh* body = addPenObject({{150, 320}});
        // Works only because addSkeleton was given a name: without one it makes no groups for
        // skinOf to find.
        skinOf(arm->get(0))->addPoint(body->get(0));
        keyAll(20);
        markers({{0, 0}, {15, 0}});
        drawn()->currentFrame = 10;
        bones()->setIsLiveApplierEnabled(true);
        return {arm, body};
    }
    void interpolate()
    {
        // setKey leaves the vertices themselves untouched, so each object is loaded from the
        // current frame before the pass starts.
        for (C2DMesh* object : frame()->meshes)
            object->loadKeyFrame(drawn()->currentFrame, false);
        window->interpolateToCurrentFrame();
    }
};

TEST_F(BoneAnimation, ALiveMoveRampsInFromThePreviousKeyframeAndOutToTheNext)
{
    const auto [arm, body] = rigArmForTheLiveApplier();

    hover({100, 300});
    press({100, 300});
    // The two moves must add up to one shift of 30. Applying the whole offset from the press again
    // at the second move would give 15 + 30 = 45.
    drag({115, 300});
    drag({130, 300});
    release({130, 300});
    EXPECT_FLOAT_EQ(arm->get(0)->x, 130);
    struct Expected
    {
        long long frame;
        float shift;
    };
    // The ramp in covers frames 0 to 10, so frame 5 gets 30 * 5 / 10 = 15. The ramp out reaches
    // zero at frame 14, one before the marker at 15, so frame 11 gets 30 * 3 / 4 = 22.5.
    for (const Expected& e : {Expected{0, 0}, Expected{1, 3}, Expected{5, 15}, Expected{9, 27}, Expected{10, 30},
                              Expected{11, 22.5f}, Expected{13, 7.5f}, Expected{14, 0}, Expected{15, 0},
                              Expected{20, 0}}) {
        EXPECT_NEAR(key(arm->get(0), e.frame).x(), 100 + e.shift, 1e-3) << "root at " << e.frame;
        EXPECT_NEAR(key(arm->get(1), e.frame).x(), 200 + e.shift, 1e-3) << "joint at " << e.frame;
        EXPECT_NEAR(key(body->get(0), e.frame).x(), 150 + e.shift, 1e-3) << "skin at " << e.frame;
        EXPECT_NEAR(key(body->get(0), e.frame).y(), 320, 1e-3);
    }
}

TEST_F(BoneAnimation, WithoutNeighbouringMarkersOnlyTheCurrentFrameChanges)
{
    const auto [arm, body] = rigArmForTheLiveApplier();
    // Must follow the rig, which sets markers of its own. With none left, a ramp has no frame to
    // start from or end at, so even frames 9 and 11 next to the current one keep their places.
    drawn()->keyFrames.clear();
    hover({100, 300});
    press({100, 300});
    drag({130, 300});
    release({130, 300});
    for (long long f : {0, 5, 9, 11, 20}) {
        EXPECT_EQ(key(arm->get(0), f), QPointF(100, 300)) << f;
        EXPECT_EQ(key(body->get(0), f), QPointF(150, 320)) << f;
    }
    EXPECT_EQ(key(arm->get(0), 10), QPointF(130, 300));
}

TEST_F(BoneAnimation, ALiveMoveWithAMarkerBeyondTheKeyframesStaysInsideTheArrays)
{
    C2DMesh* arm = addSkeleton({{100, 300}, {200, 300}}, "Arm");
    C2DMesh* body = addPenObject({{150, 320}});
    skinOf(arm->get(0))->addPoint(body->get(0));
    // keyAll is left out on purpose: the marker at 150 then lies beyond the keyframes present, and
    // the drag itself has to extend them.
    markers({{0, 0}, {150, 0}});
    drawn()->currentFrame = 0;
    bones()->setIsLiveApplierEnabled(true);
    hover({100, 300});
    press({100, 300});
    drag({120, 300});
    release({120, 300});
    // The ramp out ends one frame before its marker, so frames 0 to 149 are enough, which is 150
    // entries.
    EXPECT_GE(arm->get(0)->keyframes.size(), 150);
    EXPECT_TRUE(allKeyframesFinite());
}

TEST_F(BoneAnimation, ALiveTurnBlendsTheDirectionsOfTheFramesBetweenMarkers)
{
    C2DMesh* arm = addSkeleton({{100, 300}, {200, 300}}, "Arm");
    keyAll(20);
    markers({{0, 0}, {20, 0}});
    drawn()->currentFrame = 10;
    bones()->setIsLiveApplierEnabled(true);
    hover({200, 300});
    press({200, 300});
    // The joint goes from right of the root to straight above it at the same distance of 100, a
    // pure turn from 0 to 90 degrees.
    drag({100, 200});
    release({100, 200});
    // Frame f between 0 and 10 blends 0 and 90 degrees by f / 10, and
    // between 10 and 20 blends 90 and 0 by (f - 10) / 10.
    const QPointF root(100, 300);
    for (long long f : {1, 5, 9, 11, 15, 19}) {
        // The weight restarts at the current frame: frame 5 is halfway from 0 to 90, and frame 15
        // is halfway back from 90 to 0.
        const double t = f < 10 ? f / 10.0 : (f - 10) / 10.0;
        const double from = f < 10 ? 0 : 90;
        const double to = f < 10 ? 90 : 0;
        const double expected = CMathCommon::blendAngles(from, to, t);
        const QPointF at = key(arm->get(1), f);
        EXPECT_NEAR(turn(expected, CMathFunctions::segmentAngle(root.x(), root.y(), at.x(), at.y())), 0, 1e-2)
            << f;
        EXPECT_NEAR(std::hypot(at.x() - root.x(), at.y() - root.y()), 100, 1e-2) << f;
    }
    // The blend fills only the frames strictly between. The keyframes at both markers and at the
    // current frame are expected to keep the joint's old place.
    for (long long f : {0, 10, 20})
        EXPECT_EQ(key(arm->get(1), f), QPointF(200, 300)) << f;
}

// One bone's pose at frame 0 and at endFrame, followed by the angle in degrees and the length
// expected at `frame`. The easing belongs to the marker that opens the span.
struct ArcCase
{
    double startAngle;
    double startLength;
    double endAngle;
    double endLength;
    int easing;
    long long endFrame;
    long long frame;
    double angle;
    double length;
};

// WithParamInterface is used because the fixture already derives from the test base class;
// TestWithParam would bring in a second one.
class BonePass : public BoneAnimation, public ::testing::WithParamInterface<ArcCase>
{
};

TEST_P(BonePass, JointsMoveAlongArcsAboutTheirParents)
{
    const ArcCase c = GetParam();
    const QPointF root(300, 300);
    C2DMesh* arm = addSkeleton({root, polar(root, c.startLength, c.startAngle)}, "Arm");
    // Every frame starts out holding the start pose and only the last is then changed, so the
    // frames between show the arc only if the pass has written them.
    keyAll(c.endFrame);
    setKey(arm->get(1), c.endFrame, polar(root, c.endLength, c.endAngle));
    markers({{0, c.easing}, {c.endFrame, 0}});
    area->addVertexToSelection(arm->get(1), false);
    interpolate();
    const QPointF at = key(arm->get(1), c.frame);
    // Comparing through turn() makes 359.99 and 0 count as neighbours, which the case running from
    // 350 to 10 degrees needs.
    EXPECT_NEAR(turn(c.angle, CMathFunctions::segmentAngle(root.x(), root.y(), at.x(), at.y())), 0, 1e-2);
    EXPECT_NEAR(std::hypot(at.x() - root.x(), at.y() - root.y()), c.length, 1e-2);
    const QPointF end = polar(root, c.endLength, c.endAngle);
    EXPECT_NEAR(key(arm->get(1), c.endFrame).x(), end.x(), 1e-3);
    EXPECT_NEAR(key(arm->get(1), c.endFrame).y(), end.y(), 1e-3);
    EXPECT_TRUE(allKeyframesFinite());
}

// Directions are mixed as vectors, not as degrees: 0.75 of right plus 0.25 of up points at
// atan(0.25 / 0.75) = 18.43 degrees, not 22.5. Ease out reaches 0.75 at the same frame, giving
// atan(3) = 71.57. The length is interpolated separately and so stays 100 although the mixed
// vector is shorter. In the last case the bone without length counts as pointing at 0 degrees,
// hence 45.
INSTANTIATE_TEST_SUITE_P(
    Cases, BonePass,
    ::testing::Values(
        // Right at 0 and up at 20, ease in: a quarter of the way at frame 10
        // is u = 0.25, the blend of 0 and 90 degrees by 0.25.
        ArcCase{0, 100, 90, 100, CMathCommon::EaseIn, 20, 10, 18.434948822922, 100},
        ArcCase{0, 100, 90, 100, CMathCommon::Linear, 20, 10, 45, 100},
        ArcCase{0, 100, 90, 100, CMathCommon::EaseOut, 20, 10, 71.565051177078, 100},
        // The shorter way through 0, not through 180.
        ArcCase{350, 100, 10, 100, CMathCommon::Linear, 10, 5, 0, 100},
        // The length changes smoothly.
        ArcCase{0, 50, 0, 100, CMathCommon::Linear, 10, 5, 0, 75},
        // A bone of no length at a marker still gives finite numbers.
        ArcCase{0, 0, 90, 100, CMathCommon::Linear, 10, 5, 45, 50}));

TEST_F(BoneAnimation, TheSkinFollowsItsBoneAndLaterJointsTurnWithIt)
{
    const QPointF root(100, 300);
    C2DMesh* arm = addSkeleton({root, {200, 300}, {300, 300}}, "Arm");
    C2DMesh* body = addPenObject({{200, 320}});
    skinOf(arm->get(1))->addPoint(body->get(0));
    keyAll(20);
    // The whole arm turned up rigidly at frame 20.
    setKey(arm->get(1), 20, {100, 200});
    setKey(arm->get(2), 20, {100, 100});
    // The skin's offset from the root, (100, 20), turned up by 90 degrees becomes (20, -100), so
    // bone and skin keep the same angle between them at both markers.
    setKey(body->get(0), 20, {120, 200});
    markers({{0, 0}, {20, 0}});
    // Only the middle joint is selected. The later joint and the skin have to be carried along by
    // the pass, yet the status message counts one vertex.
    area->addVertexToSelection(arm->get(1), false);
    interpolate();

    const double skinAngle = CMathFunctions::segmentAngle(0, 0, 100, 20);
    for (long long f : {5, 10, 15}) {
        const QPointF joint = key(arm->get(1), f);
        const double bone = CMathFunctions::segmentAngle(root.x(), root.y(), joint.x(), joint.y());
        EXPECT_NEAR(turn(0, bone), CMathCommon::blendAngles(0, 90, f / 20.0), 1e-2) << f;
        const QPointF skin = key(body->get(0), f);
        EXPECT_NEAR(std::hypot(skin.x() - root.x(), skin.y() - root.y()), std::hypot(100.0, 20.0), 1e-2) << f;
        // The skin lies below the bone, about 11.3 degrees clockwise from it, and must keep that
        // offset at each frame. Its centre of rotation is the root, the parent of the joint whose
        // group holds it.
        EXPECT_NEAR(turn(bone, CMathFunctions::segmentAngle(root.x(), root.y(), skin.x(), skin.y())),
                    turn(0, skinAngle), 1e-2)
            << f;
        // The later joint stays in line with the bone.
        const QPointF later = key(arm->get(2), f);
        EXPECT_NEAR(turn(bone, CMathFunctions::segmentAngle(root.x(), root.y(), later.x(), later.y())), 0, 1e-2)
            << f;
    }
    EXPECT_EQ(window->getStatusMessage(), "Iterpolation: Keyframed interpolation was made on 1 vertices from "
                                          "frame 0 to 20");
}

TEST_F(BoneAnimation, ASelectedSkinPointBringsItsJointsForThePassOnly)
{
    const QPointF root(100, 300);
    C2DMesh* arm = addSkeleton({root, {200, 300}}, "Arm");
    C2DMesh* body = addPenObject({{200, 320}});
    skinOf(arm->get(1))->addPoint(body->get(0));
    keyAll(20);
    setKey(arm->get(1), 20, {100, 200});
    setKey(body->get(0), 20, {120, 200});
    markers({{0, 0}, {20, 0}});
    area->addVertexToSelection(body->get(0), false);
    interpolate();
    // Joints brought in for the calculation must be gone from the selection afterwards.
    EXPECT_EQ(selection(), (std::vector<C2DVertex*>{body->get(0)}));
    // The joints' own keyframes were left alone; the skin turned about
    // the root with the bone's direction at each frame.
    EXPECT_EQ(key(arm->get(1), 10), QPointF(200, 300));
    const QPointF skin = key(body->get(0), 10);
    // Tells an arc from a straight line: halfway along a line the skin would be at (160, 260),
    // about 72 from the root instead of about 102.
    EXPECT_NEAR(std::hypot(skin.x() - root.x(), skin.y() - root.y()), std::hypot(100.0, 20.0), 1e-2);
}

TEST_F(BoneAnimation, TheBonePassKeepsToTheRulersRange)
{
    const QPointF root(300, 300);
    C2DMesh* arm = addSkeleton({root, {400, 300}}, "Arm");
    keyAll(30);
    setKey(arm->get(1), 30, {300, 200});
    markers({{0, 0}, {30, 0}});
    CTimelineWidget* ruler = window->getTimelinePanel()->getTimeline();
    ruler->setSelectionStart(5);
    ruler->setSelectionEnd(10);
    area->addVertexToSelection(arm->get(1), false);
    interpolate();
    EXPECT_EQ(drawn()->frameIn, 5);
    EXPECT_EQ(drawn()->frameOut, 10);
    EXPECT_EQ(key(arm->get(1), 4), QPointF(400, 300));
    EXPECT_EQ(key(arm->get(1), 11), QPointF(400, 300));
    // The ruler limits which frames are written, but progress is still measured between the
    // markers. Frame 10 is one third of the way from 0 to 30, which blends to about 26.6 degrees,
    // not to the full 90.
    const QPointF at = key(arm->get(1), 10);
    EXPECT_NEAR(CMathFunctions::segmentAngle(root.x(), root.y(), at.x(), at.y()),
                CMathCommon::blendAngles(0, 90, 10.0 / 30.0), 1e-2);
    // The EXPECT checks above do not end the test, so the ruler is put back even after a mismatch.
    ruler->setSelectionStart(-1);
    ruler->setSelectionEnd(-1);
}

TEST_F(BoneAnimation, MarkersBeyondTheKeyframesNeverReadPastThem)
{
    // The first two joints coincide, so the pass also meets a bone of zero length, whose results
    // must stay finite.
    C2DMesh* arm = addSkeleton({{100, 300}, {100, 300}, {200, 300}}, "Arm");
    C2DMesh* body = addPenObject({{150, 320}});
    skinOf(arm->get(1))->addPoint(body->get(0));
    drawn()->frameEnd = 100;
    markers({{0, 0}, {40, 0}, {150, 3}});
    area->addVertexToSelection(arm->get(1), false);
    area->addVertexToSelection(body->get(0), false);
    interpolate();
    EXPECT_TRUE(allKeyframesFinite());
    // Joint 2 is not selected but follows joint 1, so its array too must reach the marker at 40,
    // which takes 41 entries counting frame 0.
    EXPECT_GE(arm->get(2)->keyframes.size(), 41);
}

} // namespace

namespace {

TEST_F(BoneAnimation, ALiveScaleRampsTheFactorInAndOutAboutTheSelectionCentre)
{
    const auto [arm, body] = rigArmForTheLiveApplier();

    // The root stands for the whole skeleton and its skins.
    area->addVertexToSelection(arm->get(0), false);
    hover({400, 400});
    // The pointer is placed first because the factor depends on how far it moves after the scale
    // starts: 100 pixels to the right give 1.02 to the power of 10, about 1.219.
    selector()->setScale(true, true, true);
    hover({500, 400});
    press({500, 400});
    release({500, 400});
    const double factor = CSelectionMeshRender::getFinalScaleFactor();
    // Stops the test on a mismatch, since the expected values below are built from this factor.
    ASSERT_NEAR(factor, std::pow(1.02, 10), 1e-4);
    // The centre of the selection when the scale started.
    const QPointF pivot(150, 310);
    struct Expected
    {
        long long frame;
        double factor;
    };
    // The factor is ramped, not the positions. Frames 5 and 12 are both halfway, at about 1.1095,
    // which puts the root's x at -50 * 1.1095 + 150 = 94.5 and the pen width at 2.219. Frame 14 is
    // back at 1, one before the marker.
    for (const Expected& e : {Expected{0, 1}, Expected{5, (factor - 1) * 0.5 + 1}, Expected{12, (1 - factor) * 0.5 + factor},
                              Expected{14, 1}, Expected{15, 1}}) {
        EXPECT_NEAR(key(arm->get(0), e.frame).x(), (100 - pivot.x()) * e.factor + pivot.x(), 1e-2) << e.frame;
        EXPECT_NEAR(key(body->get(0), e.frame).y(), (320 - pivot.y()) * e.factor + pivot.y(), 1e-2) << e.frame;
        EXPECT_NEAR(body->get(0)->keyframes[int(e.frame)].penWidth, 2 * e.factor, 1e-3) << e.frame;
    }
}

} // namespace
