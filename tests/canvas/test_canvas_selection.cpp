/*
 * Checks how the canvas keeps and interprets its selection. The selection is selectionStore, a
 * C2DMesh whose list points at vertices of the objects on the frame, in the order they were
 * selected. Tests fill it through the canvas's methods or directly, then check what is derived
 * from it: selected objects, neighbouring pairs and the screen extent. Inversion and select-all
 * rewrite the store, and the last test follows the switch between selection tool and drawing tool.
 */
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "CanvasFixture.h"
#include "model/C2DVertex.h"
#include "selection/CSelectionMeshRender.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

class CanvasSelection : public CanvasFixture
{
protected:
    C2DMeshRender* pen() const { return area->getMeshRenderByKind(100); }
    C2DMesh* store() const { return area->selectionStore; }
    // Appends straight to the store and so bypasses the duplicate check of addVertexToSelection;
    // tests use it to set up repeated vertices and orders of their choice.
    void select(std::initializer_list<C2DVertex*> vertices)
    {
        for (C2DVertex* v : vertices)
            store()->addPoint(v);
    }
};

TEST_F(CanvasSelection, AddsOnceAndRemovesTheFirstOccurrence)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {10, 0}, {20, 0}});
    // Vertex 1 goes in first and keeps that place; its second addition and the null are ignored.
    area->addVertexToSelection(a->get(1), false);
    area->addVertexToSelection(a->get(0), false);
    area->addVertexToSelection(a->get(1), true);
    area->addVertexToSelection(nullptr, true);
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{a->get(1), a->get(0)}));

    // Tools append directly; a duplicate then needs removing twice.
    store()->addPoint(a->get(1));
    // The list is 1, 0, 1 here. Removal takes the first match only and leaves 0, 1.
    area->removeVertexFromSelection(a->get(1), false);
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{a->get(0), a->get(1)}));
    // With 0 appended the list is 0, 1, 0; dropping duplicates keeps each vertex at its first
    // place, which gives 0, 1.
    store()->addPoint(a->get(0));
    area->removeSelectionDuplicateds();
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{a->get(0), a->get(1)}));
}

TEST_F(CanvasSelection, ObjectsAreAddedWithTheirHandlesAndBrushes)
{
    C2DMesh* surface = addObject(pen(), {{0, 0}, {100, 0}, {100, 100}});
    C2DMesh* brush = addObject(area->getMeshRenderByKind(101), {{10, 10}, {20, 20}});
    surface->addBrush(brush);
    C2DMesh* handle = addObject(area->getDummyMeshRender(), {{1, 1}, {2, 2}});
    surface->addDummie(handle);
    C2DMesh* brushHandle = addObject(area->getDummyMeshRender(), {{3, 3}});
    brush->addDummie(brushHandle);

    area->addMeshToSelection(surface, false, false, false);
    EXPECT_EQ(store()->getCount(), 3);
    // The last argument brings in the brushes: the surface's three vertices are already there and
    // are not repeated, the brush adds two and its handle one, six in all.
    area->addMeshToSelection(surface, false, false, true);
    // A brush's handles come with the brush, whatever the handle argument.
    EXPECT_EQ(store()->vertices,
              (std::vector<C2DVertex*>{surface->get(0), surface->get(1), surface->get(2), brush->get(0),
                                       brush->get(1), brushHandle->get(0)}));
    // The third argument brings in the surface's own handle with its two vertices, hence 6 + 2 =
    // 8.
    area->addMeshToSelection(surface, false, true, false);
    EXPECT_EQ(store()->getCount(), 8);
    EXPECT_TRUE(area->isMeshInSelection(handle));

    area->removeMeshFromSelection(surface, false);
    // The brush stays selected.
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{brush->get(0), brush->get(1), brushHandle->get(0)}));
}

// The selection listed in frame order, as selecting everything lists it,
// with a vertex left out and one listed twice: objects are taken by what is
// selected, not by where the listing stops matching the frame.
TEST_F(CanvasSelection, SelectedObjectsFromASelectionInFrameOrder)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {10, 0}});
    C2DMesh* b = addObject(pen(), {{20, 0}, {30, 0}});
    C2DMesh* c = addObject(pen(), {{40, 0}, {50, 0}});
    // b has two entries for its two vertices, but both are vertex 0. Comparing counts would call b
    // fully selected; it must be missing from the full list and present in the list of touched
    // objects.
    select({a->get(0), a->get(1), b->get(0), b->get(0), c->get(0), c->get(1)});
    EXPECT_EQ(area->getSelectedObjects(true, false), (std::vector<C2DMesh*>{a, c}));
    EXPECT_EQ(area->getSelectedObjects(false, false), (std::vector<C2DMesh*>{a, b, c}));
    store()->removeAll();
    select({a->get(0), a->get(1), b->get(0), b->get(1), c->get(1)});
    EXPECT_EQ(area->getSelectedObjects(true, false), (std::vector<C2DMesh*>{a, b}));
}

