// Stamping a picture along a line, through the toolkit's painter and GL.
#include "renderers/PainterTestSupport.h"

#include <QPainter>

#include "renderers/CLineDrawer.h"

namespace {

// Stamps a small red square along a line, once with QPainter and once with GL, and checks both the
// number of stamps and the pixels. The count follows from length and spacing: both ends get a
// stamp, so a line of 48 with spacing 4 has 48 / 4 + 1 = 13. walkLine is tested without a canvas
// for the lengths and spacings where that rule reaches its limits.
QImage redSquare()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 255));
    return image;
}

} // namespace

TEST(LineDrawer, StampsAlongTheLineFadingTowardsTheEnd)
{
    QImage canvas(64, 16, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter qp(&canvas);
    const int stamps = CLineDrawer::drawLine(&qp, redSquare(), QPointF(8, 8), QPointF(56, 8), {4, 0, 1.0f},
                                             {4, 0, 0.2f}, 4);
    qp.end();
    EXPECT_EQ(stamps, 13);
    // Stamps 4 pixels wide at a spacing of 4 just touch, so the line has no gaps. The bound of 40
    // lies below the faintest stamp, 0.2 * 255 = 51.
    for (int x = 7; x <= 56; ++x)
        EXPECT_GT(qAlpha(canvas.pixel(x, 8)), 40) << x;
    EXPECT_EQ(qAlpha(canvas.pixel(32, 2)), 0) << "stamps are 4 pixels across";
    EXPECT_EQ(qAlpha(canvas.pixel(61, 8)), 0);
    EXPECT_GT(qAlpha(canvas.pixel(9, 8)), qAlpha(canvas.pixel(55, 8)) + 100);
}

TEST(LineDrawer, DegenerateWalks)
{
    struct Case {
        QPointF to;
        float spacing;
        int stamps;
    };
    const Case cases[] = {
        {QPointF(0, 0), 2, 1},      // zero length: the start stamp
        {QPointF(10, 0), 0, 0},     // no spacing: nothing
        {QPointF(10, 0), -1, 0},
        {QPointF(1e9, 0), 1, 0},    // absurd count: refused
        {QPointF(3, 4), 1, 6},
    };
    // The last case has length 5, from the 3-4-5 triangle, and so 6 stamps at spacing 1.
    for (const Case& c : cases)
        EXPECT_EQ(CLineDrawer::walkLine(QPointF(0, 0), c.to, c.spacing), c.stamps) << c.to.x() << " " << c.spacing;
}

class LineDrawerGl : public PainterTest {};

TEST_P(LineDrawerGl, StampsATextureThroughThePainter)
{
    const unsigned int id = painter().generateTextureFrom(redSquare());
    painter().begin(true, true);
    // The length is again 48, and spacing 3 gives 17 stamps. The black colour passed here does not
    // darken the result, which stays the texture's red. Even turned by 45 degrees, a stamp of size
    // 6 reaches little more than 4 pixels from the line, so row 20 stays clear.
    const int stamps = CLineDrawer::drawLineGL(&painter(), id, 4, 4, QColor(0, 0, 0), QPointF(8, 32),
                                               QPointF(56, 32), {6, 0, 1}, {6, 45, 1}, 3);
    painter().end(true, QRect());
    EXPECT_EQ(stamps, 17);
    const QImage out = pixels();
    EXPECT_TRUE(colorNear(out.pixel(32, 32), qRgba(255, 0, 0, 255), 2));
    EXPECT_TRUE(colorNear(out.pixel(9, 32), qRgba(255, 0, 0, 255), 2));
    EXPECT_EQ(alphaAt(out, 32, 20), 0);
    // The texture was generated for this test, which therefore deletes it once the pixels have
    // been read.
    glDeleteTextures(1, &id);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LineDrawerGl, ::testing::Values(Profile::Low, Profile::High), profileName);
