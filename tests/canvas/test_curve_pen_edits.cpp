// Curve edits (turn into line, linefy, smooth, divide) and pen and object
// property edits (pen steps, flags, mirrors, resize) of the selection.
#include <gtest/gtest.h>

#include <cmath>

#include "SelectionEditFixture.h"
#include "document/CResolution.h"
#include "model/CPen.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CMainToolBar.h"
#include "shell/CResolutionsComboBox.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// Runs curve and pen edits on small objects whose results can be worked out by hand. A test builds
// an object, gives vertices control points, pens or keyframes as needed, selects, calls one edit
// of the area and compares coordinates, pen fields and the undo count. Selection, edit mode and
// the selector's mode decide whether an edit reaches the vertices, the current tool's pen or a
// range of keyframes, so they are set before the call. Both suites use the same fixture class
// through an alias.
class CurveEdits : public SelectionEditFixture
{
protected:
    // cp2 of a vertex and cp1 of the next one shape the segment between them; on a closed object
    // the last vertex's cp2 pairs with the first one's cp1.
    static QPointF cp1(const C2DVertex* v) { return QPointF(v->cp1x, v->cp1y); }
    static QPointF cp2(const C2DVertex* v) { return QPointF(v->cp2x, v->cp2y); }
    // Gives the vertex editable control points at the given places.
    static void handles(C2DVertex* v, QPointF in, QPointF out)
    {
        // Control points are made editable first, then placed, and updateDummie() runs once the
        // four coordinates are in.
        v->setEditableControlPoint(true);
        v->cp1x = float(in.x());
        v->cp1y = float(in.y());
        v->cp2x = float(out.x());
        v->cp2y = float(out.y());
        v->updateDummie();
    }
};

using PenEdits = CurveEdits;

void expectNear(QPointF got, QPointF want)
{
    // Coordinates are stored as float, so values such as 39.2 are not exact and need a tolerance.
    EXPECT_NEAR(got.x(), want.x(), 1e-3);
    EXPECT_NEAR(got.y(), want.y(), 1e-3);
}

CPen* givePen(C2DVertex* v)
{
    v->pen = new CPen();
    return v->pen;
}

} // namespace

TEST_F(CurveEdits, TurnIntoLineStraightensOnlyTheSelectedSegment)
{
    C2DMesh* open = addObject(pen(), {{0, 0}, {100, 50}, {200, 0}, {300, 50}});
    // The orientation must not change which control points face each other: still cp2 of vertex 1
    // and cp1 of vertex 2.
    open->setOrientation(C2DMesh::InsertAtFront);
    handles(open->get(1), {80, 80}, {120, 20});
    handles(open->get(2), {180, 20}, {220, -20});
    // Selected in reverse, since the pair is found by its place in the object and not by the order
    // of selection.
    area->addVertexToSelection(open->get(2), false);
    area->addVertexToSelection(open->get(1), false);
    const int before = undoPoints();
    area->turnSelectionPairsToLine();
    EXPECT_EQ(undoPoints(), before + 1);
    // A straight segment has each facing control point on its own vertex.
    expectNear(cp2(open->get(1)), {100, 50});
    expectNear(cp1(open->get(2)), {200, 0});
    EXPECT_TRUE(open->get(1)->isLine);
    EXPECT_TRUE(open->get(2)->isLine);
    // The neighbouring segments keep their curves.
    expectNear(cp1(open->get(1)), {80, 80});
    expectNear(cp2(open->get(2)), {220, -20});

    // The closing segment of a closed object.
    C2DMesh* closed = addObject(pen(), {{0, 200}, {100, 200}, {50, 300}});
    closed->isClosed = true;
    area->clearSelection();
    area->addVertexToSelection(closed->get(2), false);
    area->addVertexToSelection(closed->get(0), false);
    area->turnSelectionPairsToLine();
    expectNear(cp2(closed->get(2)), {50, 300});
    expectNear(cp1(closed->get(0)), {0, 200});

    // No pair, no undo point.
    area->clearSelection();
    area->addVertexToSelection(open->get(0), false);
    const int points = undoPoints();
    area->turnSelectionPairsToLine();
    EXPECT_EQ(undoPoints(), points);
}

