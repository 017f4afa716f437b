// Stencil fills, clips, erasing and resolving of the painter, drawn into
// real framebuffers under both rendering profiles and read back.
#include "renderers/PainterTestSupport.h"

#include <QGLFramebufferObject>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "canvas/PictureDifference.h"
#include "shell/CGlobalDefinitions.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);
const QColor kNone(0, 0, 0, 0);

QPolygonF rect(double x0, double y0, double x1, double y1)
{
    return QPolygonF() << QPointF(x0, y0) << QPointF(x1, y0) << QPointF(x1, y1) << QPointF(x0, y1);
}

QPolygonF reversed(const QPolygonF& polygon)
{
    QPolygonF result;
    for (int i = polygon.size() - 1; i >= 0; --i)
        result << polygon[i];
    return result;
}

// A dart whose fan from the first vertex covers the notch twice (once in
// each direction) and the dart's body once.
QPolygonF dart()
{
    return QPolygonF() << QPointF(50, 10) << QPointF(30, 30) << QPointF(50, 50) << QPointF(10, 30);
}

bool isRed(QRgb c) { return colorNear(c, qRgba(255, 0, 0, 255), 2); }

} // namespace

class PainterFill : public PainterTest {};

TEST_P(PainterFill, StarIsFilledByNonZeroWindingIncludingItsCentre)
{
    QPolygonF star = pentagram(QPointF(32, 32), 28);
    painter().begin(true, true);
    painter().drawFilledWindingPolygon(star, kRed, false);
    painter().end(true, QRect());
    const QImage image = pixels();

    EXPECT_TRUE(isRed(image.pixel(32, 32))) << "the centre has winding number 2";
    EXPECT_TRUE(isRed(image.pixel(32, 8))) << "top point";
    EXPECT_TRUE(isRed(image.pixel(12, 26))) << "left point";
    EXPECT_EQ(alphaAt(image, 2, 2), 0);
    EXPECT_EQ(alphaAt(image, 32, 61), 0) << "between the two lower points";
}

TEST_P(PainterFill, ReversedPolygonFillsTheSamePixels)
{
    QPolygonF forward = pentagram(QPointF(32, 32), 28) << QPointF(40, 60) << QPointF(8, 50);
    QPolygonF backward = reversed(forward);

    painter().begin(true, true);
    painter().drawFilledWindingPolygon(forward, kRed, false);
    painter().end(true, QRect());
    const QImage first = pixels();

    painter().begin(true, true);
    painter().drawFilledWindingPolygon(backward, kRed, false);
    painter().end(true, QRect());
    const QImage second = pixels();

    int differing = 0;
    int filled = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            differing += !colorNear(first.pixel(x, y), second.pixel(x, y), 4);
            filled += alphaAt(first, x, y) > 250;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(filled, 800);
}

TEST_P(PainterFill, FillOnlyAddsWhereThePolygonIsAndBlendsItsAlpha)
{
    QPolygonF background = rect(0, 0, kWidth, kHeight);
    QPolygonF square = rect(16, 16, 48, 48);
    painter().begin(true, true);
    painter().drawFilledWindingPolygon(background, kBlue, false);
    painter().drawFilledWindingPolygon(square, QColor(255, 0, 0, 128), false);
    painter().end(true, QRect());
    const QImage image = pixels();

    EXPECT_TRUE(colorNear(image.pixel(32, 32), qRgba(128, 0, 127, 255), 3));
    EXPECT_TRUE(colorNear(image.pixel(8, 8), qRgba(0, 0, 255, 255), 1));
}

TEST_P(PainterFill, DepthClipKeepsWindingFillInsideAndLeavesOutsideAlone)
{
    QPolygonF background = rect(0, 0, kWidth, kHeight);
    QPolygonF clip = rect(20, 20, 44, 44);
    QPolygonF big = rect(4, 4, 60, 60);
    painter().begin(true, true);
    painter().drawFilledWindingPolygon(background, kBlue, false);
    painter().beginWindingClip(clip, kNone, true);
    EXPECT_TRUE(painter().clipActive);
    painter().drawFilledWindingPolygon(big, kRed, true);
    // A second fill inside the same clip, reaching past it on the left:
    // the first fill took the stencil, the clip holds through depth.
    QPolygonF left = rect(4, 30, 32, 60);
    painter().drawFilledWindingPolygon(left, kGreen, true);
    painter().endClip();
    EXPECT_FALSE(painter().clipActive);
    painter().end(true, QRect());
    const QImage image = pixels();

    EXPECT_TRUE(isRed(image.pixel(32, 24)));
    EXPECT_TRUE(isRed(image.pixel(40, 42)));
    EXPECT_TRUE(colorNear(image.pixel(24, 36), qRgba(0, 255, 0, 255), 1));
    for (QPoint outside : {QPoint(10, 10), QPoint(32, 50), QPoint(50, 32), QPoint(2, 2), QPoint(10, 36), QPoint(24, 50)})
        EXPECT_TRUE(colorNear(image.pixel(outside.x(), outside.y()), qRgba(0, 0, 255, 255), 1))
            << outside.x() << "," << outside.y();
}

