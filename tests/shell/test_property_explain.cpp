/*
 * Paints a small property preview widget into an image and checks single pixels, or counts of
 * white ones, against positions worked out from the widget's size. A test builds the widget, feeds
 * it values through its setters and then calls renderOf; the image is a snapshot, so a value set
 * later needs another render. The colour helpers sort pixels into white ink, blue highlight and
 * checkerboard, and a margin of three pixels keeps the frame out of the counts. The last test
 * instead clicks the widget in a shown window and follows the popup through its static Instance
 * pointer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>

#include "canvas/CRenderArea.h"
#include "shell/CPropertyExplainWidget.h"
#include "shell/CSlider.h"
#include "shell/CSliderPopupDIalog.h"
#include "shell/WidgetTestSupport.h"

namespace {

using Explain = CPropertyExplainWidget;

bool isWhite(QRgb pixel)
{
    // Alpha must be high too, so a half transparent white square does not count as white; the
    // alpha tests read qAlpha directly for that reason.
    return qAlpha(pixel) > 240 && qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// Highlight blue (#6089c2), possibly blended with the checkerboard.
bool isHighlight(QRgb pixel)
{
    // #6089c2 has red 96 and blue 194, a lead of 98. Blended half and half with black it is still
    // 49, while white, grey and black have no lead and are rejected.
    return qAlpha(pixel) > 60 && qBlue(pixel) > qRed(pixel) + 30;
}

// The checkerboard as the widget caches it: black 10-pixel cells, rows
// shifted by one cell, transparent elsewhere.
bool isChessCell(int x, int y)
{
    // Pixel (15, 15) gives 1 + 1 = 2, even, so a black cell; (15, 5) gives 1 + 0 = 1, odd, so
    // transparent.
    return ((x / 10) + (y / 10)) % 2 == 0;
}

int whitePixelsIn(const QImage& image, QRect area)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. QRect(17, 9,
    // 5, 5) covers columns 17 to 21 and rows 9 to 13, 25 pixels. The area must lie within the
    // image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isWhite(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The picture's inner area, away from the border and its rounded corners.
QRect inner(const QImage& image)
{
    // For a 40 x 25 image this is columns 3 to 36 and rows 3 to 21.
    return QRect(3, 3, image.width() - 6, image.height() - 6);
}

// The widget has no parent, so the returned pointer is its only owner.
std::unique_ptr<Explain> makeExplain(Explain::ExplainType type, QSize size)
{
    auto widget = std::make_unique<Explain>();
    widget->setType(type);
    widget->resize(size);
    return widget;
}

} // namespace

TEST(PropertyExplain, NewWidgetShowsASizeSquareOnTheCheckerboardInACyanFrame)
{
    // No type is set here, so the checks below pin what the constructor chooses.
    Explain widget;
    widget.resize(40, 25);
    EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(widget.getUnusableText(), "No texture selected");
    const QImage image = renderOf(&widget);

    // Side round(25 * 10 / 50) = 5 from (trunc(20 - 2.5), trunc(12 - 2.5)).
    EXPECT_EQ(whitePixelsIn(image, QRect(17, 9, 5, 5)), 25);
    // The same total over the whole inner area shows that nothing white lies outside the square.
    EXPECT_EQ(whitePixelsIn(image, inner(image)), 25);

    // The checkerboard around it.
    for (QPoint p : {QPoint(5, 5), QPoint(15, 5), QPoint(15, 15), QPoint(25, 15), QPoint(35, 5)}) {
        // Packs the point into one number for the failure message: (15, 5) reads 1505.
        SCOPED_TRACE(p.x() * 100 + p.y());
        const QRgb pixel = image.pixel(p);
        if (isChessCell(p.x(), p.y()))
            EXPECT_EQ(pixel, qRgba(0, 0, 0, 255));
        else
            EXPECT_EQ(qAlpha(pixel), 0);
    }

    // The dark cyan frame along the edges.
    const QRgb frame = image.pixel(0, 12);
    // The sample is at half the height of the left edge, clear of the rounded corners.
    EXPECT_NEAR(qRed(frame), 0, 10);
    EXPECT_NEAR(qGreen(frame), 128, 20);
    EXPECT_NEAR(qBlue(frame), 128, 20);
}

TEST(PropertyExplain, NegativeSizeIsWrittenAsTextAndZeroSizeShowsOnlyTheBoard)
{
    auto widget = makeExplain(Explain::ExplainSize, QSize(80, 25));
    // Red text can be told apart from both the white square and the black cells.
    QPalette red = widget->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    widget->setPalette(red);

    const auto redPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x) {
                const QRgb p = image.pixel(x, y);
                // Loose limits let the blended edges of the glyphs count as well.
                count += (qRed(p) > 120 && qGreen(p) < 80 && qAlpha(p) > 120) ? 1 : 0;
            }
        return count;
    };

    widget->setCurrentSize(-1.5f);
    QImage text = renderOf(widget.get());
    // Only a lower bound, because the exact number of pixels depends on the font.
    EXPECT_GT(redPixels(text), 10);
    EXPECT_EQ(whitePixelsIn(text, inner(text)), 0);

    widget->setCurrentSize(0);
    QImage board = renderOf(widget.get());
    EXPECT_EQ(redPixels(board), 0);
    EXPECT_EQ(whitePixelsIn(board, inner(board)), 0);

    // A zero maximum size must not break the paint.
    widget->setMaxSize(0);
    widget->setCurrentSize(5);
    // Nothing is asserted about the picture; the step passes when the paint returns.
    renderOf(widget.get());
}

// A case with no barStarts claims more than the others: its whole inner area must be free of
// white.
struct BarsCase
{
    Explain::ExplainType type;
    float amount; // spacing or rotation noise
    int width;
    QList<int> barStarts;   // x of bars that must be drawn
    QList<int> gapColumns;  // x that must stay free
};

class PropertyExplainBars : public ::testing::TestWithParam<BarsCase>
{
};

TEST_P(PropertyExplainBars, DrawsBarsAtTheirSpacing)
{
    const BarsCase c = GetParam();
    auto widget = makeExplain(c.type, QSize(c.width, 25));
    if (c.type == Explain::ExplainSpacement)
        widget->setSpacement(c.amount);
    else
        widget->setRotationNoise(c.amount);
    const QImage image = renderOf(widget.get());
    const int row = 14;

    for (int x : c.barStarts) {
        SCOPED_TRACE(x);
        // Bars are three pixels wide.
        EXPECT_EQ(whitePixelsIn(image, QRect(x, row, 3, 1)), 3);
    }
    // With spacing 10 the bars cover 9 to 11, 17 to 19 and 25 to 27, so 12, 16 and 20 are free. At
    // spacing 5 or less bars three pixels wide stand three pixels apart and touch, which leaves
    // only the column before the first one to check.
    for (int x : c.gapColumns) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(isWhite(image.pixel(x, row)));
    }
    // Both loops are empty for the narrow cases, so this is the check that gives them meaning.
    if (c.barStarts.isEmpty()) {
        EXPECT_EQ(whitePixelsIn(image, inner(image)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, PropertyExplainBars,
    ::testing::Values(
        // spacing 5 or less: a bar every 3 pixels from x = 9
        BarsCase{Explain::ExplainSpacement, 2, 60, {9, 12, 15, 18}, {8}},
        BarsCase{Explain::ExplainSpacement, 5, 60, {9, 12, 15}, {8}},
        // spacing 10: every 8 pixels
        BarsCase{Explain::ExplainSpacement, 10, 60, {9, 17, 25}, {12, 16, 20}},
        // rotation noise 0: upright bars (centred on x) every 24 pixels from x = 9
        BarsCase{Explain::ExplainRotationNoise, 0, 80, {8, 32, 56}, {12, 20, 30, 36}},
        // too narrow to draw anything
        BarsCase{Explain::ExplainSpacement, 10, 23, {}, {}},
        BarsCase{Explain::ExplainRotationNoise, 0, 11, {}, {}},
        BarsCase{Explain::ExplainPositionNoise, 0, 11, {}, {}}));

// One pixel wider than the 23 and 11 that must draw nothing, so the two tests together fix the
// limit from both sides.
TEST(PropertyExplain, NarrowestWidthsThatStillDrawBars)
{
    for (auto [type, width] : {std::pair{Explain::ExplainSpacement, 24}, std::pair{Explain::ExplainRotationNoise, 12},
                               std::pair{Explain::ExplainPositionNoise, 12}}) {
        SCOPED_TRACE(type);
        auto widget = makeExplain(type, QSize(width, 25));
        const QImage image = renderOf(widget.get());
        // Columns 8 to 11 hold the start of the first bar, and 11 is the last column of a widget
        // 12 pixels wide.
        EXPECT_GT(whitePixelsIn(image, QRect(8, 3, 4, 19)), 0);
    }
}

TEST(PropertyExplain, NoisePicturesAreTheSameOnEveryPaint)
{
    for (auto type : {Explain::ExplainRotationNoise, Explain::ExplainPositionNoise}) {
        SCOPED_TRACE(type);
        auto widget = makeExplain(type, QSize(120, 30));
        widget->setRotationNoise(30);
        widget->setPositionNoise(40);
        const QImage first = renderOf(widget.get());
        // Moves the shared C generator to another state; a paint that simply went on drawing
        // numbers from it would give a different second picture.
        srand(7); // whatever else used the generator in between
        rand();
        const QImage second = renderOf(widget.get());
        EXPECT_EQ(first, second);
        // Two blank pictures would be equal as well, so some white ink is required.
        EXPECT_GT(whitePixelsIn(first, inner(first)), 0);
    }
}

struct SignCase
{
    Explain::ExplainType type;
    float minimum;
    float maximum;
    int expectedRows; // rows of the sign with highlight ink: 0 none, 1-3 a minus, more a plus
};

class PropertyExplainDynamicsSign : public ::testing::TestWithParam<SignCase>
{
};

TEST_P(PropertyExplainDynamicsSign, ShowsWhichWayTheStrokeChanges)
{
    const SignCase c = GetParam();
    auto widget = makeExplain(c.type, QSize(100, 40));
    if (c.type == Explain::ExplainSizeDynamics) {
        widget->setMinSizeINc(c.minimum);
        widget->setMaxSizeInc(c.maximum);
    } else {
        widget->setMinAlphaInc(c.minimum);
        widget->setMaxAlphaInc(c.maximum);
        // The middle square takes its alpha from this value; at 0 it is invisible and leaves the
        // sign's area clear.
        widget->setCurrentAlphaInc(0);
    }
    const QImage image = renderOf(widget.get());

    // The bracket runs along y = 5 between x = 5 and x = W - 5.
    EXPECT_TRUE(isHighlight(image.pixel(50, 5)));
    // Three rows below the bar, these two pixels show that the bracket turns down at both ends.
    EXPECT_TRUE(isHighlight(image.pixel(5, 8)));
    EXPECT_TRUE(isHighlight(image.pixel(95, 8)));

    // The sign is written from (W/2 - 4, H/2) upwards.
    int inkRows = 0;
    // For 100 x 40 the sign starts at (46, 20). The window reaches a little past it, yet begins at
    // y = 12 so that the bracket at y = 5 is not counted.
    for (int y = 12; y <= 21; ++y) {
        bool ink = false;
        for (int x = 44; x < 62; ++x)
            ink = ink || isHighlight(image.pixel(x, y));
        inkRows += ink ? 1 : 0;
    }
    // expectedRows names a class, not an exact count: the height of a sign varies with the font,
    // but a minus is flat while the upright stroke of a plus crosses more rows.
    if (c.expectedRows == 0) {
        EXPECT_EQ(inkRows, 0);
    } else if (c.expectedRows == 1) {
        EXPECT_TRUE(inkRows >= 1 && inkRows <= 3) << inkRows;
    } else {
        EXPECT_GT(inkRows, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, PropertyExplainDynamicsSign,
                         ::testing::Values(SignCase{Explain::ExplainSizeDynamics, 5, 20, 5},
                                           SignCase{Explain::ExplainSizeDynamics, 20, 5, 1},
                                           SignCase{Explain::ExplainSizeDynamics, 10, 10, 0},
                                           SignCase{Explain::ExplainAlphaDynamics, 10, 100, 5},
                                           SignCase{Explain::ExplainAlphaDynamics, 100, 10, 1},
                                           SignCase{Explain::ExplainAlphaDynamics, 50, 50, 0}));

TEST(PropertyExplain, DynamicsSquaresSitAtBothEnds)
{
    auto size = makeExplain(Explain::ExplainSizeDynamics, QSize(100, 40));
    size->setMinSizeINc(25);  // side round(40 * 0.8 * 0.5) = 16
    size->setMaxSizeInc(50);  // side 32, ending at x = 97
    size->setCurrentSizeInc(0);
    QImage image = renderOf(size.get());
    EXPECT_EQ(whitePixelsIn(image, QRect(2, 12, 16, 16)), 16 * 16 - 0);
    EXPECT_FALSE(isWhite(image.pixel(19, 20)));
    // Neighbouring pixels pin each edge: a side of 32 starting at x = 66 ends at 66 + 32 - 1 = 97,
    // so 65 and 98 must not be white.
    EXPECT_TRUE(isWhite(image.pixel(97, 20)));
    EXPECT_FALSE(isWhite(image.pixel(98, 20)));
    EXPECT_TRUE(isWhite(image.pixel(66, 20)));
    EXPECT_FALSE(isWhite(image.pixel(65, 20)));

    // Alpha dynamics: three squares of side H/2 at their increments' alpha.
    auto alpha = makeExplain(Explain::ExplainAlphaDynamics, QSize(100, 40));
    // With the black cells gone, the alpha in the image is that of the squares alone.
    alpha->setChessColor(Qt::transparent);
    // Resizing to the size it already has would send no resize event, so the width goes to 101 and
    // back.
    alpha->resize(101, 40); // the board picks up its colour at the next resize
    alpha->resize(100, 40);
    alpha->setMinAlphaInc(20);
    alpha->setCurrentAlphaInc(60);
    alpha->setMaxAlphaInc(100);
    image = renderOf(alpha.get());
    // The increments are percentages of 255: 20 gives 51, 60 gives 153 and 100 gives 255. The last
    // point, x = 30, lies between two squares.
    EXPECT_NEAR(qAlpha(image.pixel(10, 20)), 51, 2);
    EXPECT_NEAR(qAlpha(image.pixel(50, 25)), 153, 2);
    EXPECT_EQ(qAlpha(image.pixel(90, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(30, 20)), 0);
}

TEST(PropertyExplain, RotationAndAlphaSquaresFillMostOfTheHeight)
{
    auto rotation = makeExplain(Explain::ExplainRotation, QSize(40, 40));
    QImage image = renderOf(rotation.get());
    // s = H - 4 = 36: from (20 - 18) to (20 + 17).
    EXPECT_TRUE(isWhite(image.pixel(3, 20)));
    EXPECT_TRUE(isWhite(image.pixel(36, 36)));
    rotation->setRotation(45);
    image = renderOf(rotation.get());
    EXPECT_TRUE(isWhite(image.pixel(20, 20)));
    // Turned by 45 degrees, the square reaches 18 * 1.414, about 25.5, along the axes. Pixel (4,
    // 4) is 16 + 16 = 32 from the centre counted along them, so it falls outside.
    EXPECT_FALSE(isWhite(image.pixel(4, 4)));

    auto alpha = makeExplain(Explain::ExplainAlpha, QSize(40, 40));
    alpha->setChessColor(Qt::transparent);
    alpha->resize(40, 41);
    alpha->resize(40, 40);
    alpha->setAlpha(50.0f);
    image = renderOf(alpha.get());
    // Half of 255 is 127.5, and the tolerance covers either rounding.
    EXPECT_NEAR(qAlpha(image.pixel(20, 20)), 128, 2);
}

TEST(PropertyExplain, UnusableShowsACrossAndExplainsWhy)
{
    auto widget = makeExplain(Explain::ExplainSize, QSize(40, 25));
    widget->setHint("Stamp size");
    EXPECT_EQ(widget->toolTip(), "Stamp size");
    widget->setUnusableText("Dynamics are off");

    widget->setUsable(false);
    EXPECT_EQ(widget->toolTip(), "Dynamics are off");
    const QImage cross = renderOf(widget.get());
    // The diagonals cross at the centre; the size square is gone.
    EXPECT_TRUE(isWhite(cross.pixel(20, 12)));
    EXPECT_TRUE(isWhite(cross.pixel(18, 10)));
    EXPECT_TRUE(isWhite(cross.pixel(21, 10)));
    // The gap between the two upper arms. The default size square covers columns 17 to 21 and rows
    // 9 to 13, so it would have made this pixel white.
    EXPECT_FALSE(isWhite(cross.pixel(20, 9)));

    widget->setUsable(true);
    // The hint has to survive while the other text is shown, as it is not set again.
    EXPECT_EQ(widget->toolTip(), "Stamp size");
    const QImage square = renderOf(widget.get());
    EXPECT_TRUE(isWhite(square.pixel(20, 10)));
}

TEST(PropertyExplain, TypeOutsideTheListDrawsNothing)
{
    auto widget = makeExplain(static_cast<Explain::ExplainType>(12), QSize(40, 25));
    const QImage image = renderOf(widget.get());
    EXPECT_EQ(whitePixelsIn(image, inner(image)), 0);
}

TEST(PropertyExplain, ClickOpensThePopupForTheAttachedSliderOnly)
{
    // The window owns the canvas, the widget and the slider, and deletes them when it goes out of
    // scope.
    QWidget window;
    window.resize(400, 300);
    auto* canvas = new CRenderArea(QGLFormat::defaultFormat(), nullptr, &window);
    canvas->setGeometry(0, 0, 400, 250);
    auto* widget = new Explain(&window);
    widget->setGeometry(10, 260, 40, 25);
    auto* slider = new CSlider(Qt::Horizontal, &window);
    slider->setGeometry(60, 260, 200, 25);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // No slider is attached yet, so this click must leave Instance null.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    EXPECT_EQ(CSliderPopupDIalog::Instance, nullptr);

    widget->setSlider(slider);
    widget->setUsable(false); // a cross does not stop the popup
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    CSliderPopupDIalog* first = CSliderPopupDIalog::Instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSourceSlider(), slider);
    EXPECT_EQ(first->parentWidget(), canvas);
    EXPECT_TRUE(first->isVisible());

    // The second click of a double click opens a fresh popup.
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    EXPECT_NE(CSliderPopupDIalog::Instance, nullptr);
    // The earlier popup is compared by address only and must not be used any more, since it may
    // already be deleted.
    EXPECT_NE(CSliderPopupDIalog::Instance, first);

    // Leaves no popup behind for a later test that expects Instance to start as null.
    delete CSliderPopupDIalog::Instance;
    // Deletions put off with deleteLater wait for an event loop; this carries them out now, while
    // the window and canvas still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
