// Live shapes driven through the pen tool and the canvas's pointer entry:
// the semicircle's apex and handles at each step, the half quad's corners,
// the round corner's handles, auto-close, Escape in the middle of a shape
// and the degenerate chord.

#include <QCursor>
#include <QTest>

#include <cmath>
#include <memory>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "renderers/CCircleLiveShapeManager.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CQuadLiveShapeManager.h"
#include "renderers/CRoundCornerLiveShapeManager.h"
#include "renderers/ToolFixture.h"

namespace {

::testing::AssertionResult near(QPointF actual, QPointF expected, double tolerance = 0.01)
{
    if (std::hypot(actual.x() - expected.x(), actual.y() - expected.y()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") is not ("
                                         << expected.x() << ", " << expected.y() << ")";
}

QPointF at(const C2DVertex* v)
{
    return QPointF(v->x, v->y);
}

QPointF cp1(const C2DVertex* v)
{
    return QPointF(v->cp1x, v->cp1y);
}

QPointF cp2(const C2DVertex* v)
{
    return QPointF(v->cp2x, v->cp2y);
}

} // namespace

class LiveShapes : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        if (HasFatalFailure())
            return;
        activate(pen());
        ASSERT_EQ(pen()->liveShapeManagers.size(), 3);
    }

    C2DMeshRender* pen() const { return area->cubicMeshRender; }
    CLiveShapeManager* manager(int index) const { return pen()->liveShapeManagers[index]; }
    C2DMesh* object() const { return pen()->currentMesh; }

    // The pointer rests at a canvas point (live shapes start where it is).
    void pointAt(int x, int y)
    {
        QCursor::setPos(area->mapToGlobal(QPoint(x, y)));
        QTest::qWait(1);
    }

    // A point-click stroke from (100, 100) with its fixed vertex S at
    // (150, 100) and the following vertex there too.
    void strokeToS()
    {
        click(100, 100);
        move(150, 100, Qt::NoButton);
        click(150, 100);
        ASSERT_EQ(object()->getCount(), 3);
        ASSERT_EQ(pen()->getStage(), 1);
    }

    // Starts manager `index` as the Alt+number shortcut does, the pointer at
    // the given point.
    bool startShape(int index, int x, int y)
    {
        pointAt(x, y);
        pen()->setCurrentLiveShapeManger(manager(index), true);
        return pen()->getStage() > 1;
    }

    // One step of a shape: pointer moved with no button, then a left press.
    void step(int x, int y)
    {
        move(x, y, Qt::NoButton);
        press(x, y);
        release(x, y);
    }
};

TEST_F(LiveShapes, ShortcutWhileIdleOnlyPreselectsTheShape)
{
    EXPECT_FALSE(manager(1)->start(true));
    pen()->setCurrentLiveShapeManger(manager(1), true);
    EXPECT_EQ(pen()->getStage(), 0);
    EXPECT_EQ(pen()->getLiveShapeManager(), manager(1));
    EXPECT_EQ(frame()->getCount(), 0);
}

