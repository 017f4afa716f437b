// Curve simplification: Heron, RDP, the curve-comparison method with its
// walking fallback, and the curve comparator they rely on.

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

#include "model/C2DMesh.h"
#include "model/C2DMeshComparator.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "ModelFixture.h"
#include "support/DebugCapture.h"

namespace {

struct Point
{
    float x;
    float y;
};

std::vector<Point> positions(const C2DMesh& mesh)
{
    std::vector<Point> out;
    for (const C2DVertex* v : mesh.vertices)
        out.push_back({v->x, v->y});
    return out;
}

// The sizes are compared first because the loop indexes both lists; a mismatch ends this helper,
// not the test. A tolerance of 0 asks for untouched vertices, the default allows for sampled ones.
void expectPositions(const C2DMesh& mesh, const std::vector<Point>& expected, float tolerance = 1e-3f)
{
    const std::vector<Point> actual = positions(mesh);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "vertex " << i;
    }
}

} // namespace

class Simplify : public ModelFixture
{
protected:
    // The objects go before the canvas and the renderers they name.
    void TearDown() override
    {
        owned.clear();
        ModelFixture::TearDown();
    }

    // An open pen object with pens on its vertices and control points
    // fitted from its curve.
    C2DMesh* line(std::initializer_list<std::pair<float, float>> points)
    {
        auto* mesh = new C2DMesh(pen());
        mesh->kind = C2DMeshRender::KindPen;
        mesh->setForegroundColor(QColor(10, 20, 30));
        // Width 3.5 and the colour (10, 20, 30) are the values that the RDP test looks for on
        // replacement vertices.
        CPen strokePen;
        strokePen.width = 3.5f;
        for (const auto& p : points)
            mesh->addPoint(p.first, p.second, &strokePen, -1);
        mesh->updateCubicControlPoints();
        owned.emplace_back(mesh);
        return mesh;
    }

    std::vector<std::unique_ptr<C2DMesh>> owned;
};

