/*
 * Asks the selection tool and the bones tool directly what lies at a point or belongs to a group,
 * without sending pointer events. The fixture makes screen and document coordinates equal, and the
 * tests then build small objects and compare the answers with them. Vertex queries depend on
 * distance and on the locked and invalid flags; object queries try vertices first and then
 * outlines, which the tests set by hand. Bone queries follow group membership and the order of the
 * selection.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas/CanvasFixture.h"
#include "model/C2DVertex.h"
#include "selection/CBoneSkeleton.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CSelectionMeshRender.h"

class SelectionQueries : public CanvasFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the lines after it already use area.
        CanvasFixture::SetUp();
        // Scale 1 and zero offsets let the mouse positions in the queries be written as vertex
        // coordinates.
        area->scale = 1;
        area->offsetX = area->offsetY = 0;
    }
    C2DMeshRender* pen() const { return area->getMeshRenderByKind(100); }
    CSelectionMeshRender* selector() const { return area->getSelector(); }

    // The outline a renderer leaves behind for hit tests (screen points).
    static void setOutline(C2DMesh* object, std::initializer_list<QPointF> points)
    {
        // Emptied first, so that the given points replace an earlier outline and are not added to
        // it.
        object->resetRenderedPolygon();
        for (const QPointF& p : points)
            object->addRenderedPolygonVertex(float(p.x()), float(p.y()), nullptr);
    }
};

TEST_F(SelectionQueries, PicksTheNearestFreeVertexWithinFifteenPixels)
{
    C2DMesh* low = addObject(pen(), {{100, 100}, {200, 100}});
    C2DMesh* high = addObject(pen(), {{110, 100}, {300, 300}});

    // From x = 104 low's vertex is 4 pixels away and high's is 6, so low wins. Naming high as the
    // last argument limits the search to it and gives the farther vertex.
    CSelectionMeshRender::VertexQueryResult hit = selector()->queryForMeshVertexAtMouseCoord(104, 100, nullptr);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.vertex, low->get(0));
    EXPECT_EQ(hit.mesh, low);
    hit = selector()->queryForMeshVertexAtMouseCoord(104, 100, high);
    EXPECT_EQ(hit.vertex, high->get(0));
    EXPECT_FALSE(selector()->queryForMeshVertexAtMouseCoord(200, 116, nullptr).found);
    EXPECT_TRUE(selector()->queryForMeshVertexAtMouseCoord(200, 115, nullptr).found);

    // The nearest vertex decides: locked or absent means no hit, even with a
    // free vertex farther away.
    low->get(0)->isLocked = true;
    EXPECT_FALSE(selector()->queryForMeshVertexAtMouseCoord(102, 100, nullptr).found);
    // Unlocked again before the next flag is set, so that each flag is shown to block the hit by
    // itself.
    low->get(0)->isLocked = false;
    low->isInvalid = true;
    EXPECT_FALSE(selector()->queryForMeshVertexAtMouseCoord(102, 100, nullptr).found);
}

TEST_F(SelectionQueries, FindsObjectsByVertexThenByOutline)
{
    C2DMesh* square = addObject(pen(), {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    setOutline(square, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    C2DMesh* top = addObject(pen(), {{40, 40}, {60, 40}, {60, 60}});
    // Four outline points for three vertices: the polygon size of 4 checked below can only be the
    // outline's.
    setOutline(top, {{40, 40}, {60, 40}, {60, 60}, {40, 60}});

    // (97, 3) is about 4 pixels from the corner (100, 0) and also inside the square's outline, so
    // this shows that a vertex hit comes before an outline hit.
    CSelectionMeshRender::MeshQueryResult byVertex = selector()->queryForMeshAtMouseCoord(97, 3, -1, false);
    ASSERT_TRUE(byVertex.found);
    EXPECT_EQ(byVertex.mesh, square);
    EXPECT_FALSE(byVertex.fromOutline);

    // Inside both outlines, away from vertices: the topmost wins.
    CSelectionMeshRender::MeshQueryResult inside = selector()->queryForMeshAtMouseCoord(50, 80, -1, false);
    ASSERT_TRUE(inside.found);
    EXPECT_TRUE(inside.fromOutline);
    EXPECT_EQ(inside.mesh, square);
    // At y = 56 the point is within both outlines, while y = 80 above was past top's lower edge at
    // 60.
    inside = selector()->queryForMeshAtMouseCoord(50, 56, -1, false);
    EXPECT_EQ(inside.mesh, top);
    EXPECT_EQ(inside.polygon.size(), 4);

    // Only selected objects: the unselected top is passed over.
    area->addMeshToSelection(square, false, false, false);
    EXPECT_EQ(selector()->queryForMeshAtMouseCoord(50, 56, -1, true).mesh, square);
    // Objects whose every vertex is locked are passed over too.
    for (C2DVertex* v : square->vertices)
        v->isLocked = true;
    EXPECT_FALSE(selector()->queryForMeshAtMouseCoord(50, 80, -1, false).found);
    EXPECT_FALSE(selector()->queryForMeshAtMouseCoord(300, 300, -1, false).found);
}

TEST_F(SelectionQueries, BonesAndSkinsAreFoundThroughGroups)
{
    CBonesMeshRender* bones = area->getBonesSelector();
    C2DMesh* skeleton = addObject(bones, {{0, 0}, {10, 0}, {20, 0}});
    C2DMesh* other = addObject(bones, {{50, 50}});
    C2DMesh* body = addObject(pen(), {{5, 5}, {15, 5}});

    // Made before the skin and holding the same bone, so a search that stopped at the first group
    // with that bone would return the wrong one.
    C2DMesh* spotlight = drawn()->createGroup(nullptr, "Spotlight", false);
    spotlight->addPoint(skeleton->get(1));
    C2DMesh* skin = drawn()->createGroup(nullptr, "arm", false);
    skin->addPoint(skeleton->get(1));
    skin->addPoint(body->get(0));

    EXPECT_TRUE(bones->isBone(skeleton->get(0)));
    EXPECT_FALSE(bones->isBone(body->get(0)));
    EXPECT_EQ(bones->getSkinFromThisBone(skeleton->get(1)), skin);
    EXPECT_EQ(bones->getSkinFromThisBone(nullptr), nullptr);
    EXPECT_EQ(bones->getBoneFromThisSkin(skin), skeleton->get(1));
    EXPECT_EQ(bones->isThisVertexInASkin(body->get(0)), skeleton->get(1));
    EXPECT_EQ(bones->isThisVertexInASkin(body->get(1)), nullptr);

    // Bones of two skeletons and a body vertex are mixed on purpose. The list of bones drops the
    // body vertex and keeps the order of selection.
    area->addVertexToSelection(skeleton->get(2), false);
    area->addVertexToSelection(body->get(0), false);
    area->addVertexToSelection(other->get(0), false);
    area->addVertexToSelection(skeleton->get(0), false);
    EXPECT_EQ(area->getAllBonesFromSelection(),
              (std::vector<C2DVertex*>{skeleton->get(2), other->get(0), skeleton->get(0)}));
    std::vector<CBoneSkeleton*> skeletons = area->getAllSkeletonsFromSelection();
    ASSERT_EQ(skeletons.size(), 2u);
    EXPECT_EQ(skeletons[0]->skeleton, skeleton);
    // Within a skeleton the bones follow its own vertex order: vertex 0 comes first although it
    // was selected last.
    EXPECT_EQ(skeletons[0]->bones, (std::vector<C2DVertex*>{skeleton->get(0), skeleton->get(2)}));
    EXPECT_EQ(skeletons[1]->skeleton, other);
    // The caller owns the returned skeleton records and has to delete them.
    for (CBoneSkeleton* s : skeletons)
        delete s;
}