TEST_F(CanvasSelection, DerivesSelectedObjectsInZOrderAndInSelectionOrder)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {10, 0}});
    C2DMesh* empty = addObject(pen(), {});
    C2DMesh* b = addObject(pen(), {{50, 50}, {60, 60}});
    C2DMesh* handle = addObject(area->getDummyMeshRender(), {{1, 1}, {2, 2}});
    // The first argument of getSelectedObjects asks for fully selected objects, the second leaves
    // handle objects out. a has one of its two vertices selected, so it appears only among the
    // touched objects.
    select({b->get(0), b->get(1), a->get(0), handle->get(0), handle->get(1)});

    // An object without vertices counts as fully selected but not as touched.
    EXPECT_EQ(area->getSelectedObjects(true, false), (std::vector<C2DMesh*>{empty, b, handle}));
    EXPECT_EQ(area->getSelectedObjects(true, true), (std::vector<C2DMesh*>{empty, b}));
    EXPECT_EQ(area->getSelectedObjects(false, false), (std::vector<C2DMesh*>{a, b, handle}));
    EXPECT_TRUE(area->isMeshInSelection(empty));
    // isMeshInSelection and isThisObjectSelected disagree about an empty object: the first says
    // true, the second false, so they cannot be exchanged for each other.
    EXPECT_FALSE(area->isThisObjectSelected(empty, true));
    EXPECT_FALSE(area->isThisObjectSelected(a, true));
    EXPECT_TRUE(area->isThisObjectSelected(a, false));
    EXPECT_EQ(area->getSelectedObjectsInSelectionOrder(), (std::vector<C2DMesh*>{b, handle}));
    EXPECT_FALSE(area->areAllMeshesSelected());
    // The store now reads b, b, a, handle, handle, a. Objects are ordered by their first selected
    // vertex, which puts a before the handle although a was completed last. The empty object does
    // not keep areAllMeshesSelected from being true.
    store()->addPoint(a->get(1));
    EXPECT_TRUE(area->areAllMeshesSelected());
    EXPECT_EQ(area->getSelectedObjectsInSelectionOrder(), (std::vector<C2DMesh*>{b, a, handle}));
}

