/*
 * Drives the selection tool's panel through its buttons, sliders and colour pickers and reads the
 * effect from the model. The fixture draws a stroke of three vertices with a pen each, and tests
 * select some of them, so an unselected pen can show that nothing spilled over. A change from the
 * panel can reach the pens, the vertices' keyframes, the fill of the whole object and the undo
 * list. Exact values are set alike on the selected pens, whereas slider moves shift each pen by
 * the same amount.
 */
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanelForMeshEditor.h"
#include "panels/PanelFixture.h"
#include "renderers/CCubicMeshRender.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CPropertyExplainWidget.h"
#include "shell/CSlider.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

// The selection tool's panel over a pen stroke whose vertices all have pens.
class SelectionPanel : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        panel = panelOf<CRendererSettingsPanelForMeshEditor>(tool());
        // Three vertices leave room for a selection with a gap, such as 0 and 2 with 1 untouched
        // between them.
        stroke = addObject(area->cubicMeshRender, {{0, 0}, {50, 0}, {100, 0}});
        for (C2DVertex* v : stroke->vertices)
            v->pen = new CPen();
    }

    CSelectionMeshRender* tool() const { return area->getSelector(); }
    CPen* penOf(int i) const { return stroke->get(i)->pen; }
    // Tests compare this count before and after an action, so steps recorded during setup do not
    // matter.
    int undoSteps() const { return drawn()->getChanges().size(); }
    // Adds to the selection and clears nothing, so a second call in the same test widens it.
    void select(std::initializer_list<int> indices)
    {
        for (int i : indices)
            area->selectionStore->addPoint(stroke->get(i));
    }

    CRendererSettingsPanelForMeshEditor* panel = nullptr;
    C2DMesh* stroke = nullptr;
};

// The panel has two independent groups of buttons, one for the tool's mode and one for how points
// are picked. Within a group, choosing one releases the previous one. The size slider shows only
// while the circle is in use.
TEST_F(SelectionPanel, ModeButtonsSetTheToolsModesAndTheCircleSize)
{
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getBtnSelectionMode()->isChecked());
    EXPECT_TRUE(panel->getBtnSelectionModePointer()->isChecked());
    EXPECT_FALSE(panel->getSelectionModeCirclarAreaSlider()->isVisible());

    panel->getBtnScissorMode()->click();
    EXPECT_EQ(tool()->getMode(), CSelectionMeshRender::ModeScissor);
    EXPECT_FALSE(panel->getBtnSelectionMode()->isChecked());
    EXPECT_TRUE(panel->getBtnScissorMode()->isChecked());
    panel->getBtnSelectionKeyFrameMode()->click();
    EXPECT_EQ(tool()->getMode(), CSelectionMeshRender::ModeKeyFrameRange);
    EXPECT_FALSE(panel->getBtnScissorMode()->isChecked());
    panel->getBtnSelectionKeyFrameMode()->click();   // a second click keeps the mode on
    EXPECT_TRUE(panel->getBtnSelectionKeyFrameMode()->isChecked());

    panel->getBtnSelectionModeCircleMove()->click();
    EXPECT_EQ(tool()->getSelectionMode(), CSelectionMeshRender::SelectionModeCircularMove);
    EXPECT_TRUE(panel->getSelectionModeCirclarAreaSlider()->isVisible());
    panel->getSelectionModeCirclarAreaSlider()->setValue(120);
    EXPECT_FLOAT_EQ(tool()->getSelectionModeCircularRadius(), 120);
    panel->getBtnSelectionModePointer()->click();
    EXPECT_EQ(tool()->getSelectionMode(), CSelectionMeshRender::SelectionModePointer);
    EXPECT_FALSE(panel->getSelectionModeCirclarAreaSlider()->isVisible());
    EXPECT_FALSE(panel->getBtnSelectionModeCircleMove()->isChecked());
}

// A checked button means that its setting is off. The live applier starts disabled and its button
// therefore starts checked.
TEST_F(SelectionPanel, BoneButtonsShowAndStoreTheInverseOfTheirSettings)
{
    EXPECT_TRUE(panel->getBtnBoneLiveApplierMode()->isChecked());
    CBonesMeshRender* bones = area->getBonesSelector();
    ASSERT_NE(bones, nullptr);
    EXPECT_FALSE(bones->getIsLiveApplierEnabled());
    panel->getBtnBoneLiveApplierMode()->click();
    EXPECT_TRUE(bones->getIsLiveApplierEnabled());
    panel->getBtnBoneLiveApplierMode()->click();
    EXPECT_FALSE(bones->getIsLiveApplierEnabled());
    EXPECT_EQ(panel->getBtnBoneIKMode()->isChecked(), !settings->getEnableBoneIK());
    // The starting value is read and not assumed, since the test only needs to see it flip.
    const bool ik = settings->getEnableBoneIK();
    panel->getBtnBoneIKMode()->click();
    EXPECT_EQ(settings->getEnableBoneIK(), !ik);
    const bool skin = settings->getHighlightBonesSkin();
    panel->getBtnBoneHighlightSkinMode()->click();
    EXPECT_EQ(settings->getHighlightBonesSkin(), !skin);
}

