// The tool base and stroke input, driven through the canvas's mouse and key
// entry: undo points per press, auto-close, continuing objects with Shift,
// straight segments with Control, free-hand spacing, absence on earlier
// frames, the colour dropper and the edit overlay.

#include <QPolygonF>

#include <cmath>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CDummyMeshRender.h"
#include "renderers/ToolFixture.h"
#include "support/GlFixture.h"
#include "shell/CRenderWindow.h"

namespace {

struct DocPoint
{
    float x;
    float y;
};

// Copies the coordinates in stroke order, so an index into the result matches the same index in
// the mesh, the vertex still following the pointer included.
std::vector<DocPoint> positions(const C2DMesh* mesh)
{
    std::vector<DocPoint> out;
    for (const C2DVertex* v : mesh->vertices)
        out.push_back({v->x, v->y});
    return out;
}

} // namespace

class StrokeInput : public ToolFixture
{
protected:
    C2DMeshRender* pen() const { return area->cubicMeshRender; }
    C2DMeshRender* freeHandPen() const { return area->freeHandCubicMeshRender; }
    C2DMeshRender* freeHandBrush() const { return area->freeHandBrushMeshRender; }

    // An open pen object drawn by clicks, ended with Escape.
    C2DMesh* drawOpenPenObject(std::initializer_list<QPoint> points)
    {
        activate(pen());
        // Points after the first must lie more than 15 px from it, or auto-close may end the
        // stroke as a closed object before Escape is sent.
        for (const QPoint& p : points)
            click(p.x(), p.y());
        // Three clicks give 4 vertices, the last one still following the pointer. Escape drops
        // that one, so the object keeps one vertex per click.
        key(Qt::Key_Escape);
        // Ending a stroke leaves currentMesh on the ended object, which is what lets the helper
        // return it here.
        return pen()->currentMesh;
    }
};

TEST_F(StrokeInput, PointClickTakesOneSnapshotPerPressAndEndsWithoutTheFollowingVertex)
{
    activate(pen());
    const int before = snapshots();
    click(20, 20);
    // Stage 1 means a stroke is under way, stage 0 that none is.
    EXPECT_EQ(pen()->getStage(), 1);
    ASSERT_NE(pen()->currentMesh, nullptr);
    // The first press adds two vertices at once: the fixed one and the one that follows the
    // pointer.
    EXPECT_EQ(pen()->currentMesh->getCount(), 2);
    // A move without a button is enough in point-click mode; the last vertex goes along with the
    // pointer.
    move(60, 30, Qt::NoButton);
    EXPECT_FLOAT_EQ(pen()->currentMesh->vertices.back()->x, 60.0f);
    click(60, 30);
    click(100, 20);
    // Three presses give three snapshots and 4 vertices, three of them fixed and one following.
    // The move in between takes no snapshot.
    EXPECT_EQ(snapshots() - before, 3);
    EXPECT_EQ(pen()->currentMesh->getCount(), 4);

    key(Qt::Key_Escape);
    EXPECT_EQ(pen()->getStage(), 0);
    C2DMesh* mesh = pen()->currentMesh;
    EXPECT_EQ(mesh->getCount(), 3);
    EXPECT_FALSE(mesh->isClosed);
    // Escape changes the vertex count but takes no snapshot, so undo steps still match presses one
    // to one.
    EXPECT_EQ(snapshots() - before, 3);
    EXPECT_TRUE(frame()->contain(mesh));
}

TEST_F(StrokeInput, EndingRightAfterTheFirstPressLeavesOneVertex)
{
    activate(pen());
    click(30, 30);
    // A right click ends the stroke just as Escape does. Of the two vertices made by the first
    // press only the fixed one remains, and the object stays current although it has a single
    // vertex.
    click(30, 30, Qt::RightButton);
    ASSERT_NE(pen()->currentMesh, nullptr);
    EXPECT_EQ(pen()->currentMesh->getCount(), 1);
    EXPECT_EQ(pen()->getStage(), 0);
}

// dx is the horizontal distance in pixels between the fourth press and the first vertex at (50,
// 50).
struct CloseCase
{
    int dx;
    bool closes;
};

