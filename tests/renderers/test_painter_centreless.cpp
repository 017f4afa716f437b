// Batched triangles that cover no pixel centre are left out where the
// rasteriser samples pixels at their centres only: the pixels must be those
// of sending every triangle, exactly.
#include "renderers/PainterTestSupport.h"
#include "canvas/PictureDifference.h"

#include <QImage>

#include <functional>
#include <random>

namespace {

// A small opaque disc of a texture, for stamps a few pixels wide.
QImage roundMask()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // A QImage made from a size and format starts with undefined pixels, so the fill is what keeps
    // those outside the disc transparent.
    image.fill(Qt::transparent);
    // Distances are taken from 3.5, the middle of the 8 pixels. Pixel (1, 2) gives 6.25 + 2.25 =
    // 8.5 and is set; (1, 1) gives 12.5 and is not. The outermost rows and columns stay
    // transparent, since 3.5 squared is already 12.25.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x - 3.5) * (x - 3.5) + (y - 3.5) * (y - 3.5) < 12)
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
    return image;
}

// Points of a random walk over the painter, `count` steps of 0.1 to 1.4
// pixels that turn a little at each step, at positions with fractions.
std::vector<QPointF> wanderingPoints(std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> length(0.1, 1.4);
    std::uniform_real_distribution<double> turn(-0.5, 0.5);
    std::vector<QPointF> points;
    QPointF p(7.3, 9.7);
    double heading = 0.4;
    // The bound is inclusive because `count` steps need one point more: 600 steps give 601 points,
    // the first being the start itself.
    for (int i = 0; i <= count; ++i) {
        points.push_back(p);
        heading += turn(random);
        p += QPointF(std::cos(heading), std::sin(heading)) * length(random);
        // Turn back inside the painter.
        if (p.x() < 4 || p.x() > 60 || p.y() < 4 || p.y() > 60) {
            // Half a turn, so the next step leads away from the edge; the clamp below keeps the
            // stored point within 4 to 60, which can shorten that one step.
            heading += 3.1416;
            p = QPointF(qBound(4.0, p.x(), 60.0), qBound(4.0, p.y(), 60.0));
        }
    }
    return points;
}

// One named scene. `draw` runs twice with the same points and must send the same primitives both
// times, or the two pictures could not be compared.
struct Drawing {
    const char* name;
    std::function<void(CPainter&, const std::vector<QPointF>&, unsigned int texture)> draw;
};

void lines(CPainter& painter, const std::vector<QPointF>& points, float width, const QColor& colour)
{
    painter.beginBatch();
    painter.beginLines();
    // Each segment joins a point to the one before it, so fewer than two points draw nothing.
    for (size_t i = 1; i < points.size(); ++i)
        painter.drawLine(float(points[i - 1].x()), float(points[i - 1].y()), float(points[i].x()),
                         float(points[i].y()), width, colour);
    painter.endLines(false);
    painter.endBatch();
}