TEST_P(PainterFill, ClipFillsItsInteriorWithTheGivenColour)
{
    QPolygonF star = pentagram(QPointF(32, 32), 28);
    painter().begin(true, true);
    painter().beginWindingClip(star, kRed, false);
    painter().endClip();
    painter().end(true, QRect());
    const QImage image = pixels();
    EXPECT_TRUE(isRed(image.pixel(32, 32)));
    EXPECT_EQ(alphaAt(image, 2, 2), 0);
}

TEST_P(PainterFill, CountingFillInsideClipSkipsDoublyCoveredNotchAndKeepsTheClip)
{
    // Counter-clockwise on screen: the clip's stencil value is 1.
    QPolygonF clip = reversed(rect(0, 0, 56, kHeight));
    QPolygonF shape = dart();
    painter().begin(true, true);
    painter().beginWindingClip(clip, kNone, false);
    painter().drawFilledWindingPolygon(shape, kRed, false);
    painter().end(true, QRect());
    const QImage filled = pixels();
    EXPECT_TRUE(isRed(filled.pixel(22, 30))) << "the dart's body is covered once";
    EXPECT_EQ(alphaAt(filled, 44, 30), 0) << "the notch is covered twice";

    // The clip is still in force everywhere inside it, the notch included.
    painter().begin(false, true);
    painter().drawGradientQuad(0, 0, kWidth, kHeight, QColor(0, 255, 0), QColor(0, 255, 0));
    painter().endClip();
    painter().end(true, QRect());
    const QImage after = pixels();
    for (QPoint inside : {QPoint(44, 30), QPoint(22, 30), QPoint(4, 60)})
        EXPECT_TRUE(colorNear(after.pixel(inside.x(), inside.y()), qRgba(0, 255, 0, 255), 2))
            << inside.x() << "," << inside.y();
    EXPECT_EQ(alphaAt(after, 60, 30), 0) << "outside the clip";
}

// A clip leaves its stencil behind; a plain fill whose box meets it, in
// the same bracket or a later one, still covers its own polygon only.
TEST_P(PainterFill, FillAfterAClipCoversOnlyItsOwnPolygon)
{
    painter().begin(true, true);
    painter().beginWindingClip(rect(10, 10, 40, 40), kNone, false);
    painter().endClip();
    QPolygonF red = rect(30, 30, 60, 60);
    painter().drawFilledWindingPolygon(red, kRed, false);
    painter().beginWindingClip(rect(0, 44, 20, 64), kNone, false);
    painter().endClip();
    painter().end(true, QRect());
    painter().begin(false, true);
    QPolygonF blue = rect(10, 50, 30, 60);
    painter().drawFilledWindingPolygon(blue, kBlue, false);
    painter().end(true, QRect());
    const QImage image = pixels();
    EXPECT_TRUE(isRed(image.pixel(45, 45)));
    EXPECT_TRUE(isRed(image.pixel(35, 35))) << "where the clip was";
    EXPECT_TRUE(colorNear(image.pixel(20, 55), qRgba(0, 0, 255, 255), 2));
    for (QPoint outside : {QPoint(27, 35), QPoint(35, 27), QPoint(7, 55), QPoint(15, 47)})
        EXPECT_EQ(alphaAt(image, outside.x(), outside.y()), 0) << outside.x() << "," << outside.y();
}

