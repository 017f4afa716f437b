// Lines, stamps, images and compositing of the painter, read back as pixels.
#include "renderers/PainterTestSupport.h"

#include <QGLFramebufferObject>

#include <cmath>

namespace {

// A 4 x 2 texture, opaque black at its two top-left texels and its
// bottom-left texel, transparent elsewhere, so both mirror axes show.
QImage halfMask()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so the five texels not set below have to be cleared
    // first.
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 255));
    image.setPixel(0, 1, qRgba(0, 0, 0, 255));
    return image;
}

// A 2 x 2 image: its top row left to right, then its bottom row.
QImage twoByTwo(QRgb topLeft, QRgb topRight, QRgb bottomLeft, QRgb bottomRight)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    // The four calls set the whole image, which is why this helper needs no fill beforehand.
    image.setPixel(0, 0, topLeft);
    image.setPixel(1, 0, topRight);
    image.setPixel(0, 1, bottomLeft);
    image.setPixel(1, 1, bottomRight);
    return image;
}

} // namespace

// Tests written against this class run once per profile listed in the instantiation, and
// GetParam() tells them which one is in force.
class PainterShapes : public PainterTest {};

TEST_P(PainterShapes, ThinLineFollowsTheProfileRule)
{
    painter().begin(true, true);
    painter().beginLines();
    // y = 20.5 is the centre of pixel row 20. A line one pixel wide covers just that row, from 20
    // to 21, while one two pixels wide reaches from 19.5 to 21.5, half into rows 19 and 21.
    painter().drawLine(4, 20.5f, 60, 20.5f, 1, QColor(255, 0, 0));
    painter().endLines(false);
    painter().end(true, QRect());
    const QImage image = pixels();

    if (GetParam() == Profile::Low) {
        // Drawn two pixels wide at half the colour's alpha.
        EXPECT_NEAR(alphaAt(image, 32, 20), 128, 6);
        // The two half-covered rows must get some paint; the loose bound leaves their exact alpha
        // open.
        EXPECT_GT(alphaAt(image, 32, 19), 20);
        EXPECT_GT(alphaAt(image, 32, 21), 20);
    } else {
        // One pixel wide, unchanged: core half-width 0.5 and no fading edge.
        EXPECT_NEAR(alphaAt(image, 32, 20), 255, 2);
        EXPECT_LE(alphaAt(image, 32, 19), 2);
        EXPECT_LE(alphaAt(image, 32, 21), 2);
    }
    // Equal red and alpha show that the colour is stored premultiplied: pure red at alpha 128
    // reads as red 128, not 255. The check holds under both profiles.
    EXPECT_EQ(qRed(image.pixel(32, 20)), qAlpha(image.pixel(32, 20))) << "red blended over transparent";
}

