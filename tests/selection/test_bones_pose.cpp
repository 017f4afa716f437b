// Posing skeletons by dragging joints with the selection tool on the real
// canvas: the root moves everything, another joint turns its bone at its
// length with what it carries, inverse kinematics bends the chain towards
// the pointer with the root fixed.
#include "BonesFixture.h"

#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

class BonePose : public BonesFixture
{
protected:
    // Arm: joints at x = 100, 200, 300, 400 on y = 300, with a skin point
    // on each of the first three bones.
    void SetUp() override
    {
        BonesFixture::SetUp();
        arm = addSkeleton({{100, 300}, {200, 300}, {300, 300}, {400, 300}}, "Arm");
        body = addPenObject({{150, 320}, {250, 320}, {350, 320}});
        for (int i = 0; i < 3; ++i)
            skinOf(arm->get(i + 1))->addPoint(body->get(i));
    }

    void dragJoint(int index, std::initializer_list<QPointF> path)
    {
        QPointF at(arm->get(index)->x, arm->get(index)->y);
        hover(at);
        press(at);
        for (const QPointF& p : path) {
            drag(p);
            at = p;
        }
        // The release shows the selection's own text.
        statusWhileDragging = window->getStatusMessage();
        release(at);
    }

    void expectBoneLengthsKept()
    {
        for (int i = 1; i < arm->getCount(); ++i)
            EXPECT_NEAR(distance(arm->get(i - 1), arm->get(i)), 100.0, 1e-3) << "bone " << i;
    }

    C2DMesh* arm = nullptr;
    C2DMesh* body = nullptr;
    QString statusWhileDragging;
};

TEST_F(BonePose, DraggingAJointTurnsItsBoneAtItsLengthAndEverythingItCarries)
{
    // Far beyond the bone's length.
    dragJoint(1, {{200, -400}});
    C2DVertex* root = arm->get(0);
    EXPECT_FLOAT_EQ(root->x, 100);
    EXPECT_FLOAT_EQ(root->y, 300);
    expectBoneLengthsKept();
    // The bone points at the pointer's direction from its parent.
    EXPECT_NEAR(angle(root, arm->get(1)), CMathFunctions::segmentAngle(100, 300, 200, -400), 1e-3);
    // The rest of the chain and the skins turned rigidly with it: the
    // later joints stay in line, and each skin point keeps its distance
    // and angle to its bone.
    EXPECT_NEAR(turn(angle(root, arm->get(1)), angle(arm->get(1), arm->get(3))), 0, 1e-3);
    const double turned = turn(0, angle(root, arm->get(1)));
    for (int i = 0; i < 3; ++i) {
        C2DVertex* from = arm->get(i);
        const double restDistance = std::hypot(50.0, 20.0);
        EXPECT_NEAR(distance(from, body->get(i)), restDistance, 1e-2) << i;
        EXPECT_NEAR(turn(angle(from, arm->get(i + 1)), angle(from, body->get(i))),
                    turn(0, CMathFunctions::segmentAngle(0, 0, 50, 20)), 1e-2)
            << i;
    }
    EXPECT_GT(std::abs(turned), 10.0);
    EXPECT_TRUE(allFinite());
    EXPECT_EQ(statusWhileDragging, "Bones: Live applier is DISABLED");
}

TEST_F(BonePose, DraggingTheRootMovesTheWholeSkeletonWithItsSkins)
{
    dragJoint(0, {{110, 310}, {130, 320}});
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(arm->get(i)->x, 130 + 100 * i);
        EXPECT_FLOAT_EQ(arm->get(i)->y, 320);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(body->get(i)->x, 180 + 100 * i);
        EXPECT_FLOAT_EQ(body->get(i)->y, 340);
    }
}

TEST_F(BonePose, InverseKinematicsReachesForThePointerWithTheRootFixedAndLengthsKept)
{
    settings->setEnableBoneIK(true);
    const QPointF target(250, 150);
    dragJoint(3, {{380, 250}, target});
    C2DVertex* root = arm->get(0);
    EXPECT_FLOAT_EQ(root->x, 100);
    EXPECT_FLOAT_EQ(root->y, 300);
    expectBoneLengthsKept();
    // The dragged joint's bone points from its parent at the pointer, and
    // the chain above has bent (the joints left the straight line).
    EXPECT_NEAR(angle(arm->get(2), arm->get(3)),
                CMathFunctions::segmentAngle(arm->get(2)->x, arm->get(2)->y, target.x(), target.y()), 1e-2);
    EXPECT_LT(arm->get(1)->y, 299);
    EXPECT_LT(std::hypot(arm->get(3)->x - target.x(), arm->get(3)->y - target.y()), 150);
    // The skins of the turned bones followed them.
    for (int i = 0; i < 3; ++i) {
        C2DVertex* from = arm->get(i);
        EXPECT_NEAR(distance(from, body->get(i)), std::hypot(50.0, 20.0), 1e-2) << i;
        EXPECT_NEAR(turn(angle(from, arm->get(i + 1)), angle(from, body->get(i))),
                    turn(0, CMathFunctions::segmentAngle(0, 0, 50, 20)), 1e-2)
            << i;
    }
    EXPECT_TRUE(allFinite());
}

// Joint 3 of the arm dragged to the target in one pointer event. The
// positions were worked out by hand from the posing steps: without inverse
// kinematics only the last bone turns to the pointer at its length; with
// it, joint 1 and then joint 2 turn the rest of the chain towards the
// target, the root fixed, before the last bone is aimed again.
struct ChainCase {
    const char* name;
    QPointF target;
    bool ik;
    QPointF joints[3]; // joints 1 to 3; the root stays at (100, 300)
};

