// Move, rotate and scale with the selection tool, driven by keys and
// pointer events on the real canvas.
#include "SelectionToolFixture.h"

#include "document/CDrawn.h"
#include "model/CFrame.h"
#include "model/CTexture.h"

namespace {

class SelectionTransform : public SelectionToolFixture
{
protected:
    // The selection's screen bounding box centre is (150, 150) for these
    // four corners.
    C2DMesh* addSquare()
    {
        C2DMesh* square = addPenObject({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
        area->addMeshToSelection(square, false, false, false);
        return square;
    }
};

TEST_F(SelectionTransform, ScaleStepsEveryTenPixelsOfHorizontalTravelAboutTheCentre)
{
    C2DMesh* square = addSquare();
    hover({300, 300});
    key(Qt::Key_S);
    ASSERT_TRUE(selector()->isScaling);
    EXPECT_EQ(undoSteps(), 1);

    // 25 pixels right: two steps, 5 pixels kept for later; vertical travel
    // does nothing.
    hover({325, 500});
    const float f = 1.02f * 1.02f;
    EXPECT_NEAR(square->get(0)->x, 150 - 50 * f, 1e-3);
    EXPECT_NEAR(square->get(0)->y, 150 - 50 * f, 1e-3);
    EXPECT_NEAR(square->get(2)->x, 150 + 50 * f, 1e-3);
    EXPECT_NEAR(square->get(0)->pen->width, 2 * f, 1e-5);
    EXPECT_NEAR(CSelectionMeshRender::getFinalScaleFactor(), f, 1e-5);
    hover({329, 500});
    EXPECT_NEAR(square->get(0)->x, 150 - 50 * f, 1e-3);
    hover({330, 500});
    EXPECT_NEAR(square->get(0)->x, 150 - 50 * f * 1.02f, 1e-3);

    // Leftwards shrinks by 0.98 a step.
    hover({310, 500});
    EXPECT_NEAR(square->get(0)->x, 150 - 50 * f * 1.02f * 0.98f * 0.98f, 1e-3);

    press({310, 500});
    release({310, 500});
    EXPECT_FALSE(selector()->isScaling);
    EXPECT_TRUE(allFinite());
}

struct AxisCase
{
    int key;
    bool shift;
    bool changesX;
    bool changesY;
    bool changesWidth;
};

class SelectionScaleKeys : public SelectionTransform, public ::testing::WithParamInterface<AxisCase>
{
};

TEST_P(SelectionScaleKeys, ChooseTheAxesAndWhetherPenWidthsFollow)
{
    const AxisCase c = GetParam();
    C2DMesh* square = addSquare();
    hover({300, 300});
    key(c.key, false, c.shift);
    hover({310, 300});
    EXPECT_EQ(square->get(0)->x != 100, c.changesX);
    EXPECT_EQ(square->get(0)->y != 100, c.changesY);
    EXPECT_EQ(square->get(0)->pen->width != 2, c.changesWidth);
}

INSTANTIATE_TEST_SUITE_P(Keys, SelectionScaleKeys,
                         ::testing::Values(AxisCase{Qt::Key_S, false, true, true, true},
                                           AxisCase{Qt::Key_X, false, true, false, true},
                                           AxisCase{Qt::Key_Y, false, false, true, true},
                                           AxisCase{Qt::Key_S, true, true, true, false},
                                           AxisCase{Qt::Key_X, true, true, false, false},
                                           AxisCase{Qt::Key_Y, true, false, true, false}));

TEST_F(SelectionTransform, RotationTurnsPointThreeDegreesAPixelCounterClockwise)
{
    C2DMesh* a = addPenObject({{200, 100}, {100, 100}});
    area->addMeshToSelection(a, false, false, false);
    hover({100, 100});
    key(Qt::Key_R);
    ASSERT_TRUE(selector()->isRotating);

    // The pivot is where the pointer was: 10 pixels right turn (200, 100)
    // three degrees counter-clockwise on the screen (upwards).
    hover({110, 100});
    EXPECT_NEAR(a->get(0)->x, 100 + 100 * std::cos(3 * M_PI / 180), 1e-3);
    EXPECT_NEAR(a->get(0)->y, 100 - 100 * std::sin(3 * M_PI / 180), 1e-3);
    // The vertex on the pivot stays.
    EXPECT_NEAR(a->get(1)->x, 100, 1e-4);
    EXPECT_NEAR(a->get(1)->y, 100, 1e-4);
    hover({100, 100});
    EXPECT_NEAR(a->get(0)->x, 200, 1e-3);
    EXPECT_NEAR(a->get(0)->y, 100, 1e-3);

    // The release after a press ends it; the press took the undo point.
    press({100, 100});
    release({100, 100});
    EXPECT_FALSE(selector()->isRotating);
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(SelectionTransform, TexturedPensTurnWithTheRotation)
{
    C2DMesh* a = addPenObject({{200, 100}, {300, 100}});
    CTexture texture("turning");
    a->get(0)->pen->angle = 10;
    a->get(0)->pen->texture = &texture;
    area->addMeshToSelection(a, false, false, false);
    hover({100, 100});
    key(Qt::Key_R);
    hover({110, 100});
    EXPECT_NEAR(std::fmod(a->get(0)->pen->angle + 360.0f, 360.0f), 7.0f, 1e-2);
    EXPECT_FLOAT_EQ(a->get(1)->pen->angle, 0);
    a->get(0)->pen->texture = nullptr;
}

TEST_F(SelectionTransform, DegenerateTransformsLeaveFiniteCoordinates)
{
    // One vertex: its rotation pivot and its scale centre are the vertex.
    C2DMesh* dot = addPenObject({{150, 150}});
    area->addMeshToSelection(dot, false, false, false);
    hover({150, 150});
    key(Qt::Key_R);
    hover({190, 150});
    selector()->confirm();
    key(Qt::Key_S);
    hover({250, 150});
    hover({100, 150});
    selector()->confirm();
    EXPECT_TRUE(allFinite());
    EXPECT_NEAR(dot->get(0)->x, 150, 1e-3);
    EXPECT_NEAR(dot->get(0)->y, 150, 1e-3);

    // A zero-length textured pen turns without a defined direction.
    CTexture texture("flat");
    dot->get(0)->pen->width = 0;
    dot->get(0)->pen->texture = &texture;
    key(Qt::Key_R);
    hover({130, 150});
    EXPECT_TRUE(allFinite());
    dot->get(0)->pen->texture = nullptr;
}

TEST_F(SelectionTransform, GKeyMovesWithThePointerUntilAPress)
{
    C2DMesh* square = addSquare();
    hover({400, 400});
    key(Qt::Key_G);
    ASSERT_TRUE(selector()->isMoving);
    hover({410, 395});
    hover({420, 390});
    EXPECT_FLOAT_EQ(square->get(0)->x, 120);
    EXPECT_FLOAT_EQ(square->get(0)->y, 90);
    // The press only confirms.
    press({420, 390});
    EXPECT_FALSE(selector()->isMoving);
    release({420, 390});
    EXPECT_EQ(undoSteps(), 1);
    area->rollbackDrawn();
    EXPECT_FLOAT_EQ(frame()->get(0)->get(0)->x, 100);
}

TEST_F(SelectionTransform, SnapPutsTheNearestVertexOnTheGridAndMovesByWholeSteps)
{
    drawn()->isSnapToGridEnabled = true;
    drawn()->gridTileSize = QSize(50, 50);
    drawn()->snapDivisor = 1;
    C2DMesh* a = addPenObject({{103, 98}, {160, 140}});
    area->addMeshToSelection(a, false, false, false);

    press({106, 97});
    // (106, 97) snaps to (100, 100); the nearest vertex lands there and
    // the other keeps its offset.
    EXPECT_FLOAT_EQ(a->get(0)->x, 100);
    EXPECT_FLOAT_EQ(a->get(0)->y, 100);
    EXPECT_FLOAT_EQ(a->get(1)->x, 157);
    EXPECT_FLOAT_EQ(a->get(1)->y, 142);
    drag({118, 97});
    EXPECT_FLOAT_EQ(a->get(0)->x, 100);
    drag({131, 130});
    EXPECT_FLOAT_EQ(a->get(0)->x, 150);
    EXPECT_FLOAT_EQ(a->get(0)->y, 150);
    release({131, 130});

    // One undo gives back the drawing before the press, snap included.
    EXPECT_EQ(undoSteps(), 1);
    area->rollbackDrawn();
    EXPECT_FLOAT_EQ(frame()->get(0)->get(0)->x, 103);
    EXPECT_FLOAT_EQ(frame()->get(0)->get(1)->y, 140);
}

TEST_F(SelectionTransform, EveryToolHearsOfTheMoveInOrder)
{
    auto* log = new NotificationLog(area);
    area->registerMeshRender(log);
    C2DMesh* a = addPenObject({{100, 100}, {200, 100}});

    press({100, 100});
    drag({110, 100});
    release({110, 100});
    EXPECT_EQ(log->calls, (std::vector<QString>{"willMove", "moved", "movedConfirm"}));

    log->calls.clear();
    area->addMeshToSelection(a, false, false, false);
    key(Qt::Key_G);
    EXPECT_EQ(log->calls, (std::vector<QString>{"willMove", "willMove"}));
    log->calls.clear();
    key(Qt::Key_S);
    hover({150, 100});
    press({150, 100});
    release({150, 100});
    EXPECT_EQ(log->calls, (std::vector<QString>{"willMove", "scaledConfirm"}));

    // A tool that answers false keeps the move from repainting, not from
    // happening.
    log->calls.clear();
    log->answer = false;
    const float before = a->get(1)->x;
    press({a->get(1)->x, 100});
    drag({a->get(1)->x + 5, 100});
    release({a->get(1)->x + 5, 100});
    EXPECT_FLOAT_EQ(a->get(1)->x, before + 5);
}

} // namespace