// A disc is a fan of as few segments as keep every chord within the
// tolerance of its circle (at most the 30 a joint always had): the
// triangles sent follow its size, and the disc still covers its circle.
TEST_P(PainterShapes, DiscsTakeTheSegmentsTheirSizeNeeds)
{
    // Every triangle of the fan is counted, also those without a pixel centre.
    struct SendAll {
        // The setting is static and so outlives this test's painter. The destructor turns it back
        // on however the test is left; otherwise later tests in the same process would run with it
        // off.
        SendAll() { CPainter::setLeaveOutCentrelessTriangles(false); }
        ~SendAll() { CPainter::setLeaveOutCentrelessTriangles(true); }
    } sendAll;
    const float tolerance = CPainter::ChordTolerance;
    for (const float radius : {1.5f, 4.0f, 12.0f, 28.0f}) {
        SCOPED_TRACE(radius);
        const int segments = CPainter::circleSegments(radius, CPainter::MostJointSegments);
        // The sagitta is the largest gap between a chord and its arc, found at the chord's middle,
        // half a segment's angle (pi / n) from its ends. For radius 12 and 12 segments it is 12 *
        // (1 - cos 15°), about 0.41 pixels.
        const auto sagitta = [radius](int n) { return radius * (1 - std::cos(M_PI / n)); };
        // Together the two checks pin the count to the smallest one that fits: n segments stay
        // within the tolerance and n - 1 do not. At the upper limit the tolerance may be exceeded,
        // and at the lower limit fewer segments might do, so each check skips its own limit.
        if (segments < CPainter::MostJointSegments) {
            EXPECT_LE(sagitta(segments), tolerance);
        }
        if (segments > CPainter::LeastCircleSegments) {
            EXPECT_GT(sagitta(segments - 1), tolerance);
        }

        // The counters are static and add up over draws, so they are zeroed in each round to count
        // this one disc.
        CPainter::resetTraffic();
        painter().begin(true, true);
        // The size passed is a diameter: the joint of radius 4 is asked for as 8.
        painter().drawRoundJoint(32, 32, 2 * radius, QColor(0, 0, 255));
        painter().end(true, QRect());
        // The finest fan closes with one empty triangle, as it always did.
        const int closing = segments == CPainter::MostJointSegments ? 1 : 0;
        EXPECT_EQ(CPainter::traffic().triangles, segments + closing);
        const QImage image = pixels();
        EXPECT_GT(alphaAt(image, 32, 32), 250);
        // The samples move with the radius. For 12, x = 43 must be opaque and x = 46 empty; for 28
        // they are x = 59 and x = 62. A radius of 30 would put the outer sample at x = 64.
        if (radius < 30) {
            EXPECT_GT(alphaAt(image, 32 + int(radius) - 1, 32), 250);
            EXPECT_EQ(alphaAt(image, 33 + int(radius) + 1, 32), 0);
        }
    }
    // Both ends of the clamp: a large disc stops at the maximum it was given, and a tiny one still
    // gets the least number of segments.
    EXPECT_EQ(CPainter::circleSegments(40, CPainter::MostSoftDiscSegments), CPainter::MostSoftDiscSegments);
    EXPECT_EQ(CPainter::circleSegments(0.01f, CPainter::MostSoftDiscSegments), CPainter::LeastCircleSegments);
}

TEST_P(PainterShapes, ThickDiagonalLineHasFeatheredCapsOnItsEnds)
{
    painter().begin(true, true);
    painter().beginLines();
    painter().drawLine(12, 12, 52, 52, 8, QColor(0, 0, 255));
    painter().drawLine(12, 52, 30, 34, 2.5f, QColor(0, 255, 0));
    painter().endLines(false);
    painter().end(true, QRect());
    const QImage image = pixels();

    EXPECT_NEAR(alphaAt(image, 32, 32), 255, 2) << "middle of the thick line";
    // The centre of pixel (34, 31) is (34.5, 31.5), 3 / sqrt(2) or about 2.1 pixels off the axis,
    // inside the half-width of 4.
    EXPECT_NEAR(alphaAt(image, 34, 31), 255, 2) << "inside its core half-width";
    // The centre of (9, 9) lies 2.5 * sqrt(2), about 3.5 pixels, before the start point, so the
    // cap has to fade out within that distance. At the other end (55, 55) is about 4.9 pixels past
    // the end point.
    EXPECT_EQ(alphaAt(image, 9, 9), 0) << "beyond the start point";
    EXPECT_EQ(alphaAt(image, 55, 55), 0) << "beyond the end point";
    // Pixel (51, 52) is centred on the end point's perpendicular: halfway
    // through the cap.
    const int atEnd = alphaAt(image, 51, 52);
    EXPECT_GT(atEnd, 60) << "the cap fades over the end point";
    EXPECT_LT(atEnd, 200);
    // This line runs along x + y = 64. The pixel's centre (20.5, 44.5) is 1 / sqrt(2), about 0.7
    // pixels, away from it and so within the half-width of 1.25.
    EXPECT_GT(qGreen(image.pixel(20, 44)), 100) << "thin diagonal line is drawn";
}