// Once the stencil is known, a winding clip puts back the zero it found
// when it ends (read back in the single-sample profile), unless a fill
// inside it took the stencil; either way the fills after it cover their
// own polygons only.
TEST_P(PainterFill, ClipPutsItsStencilBackUnlessAFillInsideTookIt)
{
    QPolygonF page = rect(0, 0, kWidth, kHeight);
    QPolygonF inner = rect(30, 30, 50, 50);
    QPolygonF red = rect(16, 16, 48, 48);
    painter().begin(true, true);
    painter().drawFilledWindingPolygon(page, kBlue, false);
    painter().beginWindingClip(pentagram(QPointF(20, 20), 16), kNone, true);
    painter().endClip();
    painter().end(true, QRect());
    if (GetParam() == Profile::Low) {
        std::vector<unsigned char> stencil(size_t(kWidth * kHeight), 0xAB);
        target->drawFbo->bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        target->drawFbo->release();
        EXPECT_EQ(std::count(stencil.begin(), stencil.end(), 0), kWidth * kHeight);
    }

    painter().begin(false, true);
    painter().beginWindingClip(rect(36, 36, 60, 60), kNone, true);
    painter().drawFilledWindingPolygon(inner, kGreen, true);
    painter().endClip();
    painter().drawFilledWindingPolygon(red, kRed, false);
    painter().end(true, QRect());
    const QImage image = pixels();
    for (QPoint inside : {QPoint(20, 20), QPoint(40, 40), QPoint(46, 20)})
        EXPECT_TRUE(isRed(image.pixel(inside))) << inside.x() << "," << inside.y();
    EXPECT_TRUE(colorNear(image.pixel(49, 49), qRgba(0, 255, 0, 255), 2));
    for (QPoint outside : {QPoint(10, 20), QPoint(20, 10), QPoint(54, 54), QPoint(52, 40)})
        EXPECT_TRUE(colorNear(image.pixel(outside), qRgba(0, 0, 255, 255), 2)) << outside.x() << "," << outside.y();
}

TEST_P(PainterFill, WindingFillOutsideAnyClipIgnoresTheWindingFlag)
{
    for (bool flag : {false, true}) {
        QPolygonF star = pentagram(QPointF(32, 32), 28);
        painter().begin(true, true);
        painter().drawFilledWindingPolygon(star, kRed, flag);
        painter().end(true, QRect());
        EXPECT_TRUE(isRed(pixels().pixel(32, 32))) << "flag " << flag;
    }
}

TEST_P(PainterFill, EraserPolygonScalesPaintByOneMinusItsAlpha)
{
    struct Case {
        double alpha;
        int expectedAlpha;
    };
    for (Case c : {Case{1.0, 0}, Case{0.0, 255}, Case{0.5, 127}}) {
        QPolygonF background = rect(0, 0, kWidth, kHeight);
        QPolygonF hole = pentagram(QPointF(32, 32), 28);
        QColor eraser(0, 0, 0);
        eraser.setAlphaF(c.alpha);
        painter().begin(true, true);
        painter().drawFilledWindingPolygon(background, kRed, false);
        painter().drawEraserWindingPolygon(hole, eraser, false);
        painter().end(true, QRect());
        const QImage image = pixels();
        const QRgb centre = image.pixel(32, 32);
        EXPECT_NEAR(qAlpha(centre), c.expectedAlpha, 2) << "alpha " << c.alpha;
        EXPECT_NEAR(qRed(centre), c.expectedAlpha, 2) << "colour goes with the alpha";
        EXPECT_TRUE(isRed(image.pixel(2, 2))) << "outside the polygon";
    }
}