class AutoClose : public StrokeInput, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(AutoClose, PressNearTheFirstVertexClosesWithoutASnapshot)
{
    activate(pen());
    click(50, 50);
    click(150, 50);
    click(150, 150);
    // Taken after three presses, when the object holds 4 vertices, so the checks below see the
    // effect of the fourth press alone.
    const int before = snapshots();
    click(50 + GetParam().dx, 50);
    C2DMesh* mesh = pen()->currentMesh;
    EXPECT_EQ(mesh->isClosed, GetParam().closes);
    if (GetParam().closes) {
        EXPECT_EQ(pen()->getStage(), 0);
        // The closing press adds no vertex and the following one goes: 4 - 1 = 3. With no snapshot
        // either, closing is not an undo step of its own.
        EXPECT_EQ(mesh->getCount(), 3);
        EXPECT_EQ(snapshots(), before);
    } else {
        EXPECT_EQ(pen()->getStage(), 1);
        // Too far away to close, the press is an ordinary one: it fixes the following vertex and
        // adds a new one, 4 + 1 = 5.
        EXPECT_EQ(mesh->getCount(), 5);
        EXPECT_EQ(snapshots(), before + 1);
    }
}

// The limit of 15 px is inclusive: a press at x = 65 still closes, one at x = 66 goes on drawing.
INSTANTIATE_TEST_SUITE_P(Distances, AutoClose,
                         ::testing::Values(CloseCase{0, true}, CloseCase{15, true}, CloseCase{16, false}));

TEST_F(StrokeInput, AutoCloseCanBeSwitchedOff)
{
    settings.setUseAutoCloseWhileDrawing(false);
    activate(pen());
    click(50, 50);
    click(150, 50);
    click(150, 150);
    // This press lands exactly on the first vertex, the distance-0 case that closes while the
    // setting is on.
    click(50, 50);
    EXPECT_FALSE(pen()->currentMesh->isClosed);
    EXPECT_EQ(pen()->getStage(), 1);
}

TEST_F(StrokeInput, ControlClosingMakesTheClosingSegmentStraight)
{
    activate(pen());
    click(50, 50);
    click(150, 50);
    click(150, 150);
    setCtrl(true);
    // At 2 px from the first vertex the press is well inside the closing distance. Control has to
    // be down during the press itself, since that is when the closing segment gets its shape.
    click(52, 50);
    setCtrl(false);
    C2DMesh* mesh = pen()->currentMesh;
    ASSERT_TRUE(mesh->isClosed);
    C2DVertex* first = mesh->vertices.front();
    C2DVertex* last = mesh->vertices.back();
    EXPECT_TRUE(first->isControlPointsEditables);
    EXPECT_TRUE(last->isControlPointsEditables);
    // The closing segment runs from the last vertex to the first, and the line flag sits on the
    // vertex where a segment arrives.
    EXPECT_TRUE(first->isLine);
    // A cubic segment is straight when its two handles lie on its ends. For the closing one these
    // are cp1 of the first vertex and cp2 of the last, so only these two are checked.
    EXPECT_FLOAT_EQ(first->cp1x, first->x);
    EXPECT_FLOAT_EQ(first->cp1y, first->y);
    EXPECT_FLOAT_EQ(last->cp2x, last->x);
    EXPECT_FLOAT_EQ(last->cp2y, last->y);
}

TEST_F(StrokeInput, ControlMakesStraightSegmentsWithCornerPoints)
{
    activate(pen());
    click(20, 20);
    setCtrl(true);
    // Control already acts on the following vertex while the pointer hovers, before the press that
    // fixes it.
    move(80, 40, Qt::NoButton);
    C2DMesh* mesh = pen()->currentMesh;
    C2DVertex* following = mesh->vertices.back();
    EXPECT_TRUE(following->isControlPointsEditables);
    EXPECT_TRUE(following->isLine);
    EXPECT_TRUE(mesh->hasEditableControlPoints);
    click(80, 40);
    setCtrl(false);
    ASSERT_EQ(mesh->getCount(), 3);
    // Vertex 0 was placed before Control went down, so only the fixed vertex at (80, 40) and the
    // following one after it are corners.
    for (C2DVertex* v : {mesh->get(1), mesh->get(2)}) {
        EXPECT_TRUE(v->isControlPointsEditables);
        EXPECT_TRUE(v->isLine);
        EXPECT_FLOAT_EQ(v->cp1x, v->x);
        EXPECT_FLOAT_EQ(v->cp2y, v->y);
        ASSERT_NE(v->dummy, nullptr);
        // The handles are a mesh of their own, and it has to be in the frame along with the vertex
        // it belongs to.
        EXPECT_TRUE(frame()->contain(v->dummy));
    }
}