TEST_F(CurveEdits, LinefyPullsTheNearerControlPointBySmallerShare)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {100, 0}});
    // The segment's middle is (50, 0), so the facing control points lie 40 and 20 away. The outer
    // ones, at -10 and 110, belong to no segment here.
    handles(object->get(0), {-10, 0}, {50, 40});
    handles(object->get(1), {50, 20}, {110, 0});
    area->swapEditMode();
    area->addMeshToSelection(object, false, false, false);
    const int before = undoPoints();
    area->linefySelection(2.0f);
    EXPECT_EQ(undoPoints(), before + 1);
    // 40 from the middle moves 2 per cent of 40; 20 moves 2 per cent of 20
    // times 20 / 40.
    expectNear(cp2(object->get(0)), {50, 39.2});
    expectNear(cp1(object->get(1)), {50, 19.8});

    // Equal distances move both by the full share.
    handles(object->get(1), {50, -39.2f}, {110, 0});
    area->linefySelection(50.0f);
    expectNear(cp2(object->get(0)), {50, 19.6});
    expectNear(cp1(object->get(1)), {50, -19.6});
}

TEST_F(CurveEdits, LinefyWhileDrawingTouchesTheGrowingEndWithoutUndoPoint)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {100, 0}, {200, 0}});
    handles(object->get(0), {-10, 0}, {50, 40});
    handles(object->get(1), {50, 40}, {150, 40});
    handles(object->get(2), {150, 40}, {210, 0});
    // A tool at stage 1 with a current mesh stands for a stroke in progress. The last segment,
    // with its middle at (150, 0), is then the target, and nothing needs to be selected.
    C2DMeshRender* tool = pen();
    area->currentMeshRender = tool;
    tool->currentMesh = object;
    tool->setStage(1);
    const int before = undoPoints();
    area->linefySelection(2.0f);
    EXPECT_EQ(undoPoints(), before);
    expectNear(cp2(object->get(0)), {50, 40});
    expectNear(cp2(object->get(1)), {150, 39.2});
    expectNear(cp1(object->get(2)), {150, 39.2});
    tool->setStage(0);
    tool->currentMesh = nullptr;
}

TEST_F(CurveEdits, SmoothingMovesTwoPerCentTowardTheNeighboursWhateverTheFactor)
{
    C2DMesh* three = addObject(pen(), {{0, 0}, {10, 30}, {20, 0}});
    C2DMesh* copy = addObject(pen(), {{0, 0}, {10, 30}, {20, 0}});
    C2DMesh* two = addObject(pen(), {{0, 0}, {10, 30}});
    area->addMeshToSelection(three, false, false, false);
    area->addMeshToSelection(two, false, false, false);
    area->smoothSelectedObjects(CRenderArea::SmoothFactorEdit);
    // Each vertex moves 2 per cent toward the average of itself and its neighbours. The middle one
    // has the average (10, 10), so 30 loses 0.4; the first has (5, 15) and gains (0.1, 0.3). The
    // averages use the old positions: had the first vertex moved before the second was computed,
    // the result would be about 29.602, outside the tolerance.
    expectNear(QPointF(three->get(1)->x, three->get(1)->y), {10, 29.6});
    expectNear(QPointF(three->get(0)->x, three->get(0)->y), {0.1, 0.3});
    expectNear(QPointF(three->get(2)->x, three->get(2)->y), {19.9, 0.3});
    EXPECT_EQ(points(two), (std::vector<QPointF>{{0, 0}, {10, 30}}));

    area->clearSelection();
    area->addMeshToSelection(copy, false, false, false);
    area->smoothSelectedObjects(CRenderArea::SmoothFactorSimplify);
    // Another factor gives exactly the same points.
    EXPECT_EQ(points(copy), points(three));
}

