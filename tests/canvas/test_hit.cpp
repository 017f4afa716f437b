// Which vertex or object lies under a screen point.
#include "CanvasFixture.h"
#include "renderers/CCubicMeshRender.h"

namespace {

class CanvasHit : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // Screen = document x 2 + (10, 20): distances are in screen pixels.
        area->scale = 2;
        area->offsetX = 10;
        area->offsetY = 20;
    }

    // An object with one vertex at the document point whose screen point is
    // (sx, sy).
    C2DVertex* vertexAtScreen(float sx, float sy)
    {
        C2DMesh* object = addObject(area->cubicMeshRender, {QPointF((sx - 10) / 2, (sy - 20) / 2)});
        return object->vertices.front();
    }
};

TEST_F(CanvasHit, EveryQueryIsEmptyOnAFrameWithoutObjects)
{
    EXPECT_EQ(area->getNearestPointFrom(0, 0, false, nullptr, -1), nullptr);
    EXPECT_EQ(area->isThereAPointAtMouseCoord(0, 0, false, 15), nullptr);
    EXPECT_TRUE(area->getAllVerticesAtMouseCoord(0, 0, 15).empty());
    EXPECT_EQ(area->getNearMeshFrom(0, 0), nullptr);
}

TEST_F(CanvasHit, NearestPointTiesKeepTheHigherObject)
{
    std::vector<C2DVertex*> v;
    for (int i = 0; i < 6; ++i)
        v.push_back(vertexAtScreen(1000 + 100 * i, 1000));
    // Objects 2 and 5 hold vertices 30 pixels from the point.
    v[2]->x = (200 - 30 - 10) / 2.0f;
    v[2]->y = (200 - 20) / 2.0f;
    v[5]->x = (200 + 30 - 10) / 2.0f;
    v[5]->y = (200 - 20) / 2.0f;
    EXPECT_EQ(area->getNearestPointFrom(200, 200, false, nullptr, -1), v[5]);
    EXPECT_EQ(area->getNearMeshFrom(200, 200), v[5]->owner);

    // Within one object the earlier vertex wins a tie.
    C2DMesh* pair = addObject(area->cubicMeshRender, {QPointF(-5, 0), QPointF(5, 0)});
    EXPECT_EQ(area->getNearestPointFrom(10, 20, false, pair, -1), pair->vertices[0]);
}

TEST_F(CanvasHit, BelowIndexLimitsTheExaminedObjects)
{
    std::vector<C2DVertex*> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(vertexAtScreen(100 + 10 * i, 100));
    // The point sits on object 4's vertex; objects 0 to 2 only: object 2.
    EXPECT_EQ(area->getNearestPointFrom(140, 100, false, nullptr, 3), v[2]);
    EXPECT_EQ(area->getNearestPointFrom(140, 100, false, nullptr, -1), v[4]);
    EXPECT_EQ(area->getNearestPointFrom(140, 100, false, nullptr, 99), v[4]);
    EXPECT_EQ(area->getNearestPointFrom(140, 100, false, nullptr, 0), nullptr);
    // A given object is examined alone.
    EXPECT_EQ(area->getNearestPointFrom(140, 100, false, v[1]->owner, -1), v[1]);
}

TEST_F(CanvasHit, SkippingLockedVerticesFindsTheNextOne)
{
    C2DVertex* locked = vertexAtScreen(100, 100);
    C2DVertex* free = vertexAtScreen(108, 100);
    locked->isLocked = true;
    EXPECT_EQ(area->getNearestPointFrom(100, 100, false, nullptr, -1), locked);
    EXPECT_EQ(area->getNearestPointFrom(100, 100, true, nullptr, -1), free);
    free->isLocked = true;
    EXPECT_EQ(area->getNearestPointFrom(100, 100, true, nullptr, -1), nullptr);
}

TEST_F(CanvasHit, PointAtMouseCoordHasAnInclusiveRadiusAndRefusesALockedNearest)
{
    C2DVertex* v = vertexAtScreen(100, 100);
    EXPECT_EQ(area->isThereAPointAtMouseCoord(109, 112, false, 15), v); // exactly 15 away
    EXPECT_EQ(area->isThereAPointAtMouseCoord(109, 112.5f, false, 15), nullptr);

    // The nearest vertex is locked: nothing, although a free one is within
    // the radius farther away.
    C2DVertex* farther = vertexAtScreen(110, 100);
    v->isLocked = true;
    EXPECT_EQ(area->isThereAPointAtMouseCoord(100, 100, false, 15), nullptr);
    EXPECT_EQ(area->isThereAPointAtMouseCoord(100, 100, true, 15), farther);
}

TEST_F(CanvasHit, AllVerticesAtMouseCoordHaveAnExclusiveRadiusInObjectOrder)
{
    C2DVertex* on = vertexAtScreen(100, 100);
    C2DVertex* edge = vertexAtScreen(115, 100); // exactly 15 away: left out
    C2DVertex* near = vertexAtScreen(90, 100);
    C2DVertex* hidden = vertexAtScreen(100, 110);
    hidden->isLocked = true;
    hidden->owner->isInvalid = true;
    (void)edge;
    EXPECT_EQ(area->getAllVerticesAtMouseCoord(100, 100, 15), (std::vector<C2DVertex*>{on, near, hidden}));
}

} // namespace