TEST_F(StrokeInput, ShiftDragPullsTheLastFixedVertexControlPointsSymmetrically)
{
    activate(pen());
    click(20, 20);
    click(60, 20);
    setShift(true);
    move(80, 40, Qt::LeftButton);
    setShift(false);
    C2DMesh* mesh = pen()->currentMesh;
    // The last vertex is the one following the pointer, so the last fixed one is at count - 2,
    // here (60, 20).
    C2DVertex* fixed = mesh->get(int(mesh->getCount()) - 2);
    EXPECT_TRUE(pen()->getHasLiveControlPoints());
    EXPECT_FLOAT_EQ(fixed->cp2x, 80.0f);
    EXPECT_FLOAT_EQ(fixed->cp2y, 40.0f);
    // cp2 goes to the pointer and cp1 is its mirror image through the vertex: 2 * 60 - 80 = 40 and
    // 2 * 20 - 40 = 0.
    EXPECT_FLOAT_EQ(fixed->cp1x, 40.0f);
    EXPECT_FLOAT_EQ(fixed->cp1y, 0.0f);
    // The following vertex still tracks the pointer while the handles are pulled, so both end up
    // at x = 80.
    EXPECT_FLOAT_EQ(mesh->vertices.back()->x, 80.0f);
    release(80, 40);
    // Releasing the button ends the live editing of the handles, but not the stroke.
    EXPECT_FALSE(pen()->getHasLiveControlPoints());
}

TEST_F(StrokeInput, ShiftContinuesAnOpenObjectAtEitherEndWithoutASnapshot)
{
    C2DMesh* mesh = drawOpenPenObject({QPoint(40, 40), QPoint(100, 40), QPoint(160, 40)});
    ASSERT_EQ(mesh->getCount(), 3);
    const int objects = objectCount();

    // From its first vertex: the object grows at the front, in whole units.
    area->offsetX = 0.5f;
    setShift(true);
    int before = snapshots();
    // The press need not hit the vertex exactly: with the offset it falls at x = 40.5, close
    // enough to the first vertex at (40, 40) to pick it.
    click(41, 41);
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(pen()->currentMesh, mesh);
    EXPECT_EQ(mesh->getOrientation(), C2DMesh::InsertAtFront);
    // Continuing only adds a following vertex, 3 + 1 = 4, and since the object grows at the front
    // it is at index 0, not at the back.
    ASSERT_EQ(mesh->getCount(), 4);
    EXPECT_FLOAT_EQ(mesh->get(0)->x, 40.0f);
    setShift(false);
    click(20, 70);
    // From here Shift is up and the press is an ordinary one of the stroke: it fixes the vertex at
    // the front and puts a new following one before it, which moves the fixed one to index 1.
    EXPECT_EQ(mesh->getCount(), 5);
    // The fixed vertex takes the exact point, the new following one whole
    // units.
    EXPECT_FLOAT_EQ(mesh->get(1)->x, 19.5f);
    EXPECT_FLOAT_EQ(mesh->get(0)->x, 19.0f);
    // Escape has to drop the following vertex from the growing end, which is now the front: 5 - 1
    // = 4.
    key(Qt::Key_Escape);
    EXPECT_EQ(mesh->getCount(), 4);
    // Back to no offset, so that pointer and document coordinates agree again for the presses
    // below.
    area->offsetX = 0;

    // From its last vertex: it grows at the end.
    setShift(true);
    before = snapshots();
    click(160, 42);
    setShift(false);
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(mesh->getOrientation(), C2DMesh::AppendAtEnd);
    // The object kept the vertex added at the front, so it goes from 4 to 5 here, the new one
    // being the following vertex at the end.
    EXPECT_EQ(mesh->getCount(), 5);
    key(Qt::Key_Escape);
    // Both continuations worked on the same object; neither added one to the frame.
    EXPECT_EQ(objectCount(), objects);
}