TEST_F(CurveEdits, DivideInsertsTheMidpointInFrontOfTheHigherVertex)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {51, 7}});
    area->addVertexToSelection(object->get(5), false);
    area->addVertexToSelection(object->get(2), false);
    const int before = undoPoints();
    area->divideSelectedPoints();
    EXPECT_EQ(undoPoints(), before + 1);
    ASSERT_EQ(object->getCount(), 7);
    // The midpoint of (20, 0) and (51, 7) is (35.5, 3.5), cut to whole numbers. It goes in at
    // index 5, although the two vertices are not neighbours, and the old vertex 5 becomes 6.
    EXPECT_EQ(QPointF(object->get(5)->x, object->get(5)->y), QPointF(35, 3));

    // Anything but two vertices of one object: only the undo point.
    area->addVertexToSelection(object->get(0), false);
    area->divideSelectedPoints();
    EXPECT_EQ(object->getCount(), 7);
    EXPECT_EQ(undoPoints(), before + 2);
}

TEST_F(PenEdits, SpacingAlphaAndWidthStepsAreClampedAsThePenAllows)
{
    C2DMesh* stroke = addObject(pen(), {{0, 0}, {10, 0}});
    C2DMesh* smear = addObject(brush(), {{0, 50}});
    CPen* wide = givePen(stroke->get(0));
    CPen* narrow = givePen(stroke->get(1));
    CPen* brushPen = givePen(smear->get(0));
    area->addMeshToSelection(stroke, false, false, false);
    area->addMeshToSelection(smear, false, false, false);
    area->currentMeshRender = pen();
    CPen* toolPen = pen()->pen;

    wide->spacement = 1000;
    const float toolSpacing = toolPen->spacement;
    area->increasePenSpacementOfSelectedObjects(500);
    // 1000 + 500 stops at the upper limit of 1400; below, 8 - 10 stops at the lower limit of 5.
    EXPECT_EQ(wide->spacement, 1400);
    EXPECT_EQ(toolPen->spacement, toolSpacing + 500);
    narrow->spacement = 8;
    area->increasePenSpacementOfSelectedObjects(-10);
    EXPECT_EQ(narrow->spacement, 5);

    wide->color.setAlphaF(1.0);
    narrow->color.setAlphaF(0.5);
    EXPECT_TRUE(area->increasePenAlphaOfSelectedObjects(0.01f));
    EXPECT_DOUBLE_EQ(wide->color.alphaF(), 1.0);
    EXPECT_NEAR(narrow->color.alphaF(), 0.51, 0.005);
    // The vertex has a colour besides its pen's, and its alpha follows the step.
    EXPECT_NEAR(stroke->get(1)->color.alphaF(), 0.51, 0.005);

    // Width steps need edit mode; brushes take a quarter.
    const float toolWidth = toolPen->width;
    const float before = wide->width;
    area->increasePenWidthOfSelectedObjects(0.4f);
    EXPECT_EQ(wide->width, before);
    EXPECT_FLOAT_EQ(toolPen->width, toolWidth + 0.4f);
    area->swapEditMode();
    // Set again after the mode switch, so that the tool's pen is still the one stepped along with
    // the selection.
    area->currentMeshRender = pen();
    const float brushBefore = brushPen->width;
    const float minBefore = toolPen->minWidth;
    area->increasePenWidthOfSelectedObjects(0.4f);
    EXPECT_FLOAT_EQ(wide->width, before + 0.4f);
    EXPECT_FLOAT_EQ(brushPen->width, brushBefore + 0.1f);
    EXPECT_FLOAT_EQ(toolPen->minWidth, minBefore + 0.4f);
}