class BonePoseChain : public BonePose, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(BonePoseChain, OneDragEventPlacesTheJointsAsWorkedOut)
{
    settings->setEnableBoneIK(GetParam().ik);
    dragJoint(3, {GetParam().target});
    EXPECT_FLOAT_EQ(arm->get(0)->x, 100);
    EXPECT_FLOAT_EQ(arm->get(0)->y, 300);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(arm->get(i)->x, GetParam().joints[i - 1].x(), 0.1) << "joint " << i;
        EXPECT_NEAR(arm->get(i)->y, GetParam().joints[i - 1].y(), 0.1) << "joint " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BonePoseChain,
    ::testing::Values(
        ChainCase{"UpLeftWithoutIk", {250, 150}, false, {{200, 300}, {300, 300}, {268.377, 205.132}}},
        ChainCase{"UpLeftWithIk", {250, 150}, true, {{199.453, 289.554}, {291.268, 249.930}, {253.098, 157.502}}},
        ChainCase{"BackOverTheChainWithoutIk", {150, 200}, false, {{200, 300}, {300, 300}, {216.795, 244.530}}},
        ChainCase{"BackOverTheChainWithIk", {150, 200}, true,
                  {{187.921, 252.357}, {219.051, 157.326}, {133.985, 209.897}}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(BonePose, TheLiveApplierTurnsInverseKinematicsOffAndSaysSo)
{
    settings->setEnableBoneIK(true);
    bones()->setIsLiveApplierEnabled(true);
    dragJoint(3, {{300, 200}});
    // Only the last bone turned.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(arm->get(i)->y, 300);
    EXPECT_NEAR(distance(arm->get(2), arm->get(3)), 100, 1e-3);
    EXPECT_EQ(statusWhileDragging,
              "Bones: Live applier is ENABLED, but IK is disable cause it can't be used at same time");
    settings->setEnableBoneIK(false);
    dragJoint(3, {{320, 220}});
    EXPECT_EQ(statusWhileDragging, "Bones: Live applier is ENABLED");
}

TEST_F(BonePose, TwoJointsOfOneSkeletonMoveAsPlainPoints)
{
    area->addVertexToSelection(arm->get(1), false);
    area->addVertexToSelection(arm->get(2), false);
    hover({200, 300});
    press({200, 300});
    drag({210, 290});
    release({210, 290});
    EXPECT_FLOAT_EQ(arm->get(1)->x, 210);
    EXPECT_FLOAT_EQ(arm->get(2)->x, 310);
    EXPECT_FLOAT_EQ(arm->get(2)->y, 290);
    EXPECT_FLOAT_EQ(arm->get(3)->x, 400);
    // The skin of the lower joint stays where it was.
    EXPECT_FLOAT_EQ(body->get(0)->x, 150);
    EXPECT_FLOAT_EQ(body->get(0)->y, 320);
}

TEST_F(BonePose, JointsOnTheirParentsNeverGiveUndefinedNumbers)
{
    // Joint 1 lies on the root: a bone of no length.
    C2DMesh* folded = addSkeleton({{500, 500}, {500, 500}, {600, 500}, {600, 500}}, "Folded");
    for (bool ik : {false, true}) {
        settings->setEnableBoneIK(ik);
        for (int joint : {1, 3}) {
            area->clearSelection();
            area->addVertexToSelection(folded->get(joint), false);
            const QPointF at(folded->get(joint)->x, folded->get(joint)->y);
            press(at);
            drag(at + QPointF(20, -20));
            release(at + QPointF(20, -20));
            EXPECT_TRUE(allFinite()) << "joint " << joint << (ik ? " with" : " without") << " IK";
        }
    }
}

} // namespace

namespace {

TEST_F(BonePose, InTheKeyframeRangeModeTheTurnGoesIntoTheRulersRange)
{
    for (C2DMesh* object : frame()->meshes)
        for (C2DVertex* v : object->vertices) {
            v->saveToKeyFrame(0);
            v->createNecessaryKeyFramesFor(25, false);
        }
    CTimelineWidget* ruler = window->getTimelinePanel()->getTimeline();
    ruler->setSelectionStart(10);
    ruler->setSelectionEnd(20);
    selector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    area->addVertexToSelection(arm->get(1), false);

    // One move step of joint 1 straight up, as the selection tool makes it.
    bones()->onVerticesWillMove();
    arm->get(1)->x = 100;
    arm->get(1)->y = 200;
    bones()->onVerticesMoved();

    auto keyAt = [](C2DVertex* v, int f) { return QPointF(v->keyframes[f].x, v->keyframes[f].y); };
    for (int f : {11, 15, 20}) {
        EXPECT_NEAR(keyAt(arm->get(1), f).x(), 100, 1e-3) << f;
        EXPECT_NEAR(keyAt(arm->get(1), f).y(), 200, 1e-3) << f;
        EXPECT_NEAR(keyAt(arm->get(3), f).y(), 0, 1e-3) << f;
        // The skin of the turned bone turned about the root.
        EXPECT_NEAR(keyAt(body->get(0), f).x(), 120, 1e-3) << f;
        EXPECT_NEAR(keyAt(body->get(0), f).y(), 250, 1e-3) << f;
    }
    for (int f : {10, 21}) {
        EXPECT_EQ(keyAt(arm->get(1), f), QPointF(200, 300)) << f;
        EXPECT_EQ(keyAt(body->get(0), f), QPointF(150, 320)) << f;
    }
    selector()->setMode(CSelectionMeshRender::ModeSelection);
    ruler->setSelectionStart(-1);
    ruler->setSelectionEnd(-1);
}

} // namespace