// A shape with holes cut at once: the shape's colour where no hole is, the
// part the cut leaves where one is (overlapping holes cut once, a hole
// reaching past the shape cuts only the shape), nothing outside the shape,
// and the stencil left as it was found for the next fill.
TEST_P(PainterFill, CutFillLeavesItsHolesAndTheStencilAsFound)
{
    const QColor green(0, 255, 0);
    const QColor blue(0, 0, 255);
    const std::vector<QPolygonF> cuts = {rect(8, 8, 20, 20), rect(14, 14, 26, 26), rect(44, 44, 80, 80)};
    for (const double kept : {0.0, 0.5}) {
        QPolygonF page = rect(0, 0, kWidth, kHeight);
        QPolygonF second = rect(10, 10, 58, 58);
        painter().begin(true, true);
        painter().drawFilledWindingPolygon(page, blue, false);
        painter().drawCutWindingPolygon(rect(2, 2, 56, 56), cuts, green, kept);
        painter().end(true, QRect());
        const QImage cut = pixels();
        const int g = int(255 * kept);
        const auto expect = [&](int x, int y, int green, const char* where) {
            const QRgb c = cut.pixel(x, y);
            EXPECT_NEAR(qGreen(c), green, 3) << where << " (" << x << ", " << y << ") kept " << kept;
            EXPECT_NEAR(qBlue(c), 255 - green, 3) << where << " (" << x << ", " << y << ") kept " << kept;
        };
        expect(4, 4, 255, "the shape");
        expect(40, 10, 255, "the shape");
        expect(11, 11, g, "a hole");
        expect(17, 17, g, "two holes over each other");
        expect(24, 24, g, "the second hole");
        expect(50, 50, g, "a hole reaching past the shape");
        expect(60, 60, 0, "that hole past the shape");
        expect(60, 20, 0, "outside the shape");

        // The next fill in the same pass finds the stencil as it was.
        painter().begin(true, true);
        painter().drawFilledWindingPolygon(page, blue, false);
        painter().drawCutWindingPolygon(rect(2, 2, 56, 56), cuts, green, kept);
        painter().drawFilledWindingPolygon(second, kRed, false);
        painter().end(true, QRect());
        const QImage after = pixels();
        for (const QPoint p : {QPoint(12, 12), QPoint(30, 30), QPoint(50, 50), QPoint(56, 56)})
            EXPECT_TRUE(isRed(after.pixel(p))) << p.x() << ", " << p.y() << " kept " << kept;
        EXPECT_FALSE(isRed(after.pixel(8, 30))) << "kept " << kept;
        for (const QPoint p : {QPoint(59, 59), QPoint(59, 50)})
            EXPECT_EQ(after.pixel(p), qRgba(0, 0, 255, 255)) << "outside the second fill at " << p.x() << ", "
                                                              << p.y() << ", kept " << kept;
    }
}

// A cut reaching past its shape's box on every side, the box at fractions
// of a pixel: the fills after it, whose boxes take in the pixels around
// the shape's box, cover their own polygons only.
TEST_P(PainterFill, CutPastItsBoxAtFractionsLeavesNoStencilAround)
{
    const QPolygonF shape = rect(20.6, 16.3, 40.4, 38.7);
    // Not a rectangle: the rasteriser draws those another way.
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i)
        octagon << QPointF(30.3 + 25 * std::cos(i * M_PI / 4 + 0.2), 27.4 + 25 * std::sin(i * M_PI / 4 + 0.2));
    const std::vector<QPolygonF> cuts = {octagon};
    // Small fills beside each side of the shape's box, whose own boxes reach
    // two pixels into the shape's.
    const std::vector<QPolygonF> after = {rect(4.5, 24, 10.5, 30), rect(50.5, 24, 56.5, 30), rect(27, 0.5, 33, 6.5),
                                          rect(27, 48.5, 33, 54.5)};
    for (const double kept : {0.0, 0.5}) {
        painter().begin(true, true);
        painter().drawCutWindingPolygon(shape, cuts, kGreen, kept);
        for (QPolygonF fill : after)
            painter().drawFilledWindingPolygon(fill, kRed, false);
        painter().end(true, QRect());
        const QImage image = pixels();
        int strays = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bool inFill = false;
                for (const QPolygonF& fill : after)
                    inFill |= fill.boundingRect().adjusted(-1, -1, 1, 1).contains(x + 0.5, y + 0.5);
                strays += !inFill && qRed(image.pixel(x, y)) > 0;
            }
        EXPECT_EQ(strays, 0) << "kept " << kept;
    }
}

TEST_P(PainterFill, EndResolvesTheWholeFramebufferUpToItsLastRowAndColumn)
{
    painter().begin(true, true);
    painter().drawGradientQuad(0, 0, kWidth, kHeight, kRed, kRed);
    painter().end(true, QRect());
    const QImage image = pixels();
    for (QPoint corner : {QPoint(0, 0), QPoint(kWidth - 1, 0), QPoint(0, kHeight - 1),
                          QPoint(kWidth - 1, kHeight - 1)})
        EXPECT_TRUE(isRed(image.pixel(corner.x(), corner.y()))) << corner.x() << "," << corner.y();
}

// Only the high profile has a separate framebuffer to resolve into.
class PainterResolve : public PainterTest {};

TEST_P(PainterResolve, EndResolvesOnlyTheRectangleAsked)
{
    painter().begin(true, true);
    painter().end(true, QRect());
    painter().begin(true, true);
    painter().drawGradientQuad(0, 0, kWidth, kHeight, kRed, kRed);
    painter().end(true, QRect(QPoint(8, 4), QPoint(23, 11)));
    const QImage image = pixels();
    EXPECT_TRUE(isRed(image.pixel(8, 4)));
    EXPECT_TRUE(isRed(image.pixel(23, 11)));
    EXPECT_EQ(alphaAt(image, 24, 11), 0);
    EXPECT_EQ(alphaAt(image, 23, 12), 0);
    EXPECT_EQ(alphaAt(image, 40, 40), 0);
}

