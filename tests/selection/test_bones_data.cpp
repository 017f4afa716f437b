// Skeletons, skins and the bone queries: which group is a joint's skin,
// what a bone carries (full skins), and how selected joints are filed into
// skeletons.
#include "BonesFixture.h"

#include <algorithm>

#include "selection/CBoneFullSkin.h"
#include "selection/CBoneSkeleton.h"

namespace {

using BoneData = BonesFixture;

// Compares pointers, not coordinates, so two vertices at the same position still count as
// different ones.
bool holds(const std::vector<C2DVertex*>& list, C2DVertex* v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

TEST_F(BoneData, TheSkinIsTheFirstGroupStartingWithTheJointSkippingSpotlights)
{
    C2DMesh* skeleton = addSkeleton({{0, 0}, {50, 0}});
    C2DMesh* body = addPenObject({{5, 5}, {15, 5}});
    C2DVertex* joint = skeleton->get(1);
    // The three spellings show that the name test ignores case. The joint is the first point of
    // each group, so only the name can rule the group out.
    for (const char* name : {"Spotlight", "SPOTLIGHT", "spotLight"}) {
        C2DMesh* spot = drawn()->createGroup(nullptr, name, false);
        spot->addPoint(joint);
    }
    EXPECT_EQ(bones()->getSkinFromThisBone(joint), nullptr);
    C2DMesh* first = drawn()->createGroup(nullptr, "arm", false);
    first->addPoint(joint);
    first->addPoint(body->get(0));
    // This group also starts with the joint, so creation order alone decides between the two: the
    // one made earlier wins.
    C2DMesh* second = drawn()->createGroup(nullptr, "arm again", false);
    second->addPoint(joint);
    second->addPoint(body->get(1));

    EXPECT_EQ(bones()->getSkinFromThisBone(joint), first);
    EXPECT_EQ(bones()->getSkinFromThisBone(nullptr), nullptr);
    EXPECT_EQ(bones()->getBoneFromThisSkin(first), joint);
    // A group without points has no first vertex to act as its joint, hence null.
    EXPECT_EQ(bones()->getBoneFromThisSkin(drawn()->createGroup(nullptr, "empty", false)), nullptr);
    EXPECT_EQ(bones()->isThisVertexInASkin(body->get(0)), joint);
    // Only the earlier group is ever the skin.
    EXPECT_EQ(bones()->isThisVertexInASkin(body->get(1)), nullptr);
    // The parent is the joint before it in the same skeleton, so joint 0, the root, has none.
    EXPECT_EQ(bones()->getBoneParentBone(joint), skeleton->get(0));
    EXPECT_EQ(bones()->getBoneParentBone(skeleton->get(0)), nullptr);
}

TEST_F(BoneData, AVertexInTwoSkinsBelongsToTheJointFirstInFrameAndJointOrder)
{
    C2DMesh* lower = addSkeleton({{0, 0}, {50, 0}, {100, 0}});
    C2DMesh* upper = addSkeleton({{0, 100}, {50, 100}});
    C2DMesh* body = addPenObject({{5, 5}});
    // Groups made in the opposite order of the joints.
    drawn()->createGroup(nullptr, "up", false)->addPoint(upper->get(1));
    // The group just created is the last in the list, so back() reaches it for its second point.
    drawn()->groups.back()->addPoint(body->get(0));
    drawn()->createGroup(nullptr, "low2", false)->addPoint(lower->get(2));
    drawn()->groups.back()->addPoint(body->get(0));
    drawn()->createGroup(nullptr, "low1", false)->addPoint(lower->get(1));
    drawn()->groups.back()->addPoint(body->get(0));
    // Group order would give upper's joint 1, whose group was made first. The search goes by
    // joints instead: lower was added to the frame before upper, and its joint 1 comes before its
    // joint 2.
    EXPECT_EQ(bones()->isThisVertexInASkin(body->get(0)), lower->get(1));
}

TEST_F(BoneData, AFullSkinCarriesLaterJointsAndHungSkeletonsButNeverEarlierJoints)
{
    C2DMesh* arm = addSkeleton({{0, 0}, {50, 0}, {100, 0}, {150, 0}}, "Arm");
    C2DMesh* hand = addSkeleton({{150, 10}, {170, 10}}, "Hand");
    C2DMesh* body = addPenObject({{60, 5}, {120, 5}, {160, 20}});
    skinOf(arm->get(1))->addPoint(body->get(0));
    skinOf(arm->get(2))->addPoint(body->get(1));
    // The hand hangs on the last joint of the arm, and its skin holds a
    // joint of the arm: the walk must end.
    skinOf(arm->get(3))->addPoint(hand->get(0));
    skinOf(hand->get(1))->addPoint(body->get(2));
    skinOf(hand->get(1))->addPoint(arm->get(3));

    // The build leaves its result in the bones object; getFullSkin then reads it, so the build has
    // to come first.
    EXPECT_TRUE(bones()->buildFullSkinFromBone(arm->get(2)));
    const std::vector<C2DVertex*> full = bones()->getFullSkin();
    EXPECT_FALSE(holds(full, arm->get(0)));
    EXPECT_FALSE(holds(full, arm->get(1)));
    EXPECT_FALSE(holds(full, arm->get(2)));
    EXPECT_FALSE(holds(full, body->get(0)));
    // Counting, rather than calling holds, also catches duplicates. From joint 2 the walk reaches
    // arm joint 3, then hand joints 0 and 1, whose skin leads back to arm joint 3; that joint must
    // still be listed once.
    for (C2DVertex* v : {arm->get(3), body->get(1), hand->get(0), hand->get(1), body->get(2)})
        EXPECT_EQ(std::count(full.begin(), full.end(), v), 1);

    // The record leaves out everything of the joint's own skeleton, so it
    // follows neither the arm's later joints nor what hangs on them.
    CBoneFullSkin record(arm->get(2));
    EXPECT_EQ(record.skin, (std::vector<C2DVertex*>{body->get(1)}));
    CBoneFullSkin hung(arm->get(3));
    // The hand belongs to another skeleton, so both its joints and the skin point are kept, while
    // arm joint 3 in the hand's skin is left out.
    EXPECT_EQ(hung.skin, (std::vector<C2DVertex*>{hand->get(0), hand->get(1), body->get(2)}));
}

TEST_F(BoneData, SelectedJointsAreFiledBySkeletonStackingAndJointIndex)
{
    C2DMesh* back = addSkeleton({{0, 0}, {50, 0}, {100, 0}});
    C2DMesh* front = addSkeleton({{0, 100}, {50, 100}, {100, 100}});
    // The joints are selected out of order and front's come first, so the sorted result below
    // cannot come from selection order.
    for (C2DVertex* v : {front->get(2), back->get(2), front->get(0), back->get(1), front->get(1)})
        area->addVertexToSelection(v, false);
    std::vector<CBoneSkeleton*> skeletons;
    bones()->readAllSkeletonsFromSelection(&skeletons);
    ASSERT_EQ(skeletons.size(), 2u);
    EXPECT_EQ(skeletons[0]->skeleton, back);
    // Joint 0 of back was not selected, so its list starts at joint 1.
    EXPECT_EQ(skeletons[0]->bones, (std::vector<C2DVertex*>{back->get(1), back->get(2)}));
    EXPECT_EQ(skeletons[1]->skeleton, front);
    EXPECT_EQ(skeletons[1]->bones, (std::vector<C2DVertex*>{front->get(0), front->get(1), front->get(2)}));
    EXPECT_FALSE(skeletons[0]->isPartOfAnotherSketon(skeletons));
    // A group that starts with a joint of back and holds front's root is what makes front hang on
    // back.
    C2DMesh* hanger = drawn()->createGroup(nullptr, "b2", false);
    hanger->addPoint(back->get(2));
    hanger->addPoint(front->get(0));
    EXPECT_TRUE(skeletons[1]->isPartOfAnotherSketon(skeletons));
    // The caller owns the skeleton objects that the read allocated.
    for (CBoneSkeleton* s : skeletons)
        delete s;
}

} // namespace