const Drawing drawings[] = {
    {"thin opaque line", [](CPainter& p, const auto& points, unsigned) { lines(p, points, 0.6f, QColor(30, 60, 200)); }},
    {"translucent line", [](CPainter& p, const auto& points, unsigned) {
         lines(p, points, 1.5f, QColor(200, 40, 40, 150));
     }},
    {"line of 2.5 pixels", [](CPainter& p, const auto& points, unsigned) { lines(p, points, 2.5f, QColor(0, 0, 0)); }},
    {"lines reaching far outside", [](CPainter& p, const auto& points, unsigned) {
         lines(p, points, 1.0f, QColor(0, 0, 0));
         p.beginLines();
         // Every 60th point starts one long line: 601 points give 11 of them.
         for (size_t i = 0; i < points.size(); i += 60) {
             // The ends alternate: i = 0 goes to -4e7, i = 60 to 3e9, which is more than a 32-bit
             // int can hold.
             const float far = (i / 60) % 2 ? 3e9f : -4e7f;
             p.drawLine(float(points[i].x()), float(points[i].y()), far, far / 3, 4.0f, QColor(0, 90, 0));
         }
         p.endLines(false);
     }},
    {"wide line with round joints", [](CPainter& p, const auto& points, unsigned) {
         // As a wide pen draws each step: the joint, then the line.
         p.beginBatch();
         p.beginLines();
         for (size_t i = 1; i < points.size(); ++i) {
             const QColor colour(20, 120, 20);
             // The joint sits at the segment's start with the line's own width, so the last point
             // gets none.
             p.drawRoundJoint(float(points[i - 1].x()), float(points[i - 1].y()), 5.5f, colour);
             p.drawLine(float(points[i - 1].x()), float(points[i - 1].y()), float(points[i].x()),
                        float(points[i].y()), 5.5f, colour);
         }
         p.endLines(false);
         p.endBatch();
     }},
    {"soft discs", [](CPainter& p, const auto& points, unsigned) {
         p.beginBatch();
         p.prepareSoftDiscs();
         // The size argument cycles through seven values from 0.3 to 2.7, so discs below and above
         // a pixel are mixed.
         for (size_t i = 0; i < points.size(); ++i)
             p.drawSoftDisc(float(points[i].x()), float(points[i].y()), 0.3f + float(i % 7) * 0.4f,
                            QColor(90, 0, 160), 0.3f);
         p.endBatch();
     }},
    {"stamps", [](CPainter& p, const auto& points, unsigned texture) {
         p.beginBatch();
         p.beginTexture(texture, 8, 8);
         // Scales run from 0.1 to 0.3, making the 8-pixel mask 0.8 to 2.4 pixels wide, each stamp
         // turned 13 degrees further than the last.
         for (size_t i = 0; i < points.size(); ++i)
             p.continueTexture(float(points[i].x()), float(points[i].y()), QColor(0, 100, 200, 120),
                               0.1f + float(i % 5) * 0.05f, float(i * 13 % 360), false, false);
         p.endTexture();
         p.endBatch();
     }},
};

} // namespace

class CentrelessTriangles : public PainterTest {
protected:
    void TearDown() override
    {
        // The switch is static and outlives this test's painter, so it is set back on for whatever
        // runs next.
        CPainter::setLeaveOutCentrelessTriangles(true);
        PainterTest::TearDown();
    }
};

TEST_P(CentrelessTriangles, AreLeftOutOnlyWhereTheyMakeNoPixel)
{
    std::mt19937 random(11);
    const std::vector<QPointF> points = wanderingPoints(random, 600);
    const unsigned int texture = painter().generateTextureFrom(roundMask());
    for (const Drawing& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        // Both arrays are indexed by `leaveOut`: 0 holds the run that sends every triangle, 1 the
        // run that may drop some.
        long long triangles[2] = {0, 0};
        QImage pictures[2];
        for (const bool leaveOut : {false, true}) {
            CPainter::setLeaveOutCentrelessTriangles(leaveOut);
            // The counters are static too; without the reset the second run would include the
            // first one's triangles.
            CPainter::resetTraffic();
            painter().begin(true, true);
            drawing.draw(painter(), points, texture);
            painter().end(true, QRect());
            // Read only after `end`, so that triangles sent while closing the pass are counted as
            // well.
            triangles[leaveOut] = CPainter::traffic().triangles;
            pictures[leaveOut] = pixels();
        }
        // A scene that sent nothing would make the picture comparison below pass without proving
        // anything.
        ASSERT_GT(triangles[0], 0);
        EXPECT_EQ(differingPixels(pictures[0], pictures[1], 0), 0);
        // The single-sample profile must drop over a tenth: of 1000 triangles, fewer than 900 may
        // remain.
        if (GetParam() == Profile::Low) {
            // Steps under a pixel leave many triangles without a centre.
            EXPECT_LT(triangles[1], triangles[0] * 9 / 10) << triangles[1] << " of " << triangles[0];
        } else {
            // Multisampled pixels are covered by more than their centres.
            EXPECT_EQ(triangles[1], triangles[0]);
        }
    }
    glDeleteTextures(1, &texture);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CentrelessTriangles, ::testing::Values(Profile::Low, Profile::High), profileName);
