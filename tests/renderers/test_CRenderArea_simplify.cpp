// The canvas's simplify command over the selection: whole objects, working
// lists of some vertices, undo points per pass and the keyframe-range mode.

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/ToolFixture.h"
#include "selection/CSelectionMeshRender.h"

// Runs the canvas's simplify command on lines with known points and checks which vertices survive.
// Each test builds its objects, selects whole objects or single vertices through the canvas, and
// then calls simplify, whose second argument is the number of passes. The vertex pointers and
// snapshot count taken beforehand show what was removed, moved or recorded for undo.
class CanvasSimplify : public ToolFixture
{
protected:
    C2DMesh* line(std::initializer_list<QPointF> points)
    {
        C2DMesh* mesh = makeObject(area->cubicMeshRender, points);
        mesh->updateCubicControlPoints();
        return mesh;
    }
};

TEST_F(CanvasSimplify, ThinsSelectedObjectsWithAnUndoPointPerPassAndSelectsWhatIsLeft)
{
    C2DMesh* mesh = line({QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0), QPointF(40, 0),
                          QPointF(50, 0), QPointF(60, 0), QPointF(70, 0)});
    // Just as straight as the first line, so it would lose vertices too if the command looked
    // beyond the selection.
    C2DMesh* untouched = line({QPointF(0, 50), QPointF(10, 50), QPointF(20, 50), QPointF(30, 50)});
    area->addMeshToSelection(mesh, false, false, false);
    const int before = snapshots();
    area->simplify(false, 2);
    EXPECT_EQ(snapshots(), before + 2);
    EXPECT_LT(mesh->getCount(), 8);
    EXPECT_EQ(untouched->getCount(), 4);
    // Same vertices in the same order, so no removed vertex lingers in the selection.
    EXPECT_EQ(area->selectionStore->vertices, mesh->vertices);

    const int after = snapshots();
    area->simplify(false, 0);
    EXPECT_EQ(snapshots(), after);
}

TEST_F(CanvasSimplify, ThinsOnlyTheSelectedVerticesOfOneObject)
{
    C2DMesh* mesh = line({QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0), QPointF(40, 0),
                          QPointF(50, 30), QPointF(60, 0), QPointF(70, 30)});
    C2DVertex* first = mesh->get(0);
    C2DVertex* second = mesh->get(1);
    // Picked from last to first, yet the result expected below is that of working from 1 to 4, the
    // order in the object.
    for (int i = 4; i >= 1; --i)
        area->addVertexToSelection(mesh->get(i), false);
    area->simplify(false, 1);
    // Vertices 1, 2, 3, 4 were a straight working list: 2 goes, 4 stays
    // (the pass moves on after a removal); nothing outside it changes.
    ASSERT_EQ(mesh->getCount(), 7);
    EXPECT_EQ(mesh->get(0), first);
    EXPECT_EQ(mesh->get(1), second);
    EXPECT_FLOAT_EQ(mesh->get(2)->x, 30.0f);
    EXPECT_FLOAT_EQ(mesh->get(3)->x, 40.0f);
}

TEST_F(CanvasSimplify, VerticesOfSeveralObjectsAreLeftAlone)
{
    C2DMesh* a = line({QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0), QPointF(40, 0)});
    C2DMesh* b = line({QPointF(0, 50), QPointF(10, 50), QPointF(20, 50), QPointF(30, 50), QPointF(40, 50)});
    // Three vertices in a row from each straight line, picked alternately, so the selection spans
    // both objects.
    for (int i = 0; i < 3; ++i) {
        area->addVertexToSelection(a->get(i), false);
        area->addVertexToSelection(b->get(i), false);
    }
    area->simplify(false, 1);
    EXPECT_EQ(a->getCount(), 5);
    EXPECT_EQ(b->getCount(), 5);
}

TEST_F(CanvasSimplify, KeyframeRangeModeMovesTheOtherFramesAlongWithTheSmoothing)
{
    C2DMesh* mesh = line({QPointF(0, 0), QPointF(40, 60), QPointF(80, 0), QPointF(120, 60)});
    for (C2DVertex* v : mesh->vertices)
        v->createNecessaryKeyFramesFor(3, false);
    C2DVertex* bend = mesh->get(1);
    const float keyedX = bend->keyframes[2].x;
    const float keyedY = bend->keyframes[2].y;
    const float currentX = bend->keyframes[0].x;
    area->addMeshToSelection(mesh, false, false, false);
    CSelectionMeshRender* selector = area->getSelector();
    ASSERT_NE(selector, nullptr);
    selector->setMode(CSelectionMeshRender::ModeKeyFrameRange);

    area->simplify(true, 1);
    selector->setMode(CSelectionMeshRender::ModeSelection);
    // The points zigzag and none is dropped, so bend still belongs to the object when it is read
    // below.
    ASSERT_EQ(mesh->getCount(), 4);
    const float dx = bend->x - 40.0f;
    const float dy = bend->y - 60.0f;
    // Without a real move, the checks below would pass even if the other keyframes were never
    // shifted.
    ASSERT_NE(dy, 0.0f);
    // Keyframe 2 follows by the same offset: if smoothing took the bend from y = 60 to 50, its
    // keyed y would also drop by 10.
    EXPECT_FLOAT_EQ(bend->keyframes[2].x, keyedX + dx);
    EXPECT_FLOAT_EQ(bend->keyframes[2].y, keyedY + dy);
    // The current frame's keyframe is not shifted by the correction.
    EXPECT_FLOAT_EQ(bend->keyframes[0].x, currentX);
}