TEST_F(LiveShapes, SemicircleStepsPlaceApexAndHandles)
{
    strokeToS();
    C2DVertex* s = object()->get(1);
    ASSERT_TRUE(startShape(0, 150, 100));
    EXPECT_EQ(pen()->getStage(), 4);
    ASSERT_EQ(object()->getCount(), 4) << "a semicircle adds exactly one vertex";
    C2DVertex* m = object()->get(2);
    C2DVertex* e = object()->get(3);

    // End 100 units right of S: apex 50 above the chord's middle, apex
    // handles 31.5 along the chord, end handles 25 across it.
    move(250, 100, Qt::NoButton);
    EXPECT_TRUE(near(at(e), {250, 100}));
    EXPECT_TRUE(near(at(m), {200, 50}));
    EXPECT_TRUE(near(cp2(m), {231.5, 50}));
    EXPECT_TRUE(near(cp1(m), {168.5, 50}));
    EXPECT_TRUE(near(cp2(s), {150, 75}));
    EXPECT_TRUE(near(cp1(e), {250, 75}));

    // Side: the shape bulges toward the pointer (below the chord).
    click(250, 100);
    EXPECT_EQ(pen()->getStage(), 5);
    move(200, 150, Qt::NoButton);
    EXPECT_TRUE(near(at(m), {200, 150}));
    EXPECT_TRUE(near(cp2(s), {150, 125}));
    EXPECT_TRUE(near(cp1(e), {250, 125}));

    // Height: 20 units up adds 20 to the radius; apex handles keep 0.63 r.
    click(200, 150);
    move(200, 130, Qt::NoButton);
    EXPECT_TRUE(near(at(m), {200, 170}));
    EXPECT_TRUE(near(cp2(s), {150, 135}));
    EXPECT_TRUE(near(cp2(m), {231.5, 170}));

    // Apex handles: 10 up makes them 0.63 x 60 long.
    click(200, 130);
    move(200, 120, Qt::NoButton);
    EXPECT_TRUE(near(cp2(m), {237.8, 170}));
    EXPECT_TRUE(near(cp1(m), {162.2, 170}));

    // End handles start again from r: (50 + 10) / 2 = 30 across the chord.
    click(200, 120);
    move(200, 110, Qt::NoButton);
    EXPECT_TRUE(near(cp2(s), {150, 130}));
    EXPECT_TRUE(near(cp1(e), {250, 130}));

    // Spread: 10 up moves the end handles 10 outward along the chord.
    click(200, 110);
    EXPECT_EQ(pen()->getStage(), 9);
    move(200, 100, Qt::NoButton);
    EXPECT_TRUE(near(cp2(s), {140, 130}));
    EXPECT_TRUE(near(cp1(e), {260, 130}));

    // The last press ends the shape: the stroke goes on from a new
    // following vertex at that press, E's outer handle on E.
    click(200, 100);
    EXPECT_EQ(pen()->getStage(), 1);
    ASSERT_EQ(object()->getCount(), 5);
    EXPECT_TRUE(near(cp2(e), at(e)));
    EXPECT_TRUE(object()->get(4)->isControlPointsEditables);
    EXPECT_TRUE(object()->hasEditableControlPoints);
}

TEST_F(LiveShapes, PointerOnTheChordBulgesToTheGrowingEndsDefault)
{
    strokeToS();
    ASSERT_TRUE(startShape(0, 150, 100));
    step(250, 100);
    move(200, 100, Qt::NoButton);
    EXPECT_TRUE(near(at(object()->get(2)), {200, 50}));
}

TEST_F(LiveShapes, SemicircleOnAnObjectGrowingAtItsFront)
{
    click(100, 100);
    move(200, 100, Qt::NoButton);
    click(200, 100);
    key(Qt::Key_Escape);
    // Shift on the first vertex continues the object at its front.
    setShift(true);
    click(100, 100);
    setShift(false);
    ASSERT_EQ(object()->getOrientation(), C2DMesh::InsertAtFront);
    move(100, 150, Qt::NoButton);
    click(100, 150);
    ASSERT_EQ(object()->getCount(), 4);
    C2DVertex* s = object()->get(1);

    ASSERT_TRUE(startShape(0, 100, 150));
    ASSERT_EQ(object()->getCount(), 5);
    C2DVertex* e = object()->get(0);
    C2DVertex* m = object()->get(1);
    ASSERT_EQ(object()->get(2), s);

    // The chord points down the screen; on the chord the shape bulges to -n,
    // to the left, and the handles toward the shape are the mirrored ones.
    step(100, 250);
    EXPECT_TRUE(near(at(e), {100, 250}));
    EXPECT_TRUE(near(at(m), {50, 200}));
    EXPECT_TRUE(near(cp1(s), {75, 150}));
    EXPECT_TRUE(near(cp2(s), {100, 150})) << "S's handle away from the shape lies on S";
    EXPECT_TRUE(near(cp2(e), {75, 250}));
    EXPECT_TRUE(near(cp1(m), {50, 231.5}));
}