TEST_F(SelectionPanel, ExactValuesReachEverySelectedPenWithOneUndoStep)
{
    select({0, 2});
    // The selected pens start with different alphas, so the test can tell which one the apply
    // button copies: both must end at the 0.8 of pen 0.
    penOf(2)->color.setAlphaF(0.3);
    penOf(0)->color.setAlphaF(0.8);
    // Pen 1 stays unselected and needs values that differ from the expected ones, or the check
    // that it did not change would prove nothing.
    penOf(1)->spacement = 20;
    penOf(1)->width = 1;
    // The mini buttons, zero then apply-to-all, in slider order.
    ASSERT_EQ(panel->miniButtons.size(), 12u);
    // `before` moves a slider where the button needs one, and `field` picks the pen value that the
    // button is meant to write.
    struct Case
    {
        int button;
        std::function<void()> before;
        std::function<float(CPen*)> field;
        float expected;
    };
    // The buttons come in pairs, so index / 2 gives the slider: 6 and 7 are zero and apply for the
    // spacing, 0 is zero for the width, 3 is apply for the angle. The cases run in order on the
    // same pens.
    const Case cases[] = {
        {6, [] {}, [](CPen* p) { return p->spacement; }, 5},   // zero spacing gives the least spacing
        {7, [this] { panel->penSpacementSlider->setValue(40); }, [](CPen* p) { return p->spacement; }, 40},
        {5, [] {}, [](CPen* p) { return float(p->color.alphaF()); }, 0.8f},   // the first pen's alpha
        {0, [] {}, [](CPen* p) { return p->width; }, 0},
        {3, [this] { panel->penAngleSlider->setValue(45); }, [](CPen* p) { return p->angle; }, 45},
        {11, [this] { panel->penPositionNoiseSlider->setValue(12); }, [](CPen* p) { return p->positionNoise; }, 12},
    };
    for (const Case& c : cases) {
        c.before();
        // Counted after `before`, so that a step recorded by moving the slider is not taken for
        // one made by the button.
        const int steps = undoSteps();
        panel->miniButtons[size_t(c.button)]->click();
        EXPECT_EQ(undoSteps(), steps + 1) << c.button;
        EXPECT_NEAR(c.field(penOf(0)), c.expected, 0.005) << c.button;
        EXPECT_NEAR(c.field(penOf(2)), c.expected, 0.005) << c.button;
        EXPECT_NE(c.field(penOf(1)), c.expected) << "an unselected pen changed: " << c.button;
    }
    // Applying the alpha also reached the fill of the object that the selected vertices belong to.
    EXPECT_NEAR(stroke->fillColor().alphaF(), 0.8, 0.005);
    // A direct call is held to the same minimum: 2 becomes 5.
    panel->hardSetSpacementToSelection(2);
    EXPECT_EQ(penOf(0)->spacement, 5);
}

TEST_F(SelectionPanel, ZeroButtonsWithoutASelectionOnlyMoveTheirSlider)
{
    panel->penAngleSlider->setValue(90);
    // Taken after the slider was moved, so only the click can add to it.
    const int steps = undoSteps();
    panel->miniButtons[2]->click();
    EXPECT_EQ(panel->penAngleSlider->value(), 0);
    EXPECT_EQ(panel->penAngleSliderExplain->getRotation(), 0);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(penOf(0)->angle, 0);
}

// The ruler's selection decides which keyframes are written: without one all of them, with one the
// frames from its lower to its upper end inclusive. Dragging from 4 back to 2 therefore writes
// frames 2, 3 and 4.
TEST_F(SelectionPanel, KeyFrameRangeModeWritesTheRulersFramesOfEachVertex)
{
    C2DVertex* v = stroke->get(0);
    // Gives the vertex keyframes 0 to 9, the ten that the loops below visit.
    v->createNecessaryKeyFramesFor(9, false);
    select({0});
    tool()->setMode(CSelectionMeshRender::ModeKeyFrameRange);

    panel->hardSetPenWidthToSelection(3);
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(v->keyframes[f].penWidth, 3) << f;

    window->getTimelinePanel()->getTimeline()->setSelection(4, 2);   // dragged backwards
    panel->hardSetPenRotationToSelection(30);
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(v->keyframes[f].penAngle, f >= 2 && f <= 4 ? 30 : 0) << f;

    window->getTimelinePanel()->getTimeline()->setSelection(20, 25);   // past its last keyframe
    panel->hardSetPenRotationToSelection(60);
    // The range 20 to 25 meets none of the ten keyframes. The pen itself still takes the new
    // angle, and frame 3 keeps the 30 from before.
    EXPECT_EQ(v->pen->angle, 60);
    EXPECT_EQ(v->keyframes[3].penAngle, 30);
}