TEST_F(PenEdits, KeyframeRangeModeStepsTheKeyframesOfTheSelectedFrames)
{
    C2DMesh* stroke = addObject(pen(), {{0, 0}});
    C2DVertex* v = stroke->get(0);
    givePen(v);
    v->createNecessaryKeyFramesFor(9, false);
    area->addVertexToSelection(v, false);
    area->swapEditMode();
    area->getSelector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    // Given from high to low; the range still covers frames 3 to 6 with both ends included.
    window->getTimelinePanel()->getTimeline()->setSelection(6, 3);

    area->increasePenRotationOfSelectedObjects(10);
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(v->keyframes[f].penAngle, f >= 3 && f <= 6 ? 10 : 0) << f;

    // A step that changes nothing at the pen leaves the keyframes alone.
    v->pen->color.setAlphaF(1.0);
    // The pen is already at full alpha, so the step changes nothing there. At 0.5 the same step
    // adds 0.01 to the keyframe's own alpha, not the pen's value.
    const float alphaBefore = v->keyframes[4].alpha;
    area->increasePenAlphaOfSelectedObjects(0.01f);
    EXPECT_EQ(v->keyframes[4].alpha, alphaBefore);
    v->pen->color.setAlphaF(0.5);
    area->increasePenAlphaOfSelectedObjects(0.01f);
    EXPECT_NEAR(v->keyframes[4].alpha, alphaBefore + 0.01f, 0.005);
    EXPECT_EQ(v->keyframes[7].alpha, alphaBefore);
}

TEST_F(PenEdits, RotationOutsideEditModeTurnsOnlyTheToolsPen)
{
    C2DMesh* stroke = addObject(pen(), {{0, 0}});
    CPen* own = givePen(stroke->get(0));
    area->addVertexToSelection(stroke->get(0), false);
    area->currentMeshRender = pen();
    const float toolAngle = pen()->pen->angle;
    area->increasePenRotationOfSelectedObjects(10);
    EXPECT_EQ(own->angle, 0);
    EXPECT_EQ(pen()->pen->angle, toolAngle + 10);
}

TEST_F(PenEdits, ObjectFlagsToggleWithAnUndoPointEach)
{
    C2DMesh* object = addObject(pen(), {{0, 0}, {10, 0}, {10, 10}});
    C2DMesh* untouched = addObject(pen(), {{50, 0}, {60, 0}});
    givePen(object->get(0));
    area->addMeshToSelection(object, false, false, false);
    // One of two vertices is selected, which is not enough for closing to reach this object.
    area->addVertexToSelection(untouched->get(0), false);
    const bool opaque = object->isOpaque;
    const int before = undoPoints();

    area->closeSelectedObjects();
    EXPECT_TRUE(object->isClosed);
    EXPECT_FALSE(untouched->isClosed);
    area->closeSelectedObjects();
    EXPECT_FALSE(object->isClosed);
    // The call flips the flag: passing true twice brings back the starting value.
    area->setSelectedObjectsOpaque(true);
    EXPECT_EQ(object->isOpaque, !opaque);
    area->setSelectedObjectsOpaque(true);
    EXPECT_EQ(object->isOpaque, opaque);
    area->changeAllSelectedBrushesColorApplication(false);
    EXPECT_FALSE(object->get(0)->pen->isApplyColor);
    EXPECT_EQ(undoPoints(), before + 5);
}

