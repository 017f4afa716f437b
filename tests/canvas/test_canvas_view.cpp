/*
 * Checks the mapping between document and screen, which on each axis is screen = document * scale
 * + offset. centerDrawn derives scale and offsets from widget and page size, zooming changes them
 * around a pivot, and snapping undoes them to round in document coordinates. Tests write scale and
 * offsets directly where they need exact numbers, and allow a tolerance where a point is mapped
 * there and back.
 */
#include <gtest/gtest.h>

#include <QSpinBox>
#include <cmath>

#include "CanvasFixture.h"

class CanvasView : public CanvasFixture {};

TEST_F(CanvasView, FitsThePageIntoNinetyPercentOfTheTighterAxis)
{
    area->resize(1000, 600);
    area->centerDrawn();
    // For a 1920 by 1080 page the axes allow 900 / 1920 = 0.46875 and 540 / 1080 = 0.5, and the
    // smaller wins. The space left over is split between both margins: (600 - 1080 * 0.46875) / 2
    // = 46.875.
    EXPECT_FLOAT_EQ(area->scale, 0.46875f);
    EXPECT_FLOAT_EQ(area->offsetX, 50.0f);
    EXPECT_FLOAT_EQ(area->offsetY, 46.875f);
    // The zoom read-out truncates.
    ASSERT_NE(window->getZoomSpin(), nullptr);
    EXPECT_EQ(window->getZoomSpin()->value(), 46);

    drawn()->width = 500;
    drawn()->height = 2000;
    // Now the height decides: 540 / 2000 = 0.27.
    area->centerDrawn();
    EXPECT_FLOAT_EQ(area->scale, 0.27f);
    EXPECT_FLOAT_EQ(area->offsetY, 30.0f);
}

TEST_F(CanvasView, MapsBetweenScreenAndDocument)
{
    area->scale = 0.46875f;
    area->offsetX = 50;
    area->offsetY = 46.875f;
    const C2DVertex s = area->wtos(1920, 1080);
    EXPECT_FLOAT_EQ(s.x, 950.0f);
    EXPECT_FLOAT_EQ(s.y, 553.125f);
    for (const QPointF& p : {QPointF(0, 0), QPointF(123.25, -77.5), QPointF(1919, 1079)}) {
        const C2DVertex w = area->wtos(float(p.x()), float(p.y()));
        const C2DVertex back = area->stow(w);
        EXPECT_NEAR(back.x, p.x(), 1e-3);
        EXPECT_NEAR(back.y, p.y(), 1e-3);
    }
    // The metrics forms convert lengths, so they apply the scale but not the offset.
    EXPECT_FLOAT_EQ(area->stowMetrics(46.875f), 100.0f);
    const C2DVertex m = area->wtosMetrics(100, 200);
    EXPECT_FLOAT_EQ(m.x, 46.875f);
    EXPECT_FLOAT_EQ(m.y, 93.75f);

    // The vertex form carries the flags and control points unmapped.
    C2DVertex v(10, 20);
    v.isLine = true;
    v.cp1x = 3;
    v.cp2y = 4;
    const C2DVertex sv = area->wtos(&v);
    EXPECT_TRUE(sv.isLine);
    EXPECT_FLOAT_EQ(sv.cp1x, 3.0f);
    EXPECT_FLOAT_EQ(sv.cp2y, 4.0f);
    EXPECT_FLOAT_EQ(sv.x, 10 * 0.46875f + 50);
}

TEST_F(CanvasView, ZoomKeepsThePivotInPlace)
{
    area->resize(1000, 600);
    area->centerDrawn();

    const C2DVertex centreBefore = area->stow(500, 300);
    // Holding the point under (500, 300) while the scale doubles means moving the offset too: x
    // goes from 50 to 500 - 450 * 2 = -400.
    area->setZoomInOrOut(area->scale * 2, true);
    const C2DVertex centreAfter = area->stow(500, 300);
    EXPECT_NEAR(centreAfter.x, centreBefore.x, 1e-3);
    EXPECT_NEAR(centreAfter.y, centreBefore.y, 1e-3);
    EXPECT_EQ(window->getZoomSpin()->value(), 93);

    // Zoom method "current mouse position": the point under the pointer.
    settings->setZoomMethod(CVeluminaSettings::ZoomAtMousePosition);
    area->mousePos = QPoint(120, 70);
    const C2DVertex pointerBefore = area->stow(120, 70);
    area->setZoomInOrOut(area->scale / 1.15f, false);
    const C2DVertex pointerAfter = area->stow(120, 70);
    EXPECT_NEAR(pointerAfter.x, pointerBefore.x, 1e-3);
    EXPECT_NEAR(pointerAfter.y, pointerBefore.y, 1e-3);

    // With the about-centre argument the setting is not consulted.
    const C2DVertex c1 = area->stow(500, 300);
    area->setZoomInOrOut(area->scale * 1.15f, true);
    const C2DVertex c2 = area->stow(500, 300);
    EXPECT_NEAR(c2.x, c1.x, 1e-3);
    EXPECT_NEAR(c2.y, c1.y, 1e-3);
}