TEST_F(StrokeInput, ShiftOnAMiddleHandleContinuesAtTheEndAndOnAClosedObjectStartsAnew)
{
    C2DMesh* mesh = drawOpenPenObject({QPoint(40, 40), QPoint(100, 40), QPoint(160, 40)});
    C2DVertex* middle = mesh->get(1);
    middle->setEditableControlPoint(true);
    ASSERT_NE(middle->dummy, nullptr);
    C2DVertex* handle = middle->dummy->get(1);
    // The handle is put 50 px below its vertex at (100, 40), so a press on it cannot be taken for
    // a press on the vertex itself.
    handle->x = 100;
    handle->y = 90;
    handle->updateFollowingPoints();

    setShift(true);
    click(100, 90);
    EXPECT_EQ(pen()->currentMesh, mesh);
    // A handle of a middle vertex names neither end of the object, and the stroke then goes on at
    // the end.
    EXPECT_EQ(mesh->getOrientation(), C2DMesh::AppendAtEnd);
    EXPECT_EQ(mesh->getCount(), 4);
    key(Qt::Key_Escape);

    // The flag is set directly, without a closing press. The point pressed next is the first
    // vertex, which would continue the object if it were still open.
    mesh->isClosed = true;
    const int objects = objectCount();
    click(40, 40);
    setShift(false);
    // Shift is still down, yet a closed object has no end to grow from, so the press starts a new
    // one.
    EXPECT_NE(pen()->currentMesh, mesh);
    EXPECT_EQ(objectCount(), objects + 1);
}

TEST_F(StrokeInput, AnotherToolInBetweenDoesNotEndAPointClickStroke)
{
    activate(pen());
    click(20, 20);
    click(60, 20);
    C2DMesh* mesh = pen()->currentMesh;
    activate(area->eraserMeshRender);
    activate(pen());
    // The pen renderer keeps its own stage and current object while another tool is active, so the
    // stroke is still under way.
    EXPECT_EQ(pen()->getStage(), 1);
    click(100, 20);
    EXPECT_EQ(pen()->currentMesh, mesh);
    // Two clicks gave 3 vertices and the third makes 4, which shows that it went on with the old
    // stroke instead of starting another.
    EXPECT_EQ(mesh->getCount(), 4);
}

TEST_F(StrokeInput, EndedStrokesAreAbsentBeforeTheCurrentFrameOnly)
{
    // The frame has to be set before drawing, because the ended stroke is marked absent relative
    // to it: with frame 3 current, frames 0, 1 and 2 are marked and 3 is not.
    area->drawn->currentFrame = 3;
    C2DMesh* mesh = drawOpenPenObject({QPoint(20, 20), QPoint(60, 20)});
    for (long long f = 0; f < 3; ++f)
        EXPECT_TRUE(mesh->isInvalidAtFrame(f)) << "frame " << f;
    EXPECT_FALSE(mesh->isInvalidAtFrame(3));

    area->drawn->currentFrame = 0;
    C2DMesh* atStart = drawOpenPenObject({QPoint(20, 80), QPoint(60, 80)});
    // Frame 0 has no earlier frames, so there is nothing to mark and the object must stay visible
    // there.
    EXPECT_FALSE(atStart->isInvalidAtFrame(0));
}