TEST_F(LiveShapes, EscapeKeepsTheShapeAndASecondEscapeEndsTheStroke)
{
    strokeToS();
    ASSERT_TRUE(startShape(0, 150, 100));
    step(250, 100);
    move(200, 150, Qt::NoButton);
    key(Qt::Key_Escape);
    EXPECT_EQ(pen()->getStage(), 1);
    ASSERT_EQ(object()->getCount(), 5);
    EXPECT_TRUE(near(at(object()->get(2)), {200, 150}));
    EXPECT_TRUE(near(at(object()->get(4)), {250, 100})) << "the new following vertex sits at the last press";

    key(Qt::Key_Escape);
    EXPECT_EQ(pen()->getStage(), 0);
    EXPECT_EQ(object()->getCount(), 4);
}

TEST_F(LiveShapes, FirstPressNearTheStartClosesTheObject)
{
    click(100, 100);
    move(150, 50, Qt::NoButton);
    click(150, 50);
    move(200, 100, Qt::NoButton);
    click(200, 100);
    ASSERT_EQ(object()->getCount(), 4);
    C2DVertex* first = object()->get(0);

    ASSERT_TRUE(startShape(0, 200, 100));
    step(105, 103);
    EXPECT_TRUE(object()->isClosed);
    EXPECT_FALSE(object()->contains(first));
    C2DVertex* e = object()->get(int(object()->getCount()) - 1);
    EXPECT_TRUE(near(at(e), {105, 103})) << "the end keeps its own position";

    // Finishing the shape leaves the tool idle with no new vertex.
    const long count = object()->getCount();
    for (int i = 0; i < 5; ++i)
        step(120, 110);
    EXPECT_EQ(pen()->getStage(), 0);
    EXPECT_EQ(object()->getCount(), count);
}

TEST_F(LiveShapes, ShapeStartedOnTheFirstVertexNeverRemovesItsOwnStart)
{
    click(100, 100);
    ASSERT_EQ(object()->getCount(), 2);
    ASSERT_TRUE(startShape(2, 100, 100));
    step(105, 100);
    EXPECT_FALSE(object()->isClosed);
    EXPECT_EQ(object()->getCount(), 2);
}

TEST_F(LiveShapes, HalfQuadCornersHeightAndWidth)
{
    strokeToS();
    ASSERT_TRUE(startShape(1, 150, 100));
    EXPECT_EQ(pen()->getStage(), 13);
    ASSERT_EQ(object()->getCount(), 5) << "a half quad adds two vertices";
    C2DVertex* b = object()->get(2);
    C2DVertex* c = object()->get(3);
    C2DVertex* e = object()->get(4);

    // A square on the chord, on its default side n (up on screen).
    move(250, 100, Qt::NoButton);
    EXPECT_TRUE(near(at(e), {250, 100}));
    EXPECT_TRUE(near(at(b), {150, 0}));
    EXPECT_TRUE(near(at(c), {250, 0}));
    for (C2DVertex* corner : {b, c, e}) {
        EXPECT_TRUE(near(cp1(corner), at(corner)));
        EXPECT_TRUE(near(cp2(corner), at(corner)));
    }

    click(250, 100);
    move(200, 160, Qt::NoButton);
    EXPECT_TRUE(near(at(b), {150, 200}));
    EXPECT_TRUE(near(at(c), {250, 200}));

    // Height: with the shape below the chord, dragging up by 30 shortens it.
    click(200, 160);
    move(200, 130, Qt::NoButton);
    EXPECT_TRUE(near(at(b), {150, 170}));
    EXPECT_TRUE(near(at(c), {250, 170}));

    // Far side width: 10 up widens it by 10 on each side.
    click(200, 130);
    move(200, 120, Qt::NoButton);
    EXPECT_TRUE(near(at(b), {140, 170}));
    EXPECT_TRUE(near(at(c), {260, 170}));

    click(200, 120);
    EXPECT_EQ(pen()->getStage(), 1);
    EXPECT_EQ(object()->getCount(), 6);
}

TEST_F(LiveShapes, HalfQuadHeightBelowZeroCrossesTheChord)
{
    strokeToS();
    ASSERT_TRUE(startShape(1, 150, 100));
    step(250, 100);
    step(200, 40);
    move(200, 180, Qt::NoButton);   // dy = -140: height 100 - 140
    EXPECT_GT(object()->get(2)->y, 100);
}