TEST_P(PainterFill, BeginClearsToTransparentBlackOrWhite)
{
    painter().begin(true, false);
    painter().end(true, QRect());
    EXPECT_EQ(pixels().pixel(5, 5), qRgba(255, 255, 255, 0));
    painter().begin(true, true);
    painter().end(true, QRect());
    EXPECT_EQ(pixels().pixel(5, 5), qRgba(0, 0, 0, 0));
}

TEST_P(PainterFill, DegenerateShapesDrawNothing)
{
    QPolygonF empty;
    painter().begin(true, true);
    painter().drawFilledWindingPolygon(empty, kRed, false);
    painter().beginLines();
    painter().drawLine(5, 5, 50, 50, 0, kRed);
    painter().drawLine(5, 5, 50, 50, -2, kRed);
    painter().endLines(false);
    painter().drawEmptyCircle(32, 32, 10, 2, kRed, 0);
    painter().end(true, QRect());
    const QImage image = pixels();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(alphaAt(image, x, y), 0) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Profiles, PainterResolve, ::testing::Values(Profile::High), profileName);
INSTANTIATE_TEST_SUITE_P(Profiles, PainterFill, ::testing::Values(Profile::Low, Profile::High), profileName);

// A painter without a usable framebuffer says so and draws nothing, instead
// of drawing into whatever target happens to be bound.
TEST_F(GlFixture, PainterWithoutUsableFramebufferRefusesToDraw)
{
    ASSERT_NE(makeFramebuffer(16, 16), nullptr);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    EXPECT_EQ(CPainter::CreateDrawFramebuffer(0, 16, false), nullptr);
    EXPECT_EQ(CPainter::CreateDrawFramebuffer(16, -1, true), nullptr);
    EXPECT_EQ(CPainter::CreateDrawFramebuffer(1 << 20, 4, false), nullptr) << "beyond the driver's limits";

    CPainter painter(nullptr, nullptr, nullptr);
    EXPECT_FALSE(painter.isValid());
    QPolygonF square = QPolygonF() << QPointF(0, 0) << QPointF(16, 0) << QPointF(16, 16) << QPointF(0, 16);
    painter.begin(true, true);
    painter.drawFilledWindingPolygon(square, Qt::red, false);
    painter.beginWindingClip(square, Qt::red, true);
    painter.drawTexture(8, 8, 0, 4, 4, Qt::red, 1, 0, false, false);
    painter.endClip();
    painter.drawTo(QRect(0, 0, 15, 15));
    painter.end(true, QRect());

    framebuffer()->bind();
    EXPECT_TRUE(colorNear(readPixels().pixel(8, 8), qRgba(0, 0, 255, 255), 0));
}

// Texture uploads reach the GL functions through a shared pointer that the
// newest painter sets; it must never point at a painter's deleted table.
TEST_F(GlFixture, SharedGlFunctionsOutliveNoPainter)
{
    auto first = std::make_unique<TestPainter>(8, 8, Profile::Low);
    QGLFunctions* firstFunctions = CGlobalDefinitions::functions;
    ASSERT_NE(firstFunctions, nullptr);
    {
        TestPainter second(8, 8, Profile::Low);
        EXPECT_NE(CGlobalDefinitions::functions, firstFunctions) << "the newest painter's table is shared";
    }
    EXPECT_EQ(CGlobalDefinitions::functions, firstFunctions) << "handed back to the painter still alive";
    first.reset();
    EXPECT_EQ(CGlobalDefinitions::functions, nullptr);
}

TEST_P(PainterFill, EvenOddClipLeavesTheStarsCentreOut)
{
    QPolygonF star = pentagram(QPointF(32, 32), 28);
    painter().begin(true, true);
    painter().drawFilledPolygon(star, kRed);
    painter().end(true, QRect());
    const QImage image = pixels();
    EXPECT_EQ(alphaAt(image, 32, 32), 0) << "covered twice";
    EXPECT_TRUE(isRed(image.pixel(32, 8)));

    EXPECT_FALSE(painter().IsPointInsidePolygon(QPointF(32, 32)));
    EXPECT_TRUE(painter().IsPointInsidePolygon(QPointF(32, 8)));
    EXPECT_FALSE(painter().IsPointInsidePolygon(QPointF(2, 2)));
}

