// Hole detection over the paths of one shape, and its polygon helpers.
#include "SvgTestSupport.h"

#include "svg/SvgHoles.h"

namespace {

// A closed square path of straight cubic segments, as the parser builds it
// (the start point repeated at the end).
struct Square
{
    explicit Square(float x, float y, float size)
    {
        const float corners[5][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
        pts.push_back(corners[0][0]);
        pts.push_back(corners[0][1]);
        for (int i = 1; i < 5; ++i) {
            for (int k = 0; k < 3; ++k) {
                pts.push_back(corners[i][0]);
                pts.push_back(corners[i][1]);
            }
        }
        path.pts = pts.data();
        path.npts = int(pts.size() / 2);
        path.closed = 1;
        path.next = nullptr;
    }
    std::vector<float> pts;
    SvgPath path{};
};

std::vector<bool> holesOf(std::vector<Square*> squares)
{
    std::vector<SvgPath*> paths;
    for (Square* s : squares)
        paths.push_back(&s->path);
    return detectHoles(paths);
}

} // namespace

TEST(SvgHoles, OddContainmentMakesAHole)
{
    Square outer(0, 0, 100), middle(10, 10, 80), inner(20, 20, 60), aside(200, 0, 50);
    EXPECT_EQ(holesOf({&outer}), (std::vector<bool>{false}));
    EXPECT_EQ(holesOf({&outer, &inner}), (std::vector<bool>{false, true}));
    EXPECT_EQ(holesOf({&inner, &outer}), (std::vector<bool>{true, false}));
    EXPECT_EQ(holesOf({&outer, &middle, &inner}), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(holesOf({&outer, &aside}), (std::vector<bool>{false, false}));
}

TEST(SvgHoles, PolygonsAndTheCrossingRule)
{
    Square square(0, 0, 10);
    const SvgPolygon polygon = pathToPolygon(&square.path);
    // On-curve points, the closing start point included.
    ASSERT_EQ(polygon.size(), 5u);
    EXPECT_EQ(polygon[4].x, 0.0);
    EXPECT_TRUE(pointInPolygon({5, 5}, polygon));
    EXPECT_FALSE(pointInPolygon({15, 5}, polygon));
    EXPECT_FALSE(pointInPolygon({-5, 5}, polygon));
    EXPECT_FALSE(pointInPolygon({5, 5}, SvgPolygon()));
    EXPECT_TRUE(pathToPolygon(nullptr).empty());

    const SvgPoint test = getTestPoint(polygon);
    EXPECT_EQ(test.x, 5.0);
    EXPECT_EQ(test.y, 0.0);
    EXPECT_EQ(getTestPoint(SvgPolygon{{3, 4}}).x, 0.0);

    EXPECT_EQ(centroid(SvgPolygon{{0, 0}, {4, 0}, {4, 4}, {0, 4}}).x, 2.0);
    EXPECT_EQ(centroid(SvgPolygon()).x, 0.0);
}

TEST(SvgHoles, AreaOrientationAndBytes)
{
    Square square(0, 0, 10);
    const int floats = int(square.pts.size());
    EXPECT_DOUBLE_EQ(polygonSignedAreaBezier(square.pts.data(), floats), 100.0);
    EXPECT_FALSE(isHoleBezier(square.pts.data(), floats));
    // The same square walked the other way round.
    std::vector<float> reversed;
    for (int i = floats / 2 - 1; i >= 0; --i) {
        reversed.push_back(square.pts[size_t(i) * 2]);
        reversed.push_back(square.pts[size_t(i) * 2 + 1]);
    }
    EXPECT_TRUE(isHoleBezier(reversed.data(), floats));
    EXPECT_EQ(polygonSignedAreaBezier(square.pts.data(), 7), 0.0);

    EXPECT_EQ(endianDWordConversion(0x11223344u), 0x44332211u);
}

TEST(SvgHoles, ManyPathsStayWithinTheBudget)
{
    // Nested squares: the budget stops the test early; what was tested
    // keeps its answer and the rest counts as no holes.
    std::vector<Square> squares;
    squares.reserve(200);
    for (int i = 0; i < 200; ++i)
        squares.emplace_back(float(i), float(i), float(1000 - 2 * i));
    std::vector<SvgPath*> paths;
    for (Square& s : squares)
        paths.push_back(&s.path);
    const std::vector<bool> full = detectHoles(paths);
    EXPECT_TRUE(full[1]);
    EXPECT_FALSE(full[2]);
    EXPECT_TRUE(full[199]);
    const std::vector<bool> cut = detectHoles(paths, 2000);
    EXPECT_TRUE(cut[1]);
    EXPECT_FALSE(cut[199]);
}