TEST_F(LiveShapes, RoundCornerHandlesMeetOnTheTriangleCornerThenStretch)
{
    strokeToS();
    C2DVertex* s = object()->get(1);
    C2DVertex* e = object()->get(2);
    ASSERT_TRUE(startShape(2, 150, 100));
    EXPECT_EQ(pen()->getStage(), 19);
    EXPECT_EQ(object()->getCount(), 3) << "a round corner adds no vertex";

    move(250, 100, Qt::NoButton);
    EXPECT_TRUE(near(at(e), {250, 100}));
    EXPECT_TRUE(near(cp2(s), {200, 50}));
    EXPECT_TRUE(near(cp1(e), {200, 50}));

    click(250, 100);
    move(200, 140, Qt::NoButton);
    EXPECT_TRUE(near(cp2(s), {200, 150}));
    EXPECT_TRUE(near(cp1(e), {200, 150}));

    // Handle length: 10 up lengthens both by 10 toward the stored corner.
    click(200, 140);
    move(200, 130, Qt::NoButton);
    const double reach = std::hypot(50.0, 50.0) + 10;
    EXPECT_TRUE(near(cp2(s), QPointF(150, 100) + QPointF(1, 1) * (reach / std::sqrt(2.0))));
    EXPECT_TRUE(near(cp1(e), QPointF(250, 100) + QPointF(-1, 1) * (reach / std::sqrt(2.0))));

    click(200, 130);
    EXPECT_EQ(pen()->getStage(), 1);
    EXPECT_EQ(object()->getCount(), 4);
}

TEST_F(LiveShapes, ChordOfNoLengthGivesNoNaN)
{
    strokeToS();
    // The pointer sits on S: the end, apex and every handle stay finite.
    ASSERT_TRUE(startShape(0, 150, 100));
    for (C2DVertex* v : object()->vertices)
        for (float value : {v->x, v->y, v->cp1x, v->cp1y, v->cp2x, v->cp2y})
            EXPECT_TRUE(std::isfinite(value));

    C2DVertex a(10.0f, 20.0f);
    C2DVertex b(10.0f, 20.0f);
    std::unique_ptr<C2DVertex> corner(calcularPontoPerpendicular(&a, &b, false, 1.0));
    EXPECT_FLOAT_EQ(corner->x, 10.0f);
    EXPECT_FLOAT_EQ(corner->y, 20.0f);
}

TEST(PerpendicularPoint, IsTheRightIsoscelesCornerOnEitherSide)
{
    C2DVertex a(0.0f, 0.0f);
    C2DVertex b(100.0f, 0.0f);
    std::unique_ptr<C2DVertex> up(calcularPontoPerpendicular(&a, &b, false, 1.0));
    std::unique_ptr<C2DVertex> down(calcularPontoPerpendicular(&a, &b, true, 1.0));
    EXPECT_FLOAT_EQ(up->x, 50.0f);
    EXPECT_FLOAT_EQ(up->y, -50.0f);
    EXPECT_FLOAT_EQ(down->x, 50.0f);
    EXPECT_FLOAT_EQ(down->y, 50.0f);
}

TEST_F(LiveShapes, GuidesNeedAPainter)
{
    strokeToS();
    ASSERT_TRUE(startShape(0, 150, 100));
    step(250, 100);
    move(200, 150, Qt::NoButton);
    CPainter* saved = area->currentPainter;
    area->currentPainter = nullptr;
    manager(0)->drawPaintingInstructions(200, 150);
    area->currentPainter = saved;

    // With a painter, the side arrow runs in blue from the chord's middle
    // (200, 100) down to (200, 150); the view is shifted to bring it into
    // the picture.
    area->offsetX = -100;
    const QImage picture = paint([&] { manager(0)->drawPaintingInstructions(200, 150); });
    area->offsetX = 0;
    int blue = 0;
    for (int y = 100; y < 150; ++y)
        if (qBlue(picture.pixel(100, y)) > 128 && qAlpha(picture.pixel(100, y)) > 0)
            ++blue;
    EXPECT_GT(blue, 10);
    EXPECT_EQ(qAlpha(picture.pixel(100, 60)), 0) << "nothing on the other side of the chord";
}