TEST_F(PenEdits, ResizeScalesTheDrawingByTheDiagonalAndNamesTheUserPreset)
{
    // The presets are static and outlive a test. The first one is overwritten by the resize, so it
    // is copied here and put back at the end for the tests that follow.
    if (CResolution::Resolutions.isEmpty())
        CResolution::RegisterResolutions(window.get());
    const CResolution userDefined = CResolution::Resolutions[0];
    C2DMesh* object = addObject(pen(), {{100, 200}, {400, 600}});
    CPen* p = givePen(object->get(0));
    p->width = 8;
    object->get(1)->setEditableControlPoint(true);
    object->get(1)->cp1x = 300;
    object->get(1)->cp1y = 500;
    object->get(1)->updateDummie();
    // A keyframe of another frame (the undo point stores the current one).
    object->get(0)->createNecessaryKeyFramesFor(1, false);
    object->get(0)->keyframes[1].x = 100;
    object->get(0)->keyframes[1].cp2x = 40;

    area->resizeDrawing(960, 540, true);
    EXPECT_EQ(drawn()->width, 960);
    EXPECT_EQ(drawn()->height, 540);
    // Halving both sides of the page halves its diagonal, so the factor is 0.5: (100, 200) becomes
    // (50, 100), pen width 8 becomes 4, and the keyframe's 100 and 40 become 50 and 20.
    EXPECT_EQ(points(object), (std::vector<QPointF>{{50, 100}, {200, 300}}));
    EXPECT_FLOAT_EQ(p->width, 4);
    EXPECT_FLOAT_EQ(object->get(0)->keyframes[1].x, 50);
    EXPECT_FLOAT_EQ(object->get(0)->keyframes[1].cp2x, 20);
    // The handle was scaled and carried its control point along.
    expectNear(QPointF(object->get(1)->cp1x, object->get(1)->cp1y), {150, 250});
    EXPECT_TRUE(CResolution::Resolutions[0].name.contains("960"));
    EXPECT_TRUE(CResolution::Resolutions[0].name.contains("540"));
    CResolutionsComboBox* box = window->getMainToolBar()->getResolutionsComboBox();
    EXPECT_EQ(box->currentText().trimmed(), CResolution::Resolutions[0].name);

    // With false as the last argument the page changes and the drawing keeps its size.
    area->resizeDrawing(1000, 1000, false);
    EXPECT_EQ(points(object), (std::vector<QPointF>{{50, 100}, {200, 300}}));
    EXPECT_EQ(drawn()->width, 1000);
    CResolution::Resolutions[0] = userDefined;
}

TEST_F(PenEdits, HorizontalMirrorFlipsAboutTheSelectionsMiddle)
{
    C2DMesh* object = addObject(pen(), {{100, 10}, {120, 20}, {300, 30}});
    CPen* p = givePen(object->get(1));
    p->angle = 30;
    area->addMeshToSelection(object, false, false, false);
    // A vertex held twice by the store is mirrored once.
    area->selectionStore->addPoint(object->get(0));
    const int before = undoPoints();
    area->invertAllSelectedPoints(true, false);
    // The selection spans 100 to 300, so x becomes 400 - x: 120 gives 280. Mirroring the doubled
    // vertex twice would have left it at 100.
    EXPECT_EQ(points(object), (std::vector<QPointF>{{300, 10}, {280, 20}, {100, 30}}));
    EXPECT_TRUE(p->isFlippedHorizontally);
    EXPECT_FALSE(p->isFlippedVertically);
    EXPECT_EQ(p->angle, -30);
    EXPECT_EQ(undoPoints(), before);

    area->invertAllSelectedPoints(true, true);
    EXPECT_EQ(points(object), (std::vector<QPointF>{{100, 30}, {120, 20}, {300, 10}}));
    // Both axes are flipped here and each negates the angle: -30 to 30 and back to -30.
    EXPECT_EQ(p->angle, -30);
}

TEST_F(PenEdits, KeyframeRangeMirrorUsesThePage)
{
    C2DMesh* object = addObject(pen(), {{100, 10}});
    C2DVertex* v = object->get(0);
    v->createNecessaryKeyFramesFor(3, false);
    for (int f = 0; f < 4; ++f)
        v->keyframes[f].x = 100;
    v->keyframes[2].invalid = true;
    area->addVertexToSelection(v, false);
    area->swapEditMode();
    area->getSelector()->setMode(CSelectionMeshRender::ModeKeyFrameRange);
    area->invertAllSelectedPoints(true, false);
    // The page is 1920 wide, so 100 becomes 1820; a lone vertex mirrored about its own middle
    // would not move. Keyframe 2 is marked invalid and is skipped.
    EXPECT_EQ(v->keyframes[0].x, 1820);
    EXPECT_EQ(v->keyframes[1].x, 1820);
    EXPECT_EQ(v->keyframes[2].x, 100);
    EXPECT_EQ(v->keyframes[3].x, 1820);
    // The current frame shows its mirrored keyframe.
    EXPECT_EQ(v->x, 1820);
}
