// The spatula: selected vertices inside the push circle (15 x pen width
// screen pixels) are pushed R - dist + 1 pixels along the drag, whatever the
// zoom; the panel's Size slider shows the width x 100.

#include <QSlider>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanelForSpatula.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CSpatulaMeshRender.h"
#include "renderers/ToolFixture.h"

// Drives the spatula through the fixture's press, move and release and checks where selected
// vertices land, how the pen width and the panel's slider follow each other, and what outline is
// painted. Set-up activates the tool first, so each test starts with the pointer events already
// going to it. Vertices have to be selected before the press, since a push leaves unselected ones
// alone. Positions are given in document units and compared with distances in screen pixels, which
// agree while the scale is 1.
class Spatula : public ToolFixture
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base set-up returns from that function alone, so the check that
        // follows must stop this one before it touches the area.
        ToolFixture::SetUp();
        if (HasFatalFailure())
            return;
        spatula = dynamic_cast<CSpatulaMeshRender*>(area->spatulaMeshRender);
        ASSERT_NE(spatula, nullptr);
        activate(spatula);
    }

    // One selected vertex per document point, in one object.
    C2DMesh* addSelected(std::initializer_list<QPointF> points)
    {
        auto* object = new C2DMesh(area->cubicMeshRender);
        for (const QPointF& p : points)
            area->addVertexToSelection(object->addPoint(float(p.x()), float(p.y()), nullptr, -1), false);
        frame()->add(object);
        return object;
    }

    CSpatulaMeshRender* spatula = nullptr;
};

struct PushCase
{
    float startX;   // screen x of a selected vertex on the line y = 100
    float endX;     // after a press at (100, 100) and one move to (110, 100)
};

// The parameter interface is added beside Spatula because a second class derived from
// testing::Test would give the fixture two bases of that type.
class SpatulaPush : public Spatula, public ::testing::WithParamInterface<PushCase>
{
};

TEST_P(SpatulaPush, DefaultCircleOf90PixelsPushesAlongTheDrag)
{
    // 90 is 15 times the default width of 6, the same 6 that the panel's slider shows as 600.
    ASSERT_FLOAT_EQ(spatula->getPushRadius(), 90);
    C2DMesh* object = addSelected({{GetParam().startX, 100}});
    press(100, 100);
    move(110, 100);
    release(110, 100);
    EXPECT_FLOAT_EQ(object->get(0)->x, GetParam().endX);
    EXPECT_FLOAT_EQ(object->get(0)->y, 100);
}

// Distance is taken from the pointer after the move, x = 110. A vertex at 150 is 40 away and moves
// 90 - 40 + 1 = 51 to 201; one at 80 is 30 away and moves 61 to 141. A vertex at 200 is exactly 90
// away, which no longer counts as inside, so it stays.
INSTANTIATE_TEST_SUITE_P(Distances, SpatulaPush,
                         ::testing::Values(PushCase{110, 201}, PushCase{150, 201}, PushCase{80, 141},
                                           PushCase{200, 200}));

TEST_F(Spatula, RadiusIsInScreenPixelsAtAnyZoom)
{
    // At scale 2 a push in screen pixels is halved in the document. The first vertex is under the
    // moved pointer and travels 91 pixels, 45.5 units, from 55 to 100.5; the second is 50 pixels
    // away and travels 41, ending at 50.5.
    area->scale = 2;
    C2DMesh* object = addSelected({{55, 50}, {30, 50}});   // on screen (110, 100) and (60, 100)
    press(100, 100);
    move(110, 100);
    EXPECT_FLOAT_EQ(object->get(0)->x, 100.5f);            // on screen 201
    EXPECT_FLOAT_EQ(object->get(1)->x, 30.0f + (90 - 50 + 1) / 2.0f);
    release(110, 100);
}

TEST_F(Spatula, UnselectedVerticesAndButtonlessMovesStayPut)
{
    auto* loose = new C2DMesh(area->cubicMeshRender);
    loose->addPoint(110, 100, nullptr, -1);
    frame()->add(loose);
    press(100, 100);
    move(110, 100);
    release(110, 100);
    EXPECT_FLOAT_EQ(loose->get(0)->x, 110);
    EXPECT_EQ(spatula->getLastPushPoint(), QPoint(110, 100)) << "the point is recorded without a selection";

    C2DMesh* object = addSelected({{120, 100}});
    // The vertex is 10 pixels from this position, well inside the circle, so the missing button is
    // what keeps it in place.
    move(130, 100, Qt::NoButton);
    EXPECT_FLOAT_EQ(object->get(0)->x, 120);
    spatula->mouseDown(100, 100, 0);
    EXPECT_FALSE(spatula->getIsPushing());
}

TEST_F(Spatula, PanelSliderAndRadiusFollowEachOther)
{
    auto* panel = dynamic_cast<CRendererSettingsPanelForSpatula*>(spatula->getSettingsPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->spatulaWidthSlider, nullptr);
    EXPECT_EQ(panel->spatulaWidthSlider->value(), 600);
    EXPECT_EQ(panel->spatulaWidthSlider->maximum(), 1500);

    // The second argument decides whether the slider is moved too. With false the width becomes 2
    // while the slider stays at 50.
    spatula->setCircularRadius(0.5f, true);
    EXPECT_EQ(panel->spatulaWidthSlider->value(), 50);
    EXPECT_FLOAT_EQ(spatula->getPushRadius(), 7.5f);
    spatula->setCircularRadius(2, false);
    EXPECT_EQ(panel->spatulaWidthSlider->value(), 50);
    EXPECT_FLOAT_EQ(spatula->getCircularRadius(), 2);

    // The slider still stands at 50 here, so 600 is a real change; QSlider emits valueChanged only
    // when the value differs.
    panel->spatulaWidthSlider->setValue(600);
    EXPECT_FLOAT_EQ(spatula->getCircularRadius(), 6);
    spatula->setCircularRadius(2.5f, true);
    EXPECT_EQ(panel->spatulaWidthSlider->value(), 250);
}

TEST_F(Spatula, CircleIsDrawnAtThePointer)
{
    // The two inked points lie 60 pixels right of and above the pointer. The clear centre shows
    // that an outline is drawn, not a filled disc.
    spatula->setCircularRadius(4, false);   // R = 60
    const QImage circle = paint([&] { spatula->drawPaintingInstructions(100, 100); });
    EXPECT_GT(qAlpha(circle.pixel(160, 100)), 0);
    EXPECT_GT(qAlpha(circle.pixel(100, 40)), 0);
    EXPECT_EQ(qAlpha(circle.pixel(100, 100)), 0);
}

TEST_F(Spatula, ToolAnswers)
{
    EXPECT_EQ(spatula->getShortCutKeySequence(), QString("Ctrl+7"));
    EXPECT_EQ(spatula->getStatusMessageID(), 4);
    EXPECT_EQ(spatula->getDrawingMode(), 1);
    EXPECT_EQ(spatula->kind, 0);
    ASSERT_NE(spatula->getToolIcon(), nullptr);
    EXPECT_FALSE(spatula->getToolIcon()->isNull());
}