TEST_P(PainterShapes, UploadedImageIsDrawnUprightInItsOwnColours)
{
    const QImage image = twoByTwo(qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 255),
                                  qRgba(255, 255, 255, 255));
    const unsigned int id = painter().generateTextureFrom(image);
    ASSERT_NE(id, 0u);
    glBindTexture(GL_TEXTURE_2D, id);
    // Nearest sampling keeps each enlarged texel one flat colour. With linear filtering the four
    // colours would run into each other and the samples below would read mixtures.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    painter().begin(true, true);
    // The corners go clockwise from the top left, and the last argument is the opacity. Each texel
    // becomes a 16 x 16 block, so the samples at 8 and 24 fall in the middle of the blocks.
    painter().drawImage(0, 0, 32, 0, 32, 32, 0, 32, id, 1.0f);
    painter().drawImage(32, 32, 64, 32, 64, 64, 32, 64, id, 0.0f);
    painter().end(true, QRect());
    const QImage out = pixels();
    EXPECT_TRUE(colorNear(out.pixel(8, 8), qRgba(255, 0, 0, 255), 2)) << "top-left";
    EXPECT_TRUE(colorNear(out.pixel(24, 8), qRgba(0, 255, 0, 255), 2)) << "top-right";
    EXPECT_TRUE(colorNear(out.pixel(8, 24), qRgba(0, 0, 255, 255), 2)) << "bottom-left";
    EXPECT_TRUE(colorNear(out.pixel(24, 24), qRgba(255, 255, 255, 255), 2)) << "bottom-right";
    EXPECT_EQ(alphaAt(out, 48, 48), 0) << "opacity 0 changes nothing";
    glDeleteTextures(1, &id);
}

TEST_P(PainterShapes, StampsAddTheirColourAndMirrorOnEachAxis)
{
    const unsigned int id = painter().generateTextureFrom(halfMask());
    // No bind is made here, so the filters go to whichever texture generateTextureFrom leaves
    // bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    struct Case {
        bool flipX;
        bool flipY;
        QPoint opaque;       // a texel opaque only under this mirroring
        QPoint transparent;  // a texel opaque under another one
    };
    // Stamps are 32 x 16 (scale 8) centred on (32, 32): texels are 8 x 8.
    const Case cases[] = {
        {false, false, QPoint(28, 27), QPoint(28, 36)},
        {true, false, QPoint(36, 27), QPoint(36, 36)},
        {false, true, QPoint(28, 36), QPoint(28, 27)},
        {true, true, QPoint(36, 36), QPoint(36, 27)},
    };
    // Unflipped, texel (1, 0) covers x 24 to 32 and y 24 to 32, which holds the sample (28, 27).
    // Flipping x moves it to x 32 to 40, hence (36, 27); flipping y moves it to y 32 to 40, hence
    // (28, 36).
    for (const Case& c : cases) {
        painter().begin(true, true);
        painter().beginTexture(id, 4, 2);
        // The opaque texels are black, so the pure red expected below can come from the colour
        // argument alone.
        painter().continueTexture(32, 32, QColor(255, 0, 0), 8, 0, c.flipX, c.flipY);
        painter().endTexture();
        painter().end(true, QRect());
        const QImage out = pixels();
        EXPECT_TRUE(colorNear(out.pixel(c.opaque.x(), c.opaque.y()), qRgba(255, 0, 0, 255), 2))
            << "flip " << c.flipX << c.flipY;
        EXPECT_EQ(alphaAt(out, c.transparent.x(), c.transparent.y()), 0) << "flip " << c.flipX << c.flipY;
    }

    // A tiny angle only turns the stamp; the one-call stamp draws the same.
    painter().begin(true, true);
    painter().beginTexture(id, 4, 2);
    painter().continueTexture(32, 32, QColor(255, 0, 0), 8, 0.001f, false, false);
    painter().endTexture();
    painter().end(true, QRect());
    const QImage turned = pixels();
    painter().begin(true, true);
    painter().drawTexture(32, 32, id, 4, 2, QColor(255, 0, 0), 8, 0, false, false);
    painter().end(true, QRect());
    const QImage single = pixels();
    // Without mirroring (20, 27) lies in the opaque texel (0, 0), and (44, 27) in the transparent
    // texel (3, 0).
    EXPECT_TRUE(colorNear(turned.pixel(20, 27), qRgba(255, 0, 0, 255), 2));
    EXPECT_TRUE(colorNear(single.pixel(20, 27), qRgba(255, 0, 0, 255), 2));
    EXPECT_EQ(alphaAt(single, 44, 27), 0);
    glDeleteTextures(1, &id);
}