TEST_F(StrokeInput, FreeHandTakesOneSnapshotBeforeThePressAndSpacesItsVertices)
{
    activate(freeHandPen());
    const int objectsBefore = objectCount();
    const int before = snapshots();
    press(10, 10);
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(objectCount(), objectsBefore + 1);
    C2DMesh* mesh = freeHandPen()->currentMesh;
    ASSERT_EQ(mesh->getCount(), 2);

    // Spacing 2 px: the press and every completed spacing count; the first
    // new vertex comes at the fourth completion, then at every fourth.
    int x = 10;
    // Moves to x = 12, 14 and 16 each complete one spacing, but none of them adds a vertex yet.
    for (int step = 1; step <= 3; ++step) {
        x += 2;
        move(x, 10);
        EXPECT_EQ(mesh->getCount(), 2) << "completion " << step;
    }
    // One pixel past the last completed spacing does not count as another; only the following
    // vertex moves, to x = 17.
    move(x + 1, 10);
    EXPECT_EQ(mesh->getCount(), 2);
    EXPECT_FLOAT_EQ(mesh->vertices.back()->x, float(x + 1));
    // From 16 to 20 is the fourth completion. The following vertex is fixed at x = 20 and a new
    // one takes its place, so the count goes from 2 to 3.
    x += 4;
    move(x, 10);
    ASSERT_EQ(mesh->getCount(), 3);
    EXPECT_FLOAT_EQ(mesh->get(1)->x, float(x));
    for (int step = 1; step <= 3; ++step) {
        x += 2;
        move(x, 10);
    }
    EXPECT_EQ(mesh->getCount(), 3);
    // After 22, 24 and 26 the move to 28 is the next fourth completion.
    x += 2;
    move(x, 10);
    EXPECT_EQ(mesh->getCount(), 4);
    release(x, 10);
    EXPECT_EQ(freeHandPen()->getStage(), 0);
    EXPECT_EQ(snapshots(), before + 1);
    // Unlike the end of a point-click stroke, releasing here does not drop the last vertex.
    EXPECT_EQ(mesh->getCount(), 4);
}

TEST_F(StrokeInput, FreeHandJumpsAreFilledStartingOnThePreviousVertex)
{
    activate(freeHandPen());
    press(10, 10);
    C2DMesh* mesh = freeHandPen()->currentMesh;
    // Three completed spacings keep the end vertex following.
    move(12, 10);
    move(14, 10);
    move(16, 10);
    ASSERT_EQ(mesh->getCount(), 2);
    // A jump of 190 px with spacing 2: fill vertices every 80 units from
    // the first vertex (10, 20 .. 170 is 0, 80, 160 from it).
    move(200, 10);
    const std::vector<DocPoint> p = positions(mesh);
    // The six are the press at 10, the fills at 10, 90 and 170, the vertex fixed at 200 and the
    // following one on it. The next fill would be at 250, past the pointer, so filling stops at
    // 170.
    ASSERT_EQ(p.size(), 6u);
    EXPECT_FLOAT_EQ(p[1].x, 10.0f);
    EXPECT_FLOAT_EQ(p[2].x, 90.0f);
    EXPECT_FLOAT_EQ(p[3].x, 170.0f);
    EXPECT_FLOAT_EQ(p[4].x, 200.0f);
    EXPECT_FLOAT_EQ(p[5].x, 200.0f);
    release(200, 10);
}

// endVertexOnFirst is 1 when the last two vertices of the closed object are expected to share a
// position, otherwise 0.
struct SimplifyCase
{
    bool autoSimplify;
    int endVertexOnFirst;
};

class FreeHandClose : public StrokeInput, public ::testing::WithParamInterface<SimplifyCase>
{
};

TEST_P(FreeHandClose, ClosingOnTheStartKeepsTheEndVertexOnlyWithoutAutoSimplify)
{
    settings.setUseAutoSimplifyAfterFreeHandTools(GetParam().autoSimplify);
    activate(freeHandPen());
    press(50, 50);
    C2DMesh* mesh = freeHandPen()->currentMesh;
    // A square loop of small steps back towards the start; the stroke closes
    // at a move within 15 px of the first vertex.
    const QPoint corners[] = {QPoint(150, 50), QPoint(150, 150), QPoint(50, 150), QPoint(50, 50)};
    QPoint at(50, 50);
    long countBefore = 0;
    for (const QPoint& corner : corners) {
        // The stage is tested before each step, so the loop stops right after the closing move and
        // `at` keeps the place where it happened.
        while (at != corner && freeHandPen()->getStage() == 1) {
            // Read before every move, so in the end it holds the count from just before the
            // closing one.
            countBefore = mesh->getCount();
            // Steps are at most 4 px per axis. On the last side y passes 66, which is 16 px away
            // from the start, and then 62, which is 12 px away and close enough to close.
            at += QPoint(qBound(-4, corner.x() - at.x(), 4), qBound(-4, corner.y() - at.y(), 4));
            move(at.x(), at.y());
        }
    }
    EXPECT_TRUE(mesh->isClosed);
    EXPECT_EQ(freeHandPen()->getStage(), 0);
    EXPECT_LE(std::hypot(at.x() - 50, at.y() - 50), 15.0);
    // Without simplifying, the end vertex stays, on the last fixed one.
    const C2DVertex* last = mesh->vertices.back();
    const C2DVertex* beforeLast = mesh->get(int(mesh->getCount()) - 2);
    const bool endVertexKept = last->x == beforeLast->x && last->y == beforeLast->y;
    EXPECT_EQ(int(endVertexKept), GetParam().endVertexOnFirst);
    // Simplifying must leave fewer vertices than before the closing move; without it, closing
    // itself neither adds nor removes one.
    if (GetParam().autoSimplify)
        EXPECT_LT(mesh->getCount(), countBefore);
    else
        EXPECT_EQ(mesh->getCount(), countBefore);
    release(at.x(), at.y());
}

