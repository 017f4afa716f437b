// Picking with the selection tool on the real canvas: clicks, Control,
// the rubber band, the circular modes, double presses, and the status text.
#include "SelectionToolFixture.h"

#include <QStatusBar>

#include "document/CDrawn.h"
#include "model/CFrame.h"
#include "renderers/CDummyMeshRender.h"

namespace {

using SelectionPointer = SelectionToolFixture;

// One press in the row y = 100 beside a vertex at (vertexX, 100), so the distance is simply the
// difference of the two x values.
struct PickCase
{
    // A float, so that a case can place the vertex between two pixels.
    float vertexX;
    int pressX;
    bool picked;
};

class SelectionPickDistance : public SelectionToolFixture, public ::testing::WithParamInterface<PickCase>
{
};

TEST_P(SelectionPickDistance, IsFifteenPixelsInclusive)
{
    // The second vertex is far from each press, so only vertex 0 can be picked.
    C2DMesh* object = addPenObject({{GetParam().vertexX, 100}, {400, 400}});
    press({double(GetParam().pressX), 100});
    EXPECT_EQ(!selection().empty(), GetParam().picked);
    EXPECT_EQ(selector()->isMoving, GetParam().picked);
    // Missing the vertex starts a rubber band instead.
    EXPECT_EQ(selector()->isSelectingArea, !GetParam().picked);
    release({double(GetParam().pressX), 100});
    if (GetParam().picked) {
        EXPECT_EQ(selection(), std::vector<C2DVertex*>{object->get(0)});
    }
}

// Presses at 115 and 85 are exactly 15 from 100 and hit on either side. With the vertex at 100.5,
// a press at 116 is 15.5 away and misses, so the distance is not cut down to whole pixels before
// it is compared.
INSTANTIATE_TEST_SUITE_P(Pointer, SelectionPickDistance,
                         ::testing::Values(PickCase{100, 115, true}, PickCase{100, 85, true},
                                           PickCase{100.5f, 116, false}, PickCase{100, 116, false}));

TEST_F(SelectionPointer, PressOnAVertexReplacesOrKeepsTheSelectionAndDragsIt)
{
    C2DMesh* a = addPenObject({{100, 100}, {200, 100}});
    C2DMesh* b = addPenObject({{100, 300}, {200, 300}});
    // Selects both vertices of a, so the press below lands on one member of a selection of two.
    area->addMeshToSelection(a, false, false, false);

    // A selected vertex of a larger selection: everything moves.
    press({200, 100});
    // The move is the pointer's travel from the press, (230 - 200, 90 - 100) = (30, -10), which
    // takes vertex 0 from (100, 100) to (130, 90).
    drag({230, 90});
    release({230, 90});
    EXPECT_EQ(selection().size(), 2u);
    EXPECT_FLOAT_EQ(a->get(0)->x, 130);
    EXPECT_FLOAT_EQ(a->get(0)->y, 90);
    EXPECT_FLOAT_EQ(a->get(1)->x, 230);
    EXPECT_FALSE(selector()->isMoving);

    // An unselected vertex becomes the selection alone and moves.
    press({100, 300});
    // Checked before the drag: the replacement happens at the press, and b's other vertex and the
    // whole of a must then stay put.
    EXPECT_EQ(selection(), std::vector<C2DVertex*>{b->get(0)});
    drag({90, 310});
    release({90, 310});
    EXPECT_FLOAT_EQ(b->get(0)->x, 90);
    EXPECT_FLOAT_EQ(b->get(1)->x, 200);
    EXPECT_FLOAT_EQ(a->get(0)->x, 130);
}

TEST_F(SelectionPointer, ControlAtThePressTogglesAVertex)
{
    C2DMesh* a = addPenObject({{100, 100}, {200, 100}});
    area->addVertexToSelection(a->get(0), false);

    // Selected: it leaves the selection, nothing moves.
    modifiers(true, false);
    // Modifiers stay as set until they are changed, so Control is still held for the second press
    // further down.
    press({100, 100});
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(selector()->isMoving);
    drag({120, 120});
    release({120, 120});
    EXPECT_FLOAT_EQ(a->get(0)->x, 100);

    // Unselected: it joins the selection and a move starts.
    area->addVertexToSelection(a->get(0), false);
    press({200, 100});
    // Vertex 0 was put back first, so the newly pressed vertex follows it; both then travel 10
    // pixels.
    EXPECT_EQ(selection(), (std::vector<C2DVertex*>{a->get(0), a->get(1)}));
    EXPECT_TRUE(selector()->isMoving);
    drag({210, 100});
    release({210, 100});
    EXPECT_FLOAT_EQ(a->get(0)->x, 110);
    EXPECT_FLOAT_EQ(a->get(1)->x, 210);
}

TEST_F(SelectionPointer, RubberBandTakesWhatItCoversAndWhatLiesEightPixelsFromItsEnd)
{
    // The band will span x 100 to 200 and y 80 to 300. The first two vertices lie on its left and
    // right edges, the other three outside it.
    C2DMesh* a = addPenObject({{100, 100}, {200, 200}, {300, 300}, {208, 300}, {209, 350}});
    // This vertex and the one at (160, 160) lie well inside the band, so only their flags can keep
    // them out.
    C2DMesh* locked = addPenObject({{150, 150}});
    locked->get(0)->isLocked = true;
    C2DMesh* absent = addPenObject({{160, 160}});
    absent->isInvalid = true;

    // 20 pixels above the first vertex is beyond the pick distance of 15, so the press starts a
    // band and not a move.
    press({100, 100 - 20});
    EXPECT_TRUE(selector()->isSelectingArea);
    drag({200, 300});
    EXPECT_EQ(selector()->lastPos, QPoint(200, 300));
    release({200, 300});
    // The band's edges count; the release point picks (200 + 8, 300) and
    // not (209, 350); locked and absent vertices are never taken.
    EXPECT_EQ(selection(), (std::vector<C2DVertex*>{a->get(3), a->get(0), a->get(1)}));
    EXPECT_FALSE(selector()->isSelectingArea);
    EXPECT_EQ(window->getStatusMessage(),
              "Selection: you have 3 points selected. To unselect them just press ESC");

    // A click on empty space empties the selection; the status bar shows the
    // edit-mode hint again.
    click({600, 50});
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(window->getStatusMessage(), CRenderWindow::ToolHintText(1));
}

TEST_F(SelectionPointer, LockedAndAbsentVerticesAreNeverClicked)
{
    C2DMesh* locked = addPenObject({{100, 100}});
    locked->get(0)->isLocked = true;
    C2DMesh* absent = addPenObject({{300, 100}});
    absent->isInvalid = true;
    for (QPointF p : {QPointF(100, 100), QPointF(300, 100)}) {
        // The click is right on the vertex, so distance cannot be the reason for the miss.
        click(p);
        EXPECT_TRUE(selection().empty());
    }
}

TEST_F(SelectionPointer, CircularAreaBrushesVerticesInAndShiftBrushesThemOut)
{
    C2DMesh* a = addPenObject({{100, 100}, {110, 100}, {200, 100}, {400, 400}});
    selector()->setSelectionMode(CSelectionMeshRender::SelectionModeCircularArea);
    // With a radius of 40, the press at x = 105 reaches 100 and 110 but not 200, which is 95 away.
    // The drag to 195 then adds 200 and keeps the earlier two, though they are out of reach by
    // then.
    selector()->setSelectionModeCircularRadius(40, false);

    press({105, 100});
    EXPECT_EQ(selection(), (std::vector<C2DVertex*>{a->get(0), a->get(1)}));
    drag({195, 100});
    release({195, 100});
    EXPECT_EQ(selection(), (std::vector<C2DVertex*>{a->get(0), a->get(1), a->get(2)}));
    EXPECT_FALSE(selector()->isMoving);

    modifiers(false, true);
    // Only the vertex at 200 is under the brush; the one at 110 is 90 away and stays selected.
    press({200, 100});
    release({200, 100});
    EXPECT_EQ(selection(), (std::vector<C2DVertex*>{a->get(0), a->get(1)}));

    // A click that takes nothing empties the selection at the release.
    modifiers(false, false);
    press({600, 500});
    EXPECT_EQ(selection().size(), 2u);
    release({600, 500});
    EXPECT_TRUE(selection().empty());
}

TEST_F(SelectionPointer, CircularMoveReplacesTheSelectionAndMovesAtOnce)
{
    C2DMesh* a = addPenObject({{100, 100}, {300, 100}});
    selector()->setSelectionMode(CSelectionMeshRender::SelectionModeCircularMove);
    // Selects the far vertex first, so that the press has something to replace.
    area->addVertexToSelection(a->get(1), false);

    press({102, 100});
    EXPECT_EQ(selection(), std::vector<C2DVertex*>{a->get(0)});
    EXPECT_TRUE(selector()->isMoving);
    drag({112, 120});
    release({112, 120});
    // The vertex moves by the pointer's travel of (10, 20) and does not jump to the pointer: the 2
    // pixels between them at the press remain.
    EXPECT_FLOAT_EQ(a->get(0)->x, 110);
    EXPECT_FLOAT_EQ(a->get(0)->y, 120);
    EXPECT_FLOAT_EQ(a->get(1)->x, 300);
    EXPECT_EQ(undoSteps(), 1);

    // With Control the selection grows instead.
    modifiers(true, false);
    // Vertex 0 is now at (110, 120), far from this press, so it is still selected only because
    // Control kept it.
    press({300, 100});
    release({300, 100});
    EXPECT_EQ(selection(), (std::vector<C2DVertex*>{a->get(0), a->get(1)}));
}

TEST_F(SelectionPointer, DoublePressTakesTheWholeObjectItsHandleBelongsToAndItsBrushesWithShift)
{
    C2DMesh* body = addPenObject({{100, 100}, {200, 100}, {200, 200}});
    C2DMesh* brush = addObject(area->getMeshRenderByKind(101), {{150, 150}, {160, 160}});
    body->addBrush(brush);
    brush->addSurface(body);
    // The handle sits at (300, 300), away from the vertex (200, 200) it drives, so a press there
    // cannot hit the body itself.
    C2DMesh* handle = addHandle(body->get(2), {300, 300});
    ASSERT_NE(handle, nullptr);

    // A real double click delivers an ordinary press and release first, and these already select
    // the single vertex.
    press({100, 100});
    release({100, 100});
    doublePress({100, 100});
    release({100, 100});
    EXPECT_TRUE(area->isMeshInSelection(body));
    EXPECT_FALSE(area->isMeshInSelection(brush));

    // Starts from an empty selection, so the brush can only come in through the press with Shift.
    area->clearSelection();
    modifiers(false, true);
    doublePress({200, 200});
    release({200, 200});
    EXPECT_TRUE(area->isMeshInSelection(body));
    EXPECT_TRUE(area->isMeshInSelection(brush));

    // A handle object leads to the object whose vertex it drives.
    area->clearSelection();
    modifiers(false, false);
    doublePress({300, 300});
    release({300, 300});
    EXPECT_TRUE(area->isMeshInSelection(handle));
    EXPECT_TRUE(area->isMeshInSelection(body));
}

TEST_F(SelectionPointer, OnePressAndDragIsOneUndoStep)
{
    C2DMesh* a = addPenObject({{100, 100}, {200, 100}});
    press({100, 100});
    // Five moves of 10 pixels each; a step recorded per move would make the count below 5 or more.
    for (int x = 110; x <= 150; x += 10)
        drag({double(x), 100});
    release({150, 100});
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_FLOAT_EQ(a->get(0)->x, 150);
    area->rollbackDrawn();
    // Reads the vertices through the frame again, so the check does not depend on a still being
    // the frame's object after the rollback.
    EXPECT_FLOAT_EQ(frame()->get(0)->get(0)->x, 100);
    EXPECT_FLOAT_EQ(frame()->get(0)->get(1)->x, 200);
}

} // namespace