TEST_P(PainterShapes, StampTurnsClockwiseWithPositiveAngle)
{
    const unsigned int id = painter().generateTextureFrom(halfMask());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    painter().begin(true, true);
    painter().beginTexture(id, 4, 2);
    painter().continueTexture(32, 32, QColor(255, 0, 0), 8, 90, false, false);
    painter().endTexture();
    painter().end(true, QRect());
    const QImage out = pixels();
    // Turned a quarter clockwise on screen, the top-left texel lands top-right.
    EXPECT_TRUE(colorNear(out.pixel(36, 20), qRgba(255, 0, 0, 255), 2));
    // A turn the other way would take the same texel to (-4, 12), exactly this pixel, so an empty
    // pixel here rules out a reversed angle.
    EXPECT_EQ(alphaAt(out, 28, 44), 0);
    glDeleteTextures(1, &id);
}

TEST_P(PainterShapes, EraserStampLeavesTransparentBlack)
{
    QImage disc(8, 8, QImage::Format_ARGB32);
    disc.fill(qRgba(255, 255, 255, 255));
    const unsigned int id = painter().generateTextureFrom(disc);

    painter().begin(true, true);
    // Equal colours make the gradient a flat opaque green, which gives the erasers something to
    // remove.
    painter().drawGradientQuad(0, 0, kWidth, kHeight, QColor(0, 255, 0), QColor(0, 255, 0));
    painter().drawEraserTexture(16, 16, id, QColor(0, 0, 0), 2, 0);
    painter().beginEraserTexture(id, 8, 8, false);
    painter().continueEraserTexture(48, 48, QColor(0, 0, 0), 2, 0, false);
    // An eraser bracket is closed by the same endTexture as a normal stamp's.
    painter().endTexture();
    painter().end(true, QRect());
    const QImage out = pixels();
    // The comparison is exact on all four channels. Alpha 0 with colour left behind would still
    // add light when premultiplied pixels are composited.
    EXPECT_EQ(out.pixel(16, 16), qRgba(0, 0, 0, 0)) << "one-call eraser stamp";
    EXPECT_EQ(out.pixel(48, 48), qRgba(0, 0, 0, 0)) << "bracketed eraser stamp";
    EXPECT_TRUE(colorNear(out.pixel(32, 32), qRgba(0, 255, 0, 255), 1)) << "paint between the stamps stays";
    glDeleteTextures(1, &id);
}

TEST_P(PainterShapes, ClippedStampsStayInsideTheClip)
{
    QImage square(8, 8, QImage::Format_ARGB32);
    square.fill(qRgba(0, 0, 0, 255));
    const unsigned int id = painter().generateTextureFrom(square);
    QPolygonF clip = pentagram(QPointF(32, 32), 28);

    painter().begin(true, true);
    // The clip encloses the whole texture bracket: it is opened before beginTexture and ended
    // after endTexture.
    painter().beginWindingClip(clip, QColor(0, 0, 0, 0), false);
    painter().beginTexture(id, 8, 8);
    // At scale 8 the 8 x 8 texture spans 64 pixels, from 0 to 64 on both axes. Without the clip it
    // would paint the sampled corner and bottom edge too.
    painter().continueTexture(32, 32, QColor(0, 0, 255), 8, 0, false, false);
    painter().endTexture();
    painter().endClip();
    painter().end(true, QRect());
    const QImage out = pixels();
    EXPECT_TRUE(colorNear(out.pixel(32, 32), qRgba(0, 0, 255, 255), 2));
    EXPECT_EQ(alphaAt(out, 4, 4), 0);
    EXPECT_EQ(alphaAt(out, 32, 62), 0);
    glDeleteTextures(1, &id);
}

