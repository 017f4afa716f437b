/*
 * Exercises the HSV picker as a whole: a wheel for the hue, a strip for shades and a strip for
 * opacity, which together produce one colour. Picks on a child widget are checked through the
 * picker's own colour, and setColor() is checked in the other direction, from picker to strips.
 * Signal spies count the notifications. The positions in the tests depend on the fixed size that
 * the helper gives the picker.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "colour/CColorAlphaWidget.h"
#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "colour/CLightShadowWidget.h"

namespace {

// Rendering with grab() delivers the pending resize event to a widget that was never shown, so the
// children have their final geometry before a test uses coordinates. Changing the 140 by 150 size
// would invalidate the positions used below.
std::unique_ptr<CHSVColorWidget> panelPicker(QColor initial = QColor(0, 0, 255, 255))
{
    auto picker = std::make_unique<CHSVColorWidget>(nullptr, initial);
    picker->resize(140, 150);
    picker->grab();
    return picker;
}

} // namespace

TEST(HsvPicker, LaysOutASquareWheelAboveTheTwoStrips)
{
    auto picker = panelPicker();
    EXPECT_EQ(picker->getWheel()->geometry(), QRect(18, 0, 110, 110));
    // The shade strip ends at 134 while the alpha strip starts at 132, so they share two rows; 132
    // + 18 fills the height of 150.
    EXPECT_EQ(picker->getLightShadow()->geometry(), QRect(0, 114, 140, 20));
    EXPECT_EQ(picker->getAlphaStrip()->geometry(), QRect(0, 132, 140, 18));
    EXPECT_EQ(picker->getColor(), QColor(0, 0, 255));

    // The disc is painted with red to the right of its centre, green up left.
    const QImage wheel = picker->getWheel()->grab().toImage();
    // The wheel's centre is (55, 55), so (95, 55) lies at angle 0, which is red. The later point
    // (40, 25) is 15 left and 30 up, about 117 degrees counterclockwise and close to green at 120.
    const QColor right = wheel.pixelColor(95, 55);
    EXPECT_GT(right.red(), 200);
    EXPECT_LT(right.green(), 60);
    EXPECT_LT(right.blue(), 60);
    const QColor upLeft = wheel.pixelColor(40, 25);
    EXPECT_GT(upLeft.green(), 200);
}

TEST(HsvPicker, WheelPicksTheHueUnderThePointerKeepingAlpha)
{
    auto picker = panelPicker(QColor(0, 0, 255, 100));
    CColorWheelWidget* wheel = picker->getWheel();
    QSignalSpy changes(picker.get(), &CHSVColorWidget::onColorChange);
    QSignalSpy starts(wheel, &CColorWheelWidget::onStartMakingChanges);

    wheel->selectColorAtMouseCoord(QPoint(55, -500));   // outside: onto the circle, straight up
    EXPECT_NEAR(picker->getColor().hue(), 90, 4);
    EXPECT_EQ(picker->getColor().alpha(), 100);
    // A point off the disc is pulled back along its angle to the marker's largest radius, half of
    // the 110 pixel width less 5.1, which is 49.9.
    EXPECT_FLOAT_EQ(wheel->getMarkerRadius(), 55.0f - 5.1f);
    EXPECT_EQ(changes.count(), 1);

    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(55, 55));   // the centre
    EXPECT_EQ(wheel->getMarkerRadius(), 0.0f);
    // The count is 1 after the press, so the direct selectColorAtMouseCoord() call above did not
    // announce a start; the mouse press did.
    EXPECT_EQ(starts.count(), 1);
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(55, 55));

    // The bottom 9 pixels of the wheel take no press.
    const QColor before = picker->getColor();
    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(55, 105));
    EXPECT_EQ(picker->getColor(), before);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_FALSE(wheel->isDragging());
}

TEST(HsvPicker, ReleasesOutsideTheWheelDragTheColourOut)
{
    auto picker = panelPicker(QColor(255, 0, 0));
    CColorWheelWidget* wheel = picker->getWheel();
    QSignalSpy out(wheel, &CColorWheelWidget::onDragOut);
    QSignalSpy trying(wheel, &CColorWheelWidget::onTryingDragOutTo);

    // A corner press starts a drag-out; moves outside report where it goes.
    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(wheel->isDragging());
    // The global position is passed explicitly, because the constructor without it would take the
    // real cursor's position.
    QMouseEvent move(QEvent::MouseMove, QPoint(200, 40), wheel->mapToGlobal(QPoint(200, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(wheel, &move);
    ASSERT_EQ(trying.count(), 1);
    EXPECT_EQ(trying.at(0).at(0).toPoint(), wheel->mapToGlobal(QPoint(200, 40)));
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(200, 40));
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.at(0).at(1).value<QColor>(), picker->getColor());

    // An ordinary pick released outside also drops the picked colour.
    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(80, 55));
    // Read between press and release, so the comparison below shows that the release reports the
    // pressed colour and not one picked at (-20, 55).
    const QColor picked = picker->getColor();
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 55));
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out.at(1).at(1).value<QColor>(), picked);

    // Hovering beyond the disc highlights the corner of the quadrant.
    QMouseEvent hover(QEvent::MouseMove, QPoint(105, 105), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(wheel, &hover);
    // The point is 50 right of and 50 below the centre, about 71 pixels away against a disc radius
    // of 55, so it falls in the bottom right quadrant, corner 3.
    EXPECT_EQ(wheel->getHighlightedCorner(), 3);
}

TEST(HsvPicker, ShadesKeepTheAlphaAndTheStripsBaseColour)
{
    auto picker = panelPicker(QColor(0, 0, 255, 100));
    CLightShadowWidget* strip = picker->getLightShadow();
    // The coordinate runs along the strip's width of 140: 0 is black, the middle at 70 is the base
    // colour, and the far end approaches white.
    strip->selectColorAtYCoord(0);
    EXPECT_EQ(picker->getColor().rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(picker->getColor().alpha(), 100);
    strip->selectColorAtYCoord(70);
    EXPECT_EQ(picker->getColor().rgb(), qRgb(0, 0, 255));
    strip->selectColorAtYCoord(500);   // clamped to the last column
    EXPECT_EQ(strip->getMarkerPosition(), 139);
    EXPECT_GT(picker->getColor().red(), 240);
    // The strip keeps its base colour while the picker takes the shade; otherwise the pick at 70
    // after black could not have returned blue. The toHsv() matters because QColor's comparison
    // also looks at the colour model.
    EXPECT_EQ(strip->getColor(), QColor(0, 0, 255).toHsv());
}

TEST(HsvPicker, AlphaStripSetsOpacityFromThePosition)
{
    auto picker = panelPicker(QColor(10, 20, 30));
    CColorAlphaWidget* strip = picker->getAlphaStrip();
    // Opacity is x / 140, limited to 0 and 1, so 70 gives 0.5 and 400 gives 1.0. The tolerance of
    // 0.005 is a little more than one of 255 alpha steps.
    const struct {
        int x;
        double alpha;
    } cases[] = {{0, 0.0}, {-5, 0.0}, {70, 0.5}, {140, 1.0}, {400, 1.0}};
    for (const auto& c : cases) {
        strip->selectColorAtXCoord(c.x);
        EXPECT_NEAR(picker->getColor().alphaF(), c.alpha, 0.005) << c.x;
        EXPECT_EQ(picker->getColor().rgb(), qRgb(10, 20, 30));
    }
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(35, 5));
    EXPECT_NEAR(picker->getColor().alphaF(), 0.25, 0.005);
}

TEST(HsvPicker, SetColorSignalsOnlyWhenAsked)
{
    auto picker = panelPicker();
    QSignalSpy changes(picker.get(), &CHSVColorWidget::onColorChange);
    picker->setColor(QColor(1, 2, 3, 4), false);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(picker->getColor(), QColor(1, 2, 3, 4));
    EXPECT_EQ(picker->getAlphaStrip()->getColor(), QColor(1, 2, 3, 4));
    // Even the silent call updates both strips; the shade strip holds the colour without its alpha
    // of 4.
    EXPECT_EQ(picker->getLightShadow()->getColor(), QColor(1, 2, 3));
    picker->setColor(QColor(5, 6, 7), true);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QColor>(), QColor(5, 6, 7));
}
