// Drawing order, the scissor and the eraser of the selection tool, and the
// Edit menu's edit-mode commands.
#include "SelectionToolFixture.h"

#include <QAction>
#include <QMenuBar>

#include "document/CDrawn.h"
#include "model/CFrame.h"
#include "renderers/CDummyMeshRender.h"

namespace {

using SelectionEdits = SelectionToolFixture;

// The outline a renderer leaves behind: screen points, each remembering the
// vertex whose segment produced it (the first one none, as the pen's).
void setOutline(C2DMesh* object, bool closed)
{
    object->resetRenderedPolygon();
    const int n = int(object->getCount());
    object->addRenderedPolygonVertex(object->get(0)->x, object->get(0)->y, nullptr);
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        C2DVertex* a = object->get(i);
        C2DVertex* b = object->get((i + 1) % n);
        for (int k = 0; k <= 4; ++k) {
            const float t = float(k) / 4;
            object->addRenderedPolygonVertex(a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t, a);
        }
    }
}

std::vector<C2DMesh*> order(CFrame* frame)
{
    return frame->meshes;
}

TEST_F(SelectionEdits, PageUpAndDownStepPastUnselectedNeighboursOnly)
{
    C2DMesh* a = addPenObject({{10, 10}});
    C2DMesh* b = addPenObject({{20, 10}});
    C2DMesh* c = addPenObject({{30, 10}});
    C2DMesh* d = addPenObject({{40, 10}});
    area->addMeshToSelection(b, false, false, false);
    area->addMeshToSelection(c, false, false, false);

    // Of two selected neighbours only the upper one passes its unselected
    // neighbour; the lower one is blocked by it until the next step.
    key(Qt::Key_PageUp);
    EXPECT_EQ(order(frame()), (std::vector<C2DMesh*>{a, b, d, c}));
    key(Qt::Key_PageUp);
    EXPECT_EQ(order(frame()), (std::vector<C2DMesh*>{a, d, b, c}));
    key(Qt::Key_PageDown);
    EXPECT_EQ(order(frame()), (std::vector<C2DMesh*>{a, b, c, d}));
    EXPECT_EQ(undoSteps(), 3);
}

TEST_F(SelectionEdits, ControlPageKeysSendTheSelectionToTheEndsInItsOrder)
{
    std::vector<C2DMesh*> objects;
    for (int i = 0; i < 5; ++i)
        objects.push_back(addPenObject({{10.0 * i, 10}}));
    for (int i : {1, 3, 4})
        area->addMeshToSelection(objects[size_t(i)], false, false, false);

    key(Qt::Key_PageDown, true);
    EXPECT_EQ(order(frame()), (std::vector<C2DMesh*>{objects[1], objects[3], objects[4], objects[0], objects[2]}));
    key(Qt::Key_PageUp, true);
    EXPECT_EQ(order(frame()), (std::vector<C2DMesh*>{objects[0], objects[2], objects[1], objects[3], objects[4]}));
}

TEST_F(SelectionEdits, ShiftPageKeysPlaceTheOthersAgainstTheLastSelectedObject)
{
    std::vector<C2DMesh*> objects;
    for (int i = 0; i < 5; ++i)
        objects.push_back(addPenObject({{10.0 * i, 10}, {10.0 * i, 20}}));
    C2DMesh* handle = addHandle(objects[2]->get(0), {300, 300});
    ASSERT_NE(handle, nullptr);

    // Selected in the order 0, 4, then the handle of object 2: object 2 is
    // the reference, the others go just above it and 2 leaves the selection.
    area->addMeshToSelection(objects[0], false, false, false);
    area->addMeshToSelection(objects[4], false, false, false);
    area->addMeshToSelection(objects[2], false, false, false);
    area->addMeshToSelection(handle, false, false, false);
    key(Qt::Key_PageUp, false, true);
    EXPECT_EQ(order(frame()),
              (std::vector<C2DMesh*>{objects[1], objects[2], objects[0], objects[4], handle, objects[3]}));
    EXPECT_FALSE(area->isThisObjectSelected(objects[2], false));
    EXPECT_TRUE(area->isMeshInSelection(objects[0]));

    // Below the last selected object; one object alone does nothing.
    area->clearSelection();
    area->addMeshToSelection(objects[3], false, false, false);
    area->addMeshToSelection(objects[1], false, false, false);
    key(Qt::Key_PageDown, false, true);
    EXPECT_EQ(order(frame()),
              (std::vector<C2DMesh*>{objects[3], objects[1], objects[2], objects[0], objects[4], handle}));
    const std::vector<C2DMesh*> before = order(frame());
    key(Qt::Key_PageDown, false, true);
    EXPECT_EQ(order(frame()), before);
}

TEST_F(SelectionEdits, TheLastSegmentOfTheSelectionNeedsThreeVertices)
{
    C2DMesh* a = addPenObject({{10, 10}, {20, 10}, {30, 10}});
    area->addVertexToSelection(a->get(0), false);
    area->addVertexToSelection(a->get(1), false);
    EXPECT_TRUE(selector()->getLastVertexSegmentAtSelection().empty());
    area->addVertexToSelection(a->get(2), false);
    EXPECT_EQ(selector()->getLastVertexSegmentAtSelection(), (std::vector<C2DVertex*>{a->get(1), a->get(2)}));
}