TEST_P(PainterShapes, DrawToCompositesPremultipliedOverTheBoundTarget)
{
    auto source = makePainter(kWidth, kHeight);
    QPolygonF square = QPolygonF() << QPointF(8, 8) << QPointF(24, 8) << QPointF(24, 24) << QPointF(8, 24);
    // The source is drawn and ended before the target's begin, so the two passes do not nest.
    source->painter->begin(true, true);
    source->painter->drawFilledWindingPolygon(square, QColor(255, 0, 0, 128), false);
    source->painter->end(true, QRect());

    painter().begin(true, true);
    painter().drawGradientQuad(0, 0, kWidth, kHeight, QColor(0, 0, 255), QColor(0, 0, 255));
    source->painter->setDrawToTextureFilter(GL_NEAREST);
    // drawTo writes to whatever target is bound, so it is called between the other painter's begin
    // and end.
    source->painter->drawTo(QRect(0, 0, kWidth - 1, kHeight - 1));
    painter().end(true, QRect());
    const QImage out = pixels();
    // Red at alpha 128 over blue gives red 128 and blue 255 * (1 - 128 / 255) = 127. Applying the
    // source's alpha a second time would leave red at about 64.
    EXPECT_TRUE(colorNear(out.pixel(16, 16), qRgba(128, 0, 127, 255), 3));
    EXPECT_TRUE(colorNear(out.pixel(40, 40), qRgba(0, 0, 255, 255), 1));
}

TEST_P(PainterShapes, DrawPainterReplacesTheTargetWithTheMovedSource)
{
    auto source = makePainter(kWidth, kHeight);
    QPolygonF square = QPolygonF() << QPointF(8, 8) << QPointF(24, 8) << QPointF(24, 24) << QPointF(8, 24);
    source->painter->begin(true, true);
    source->painter->drawFilledWindingPolygon(square, QColor(255, 0, 0), false);
    source->painter->end(true, QRect());

    painter().begin(true, true);
    painter().drawGradientQuad(0, 0, kWidth, kHeight, QColor(0, 0, 255), QColor(0, 0, 255));
    // The square at 8 to 24 lands at x 28 to 44 and y 18 to 34, with (36, 26) in its middle. Pixel
    // (16, 16) lay inside the unmoved square and on the blue fill, so finding it empty rules out
    // both.
    painter().drawPainter(20, 10, source->painter.get(), false, true);
    painter().end(true, QRect());
    const QImage out = pixels();
    EXPECT_TRUE(colorNear(out.pixel(36, 26), qRgba(255, 0, 0, 255), 2)) << "moved by (20, 10)";
    EXPECT_EQ(alphaAt(out, 16, 16), 0) << "the old content is cleared";
    EXPECT_EQ(alphaAt(out, 60, 60), 0);
}

TEST_P(PainterShapes, GradientQuadShadesFromTopToBottom)
{
    painter().begin(true, true);
    // The first colour belongs to the bottom edge and the second to the top. The centre of row 32
    // is 32.5 of 64 pixels down, so white has a share of 31.5 / 64 there, or about 126 of 255.
    painter().drawGradientQuad(0, 0, kWidth, kHeight, QColor(0, 0, 0), QColor(255, 255, 255));
    painter().end(true, QRect());
    const QImage out = pixels();
    EXPECT_GT(qRed(out.pixel(32, 1)), 240);
    EXPECT_LT(qRed(out.pixel(32, 62)), 15);
    EXPECT_NEAR(qRed(out.pixel(32, 32)), 126, 6);
}

// The tests defined after this line are run as well: GoogleTest pairs tests with their parameters
// at start-up, not in source order.
INSTANTIATE_TEST_SUITE_P(Profiles, PainterShapes, ::testing::Values(Profile::Low, Profile::High), profileName);