struct SnapCase {
    float docX, docY;
    float expectX, expectY;
};

class CanvasSnapping : public CanvasFixture, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(CanvasSnapping, PutsPointsOnTheLatticeOfSpacingOverDivisor)
{
    drawn()->gridTileSize = QSize(50, 50);
    area->scale = 2.0f;
    area->offsetX = 10;
    area->offsetY = -4;
    const SnapCase c = GetParam();
    const C2DVertex screen = area->wtos(c.docX, c.docY);
    const C2DVertex world = area->snapToGridOnWorld(screen.x, screen.y, 2.0f);
    EXPECT_FLOAT_EQ(world.x, c.expectX);
    EXPECT_FLOAT_EQ(world.y, c.expectY);

    float sx = screen.x;
    float sy = screen.y;
    area->snapToGrid(&sx, &sy, 2.0f);
    EXPECT_FLOAT_EQ(sx, c.expectX * 2 + 10);
    EXPECT_FLOAT_EQ(sy, c.expectY * 2 - 4);
}

INSTANTIATE_TEST_SUITE_P(Spacing50Divisor2, CanvasSnapping,
                         ::testing::Values(SnapCase{12.5f, -12.5f, 25, 0}, SnapCase{37.4f, 62.6f, 25, 75},
                                           SnapCase{0, 0, 0, 0}, SnapCase{-37.5f, 1000.1f, -25, 1000}));

// The offset of 0.6 puts the snapped point at 15.6, where rounding would give 16, so 15 shows the
// truncation.
TEST_F(CanvasView, SnapsIntegerScreenPointsByTruncation)
{
    drawn()->gridTileSize = QSize(10, 10);
    area->scale = 1.5f;
    area->offsetX = 0.6f;
    area->offsetY = 0;
    QPoint p(16, 16);   // document (10.27, 10.67) -> (10, 10) -> screen (15.6, 15)
    area->snapToGrid(p, 1.0f);
    EXPECT_EQ(p, QPoint(15, 15));
}

TEST_F(CanvasView, DegeneratePageAndGridNeverDivideByZero)
{
    area->resize(800, 600);
    drawn()->width = 0;
    drawn()->height = 0;
    area->centerDrawn();
    EXPECT_TRUE(std::isfinite(area->scale));
    EXPECT_GT(area->scale, 0.0f);
    EXPECT_TRUE(std::isfinite(area->offsetX));
    EXPECT_TRUE(std::isfinite(area->offsetY));

    drawn()->width = 0;
    drawn()->height = 1080;
    area->centerDrawn();
    // An axis without extent is left out of the fit, so the height alone gives 540 / 1080 = 0.5.
    EXPECT_FLOAT_EQ(area->scale, 0.5f);

    // A tile size of zero or less switches snapping off for that axis and the coordinate passes
    // through. For a zero divisor the test asks only for finite results.
    drawn()->gridTileSize = QSize(0, -3);
    area->scale = 1;
    area->offsetX = area->offsetY = 0;
    const C2DVertex p = area->snapToGridOnWorld(13.0f, 7.0f, 1.0f);
    EXPECT_FLOAT_EQ(p.x, 13.0f);
    EXPECT_FLOAT_EQ(p.y, 7.0f);
    drawn()->gridTileSize = QSize(50, 50);
    const C2DVertex q = area->snapToGridOnWorld(13.0f, 7.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(q.x));
    EXPECT_TRUE(std::isfinite(q.y));
}
