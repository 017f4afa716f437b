// What the canvas commands ask of the selection tool: drawing-order moves,
// whole-object picks and the last segment of the selection.
#include <gtest/gtest.h>

#include <vector>

#include "canvas/CanvasFixture.h"
#include "model/C2DVertex.h"
#include "selection/CSelectionMeshRender.h"

namespace {

class SelectionServices : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        area->scale = 1;
        area->offsetX = area->offsetY = 0;
        for (int i = 0; i < 5; ++i)
            objects.push_back(addObject(area->getMeshRenderByKind(100), {{float(i * 100), 0}, {float(i * 100), 50}}));
    }
    CSelectionMeshRender* selector() const { return area->getSelector(); }
    void select(std::initializer_list<int> indexes)
    {
        for (int i : indexes)
            area->addMeshToSelection(objects[size_t(i)], false, false, false);
    }
    // The order of the frame as indexes into `objects`.
    std::vector<int> order() const
    {
        std::vector<int> out;
        for (C2DMesh* object : frame()->meshes)
            out.push_back(int(std::find(objects.begin(), objects.end(), object) - objects.begin()));
        return out;
    }
    std::vector<C2DMesh*> objects;
};

} // namespace

TEST_F(SelectionServices, DrawingOrderMovesKeepSelectedNeighboursTogether)
{
    select({1, 2, 4});
    selector()->bringSelectedMeshToBack();
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 4, 3}));
    // One step up, in frame order: 1 is blocked by the selected 2 above it.
    selector()->bringSelectedMeshToFront();
    EXPECT_EQ(order(), (std::vector<int>{1, 0, 2, 3, 4}));
    selector()->bringToTotalFrontSelectedMesh();
    EXPECT_EQ(order(), (std::vector<int>{0, 3, 1, 2, 4}));
    selector()->bringToTotalBackSelectedMesh();
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 4, 0, 3}));
}

TEST_F(SelectionServices, RelativeToTheLastSelectedObject)
{
    select({4, 0, 2});
    selector()->bringToBackOfLastSelectedMesh();
    EXPECT_EQ(order(), (std::vector<int>{1, 0, 4, 2, 3}));
    // The reference leaves the selection.
    EXPECT_FALSE(area->isThisObjectSelected(objects[2], false));

    select({2});
    selector()->bringToFrontOfLastSelectedMesh();
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 4, 3}));

    // A single selected object has nothing to be placed against.
    area->clearSelection();
    select({3});
    selector()->bringToBackOfLastSelectedMesh();
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0, 4, 3}));
}

TEST_F(SelectionServices, WholeObjectsAndTheLastSegment)
{
    EXPECT_EQ(selector()->selectEntireObjetFromMouseCoord(200, 48, false, false, -1, false), objects[2]);
    EXPECT_TRUE(area->isMeshInSelection(objects[2]));
    // Below a z limit the object on top is not seen.
    EXPECT_EQ(selector()->selectEntireObjetFromMouseCoord(200, 48, false, false, 2, false), nullptr);

    EXPECT_TRUE(selector()->getLastVertexSegmentAtSelection().empty());
    area->addVertexToSelection(objects[3]->get(1), false);
    area->selectionStore->addPoint(objects[4]->get(0));
    // A repeated entry counts once, where it was first selected.
    area->selectionStore->addPoint(objects[2]->get(0));
    EXPECT_EQ(selector()->getLastVertexSegmentAtSelection(),
              (std::vector<C2DVertex*>{objects[3]->get(1), objects[4]->get(0)}));
}
