#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "ModelFixture.h"
#include "model/CCubicArray.h"
#include "model/CCubicBSpline.h"
#include "model/CSplineCubicInterpolation.h"
#include "model/CSplineNaturalCubicInterpolation.h"

namespace {

void expectPoint(QPointF actual, double x, double y, double tolerance = 1e-5)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
}

} // namespace

TEST(CubicSpline, TwoPointsGiveAStraightSegment)
{
    const double points[] = {0, 0, 3, 6};
    const CCubicBSpline spline = CCubicBSpline::interpolateCubic(points, 2, 2);
    ASSERT_EQ(spline.getControlPointCount(), 4u);
    EXPECT_EQ(spline.getControlPoints(), (std::vector<double>{0, 0, 1, 2, 2, 4, 3, 6}));
    EXPECT_EQ(spline.getKnots(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(CubicSpline, ThreePointsHandComputed)
{
    // Natural spline through (0,0), (1,1), (2,0): the derivatives at the
    // points solve 2D0 + D1 = 3(p1 - p0), D0 + 4D1 + D2 = 3(p2 - p0),
    // D1 + 2D2 = 3(p2 - p1): x' = 1, 1, 1 and y' = 1.5, 0, -1.5.
    const double points[] = {0, 0, 1, 1, 2, 0};
    const CCubicBSpline spline = CCubicBSpline::interpolateCubic(points, 3, 2);
    ASSERT_EQ(spline.getSegmentCount(), 2u);
    const std::vector<double> expected{0, 0, 1.0 / 3, 0.5, 2.0 / 3, 1, 1, 1,
                                       1, 1, 4.0 / 3, 1, 5.0 / 3, 0.5, 2, 0};
    ASSERT_EQ(spline.getControlPoints().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(spline.getControlPoints()[i], expected[i], 1e-12) << i;
    EXPECT_EQ(spline.getKnots(), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}));

    EXPECT_TRUE(CCubicBSpline::interpolateCubic(points, 1, 2).isEmpty());
}

TEST(CubicSpline, CollinearPointsStayOnTheLine)
{
    const double points[] = {0, 0, 2, 1, 6, 3};
    const CCubicBSpline spline = CCubicBSpline::interpolateCubic(points, 3, 2);
    const std::vector<double>& c = spline.getControlPoints();
    for (size_t i = 0; i < c.size(); i += 2)
        EXPECT_NEAR(c[i + 1], c[i] / 2, 1e-12);
}

using SplineFit = ModelFixture;

TEST_F(SplineFit, OpenFitOfCollinearVertices)
{
    std::unique_ptr<C2DMesh> object(makeObject(pen(), {{0, 0}, {10, 5}, {20, 10}}));
    CSplineCubicInterpolation fit(object.get(), false, false);
    ASSERT_EQ(fit.getSegmentCount(), 2u);
    for (unsigned s = 0; s < 2; ++s) {
        const QPointF mid = fit.getBezierDrawingPoint(s, 0.5f);
        EXPECT_NEAR(mid.y(), mid.x() / 2, 1e-4);
        expectPoint(fit.getBezierDrawingPoint(s, 0), 10.0 * s, 5.0 * s);
        expectPoint(fit.getBezierDrawingPoint(s, 1), 10.0 * (s + 1), 5.0 * (s + 1));
    }
    expectPoint(fit.getBezierDrawingPoint(7, 0.5f), 0, 0);
}

TEST_F(SplineFit, ClosedSquareIsSmoothWhereItCloses)
{
    std::unique_ptr<C2DMesh> object(makeObject(pen(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    CSplineCubicInterpolation fit(object.get(), true, false);
    EXPECT_TRUE(fit.isClosed);
    ASSERT_EQ(fit.getSegmentCount(), 6u); // 4 + 3 fit points
    expectPoint(fit.getBezierPoint(1), fit.getBezierPoint(17).x(), fit.getBezierPoint(17).y());
    // The closing segment 3 runs from the last corner back to the first.
    expectPoint(fit.getBezierDrawingPoint(3, 0), 0, 10);
    expectPoint(fit.getBezierDrawingPoint(3, 1), 0, 0);
    // The tangent at the first corner continues the closing segment's.
    const QPointF in = fit.getBezierPoint(14);  // P2 of segment 3
    const QPointF out = fit.getBezierPoint(1);  // P1 of segment 0
    EXPECT_NEAR(out.x() - 0, 0 - in.x(), 1e-9);
    EXPECT_NEAR(out.y() - 0, 0 - in.y(), 1e-9);
}

TEST_F(SplineFit, ClosedFitOfTwoVerticesUsesFourPoints)
{
    std::unique_ptr<C2DMesh> object(makeObject(pen(), {{0, 0}, {10, 0}}));
    CSplineCubicInterpolation fit(object.get(), true, false);
    EXPECT_TRUE(fit.isClosed);
    ASSERT_EQ(fit.getSegmentCount(), 3u);
    expectPoint(fit.getBezierPoint(4), 10, 0);
    expectPoint(fit.getBezierPoint(8), 0, 0);
    expectPoint(fit.getBezierPoint(11), 10, 0);

    std::unique_ptr<C2DMesh> single(makeObject(pen(), {{3, 3}}));
    CSplineCubicInterpolation lone(single.get(), true, false);
    EXPECT_FALSE(lone.isClosed);
    EXPECT_EQ(lone.getSegmentCount(), 0u);
}

TEST_F(SplineFit, EditableControlPointsReplaceTheInnerPointsOnScreen)
{
    area->scale = 2;
    area->offsetX = 100;
    area->offsetY = 50;
    std::unique_ptr<C2DMesh> object(makeObject(pen(), {{0, 0}, {10, 0}, {20, 0}}));
    C2DVertex* start = object->vertices[0];
    C2DVertex* end = object->vertices[1];
    start->isControlPointsEditables = true;
    start->cp2x = 0;
    start->cp2y = 10;
    end->isControlPointsEditables = true;
    end->cp1x = 10;
    end->cp1y = 10;
    CSplineCubicInterpolation fit(object.get(), false, true);
    expectPoint(fit.getBezierDrawingPoint(0, 0), 100, 50);
    expectPoint(fit.getBezierDrawingPoint(0, 1), 120, 50);
    // P0 (100,50), P1 (100,70), P2 (120,70), P3 (120,50) at t = 0.5.
    expectPoint(fit.getBezierDrawingPoint(0, 0.5f), 110, 65);
    QPointF out;
    fit.getBezierDrawingPoint(0, 0.5f, out);
    expectPoint(out, 110, 65);
}

TEST_F(SplineFit, AnyVertexCountFits)
{
    auto object = std::make_unique<C2DMesh>(pen());
    const int count = 25000;
    for (int i = 0; i < count; ++i)
        object->addPoint(float(i), float(i % 7), nullptr, -1);
    CSplineCubicInterpolation open(object.get(), false, false);
    EXPECT_EQ(open.getSegmentCount(), unsigned(count - 1));
    expectPoint(open.getBezierDrawingPoint(count - 2, 1), count - 1, (count - 1) % 7, 1e-3);
    CSplineCubicInterpolation closed(object.get(), true, false);
    EXPECT_EQ(closed.getSegmentCount(), unsigned(count + 2));
    expectPoint(closed.getBezierDrawingPoint(count - 1, 1), 0, 0, 1e-3);
}

// The stroke workers fit strokes of every size at once: each fit gives
// what it gives alone, whatever the others fit meanwhile.
TEST_F(SplineFit, FitsOnSeveralThreadsAtOnceAsAlone)
{
    std::vector<std::unique_ptr<C2DMesh>> objects;
    std::vector<std::vector<double>> alone;
    for (int size : {3, 40, 700, 5, 2500, 90}) {
        objects.push_back(std::make_unique<C2DMesh>(pen()));
        for (int i = 0; i < size; ++i)
            objects.back()->addPoint(float(i * 3 + size), float((i * 7 + size) % 11), nullptr, -1);
        alone.push_back(CSplineCubicInterpolation(objects.back().get(), size % 2 == 0, false).getControlPoints());
    }
    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 60; ++round)
                for (size_t i = 0; i < objects.size(); ++i) {
                    const size_t k = (i + t) % objects.size();
                    const int size = objects[k]->getCount();
                    if (CSplineCubicInterpolation(objects[k].get(), size % 2 == 0, false).getControlPoints()
                        != alone[k])
                        ++differing;
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(differing.load(), 0);
}

TEST(NaturalSpline, TwoPointsAreAStraightLine)
{
    const float p[] = {2, 8};
    CCubicArray out(1);
    CSplineNaturalCubicInterpolation::naturalCubic(p, 1, &out);
    EXPECT_FLOAT_EQ(out[0].a, 2);
    EXPECT_FLOAT_EQ(out[0].b, 6);
    EXPECT_NEAR(out[0].c, 0, 1e-6);
    EXPECT_NEAR(out[0].d, 0, 1e-6);
}

TEST(NaturalSpline, ClosedRegularPolygonIsSymmetric)
{
    const int sides = 6;
    float xs[sides], ys[sides];
    for (int i = 0; i < sides; ++i) {
        xs[i] = float(std::cos(2 * M_PI * i / sides));
        ys[i] = float(std::sin(2 * M_PI * i / sides));
    }
    CCubicArray cx(sides), cy(sides);
    CSplineNaturalCubicInterpolation::closedNaturalCubic(xs, sides - 1, &cx);
    CSplineNaturalCubicInterpolation::closedNaturalCubic(ys, sides - 1, &cy);
    // Every segment passes through its two corners and bulges out by the
    // same amount at its middle.
    double bulge = -1;
    for (int k = 0; k < sides; ++k) {
        EXPECT_NEAR(cx[k].eval(0), xs[k], 1e-5);
        EXPECT_NEAR(cx[k].eval(1), xs[(k + 1) % sides], 1e-5);
        EXPECT_NEAR(cy[k].eval(1), ys[(k + 1) % sides], 1e-5);
        const double r = std::hypot(cx[k].eval(0.5f), cy[k].eval(0.5f));
        if (bulge < 0)
            bulge = r;
        EXPECT_NEAR(r, bulge, 1e-4);
    }
    EXPECT_GT(bulge, std::cos(M_PI / sides));
}

TEST_F(SplineFit, NaturalSplineOfAnObjectUsesScreenPoints)
{
    area->scale = 2;
    area->offsetX = 1;
    std::unique_ptr<C2DMesh> object(makeObject(pen(), {{0, 0}, {5, 0}, {10, 0}}));
    CCubicArray xs(3), ys(3);
    CSplineNaturalCubicInterpolation::calcNaturalCubic(pen(), object.get(), 2, &xs, &ys);
    EXPECT_NEAR(xs[1].eval(0), 11, 1e-5);
    EXPECT_NEAR(xs[1].eval(1), 21, 1e-5);
    EXPECT_NEAR(ys[0].eval(0.5f), 0, 1e-6);
    CSplineNaturalCubicInterpolation::calcClosedNaturalCubicX(object.get(), 2, &xs);
    EXPECT_NEAR(xs[2].eval(1), 1, 1e-5);
}