INSTANTIATE_TEST_SUITE_P(Settings, FreeHandClose,
                         ::testing::Values(SimplifyCase{false, 1}, SimplifyCase{true, 0}));

TEST_F(StrokeInput, AutoSimplifyKeepsTheObjectsABrushWasDrawnOntoSelected)
{
    settings.setUseAutoSimplifyAfterFreeHandTools(true);
    C2DMesh* surface = drawOpenPenObject({QPoint(20, 20), QPoint(180, 20), QPoint(180, 180)});
    area->addMeshToSelection(surface, false, false, false);
    // A copy, not a reference, so that it can be compared with the selection after the stroke.
    const std::vector<C2DVertex*> selected = area->selectionStore->vertices;

    activate(freeHandBrush());
    press(30, 100);
    for (int x = 32; x <= 150; x += 2)
        move(x, 100);
    release(150, 100);
    C2DMesh* stroke = freeHandBrush()->currentMesh;
    ASSERT_NE(stroke, surface);
    EXPECT_EQ(area->selectionStore->vertices, selected);
    ASSERT_EQ(surface->brushes().size(), 1u);
    // A stroke drawn with the brush while an object is selected is attached to that object.
    EXPECT_EQ(surface->brushes()[0], stroke);
    // The stroke takes 60 moves of 2 px. Counted as in the free-hand pen test that would be 2 + 60
    // / 4 = 17 vertices, so a count below 15 can only come from simplifying.
    EXPECT_LT(stroke->getCount(), 15);
    EXPECT_GE(stroke->getCount(), 2);
}

TEST_F(StrokeInput, AnArmedDropperUsesUpThePress)
{
    activate(pen());
    CRendererSettingsPanel* panel = pen()->getSettingsPanel();
    ASSERT_NE(panel, nullptr);
    // Arms the dropper without going through the panel's own controls.
    panel->isSelectingFillColor = true;
    const int objects = objectCount();
    const int before = snapshots();
    click(30, 30);
    EXPECT_EQ(objectCount(), objects);
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(pen()->getStage(), 0);
    // The dropper works for a single press and disarms itself, so the next press draws again.
    EXPECT_FALSE(panel->isSelectingFillColor);
    // Unarmed, the dropper takes nothing.
    EXPECT_FALSE(pen()->updateColorDropper(30, 30));
}

TEST_F(StrokeInput, BaseKeysAndNatures)
{
    C2DMeshRender* handles = area->getDummyMeshRender();
    ASSERT_NE(handles, nullptr);
    EXPECT_EQ(handles->kind, CDummyMeshRender::Kind);
    EXPECT_TRUE(handles->hasDummyNature());
    EXPECT_FALSE(handles->hasPenNature());
    EXPECT_FALSE(handles->hasBrushNature());
    EXPECT_TRUE(handles->isCompatibleWith(handles));
    EXPECT_FALSE(handles->isCompatibleWith(pen()));
    EXPECT_EQ(handles->showShapeManagerDialog(), nullptr);
    EXPECT_EQ(handles->getDescription(), QString("this is a tool from Velumina"));

    activate(pen());
    click(20, 20);
    // Enter, Return and Space all leave the stroke under way; of the keys tried here only Escape
    // ends it.
    key(Qt::Key_Enter);
    EXPECT_EQ(pen()->getStage(), 1);
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    EXPECT_EQ(pen()->getStage(), 1);
    key(Qt::Key_Escape);
    EXPECT_EQ(pen()->getStage(), 0);
}