TEST_P(PainterShapes, OutlinesDotsAndDashes)
{
    painter().begin(true, true);
    painter().drawEmptyCircle(32, 32, 20, 2, QColor(255, 0, 0), 60);
    painter().drawDashLine(0, 4.5f, 64, 4.5f, 1, QColor(0, 0, 255));
    // beginDrawPoints leaves a glBegin open, so the caller sends the vertices and closes it with
    // glEnd. A dot of size 6 at (32, 32) spans 29 to 35.
    painter().beginDrawPoints(6, false);
    glColor4f(0, 1, 0, 1);
    glVertex2f(32, 32);
    glEnd();
    painter().end(true, QRect());
    const QImage out = pixels();

    EXPECT_GT(qRed(out.pixel(52, 32)), 100) << "on the rim";
    EXPECT_GT(qRed(out.pixel(32, 12)), 100);
    EXPECT_EQ(alphaAt(out, 32, 22), 0) << "inside the outline";
    EXPECT_GT(qGreen(out.pixel(32, 32)), 200) << "the dot";
    EXPECT_GT(qGreen(out.pixel(30, 30)), 100) << "six pixels across";
    // Stipple factor 5 with every second bit: runs of five pixels on and off.
    int on = 0;
    int changes = 0;
    for (int x = 0; x < 64; ++x) {
        const bool lit = qBlue(out.pixel(x, 4)) > 100;
        on += lit;
        if (x > 0 && lit != (qBlue(out.pixel(x - 1, 4)) > 100))
            ++changes;
    }
    // Depending on where the pattern starts, 64 columns hold 34 or 30 lit pixels, and both are
    // within 3 of 32. The colour switches at 5, 10 and so on up to 60, 12 times; counting the
    // switches tells dashes from one long half line.
    EXPECT_NEAR(on, 32, 3);
    EXPECT_GE(changes, 10);
}

// The compositing operations that draw onto the widget's own framebuffer,
// here a plain framebuffer bound the way the canvas binds its surface.
TEST_P(PainterShapes, DrawToTheWidgetClearsToWhiteAndScalesDown)
{
    QPolygonF square = QPolygonF() << QPointF(8, 8) << QPointF(24, 8) << QPointF(24, 24) << QPointF(8, 24);
    painter().begin(true, true);
    painter().drawFilledWindingPolygon(square, QColor(255, 0, 0), false);
    painter().end(true, QRect());

    ASSERT_NE(makeFramebuffer(kWidth, kHeight), nullptr);
    // Blue is put there first, so white pixels afterwards can only come from the clearing that
    // drawTo does.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The factor 2 divides: the square at 8 to 24 ends up at 4 to 12. Pixel (16, 16) would be red
    // if it were drawn at full size.
    painter().drawTo(0, 0, true, 2.0f, true);
    const QImage out = readPixels();
    EXPECT_TRUE(colorNear(out.pixel(8, 8), qRgba(255, 0, 0, 255), 4)) << "half size";
    EXPECT_TRUE(colorNear(out.pixel(16, 16), qRgba(255, 255, 255, 255), 4)) << "cleared to white";
    EXPECT_TRUE(colorNear(out.pixel(48, 48), qRgba(255, 255, 255, 255), 4));
}

TEST_P(PainterShapes, CheckerboardTilesOnlyItsRectangle)
{
    const QImage tile = twoByTwo(qRgba(255, 255, 255, 255), qRgba(128, 128, 128, 255), qRgba(128, 128, 128, 255),
                                 qRgba(255, 255, 255, 255));
    const unsigned int id = painter().generateTextureFrom(tile);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    ASSERT_NE(makeFramebuffer(kWidth, kHeight), nullptr);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The rectangle ends at x = 28 and y = 26, and a 16-pixel tile of 2 x 2 texels makes squares
    // of 8 pixels.
    painter().drawBackgroundForTransparency(8, 8, 20, 18, id, 16, 16);
    const QImage out = readPixels();
    const QRgb first = out.pixel(10, 10);
    const QRgb second = out.pixel(20, 10);
    // Either colour may come first; what counts is that the neighbouring square differs from it.
    EXPECT_TRUE(colorNear(first, qRgba(255, 255, 255, 255), 2) || colorNear(first, qRgba(128, 128, 128, 255), 2));
    EXPECT_FALSE(colorNear(first, second, 20)) << "squares alternate";
    EXPECT_TRUE(colorNear(out.pixel(26, 25), first, 2)) << "the next tile repeats the first";
    // The samples at x = 29, at y = 27 and at (7, 7) lie just outside the rectangle. The tolerance
    // is 0 because these pixels must still hold the clear colour.
    EXPECT_TRUE(colorNear(out.pixel(29, 10), qRgba(0, 0, 255, 255), 0)) << "scissored to the rectangle";
    EXPECT_TRUE(colorNear(out.pixel(10, 27), qRgba(0, 0, 255, 255), 0));
    EXPECT_TRUE(colorNear(out.pixel(7, 7), qRgba(0, 0, 255, 255), 0));
    glDeleteTextures(1, &id);
}