TEST_F(SelectionPanel, SlidersMoveEveryPenByTheFirstPensChange)
{
    select({0, 2});
    penOf(0)->width = 1.0f;
    penOf(2)->width = 2.0f;
    // 150 stands for a width of 1.5, which moves the first pen by 0.5. The other selected pen gets
    // the same 0.5 and goes from 2.0 to 2.5 instead of being set to 1.5.
    panel->penWidthSlider->setValue(150);
    EXPECT_FLOAT_EQ(penOf(0)->width, 1.5f);
    EXPECT_FLOAT_EQ(penOf(2)->width, 2.5f);
    EXPECT_FLOAT_EQ(penOf(1)->width, CPen().width);

    penOf(0)->angle = 10;
    penOf(2)->angle = 50;
    // The first pen goes from 10 to 30, so the second one moves by 20 as well, from 50 to 70.
    panel->onPenAngleSliderValueEntendered(30);
    EXPECT_FLOAT_EQ(penOf(0)->angle, 30);
    EXPECT_FLOAT_EQ(penOf(2)->angle, 70);

    // Spacing is exact, at least 5, while the legend shows what was asked.
    panel->onPenSpacementValueEntendered(2);
    EXPECT_EQ(penOf(2)->spacement, 5);
    EXPECT_EQ(panel->penSpacementSlider->getLegend(), "Spacement 2.00 px");
}

TEST_F(SelectionPanel, TransparencyDragsFromTheAlphasOfItsPressAndFollowsInKeyFrames)
{
    select({0, 2});
    C2DVertex* v = stroke->get(2);
    v->createNecessaryKeyFramesFor(3, false);
    tool()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    penOf(0)->color.setAlphaF(0.2);
    penOf(2)->color.setAlphaF(0.9);
    // Remembered because the keyframe is checked by its change and not by a fixed value.
    const float keyAlpha = v->keyframes[1].alpha;

    panel->updateSettings();
    // The slider rests at 100 whatever the alphas are, since it stands for a change against them
    // and not for an alpha of its own.
    EXPECT_EQ(panel->penAlphaSlider->value(), 100);
    // setValue() alone is not a press. This signal makes the panel note the alphas from which the
    // drag is reckoned.
    emit panel->penAlphaSlider->onBeforeMakingChanges(100);   // a press on the handle
    // 30 below the start takes 0.3 off each alpha: 0.9 becomes 0.6, and 0.2 stops at 0.
    panel->penAlphaSlider->setValue(70);
    EXPECT_NEAR(penOf(0)->color.alphaF(), 0.0, 0.005);
    EXPECT_NEAR(penOf(2)->color.alphaF(), 0.6, 0.005);
    EXPECT_NEAR(v->keyframes[1].alpha, keyAlpha - 0.3f, 0.005);
    // Back at the start the first pen has its 0.2 again. Had the drag gone on from the current
    // alphas, the part lost by stopping at 0 could not return.
    panel->penAlphaSlider->setValue(100);
    EXPECT_NEAR(penOf(0)->color.alphaF(), 0.2, 0.005);
    EXPECT_NEAR(penOf(2)->color.alphaF(), 0.9, 0.005);
    EXPECT_NEAR(v->keyframes[1].alpha, keyAlpha, 0.005);

    // A selection changed since the press is refused.
    select({1});
    // Vertex 1 was not part of the press, so there is no starting alpha for it. The panel leaves
    // the pens alone and says so in the legend.
    panel->penAlphaSlider->setValue(50);
    EXPECT_EQ(panel->penAlphaSlider->getLegend(), "No points selected");
    EXPECT_NEAR(penOf(2)->color.alphaF(), 0.9, 0.005);
}

TEST_F(SelectionPanel, APressOnASliderOrAColourWheelIsOneUndoStep)
{
    select({1});
    int steps = undoSteps();
    // The step is recorded by this signal, once for the press, and the two values that follow add
    // none.
    emit panel->penAngleSlider->onStartMakingChanges();
    panel->penAngleSlider->setValue(20);
    panel->penAngleSlider->setValue(40);
    EXPECT_EQ(undoSteps(), steps + 1);

    int wheels = 0;
    for (CHSVColorWidget* picker : {panel->fillColorWidget, panel->foregroundColorWidget}) {
        // A hidden picker cannot be pressed. The count of wheels makes sure that at least one was
        // tried.
        if (!picker->isVisible())
            continue;
        ++wheels;
        steps = undoSteps();
        CColorWheelWidget* wheel = picker->getWheel();
        QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, wheel->rect().center());
        QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, wheel->rect().center());
        EXPECT_EQ(undoSteps(), steps + 1);
    }
    EXPECT_GT(wheels, 0);
}

// The fill belongs to the object, so selecting one vertex is enough to change it for the whole
// stroke. The foreground colour is kept per vertex, so the neighbour stays as it was, and with a
// selection present the tool's own colour is not touched either.
TEST_F(SelectionPanel, ColoursGoToTheSelectedVerticesAndTheFillToTheirObject)
{
    select({0});
    panel->onHsvColorChange(QColor(10, 200, 30));
    EXPECT_EQ(stroke->fillColor(), QColor(10, 200, 30));
    panel->onHsvForegroundColorChange(QColor(200, 0, 0));
    EXPECT_EQ(stroke->get(0)->color, QColor(200, 0, 0));
    EXPECT_NE(stroke->get(1)->color, QColor(200, 0, 0));
    EXPECT_NE(tool()->foregroundColor, QColor(200, 0, 0));
}