TEST_F(StrokeInput, DegenerateObjectsAreSafeToEditAndDraw)
{
    // Control-point edits on objects of fewer than two vertices.
    C2DMesh* lone = pen()->createMesh();
    lone->addPoint(10, 10, pen()->pen, -1);
    frame()->add(lone);
    // The object and the stage are set by hand because a press makes two vertices at once, so a
    // stroke with a single one cannot be reached that way.
    pen()->currentMesh = lone;
    pen()->setStage(1);
    // Pulling handles needs a fixed vertex before the following one. With a single vertex there is
    // none, and the call reports that nothing was edited.
    EXPECT_FALSE(pen()->updatePriorLastControlPointLiveEdition(30, 30));
    pen()->cancel();
    // Cancelling drops the last vertex even when it is the only one, which leaves an empty object
    // behind.
    EXPECT_EQ(lone->getCount(), 0);

    // A stroke whose object went away starts anew on the next press.
    pen()->currentMesh = lone;
    // The stage says a stroke is under way, but its object is now empty. The next press must not
    // go on with it.
    pen()->setStage(1);
    activate(pen());
    click(50, 50);
    EXPECT_NE(pen()->currentMesh, lone);
    EXPECT_EQ(pen()->currentMesh->getCount(), 2);
}

// ---------------------------------------------------------------------------
// Edit overlay

TEST_F(StrokeInput, EditOverlayDrawsUnselectedUnlockedVerticesOnly)
{
    C2DMesh* mesh = pen()->createMesh();
    mesh->addPoint(40, 40, pen()->pen, -1);
    mesh->addPoint(120, 40, pen()->pen, -1);
    mesh->addPoint(120, 120, pen()->pen, -1);
    frame()->add(mesh);
    mesh->get(1)->isLocked = true;
    // Vertex 1 is locked and vertex 2 selected, so vertex 0 at (40, 40) is the only one the
    // overlay may draw.
    area->addVertexToSelection(mesh->get(2), false);

    const QImage picture = paint([&] { pen()->renderSelection(mesh); });
    // Drawing the overlay also marks the object as selected, although only one of its vertices
    // was.
    EXPECT_TRUE(mesh->isSelected);
    EXPECT_TRUE(colorNear(picture.pixel(40, 40), qRgba(0, 0, 255, 255), 40));
    // The picture is cleared to transparent, so an alpha of 0 means that nothing was drawn at this
    // vertex.
    EXPECT_EQ(qAlpha(picture.pixel(120, 40)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(120, 120)), 0);

    C2DMesh empty(pen());
    empty.isSelected = true;
    // An object without vertices gives nothing to draw, and its selected flag must come through
    // unchanged.
    pen()->renderSelection(&empty);
    EXPECT_TRUE(empty.isSelected);
}

TEST_F(StrokeInput, AFreeHandBrushStrokeIsOneUndoStepTakenBeforeThePress)
{
    activate(freeHandBrush());
    const int objects = objectCount();
    const int before = snapshots();
    press(20, 20);
    // The snapshot belongs to the press. None of the moves nor the release adds one, so the whole
    // stroke is a single step.
    EXPECT_EQ(snapshots(), before + 1);
    for (int x = 22; x <= 60; x += 2)
        move(x, 20);
    release(60, 20);
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(objectCount(), objects + 1);
    // Undo takes the whole stroke away.
    EXPECT_TRUE(area->rollbackDrawn());
    // The snapshot was taken before the object was added, so going back to it restores the old
    // object count.
    EXPECT_EQ(objectCount(), objects);
}

TEST_F(StrokeInput, ANonPositiveSpacingNeverFillsJumpsForever)
{
    settings.setMinSpacementWhileDrawing(0);
    activate(freeHandPen());
    press(10, 10);
    // The first move stays on the press point; the others jump by 40 px and 20 px, far enough to
    // call for filling.
    for (int i = 0; i < 8; ++i)
        move(10 + 40 * i, 10 + 20 * i);
    release(290, 150);
    // A fill that advanced by a step of zero would never return, so getting this far is already
    // part of the test. The bound also rules out a flood of vertices from only eight moves.
    EXPECT_LT(freeHandPen()->currentMesh->getCount(), 12);
}