// A few vertices selected among many objects (what a repaint asks while one
// object is edited): the objects they touch come in frame order, whatever
// the selection's order, each once, and handle objects only when asked.
TEST_F(CanvasSelection, ObjectsTouchedByAFewVerticesOfALargeFrame)
{
    std::vector<C2DMesh*> objects;
    for (int i = 0; i < 12; ++i)
        objects.push_back(addObject(pen(), {{float(i * 10), 0}, {float(i * 10 + 5), 5}}));
    C2DMesh* handle = addObject(area->getDummyMeshRender(), {{1, 1}, {2, 2}});
    // The frame's order differs from the order the objects were made in.
    frame()->swapMeshes(2, 9);
    // After the swap the frame runs 0, 1, 9, 3 to 8, 2, 10, 11, handle, so object 9 is expected
    // before 5 and 2. Only object 9 has both vertices selected.
    select({objects[9]->get(1), handle->get(0), objects[2]->get(0), objects[9]->get(0), objects[5]->get(1)});

    EXPECT_EQ(area->getSelectedObjects(false, false),
              (std::vector<C2DMesh*>{objects[9], objects[5], objects[2], handle}));
    EXPECT_EQ(area->getSelectedObjects(false, true), (std::vector<C2DMesh*>{objects[9], objects[5], objects[2]}));
    // Fully selected still means every vertex.
    EXPECT_EQ(area->getSelectedObjects(true, false), (std::vector<C2DMesh*>{objects[9]}));
    store()->removeAll();
    EXPECT_TRUE(area->getSelectedObjects(false, false).empty());
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. Order and pairs hold vertex indices.
struct PairsCase {
    const char* name;
    bool closed;
    std::vector<int> order;
    std::vector<std::pair<int, int>> pairs;
};

class CanvasSelectionPairs : public CanvasSelection, public ::testing::WithParamInterface<PairsCase> {};

TEST_P(CanvasSelectionPairs, PairNeighboursInSelectionOrder)
{
    C2DMesh* o = addObject(pen(), {{0, 0}, {10, 0}, {20, 10}});
    o->isClosed = GetParam().closed;
    for (int i : GetParam().order)
        store()->addPoint(o->get(i));
    std::vector<std::pair<int, int>> got;
    for (const CSelectionPairs& p : area->getSelectionInPairs())
        got.emplace_back(p.getV1()->getIndex(), p.getV2()->getIndex());
    EXPECT_EQ(got, GetParam().pairs);
}

// Selection order decides which pairs come out, but each pair runs in the direction of the shape.
// On the open shape 1, 0, 2 gives only (0, 1), while 2, 0, 1 gives (1, 2) and then (0, 1). On the
// closed shape 2, 0, 1 gives (2, 0) across the closing edge instead of (1, 2).
INSTANTIATE_TEST_SUITE_P(
    Orders, CanvasSelectionPairs,
    ::testing::Values(PairsCase{"OpenInOrder", false, {0, 1, 2}, {{0, 1}, {1, 2}}},
                      PairsCase{"OpenMiddleFirst", false, {1, 0, 2}, {{0, 1}}},
                      PairsCase{"ClosedInOrder", true, {0, 1, 2}, {{0, 1}, {1, 2}}},
                      PairsCase{"ClosedLastFirst", true, {2, 0, 1}, {{2, 0}, {0, 1}}},
                      PairsCase{"OpenLastFirst", false, {2, 0, 1}, {{1, 2}, {0, 1}}},
                      PairsCase{"Single", true, {1}, {}}),
    [](const ::testing::TestParamInfo<PairsCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasSelection, ObjectsWithoutControlPointsOrOfOneVertexMakeNoPairs)
{
    // Handle objects allow no control points of their own.
    C2DMeshRender* handles = area->getDummyMeshRender();
    C2DMesh* erased = addObject(handles, {{0, 0}, {10, 0}});
    C2DMesh* single = addObject(pen(), {{5, 5}});
    ASSERT_FALSE(handles->isControlPointsAllowed());
    ASSERT_TRUE(pen()->isControlPointsAllowed());
    select({erased->get(0), erased->get(1), single->get(0)});
    EXPECT_TRUE(area->getSelectionInPairs().empty());
}

TEST_F(CanvasSelection, InversionSkipsLockedVertices)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {10, 0}, {20, 0}});
    C2DMesh* b = addObject(pen(), {{30, 0}, {40, 0}});
    b->isInvalid = true;   // absent objects are collected like the others
    a->get(2)->isLocked = true;
    select({a->get(0)});
    area->invertSelection(false);
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{a->get(1), b->get(0), b->get(1)}));
    // With vertex 0 of a back, every unlocked vertex is selected. Only the locked one is left for
    // the inverse, and it is skipped.
    store()->addPoint(a->get(0));
    area->invertSelection(true);
    EXPECT_EQ(store()->getCount(), 0);
}

TEST_F(CanvasSelection, SelectAllLeavesAbsentAndLockedOutAndSaysSo)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {10, 0}});
    C2DMesh* b = addObject(pen(), {{30, 0}, {40, 0}});
    b->isInvalid = true;
    a->get(0)->isLocked = true;
    area->selectAllObjects(false);
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{a->get(1)}));
    EXPECT_EQ(window->getStatusMessage(), "All objects are select (except hided objects at current frame)");

    // The second call also shows that selecting all starts from an empty store: vertex 1 was
    // selected before, is now locked and must not remain.
    a->get(1)->isLocked = true;
    area->selectAllObjects(false);
    EXPECT_EQ(store()->getCount(), 0);
    EXPECT_EQ(window->getStatusMessage(), "There is no selected object");
}

