// Bone parents of the selection ("Ctrl+B", "Shift+B"): the selected points
// move into a joint's skin, out of other skins, with the status texts, the
// indicator, and the chooser when several joints are selected.
#include "selection/BonesFixture.h"

#include <QInputDialog>

namespace {

// Two named skeletons and a three-point pen object. Index 0 of a skeleton is its root joint, and
// arm->get(1) is the joint that the status texts call Arm_1.
class BoneParenting : public BonesFixture
{
protected:
    void SetUp() override
    {
        BonesFixture::SetUp();
        arm = addSkeleton({{100, 300}, {200, 300}, {300, 300}}, "Arm");
        leg = addSkeleton({{100, 500}, {200, 500}}, "Leg");
        body = addPenObject({{150, 320}, {250, 320}, {350, 320}});
        // Each case starts with the indicator idle, so an active timer later comes from the case's
        // own calls.
        area->boneParentTimer.stop();
    }

    void select(std::initializer_list<C2DVertex*> vertices)
    {
        // Clearing first makes the selection exactly the given vertices, so one case can select
        // several times.
        area->clearSelection();
        for (C2DVertex* v : vertices)
            area->addVertexToSelection(v, false);
    }
    // The joint must have a skin, as the result of skinOf is used directly.
    bool inSkin(C2DVertex* joint, C2DVertex* v) const { return skinOf(joint)->contains(v); }
    QString status() const { return window->getStatusMessage(); }

    C2DMesh* arm = nullptr;
    C2DMesh* leg = nullptr;
    C2DMesh* body = nullptr;
};

TEST_F(BoneParenting, APointMovesFromAnotherSkinIntoTheBonesSkin)
{
    // The point starts in the leg's skin, so the call has to remove it there as well as add it to
    // the arm's, both within one undo step.
    skinOf(leg->get(1))->addPoint(body->get(0));
    select({body->get(0)});
    const int steps = undoSteps();
    area->makeBoneParentOfSelection(arm->get(1));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(inSkin(arm->get(1), body->get(0)));
    EXPECT_FALSE(inSkin(leg->get(1), body->get(0)));
    EXPECT_EQ(status(), "1 objects was assigned to bone [Arm_1]");
    // The indicator: its first state at once, then a tick every 100 ms.
    EXPECT_TRUE(area->boneParentTimer.isActive());
    EXPECT_EQ(area->boneParentTimer.interval(), 100);
    EXPECT_EQ(area->boneParentIconSize1, 48);
    EXPECT_EQ(area->boneParentIconSize2, 80);
    EXPECT_EQ(area->boneParentIconPos1, QPoint(area->width() - 48, area->height() - 48));
    EXPECT_EQ(area->boneParentIconPos2, QPoint(area->width() - 35, area->height() - 54));
    // The slot is called directly instead of waiting for real ticks. The second size shrinks by 15
    // each time, 80 to 65, 50 and 35, and the fourth tick stops the timer.
    for (float size : {65.0f, 50.0f, 35.0f}) {
        area->onBoneAsParentTimerTimeout();
        EXPECT_EQ(area->boneParentIconSize2, size);
    }
    area->onBoneAsParentTimerTimeout();
    EXPECT_FALSE(area->boneParentTimer.isActive());
}

TEST_F(BoneParenting, NonRootJointsOfOtherSkeletonsAreRefusedAndRootsTaken)
{
    // leg->get(1) is the one refused; the two body points are still assigned, which gives the 2
    // and the 1 in the status text.
    select({leg->get(1), body->get(0), body->get(1)});
    area->makeBoneParentOfSelection(arm->get(1));
    EXPECT_EQ(status(), "2 objects was assigned to bone [Arm_1]. But 1 was denied cause are non-root bones from "
                        "another skeletons");
    // One refusal is enough to keep the indicator from starting, even though points were assigned.
    EXPECT_FALSE(area->boneParentTimer.isActive());
    EXPECT_TRUE(inSkin(arm->get(1), body->get(1)));
    EXPECT_FALSE(inSkin(arm->get(1), leg->get(1)));

    // A root joint counts as an ordinary assigned object, so another skeleton can be attached by
    // its root.
    select({leg->get(0)});
    area->makeBoneParentOfSelection(arm->get(2));
    EXPECT_TRUE(inSkin(arm->get(2), leg->get(0)));
    EXPECT_EQ(status(), "1 objects was assigned to bone [Arm_2]");
}

TEST_F(BoneParenting, TheBoneAloneAssignsNothingButLeavesAnUndoStep)
{
    select({arm->get(1)});
    // A marker text: finding it unchanged afterwards shows that the call wrote no status.
    window->setStatusMessage("before", 0, false);
    const int steps = undoSteps();
    const size_t members = skinOf(arm->get(1))->vertices.size();
    area->makeBoneParentOfSelection(arm->get(1));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(status(), "before");
    EXPECT_FALSE(area->boneParentTimer.isActive());
    EXPECT_EQ(skinOf(arm->get(1))->vertices.size(), members);
    // A joint without skin changes nothing at all.
    C2DMesh* bare = addSkeleton({{600, 600}, {650, 600}});
    // The expected count stays at steps + 1, so this call stores no undo step, unlike the one
    // above.
    area->makeBoneParentOfSelection(bare->get(1));
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(BoneParenting, UnmakingTakesThePointsOutOfTheSkin)
{
    skinOf(arm->get(1))->addPoint(body->get(0));
    // The selection mixes a member of the skin, a point that was never in it and the joint itself.
    select({body->get(0), body->get(1), arm->get(1)});
    const int steps = undoSteps();
    area->unmakeBoneParentOfSelection(arm->get(1));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_FALSE(inSkin(arm->get(1), body->get(0)));
    // The joint stays the first vertex of its own skin although it was selected too.
    EXPECT_EQ(skinOf(arm->get(1))->vertices.front(), arm->get(1));
    EXPECT_FALSE(area->boneParentTimer.isActive());
}

TEST_F(BoneParenting, SeveralJointsAskWhichSkinWithAChooser)
{
    C2DMesh* free = addSkeleton({{600, 100}, {700, 100}});
    skinOf(arm->get(1))->setName("arm");
    skinOf(leg->get(1))->setName("leg");
    QStringList listed;
    QString pick;
    // Stands in for the user at the dialog. It captures by reference, so each run uses the current
    // value of pick and refreshes listed.
    prompts.exec = [&](QDialog* dialog) {
        auto* chooser = qobject_cast<QInputDialog*>(dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        listed = chooser->comboBoxItems();
        EXPECT_EQ(chooser->windowTitle(), "Choose parent bone");
        EXPECT_TRUE(chooser->testOption(QInputDialog::UseListViewForComboBoxItems));
        chooser->setTextValue(pick);
        return int(QDialog::Accepted);
    };
    // body->get(2) is the only selected point that is not a joint, so it is the one whose skin is
    // checked.
    select({arm->get(1), leg->get(1), free->get(1), body->get(2)});
    pick = "";
    window->makeSelectBoneParentOfSelection();
    EXPECT_EQ(listed, (QStringList{"arm", "leg", ""}));
    EXPECT_FALSE(inSkin(leg->get(1), body->get(2)));
    // With the same selection, the chosen name alone now decides the target: the point enters the
    // leg's skin and not the arm's.
    pick = "leg";
    window->makeSelectBoneParentOfSelection();
    EXPECT_TRUE(inSkin(leg->get(1), body->get(2)));
    EXPECT_FALSE(inSkin(arm->get(1), body->get(2)));
}

} // namespace