TEST_P(PainterFill, RestoredClipHoldsTheSamePixels)
{
    QPolygonF clip = pentagram(QPointF(32, 32), 28);
    QPolygonF eraseStencil = QPolygonF() << QPointF(0, 0) << QPointF(64, 0) << QPointF(64, 64) << QPointF(0, 64);
    painter().begin(true, true);
    painter().beginWindingClip(clip, kNone, false);
    // A winding fill inside the clip overwrites the clip's stencil values.
    painter().drawFilledWindingPolygon(eraseStencil, kNone, true);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    painter().restoreClip(true);
    painter().drawGradientQuad(0, 0, kWidth, kHeight, kBlue, kBlue);
    painter().endClip();
    painter().end(true, QRect());
    const QImage image = pixels();
    EXPECT_TRUE(colorNear(image.pixel(32, 32), qRgba(0, 0, 255, 255), 2));
    EXPECT_EQ(alphaAt(image, 2, 2), 0);
    EXPECT_EQ(alphaAt(image, 32, 62), 0);
}

// A clip whose stencil waits for what is drawn in it: stamps wholly inside
// draw without it, stamps reaching past it draw it first, and anything
// other than stamps draws it too. Every case gives the very pixels of the
// clip drawn at once, and leaves the stencil so that a later fill covers
// its own polygon only.
TEST_P(PainterFill, ClipDrawnWhereReachedGivesTheClipsPixels)
{
    QImage square(8, 8, QImage::Format_ARGB32);
    square.fill(qRgba(200, 120, 40, 255));
    const unsigned int texture = painter().generateTextureFrom(square);
    // Stamps on a ring round the star's centre, whose inner pentagon (wound
    // twice) holds a ring of radius 4 and no more.
    auto ring = [&](double radius, QColor colour) {
        painter().beginTexture(texture, 8, 8);
        for (int i = 0; i < 24; ++i) {
            const double a = i * 2 * M_PI / 24 + 0.1;
            painter().continueTexture(float(32.3 + radius * std::cos(a)), float(31.7 + radius * std::sin(a)), colour,
                                      0.3f, float(i * 17), false, false);
        }
        painter().endTexture();
    };
    const QColor translucent(0, 200, 0, 140);
    struct Case {
        const char* name;
        bool spared;   // the clip's stencil is never drawn
        std::function<void()> inside;
    };
    const std::vector<Case> cases = {
        {"stamps inside", true, [&] { ring(4, translucent); }},
        {"stamps reaching past", false, [&] { ring(14, translucent); }},
        {"inside, then reaching past", false, [&] { ring(4, translucent); ring(14, kRed); }},
        {"inside, then a fill", false, [&] {
             ring(4, translucent);
             QPolygonF fill = rect(20, 20, 44, 44);
             painter().drawFilledWindingPolygon(fill, QColor(255, 0, 255, 200), true);
             ring(3, kRed);
         }},
    };
    const QPolygonF star = pentagram(QPointF(32, 32), 28);
    // 0: the page and a later fill alone; 1: the clip drawn at once;
    // 2: the clip drawn where reached.
    long long draws = 0;
    auto draw = [&](int how, const std::function<void()>& inside) {
        CPainter::resetTraffic();
        painter().begin(true, true);
        QPolygonF page = rect(0, 0, kWidth, kHeight);
        painter().drawFilledWindingPolygon(page, kBlue, false);
        if (how == 1)
            painter().beginWindingClip(star, kNone, true);
        else if (how == 2)
            painter().beginWindingClipWhereReached(star, true);
        if (how > 0) {
            inside();
            painter().endClip();
        }
        QPolygonF after = rect(8, 40, 40, 60);
        painter().drawFilledWindingPolygon(after, QColor(255, 255, 0, 100), false);
        painter().end(true, QRect());
        draws = CPainter::traffic().draws;
        return pixels();
    };
    const QImage bare = draw(0, [] {});
    for (const Case& c : cases) {
        const QImage atOnce = draw(1, c.inside);
        const long long atOnceDraws = draws;
        EXPECT_EQ(differingPixels(atOnce, draw(2, c.inside), 0), 0) << c.name;
        EXPECT_EQ(draws < atOnceDraws, c.spared) << c.name;
        EXPECT_GT(differingPixels(atOnce, bare, 0), 20) << c.name << ": the stamps are drawn";
    }
    glDeleteTextures(1, &texture);
}