TEST_F(CanvasSelection, SelectAllWithHiddenObjectsExaminesTheFrameRange)
{
    drawn()->frameStart = 0;
    drawn()->frameEnd = 10;
    C2DMesh* late = addObject(pen(), {{0, 0}});
    C2DMesh* middle = addObject(pen(), {{5, 5}});
    // Frames 0 to 10 need eleven keyframes; the loop leaves late valid in frame 10 only and middle
    // in frame 4 only.
    late->setFrameCount(11);
    middle->setFrameCount(11);
    for (int f = 0; f < 11; ++f) {
        late->get(0)->keyframes[f].invalid = f != 10;
        middle->get(0)->keyframes[f].invalid = f != 4;
    }
    // Without a frame selection the end frame itself is not examined.
    area->selectAllObjects(true);
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{middle->get(0)}));

    CTimelineWidget* timeline = window->getTimelinePanel()->getTimeline();
    // A timeline selection replaces the drawing's range and includes its end, so frame 10 now
    // counts.
    timeline->setSelection(10, 10);
    area->selectAllObjects(true);
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{late->get(0)}));
    // A selection made backwards is read as 2 to 6, which contains frame 4.
    timeline->setSelection(6, 2);
    area->selectAllObjects(true);
    EXPECT_EQ(store()->vertices, (std::vector<C2DVertex*>{middle->get(0)}));
}

TEST_F(CanvasSelection, ScreenExtentTruncatesAndItsMiddleIsInteger)
{
    // An empty selection yields this fixed rectangle, not a null QRect, and callers have to
    // recognise it.
    EXPECT_EQ(area->getScreenSizeOfSelectedPoints(false), QRect(QPoint(INT_MIN, INT_MIN), QPoint(-1, -1)));

    area->scale = 1;
    area->offsetX = area->offsetY = 0;
    C2DMesh* a = addObject(pen(), {{10.7f, 20.2f}});
    store()->addPoint(a->get(0));
    const QRect one = area->getScreenSizeOfSelectedPoints(false);
    EXPECT_EQ(one.left(), 10);
    EXPECT_EQ(one.top(), 20);
    // Width and height are 0 for a single point, and QRect defines right as left + width - 1,
    // hence 9 and 19.
    EXPECT_EQ(one.right(), 9);
    EXPECT_EQ(one.bottom(), 19);
    const C2DVertex middle = area->getScreenMiddlePointOfSelectedMeshes(false);
    EXPECT_FLOAT_EQ(middle.x, 10.0f);
    EXPECT_FLOAT_EQ(middle.y, 20.0f);

    C2DMesh* b = addObject(pen(), {{30.9f, 61.5f}});
    store()->addPoint(b->get(0));
    EXPECT_EQ(area->getScreenSizeOfSelectedPoints(false), QRect(10, 20, 20, 41));
    // With the argument true, absent objects are left out: first b, which leaves a's single point,
    // then a as well, which gives the same rectangle as an empty selection.
    b->isInvalid = true;
    EXPECT_EQ(area->getScreenSizeOfSelectedPoints(true).width(), 0);
    a->isInvalid = true;
    EXPECT_EQ(area->getScreenSizeOfSelectedPoints(true), QRect(QPoint(INT_MIN, INT_MIN), QPoint(-1, -1)));
}

TEST_F(CanvasSelection, EditModeReturnsToTheDrawingToolAndFinishesATransformation)
{
    C2DMeshRender* brush = area->workMeshRenders[1];
    area->currentMeshRender = brush;
    area->swapEditMode();
    EXPECT_TRUE(area->editMode);
    EXPECT_EQ(area->getCurrentMeshRender(), area->getSelector());
    EXPECT_EQ(area->previousMeshRender, brush);
    EXPECT_TRUE(window->getStatusMessage().startsWith("You can select one or more points"));

    // swapEditMode ends a pending rotation on the way out, whereas setEditMode further down leaves
    // isMoving set.
    area->getSelector()->setRotate();
    area->swapEditMode();
    EXPECT_FALSE(area->editMode);
    EXPECT_EQ(area->getCurrentMeshRender(), brush);
    EXPECT_FALSE(area->getSelector()->isRotating);
    EXPECT_TRUE(window->getStatusMessage().startsWith("You can draw by clicking mouse"));

    // Leaving through setEditMode does not confirm a pending move.
    area->swapEditMode();
    area->getSelector()->setMove(false);
    area->setEditMode(true);   // already on: nothing
    EXPECT_EQ(area->getCurrentMeshRender(), area->getSelector());
    area->setEditMode(false);
    EXPECT_FALSE(area->editMode);
    EXPECT_EQ(area->getCurrentMeshRender(), brush);
    EXPECT_TRUE(area->getSelector()->isMoving);

    // Activating the selection tool itself enters edit mode, and leaving
    // returns to the drawing tool.
    area->setCurrentMeshRender(area->getSelector());
    EXPECT_TRUE(area->editMode);
    area->swapEditMode();
    EXPECT_EQ(area->getCurrentMeshRender(), brush);
}
