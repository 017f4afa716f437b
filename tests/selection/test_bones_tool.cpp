// The bones tool driven with presses on the real canvas: the new-skeleton
// dialog's free names, the bone groups made per joint, and the skeleton
// overlay read back from the canvas's frames.
#include "BonesFixture.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>

#include "selection/CNewSkeletonDialog.h"

namespace {

class BonesTool : public BonesFixture
{
protected:
    void SetUp() override
    {
        BonesFixture::SetUp();
        area->setCurrentMeshRender(bones());
        ASSERT_EQ(area->getCurrentMeshRender(), bones());
        // The new-skeleton dialog answers with the name the case gives
        // (null: cancel); the name it saw proposed is kept.
        prompts.exec = [this](QDialog* dialog) {
            auto* skeletonDialog = qobject_cast<CNewSkeletonDialog*>(dialog);
            if (!skeletonDialog)
                return int(QDialog::Rejected);
            auto* field = skeletonDialog->findChild<QLineEdit*>("nameLineEdit");
            proposed.push_back(field->text());
            if (answer.isNull()) {
                skeletonDialog->reject();
            } else {
                if (!answer.isEmpty())
                    field->setText(answer);
                skeletonDialog->accept();
            }
            return skeletonDialog->result();
        };
    }

    void toolPress(QPointF p, Qt::MouseButton button = Qt::LeftButton)
    {
        sendMouse(area, QEvent::MouseButtonPress, p, button, button);
        sendMouse(area, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
    }

    // A skeleton of joints placed from left to right, ended with a right
    // press.
    C2DMesh* build(int joints, float y)
    {
        for (int i = 0; i < joints; ++i)
            toolPress(QPointF(100 + 100 * i, y));
        C2DMesh* skeleton = bones()->getCurrentMesh();
        toolPress(QPointF(700, y), Qt::RightButton);
        return skeleton;
    }

    QStringList groupNames() const { return drawn()->getGroupNames(); }

    // Empty answer: accept the proposal; null: cancel.
    QString answer = QString("");
    QStringList proposed;
};

TEST_F(BonesTool, EachJointGetsAGroupThatCarriesTheRestOfTheChain)
{
    answer = "Arm";
    C2DMesh* arm = build(3, 100);
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->getCount(), 3);
    EXPECT_EQ(arm->kind, CBonesMeshRender::Kind);
    EXPECT_EQ(groupNames(), (QStringList{"Arm", "Arm_1", "Arm_2"}));
    const auto& groups = drawn()->groups;
    EXPECT_EQ(groups[0]->vertices, (std::vector<C2DVertex*>{arm->get(0), arm->get(1), arm->get(2)}));
    EXPECT_EQ(groups[1]->vertices, (std::vector<C2DVertex*>{arm->get(1), arm->get(2)}));
    EXPECT_EQ(groups[2]->vertices, (std::vector<C2DVertex*>{arm->get(2)}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(skinOf(arm->get(i)), groups[size_t(i)]);
    // One undo step per press.
    EXPECT_GE(undoSteps(), 4);

    // The same name again is made free by a number: Arm1 (the next
    // proposal of the dialog itself is Bone).
    build(2, 300);
    EXPECT_EQ(proposed.last(), "Bone");
    EXPECT_EQ(groupNames().mid(3), (QStringList{"Arm1", "Arm1_1"}));
}

TEST_F(BonesTool, ProposedNamesAreBoneThenBone1ThenBone2)
{
    build(2, 100);
    build(2, 250);
    build(2, 400);
    EXPECT_EQ(proposed, (QStringList{"Bone", "Bone1", "Bone2"}));
    EXPECT_EQ(groupNames(), (QStringList{"Bone", "Bone_1", "Bone1", "Bone1_1", "Bone2", "Bone2_1"}));
    for (const QString& name : groupNames())
        EXPECT_FALSE(name.endsWith("_0")) << name.toStdString();
}

TEST_F(BonesTool, ACancelledNameLeavesTheSkeletonWithoutGroups)
{
    answer = QString();
    C2DMesh* skeleton = build(3, 100);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getCount(), 3);
    EXPECT_TRUE(drawn()->groups.empty());
    EXPECT_TRUE(bones()->getSkeletonName().isEmpty());
}

TEST_F(BonesTool, ASkeletonEndedAfterOneJointKeepsOneVertexAndOneGroup)
{
    C2DMesh* skeleton = build(1, 100);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getCount(), 1);
    EXPECT_EQ(groupNames(), (QStringList{"Bone"}));
}

TEST_F(BonesTool, JointNamesAreWrittenOnlyInEditModeAndNeverInExports)
{
    C2DMesh* arm = addSkeleton({{100, 100}, {300, 100}}, "Arm");
    auto inked = [&] {
        QImage image(400, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        bones()->renderText(arm, &painter);
        painter.end();
        int dark = 0;
        for (int y = 60; y < 95; ++y)
            for (int x = 95; x < 200; ++x)
                dark += image.pixelColor(x, y).blue() > 80 && image.pixelColor(x, y).red() < 80 ? 1 : 0;
        return dark;
    };
    area->setEditMode(true);
    EXPECT_GT(inked(), 20);
    area->isExporting = true;
    EXPECT_EQ(inked(), 0);
    area->isExporting = false;
    area->setEditMode(false);
    EXPECT_EQ(inked(), 0);
}

TEST_F(BonesTool, PressingTheFirstJointClosesTheSkeletonWithoutASecondGroup)
{
    toolPress({100, 100});
    toolPress({200, 100});
    toolPress({300, 150});
    C2DMesh* skeleton = bones()->getCurrentMesh();
    toolPress({100, 100});
    EXPECT_EQ(bones()->getStage(), 0);
    EXPECT_TRUE(skeleton->isClosed);
    EXPECT_EQ(skeleton->getCount(), 3);
    EXPECT_EQ(groupNames(), (QStringList{"Bone", "Bone_1", "Bone_2"}));
}

// Undo while a skeleton is being built restores the document's groups as
// new objects, and removing a bone group in the groups panel deletes it:
// the joints placed afterwards still join the skins the document has, and
// nothing writes into the groups that are gone.
TEST_F(BonesTool, JointsPlacedAfterAnUndoOrARemovedGroupJoinTheSkinsTheDocumentHas)
{
    answer = "Arm";
    toolPress({100, 100});
    toolPress({200, 100});
    toolPress({300, 100});
    ASSERT_EQ(groupNames(), (QStringList{"Arm", "Arm_1", "Arm_2"}));
    // The undo takes back the last press's group; drawing goes on.
    ASSERT_TRUE(area->rollbackDrawn());
    ASSERT_EQ(bones()->getStage(), 1);
    C2DMesh* arm = bones()->getCurrentMesh();
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->getCount(), 4);
    ASSERT_EQ(groupNames(), (QStringList{"Arm", "Arm_1"}));

    toolPress({400, 100});
    ASSERT_EQ(arm->getCount(), 5);
    C2DVertex* placed = arm->get(3);
    ASSERT_EQ(groupNames(), (QStringList{"Arm", "Arm_1", "Arm_3"}));
    const auto& groups = drawn()->groups;
    EXPECT_EQ(groups[0]->vertices, (std::vector<C2DVertex*>{arm->get(0), arm->get(1), placed}));
    EXPECT_EQ(groups[1]->vertices, (std::vector<C2DVertex*>{arm->get(1), placed}));
    EXPECT_EQ(groups[2]->vertices, (std::vector<C2DVertex*>{placed}));

    // The middle bone group goes: the next joint joins the rest.
    drawn()->deleteGroup(groups[1]);
    ASSERT_EQ(groupNames(), (QStringList{"Arm", "Arm_3"}));
    toolPress({500, 100});
    ASSERT_EQ(arm->getCount(), 6);
    EXPECT_EQ(groupNames(), (QStringList{"Arm", "Arm_3", "Arm_4"}));
    EXPECT_EQ(groups[0]->vertices, (std::vector<C2DVertex*>{arm->get(0), arm->get(1), placed, arm->get(4)}));
    EXPECT_EQ(groups[1]->vertices, (std::vector<C2DVertex*>{placed, arm->get(4)}));
}

struct FreeNameCase
{
    std::vector<const char*> existing;
    const char* typed;
    const char* expected;
};

class SkeletonNames : public BonesFixture, public ::testing::WithParamInterface<FreeNameCase>
{
};

TEST_P(SkeletonNames, AcceptedNamesAreMadeFree)
{
    for (const char* name : GetParam().existing)
        drawn()->createGroup(nullptr, name, false);
    CNewSkeletonDialog dialog(area, nullptr);
    auto* field = dialog.findChild<QLineEdit*>("nameLineEdit");
    ASSERT_NE(field, nullptr);
    field->setText(GetParam().typed);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.getSkeletonName(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, SkeletonNames,
    ::testing::Values(FreeNameCase{{}, "Bone", "Bone"}, FreeNameCase{{"Bone", "Bone_1"}, "Bone", "Bone1"},
                      // A prefix test: Bone10 takes Bone1 as well.
                      FreeNameCase{{"Bone", "Bone10"}, "Bone", "Bone2"},
                      FreeNameCase{{"bone"}, "Bone", "Bone"}, FreeNameCase{{"Leg"}, "", "1"},
                      FreeNameCase{{}, "", ""}));

TEST_F(BonesFixture, TheNewSkeletonDialogFormAndItsCancel)
{
    drawn()->createGroup(nullptr, "Bone", false);
    CNewSkeletonDialog dialog(area, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "New Sketon");
    EXPECT_EQ(dialog.size(), QSize(503, 219));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    auto* field = dialog.findChild<QLineEdit*>("nameLineEdit");
    EXPECT_EQ(field->text(), "Bone1");
    EXPECT_EQ(field->selectedText(), "Bone1");
    EXPECT_EQ(dialog.findChild<QLabel*>("label_2")->text(), "Name");
    EXPECT_FALSE(dialog.findChild<QLabel*>("label_3")->pixmap()->isNull());
    EXPECT_EQ(dialog.findChild<QDialogButtonBox*>("buttonBox")->standardButtons(),
              QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_FALSE(dialog.isThisNameAvailable("Bo"));
    EXPECT_TRUE(dialog.isThisNameAvailable("Leg"));
    dialog.reject();
    EXPECT_EQ(dialog.getSkeletonName(), "");
}

class BonesOverlay : public BonesFixture
{
protected:
    void SetUp() override
    {
        BonesFixture::SetUp();
        if (!area->isValid() || !area->isRenderingReady())
            GTEST_SKIP() << "no OpenGL framebuffers";
    }

    QImage frameImage()
    {
        area->draw();
        return area->grabFrameBuffer();
    }
    static bool blue(const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }
    static bool grey(const QColor& c)
    {
        return std::abs(c.red() - 178) < 20 && std::abs(c.green() - 178) < 20 && std::abs(c.blue() - 178) < 20;
    }
    static bool yellow(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }
};

TEST_F(BonesOverlay, BonesAreBlueLinesAndJointsGreyOrYellowDiscs)
{
    C2DMesh* skeleton = addSkeleton({{100, 300}, {300, 300}, {500, 300}, {500, 100}, {700, 100}});
    area->addVertexToSelection(skeleton->get(1), false);
    skeleton->get(3)->isLocked = true;
    QImage image = frameImage();
    EXPECT_TRUE(blue(image.pixelColor(200, 300)));
    EXPECT_TRUE(blue(image.pixelColor(400, 300)));
    EXPECT_TRUE(grey(image.pixelColor(100, 300)));
    EXPECT_TRUE(yellow(image.pixelColor(300, 300)));
    // The ring of the selected joint, 15 pixels out.
    auto bluish = [](const QColor& c) { return c.blue() > 180 && c.red() < 170 && c.green() < 170; };
    int ring = 0;
    for (int y = 282; y <= 289; ++y)
        ring += bluish(image.pixelColor(300, y)) ? 1 : 0;
    EXPECT_GT(ring, 0);
    EXPECT_FALSE(bluish(image.pixelColor(300, 275)));
    // The locked joint has no disc, and neither of the two bones that
    // touch it is drawn: not the one down to joint 2, not the one on to
    // joint 4, whose disc is drawn.
    auto blueAcross = [&](QPoint at, QPoint step) {
        int found = 0;
        for (int k = -4; k <= 4; ++k)
            found += blue(image.pixelColor(at + step * k)) ? 1 : 0;
        return found;
    };
    EXPECT_EQ(blueAcross({500, 200}, {1, 0}), 0);
    EXPECT_EQ(blueAcross({500, 150}, {1, 0}), 0);
    EXPECT_EQ(blueAcross({600, 100}, {0, 1}), 0);
    EXPECT_EQ(blueAcross({650, 100}, {0, 1}), 0);
    EXPECT_GE(blueAcross({400, 300}, {0, 1}), 2);
    EXPECT_FALSE(grey(image.pixelColor(500, 100)));
    EXPECT_TRUE(grey(image.pixelColor(700, 100)));

    // Outside edit mode a finished skeleton draws nothing.
    area->swapEditMode();
    image = frameImage();
    EXPECT_FALSE(blue(image.pixelColor(200, 300)));
    EXPECT_FALSE(grey(image.pixelColor(100, 300)));
}

} // namespace