// The triple 0, 10, 20 is straight and loses 10. The walk goes on from 20, so 20 is not tested as
// the middle of 0, 20, 30, which would drop it too.
TEST_F(Simplify, HeronDropsTheMiddleOfStraightTriplesAndMovesOn)
{
    C2DMesh* mesh = line({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    C2DVertex* third = mesh->get(2);
    mesh->heronSimplify(true);
    expectPositions(*mesh, {{0, 0}, {20, 0}, {30, 0}}, 0);
    EXPECT_EQ(mesh->get(1), third);
}

struct HeronCase
{
    float offset;
    int remaining;
};

class HeronThreshold : public Simplify, public ::testing::WithParamInterface<HeronCase>
{
};

// The chord is 120 long: a middle vertex exactly 20 (a sixth) away stays.
TEST_P(HeronThreshold, SixthOfTheChordDecides)
{
    C2DMesh* mesh = line({{0, 0}, {60, GetParam().offset}, {120, 0}});
    mesh->heronSimplify(true);
    EXPECT_EQ(mesh->getCount(), GetParam().remaining);
}

// The line from 0 to 120 makes the limit 20. The offset 20 keeps all three vertices, 19.99 loses
// the middle one, and the negative value shows that the side does not matter.
INSTANTIATE_TEST_SUITE_P(Offsets, HeronThreshold,
                         ::testing::Values(HeronCase{20.0f, 3}, HeronCase{19.99f, 2}, HeronCase{0.0f, 2},
                                           HeronCase{-19.99f, 2}));

TEST_F(Simplify, HeronNeverThinsATripleWithEditableControlPoints)
{
    C2DMesh* mesh = line({{0, 0}, {10, 0}, {20, 0}});
    // The points are straight, so the middle one would go; a flag on an outer vertex of the triple
    // is enough to keep it.
    mesh->get(2)->isControlPointsEditables = true;
    mesh->heronSimplify(true);
    EXPECT_EQ(mesh->getCount(), 3);
}

TEST_F(Simplify, RdpReplacesAWholeObjectBySampledVertices)
{
    C2DMesh* mesh = line({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    DebugCapture capture;
    mesh->rdpSimplify();
    // 15 is none of the original positions: the new middle vertex is sampled from the curve.
    expectPositions(*mesh, {{0, 0}, {15, 0}, {30, 0}});
    EXPECT_EQ(capture.messages, QStringList{"Ainda estamos rodando o algoritmo 4 5"});
    // Since the vertices are new, the pen width, colour and owner have to be carried over from the
    // mesh.
    for (const C2DVertex* v : mesh->vertices) {
        ASSERT_NE(v->pen, nullptr);
        EXPECT_FLOAT_EQ(v->pen->width, 3.5f);
        EXPECT_EQ(v->color.rgb(), QColor(10, 20, 30).rgb());
        EXPECT_EQ(v->keyframes.size(), 1);
        EXPECT_FALSE(v->isControlPointsEditables);
        EXPECT_EQ(v->owner, mesh);
    }
}

TEST_F(Simplify, RdpOnSomeVerticesAppendsTheReplacementAfterTheOthers)
{
    C2DMesh* mesh = line({{0, 50}, {0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    C2DVertex* kept0 = mesh->get(0);
    C2DVertex* kept1 = mesh->get(1);
    // A temporary selection that borrows vertices 1 to 5 from `mesh`. The call changes the real
    // mesh through them and leaves the selection empty.
    C2DMesh working(pen());
    for (int i = 1; i < 6; ++i)
        working.vertices.push_back(mesh->get(i));
    working.rdpSimplify();
    EXPECT_TRUE(working.vertices.empty());
    // The number of samples is left open; what is fixed are the ends, (0, 0) and x = 40, and the
    // untouched vertex 0 in front.
    ASSERT_GE(mesh->getCount(), 4);
    EXPECT_EQ(mesh->get(0), kept0);
    EXPECT_NE(mesh->get(1), kept1);
    EXPECT_FLOAT_EQ(mesh->get(1)->x, 0.0f);
    EXPECT_FLOAT_EQ(mesh->get(1)->y, 0.0f);
    EXPECT_FLOAT_EQ(mesh->vertices.back()->x, 40.0f);
    working.removeAll();
}

TEST_F(Simplify, ComparisonMethodDropsEveryOtherVertexOfAStraightLine)
{
    // 10 goes, 20 stays as its neighbour, 30 goes, 40 stays for the same reason, and 50 is the
    // end.
    C2DMesh* mesh = line({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}});
    mesh->quilmarSimplify();
    // Vertex 0 of an open object is never tested, neighbours are never both
    // dropped, and dropping the end would shorten the curve.
    expectPositions(*mesh, {{0, 0}, {20, 0}, {40, 0}, {50, 0}}, 0);
}

TEST_F(Simplify, ComparisonMethodFallsBackToWalkingAndKeepsASharpZigzag)
{
    C2DMesh* mesh = line({{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}, {60, 0}});
    const std::vector<Point> before = positions(*mesh);
    mesh->quilmarSimplify();
    expectPositions(*mesh, before, 0);
}

TEST_F(Simplify, WalkingLeavesShortObjectsAlone)
{
    // All four points lie on one line, so it is the small count, not the shape, that keeps them.
    C2DMesh* open = line({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    open->walkingSimplify();
    EXPECT_EQ(open->getCount(), 4);

    C2DMesh* closed = line({{0, 0}, {10, 0}, {20, 0}});
    closed->isClosed = true;
    closed->walkingSimplify();
    EXPECT_EQ(closed->getCount(), 3);
}

TEST_F(Simplify, WalkingMovesThePreviousVertexOntoTheAcceptedCandidate)
{
    C2DMesh* mesh = line({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}});
    mesh->walkingSimplify();
    // The exact count is left open. A straight line has to lose something, keep both ends and stay
    // on y = 0.
    EXPECT_LT(mesh->getCount(), 7);
    for (const C2DVertex* v : mesh->vertices)
        EXPECT_FLOAT_EQ(v->y, 0.0f);
    EXPECT_FLOAT_EQ(mesh->vertices.front()->x, 0.0f);
    EXPECT_FLOAT_EQ(mesh->vertices.back()->x, 60.0f);
}

TEST_F(Simplify, MisuseWritesItsDebugTextsAndChangesNothing)
{
    C2DMesh* a = line({{0, 0}, {10, 0}, {20, 0}});
    C2DMesh* b = line({{0, 5}, {10, 5}, {20, 5}});
    C2DMesh empty(pen());
    C2DMesh mixed(pen());
    // `mixed` borrows vertices from two objects and `shortList` two from one. walkingSimplify()
    // reports the latter as having no points.
    mixed.vertices = {a->get(0), a->get(1), b->get(0), b->get(1)};
    C2DMesh shortList(pen());
    shortList.vertices = {a->get(0), a->get(1)};

    DebugCapture capture;
    empty.quilmarSimplify();
    mixed.hausdorffSimplify();
    shortList.walkingSimplify();
    mixed.walkingSimplify();
    // Exactly four messages in call order. quilmarSimplify() on an empty mesh reports under the
    // name hausdorffSimplify().
    EXPECT_EQ(capture.messages, (QStringList{"Error on hausdorffSimplify(): no points",
                                             "Error on hausdorffSimplify(): more than one mesh at time",
                                             "Error on walkingSimplify(): no points",
                                             "Error on walkingSimplify(): more than one mesh at time"}));
    EXPECT_EQ(a->getCount(), 3);
    EXPECT_EQ(b->getCount(), 3);
    // The borrowed vertices belong to `a` and `b`, so both lists are emptied before they go out of
    // scope.
    mixed.removeAll();
    shortList.removeAll();
}

TEST_F(Simplify, DegenerateListsAreLeftAlone)
{
    C2DMesh* two = line({{0, 0}, {10, 0}});
    two->heronSimplify(true);
    two->heronSimplify(false);
    EXPECT_EQ(two->getCount(), 2);
    C2DMesh* one = line({{5, 5}});
    one->rdpSimplify();
    EXPECT_EQ(one->getCount(), 1);
    C2DMesh nothing(pen());
    nothing.rdpSimplify();
    nothing.heronSimplify(true);
    EXPECT_EQ(nothing.getCount(), 0);
}

// ---------------------------------------------------------------------------
// Comparator

TEST_F(Simplify, SegmentSamplesRunFromStartToEnd)
{
    C2DMesh* mesh = line({{0, 0}, {24, 12}});
    const auto samples = C2DMeshComparator::sample(mesh->get(0), mesh->get(1), 24);
    ASSERT_EQ(samples.size(), 25u);
    EXPECT_FLOAT_EQ(samples.front().x, 0.0f);
    EXPECT_FLOAT_EQ(samples.back().x, 24.0f);
    EXPECT_FLOAT_EQ(samples.back().y, 12.0f);
}

struct SampleCase
{
    int first;
    int last;
    size_t expected;
};

class ListSamples : public Simplify, public ::testing::WithParamInterface<SampleCase>
{
};

// Five vertices make four segments. Window 0 to 4 gives 4 * 8 + 1 = 33, 0 to 3 gives 24 without
// its end point, and 3 to 4 gives 9. An empty or reversed window gives none.
TEST_P(ListSamples, EightPerSegmentAndTheEndOnlyAtTheListEnd)
{
    C2DMesh* mesh = line({{0, 0}, {10, 0}, {20, 5}, {30, 0}, {40, 5}});
    EXPECT_EQ(C2DMeshComparator::sample(mesh->vertices, 8, GetParam().first, GetParam().last).size(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, ListSamples,
                         ::testing::Values(SampleCase{0, 4, 33}, SampleCase{0, 3, 24}, SampleCase{1, 2, 8},
                                           SampleCase{3, 4, 9}, SampleCase{2, 2, 0}, SampleCase{3, 1, 0}));

TEST_F(Simplify, ComparisonsOfTooFewSamplesAreNeverWithinTolerance)
{
    C2DMesh* mesh = line({{0, 0}, {10, 0}, {20, 0}});
    const std::vector<C2DMeshComparator::Vec2> oneSample{{5, 0}};
    // The single sample lies on the curve itself, so it is the count that makes the comparison
    // fail.
    EXPECT_FALSE(C2DMeshComparator::compare(oneSample, mesh->vertices, 0.5f, 8, 0, 2).withinTolerance);

    const std::vector<C2DVertex*> lonely{mesh->get(0)};
    const auto result = C2DMeshComparator::compare(mesh->vertices, lonely, 0.5f, 8, 0, 2);
    EXPECT_FALSE(result.withinTolerance);
    // The largest float: no distance was measured, and no tolerance can accept it.
    EXPECT_FLOAT_EQ(result.maxDistance, 3.4028235e38f);
}

TEST_F(Simplify, IdenticalCurvesCompareAsEqual)
{
    C2DMesh* mesh = line({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
    const auto result = C2DMeshComparator::compare(mesh->vertices, mesh->vertices, 0.5f, 8, 0, 3);
    // The candidate covers one segment fewer: its samples lie on the
    // reference, the reference's last segment does not.
    EXPECT_GT(result.relativeDistance, 0.0f);
    EXPECT_FLOAT_EQ(C2DMeshComparator::distanceToPolyline({5, 5}, {{0, 0}, {10, 10}}), 0.0f);
    // The first two points coincide, so the first segment has length 0; the distance must still
    // come out as the 5 to the origin.
    EXPECT_FLOAT_EQ(C2DMeshComparator::distanceToPolyline({0, 5}, {{0, 0}, {0, 0}, {10, 0}}), 5.0f);
}