struct CutCase
{
    QPointF press;
    int insertedAt;
    QPointF landed;
};

class SelectionScissor : public SelectionToolFixture, public ::testing::WithParamInterface<CutCase>
{
};

TEST_P(SelectionScissor, InsertsAVertexAfterTheCutSegment)
{
    // A closed square; the scissor's cross meets a vertical edge with its
    // horizontal arm.
    C2DMesh* square = addPenObject({{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    square->isClosed = true;
    setOutline(square, true);
    selector()->setMode(CSelectionMeshRender::ModeScissor);
    area->addVertexToSelection(square->get(0), false);

    press(GetParam().press);
    release(GetParam().press);
    ASSERT_EQ(square->getCount(), 5);
    const C2DVertex* v = square->get(GetParam().insertedAt);
    EXPECT_FLOAT_EQ(v->x, float(GetParam().landed.x()));
    EXPECT_FLOAT_EQ(v->y, float(GetParam().landed.y()));
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(undoSteps(), 1);
    area->rollbackDrawn();
    EXPECT_EQ(frame()->get(0)->getCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Segments, SelectionScissor,
                         ::testing::Values(CutCase{{305, 200}, 2, {305, 200}},   // right edge, segment 1
                                           CutCase{{200, 96}, 1, {200, 96}},     // top edge, segment 0
                                           CutCase{{97, 200}, 0, {97, 200}}));   // closing edge

TEST_F(SelectionEdits, ScissorLandsOnWholeDocumentUnitsAtAnyZoom)
{
    area->scale = 3;
    C2DMesh* line = addPenObject({{10, 10}, {110, 10}});
    setOutline(line, false);
    line->editRenderedPolygon().transform(3, 0, 0);
    selector()->setMode(CSelectionMeshRender::ModeScissor);
    click({100, 31});
    ASSERT_EQ(line->getCount(), 3);
    // (100 / 3, 31 / 3) truncated.
    EXPECT_FLOAT_EQ(line->get(1)->x, 33);
    EXPECT_FLOAT_EQ(line->get(1)->y, 10);
}

// The new vertex keeps its place relative to its neighbours in every
// keyframe: the turn from the segment and the share of its length.
TEST_F(SelectionEdits, ScissorPlacesTheNewVertexInEveryKeyframe)
{
    C2DMesh* line = addPenObject({{100, 100}, {200, 100}, {300, 300}});
    // Frame 1: the first segment turned by 90 degrees (upwards) and twice as
    // long; frame 2: turned across 0 / 360 degrees (pointing below the
    // horizontal); frame 3: both ends on one point.
    const std::vector<std::pair<QPointF, QPointF>> frames = {
        {{100, 100}, {200, 100}}, {{50, 50}, {50, -150}}, {{0, 0}, {100, 10}}, {{70, 70}, {70, 70}}};
    for (C2DVertex* v : line->vertices)
        v->createNecessaryKeyFramesFor(3, false);
    for (int k = 0; k < 4; ++k) {
        line->get(0)->keyframes[k].x = float(frames[size_t(k)].first.x());
        line->get(0)->keyframes[k].y = float(frames[size_t(k)].first.y());
        line->get(1)->keyframes[k].x = float(frames[size_t(k)].second.x());
        line->get(1)->keyframes[k].y = float(frames[size_t(k)].second.y());
        line->get(0)->keyframes[k].penWidth = 2;
        line->get(1)->keyframes[k].penWidth = 4;
    }
    line->get(1)->pen->width = 4;
    setOutline(line, false);
    selector()->setMode(CSelectionMeshRender::ModeScissor);
    // The cut lands 4 pixels above the horizontal segment, a quarter along.
    click({125, 96});
    ASSERT_EQ(line->getCount(), 4);
    C2DVertex* v = line->get(1);
    ASSERT_EQ(v->keyframes.size(), 4);
    // Live: 25 along, 4 up (a turn of atan(4/25) from the segment).
    EXPECT_FLOAT_EQ(v->x, 125);
    EXPECT_FLOAT_EQ(v->y, 96);
    EXPECT_NEAR(v->keyframes[0].x, 125, 1e-3);
    EXPECT_NEAR(v->keyframes[0].y, 96, 1e-3);
    // Frame 1: the segment points up, 200 long: 50 up, 8 to the left.
    EXPECT_NEAR(v->keyframes[1].x, 50 - 8, 1e-3);
    EXPECT_NEAR(v->keyframes[1].y, 50 - 50, 1e-3);
    // Frame 2: the segment points slightly below the horizontal.
    const double len = std::hypot(100.0, 10.0) * std::hypot(25.0, 4.0) / 100.0;
    const double turn = std::atan2(-10.0, 100.0) + std::atan2(4.0, 25.0);
    EXPECT_NEAR(v->keyframes[2].x, len * std::cos(turn), 1e-3);
    EXPECT_NEAR(v->keyframes[2].y, -len * std::sin(turn), 1e-3);
    // Frame 3: nothing to measure against; the new vertex sits on them.
    EXPECT_NEAR(v->keyframes[3].x, 70, 1e-3);
    EXPECT_NEAR(v->keyframes[3].y, 70, 1e-3);
    for (const C2DVertexKeyFrame& k : v->keyframes) {
        EXPECT_TRUE(std::isfinite(k.x) && std::isfinite(k.y));
        EXPECT_FLOAT_EQ(k.penWidth, 3);
    }
    EXPECT_FLOAT_EQ(v->pen->width, 3);
}

TEST_F(SelectionEdits, ScissorBetweenCoincidentNeighboursCopiesTheLiveOffset)
{
    C2DMesh* line = addPenObject({{100, 100}, {100, 100}, {300, 100}});
    for (C2DVertex* v : line->vertices)
        v->createNecessaryKeyFramesFor(1, false);
    line->get(0)->keyframes[1].x = 10;
    line->get(0)->keyframes[1].y = 20;
    line->get(1)->keyframes[1].x = 30;
    line->get(1)->keyframes[1].y = 20;
    // The outline of the zero-length segment is the point itself; give it a
    // visible stub so the cross meets it.
    line->resetRenderedPolygon();
    line->addRenderedPolygonVertex(60, 110, nullptr);
    line->addRenderedPolygonVertex(85, 104, line->get(0));
    line->addRenderedPolygonVertex(115, 104, line->get(0));
    selector()->setMode(CSelectionMeshRender::ModeScissor);
    click({100, 104});
    ASSERT_EQ(line->getCount(), 4);
    C2DVertex* v = line->get(1);
    EXPECT_NEAR(v->keyframes[1].x, 10, 1e-4);
    EXPECT_NEAR(v->keyframes[1].y, 24, 1e-4);
    EXPECT_TRUE(allFinite());
}

TEST_F(SelectionEdits, EraserDeletesVerticesObjectsAndWholeHandles)
{
    C2DMesh* line = addPenObject({{100, 100}, {200, 100}});
    C2DMesh* dot = addPenObject({{400, 100}});
    selector()->setMode(CSelectionMeshRender::ModeEraser);

    click({104, 100});
    ASSERT_EQ(line->getCount(), 1);
    EXPECT_FLOAT_EQ(line->get(0)->x, 200);
    click({400, 100});
    EXPECT_EQ(order(frame()), std::vector<C2DMesh*>{line});
    EXPECT_EQ(undoSteps(), 2);
    Q_UNUSED(dot)

    // A vertex of a handle object takes the whole handle with it.
    ASSERT_NE(addHandle(line->get(0), {300, 300}), nullptr);
    click({300, 300});
    EXPECT_EQ(order(frame()), std::vector<C2DMesh*>{line});
    EXPECT_EQ(line->get(0)->dummy, nullptr);

    // On empty space the press selects instead (a rubber band here).
    press({600, 500});
    EXPECT_TRUE(selector()->isSelectingArea);
    release({600, 500});
    area->rollbackDrawn();
    area->rollbackDrawn();
    EXPECT_EQ(frame()->getCount(), 2);
}

TEST_F(SelectionEdits, EditMenuCommandsSwitchTheToolsModes)
{
    area->swapEditMode();
    ASSERT_FALSE(area->editMode);
    auto action = [&](const QString& text) -> QAction* {
        for (QAction* menu : window->getMenuBar()->actions())
            if (menu->menu())
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == text)
                        return a;
        return nullptr;
    };
    QAction* scissor = action("Edit with &Scissor");
    ASSERT_NE(scissor, nullptr);
    ASSERT_TRUE(scissor->isEnabled());
    scissor->trigger();
    EXPECT_TRUE(area->editMode);
    EXPECT_EQ(selector()->getMode(), CSelectionMeshRender::ModeScissor);
    scissor->trigger();
    EXPECT_TRUE(area->editMode);

    action("&Select using circular area")->trigger();
    EXPECT_EQ(selector()->getMode(), CSelectionMeshRender::ModeSelection);
    EXPECT_EQ(selector()->getSelectionMode(), CSelectionMeshRender::SelectionModeCircularArea);
    action("Edit with &Eraser")->trigger();
    EXPECT_EQ(selector()->getMode(), CSelectionMeshRender::ModeEraser);
    EXPECT_EQ(selector()->getSelectionMode(), CSelectionMeshRender::SelectionModeCircularArea);
    action("&Select using circular area and starts move")->trigger();
    EXPECT_EQ(selector()->getSelectionMode(), CSelectionMeshRender::SelectionModeCircularMove);
    action("&Select using pointer")->trigger();
    EXPECT_EQ(selector()->getSelectionMode(), CSelectionMeshRender::SelectionModePointer);
    action("&Edit with Selector")->trigger();
    EXPECT_EQ(selector()->getMode(), CSelectionMeshRender::ModeSelection);
}

} // namespace
