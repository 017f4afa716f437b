// The rasterizer's test bed window: clicks build a mask and a shape, and the
// shape shows the first image only inside the mask, over the second image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "renderers/CRenderingEngineWidget.h"

namespace {

class RenderingEngineWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(QColor(220, 30, 30));
        QImage blue(16, 16, QImage::Format_ARGB32);
        blue.fill(QColor(30, 30, 220));
        ASSERT_TRUE(red.save(dir.filePath("red.png")));
        ASSERT_TRUE(blue.save(dir.filePath("blue.png")));
        widget = std::make_unique<CRenderingEngineWidget>(dir.filePath("red.png"), dir.filePath("blue.png"));
        widget->resize(200, 200);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }

    void click(Qt::MouseButton button, QPoint at) { QTest::mouseClick(widget.get(), button, Qt::NoModifier, at); }

    QColor pixel(int x, int y)
    {
        const QImage shown = widget->grabFrameBuffer();
        const qreal ratio = widget->devicePixelRatioF();
        return shown.pixelColor(int(x * ratio), int(y * ratio));
    }

    static bool isRed(const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }
    static bool isBlue(const QColor& c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; }

    QTemporaryDir dir;
    std::unique_ptr<CRenderingEngineWidget> widget;
};

} // namespace

TEST_F(RenderingEngineWidget, ClicksFillTheTwoPointLists)
{
    EXPECT_FALSE(widget->getFirstImage().isNull());
    EXPECT_FALSE(widget->getSecondImage().isNull());
    click(Qt::LeftButton, QPoint(10, 20));
    click(Qt::RightButton, QPoint(30, 40));
    click(Qt::LeftButton, QPoint(50, 60));
    ASSERT_EQ(widget->getPoints(CRenderingEngineWidget::MaskPoints).size(), 2);
    EXPECT_EQ(widget->getPoints(CRenderingEngineWidget::MaskPoints).at(1), QPointF(50, 60));
    ASSERT_EQ(widget->getPoints(CRenderingEngineWidget::ShapePoints).size(), 1);
    EXPECT_EQ(widget->getPoints(CRenderingEngineWidget::ShapePoints).at(0), QPointF(30, 40));
    click(Qt::MiddleButton, QPoint(5, 5));
    EXPECT_TRUE(widget->getPoints(CRenderingEngineWidget::MaskPoints).isEmpty());
    EXPECT_TRUE(widget->getPoints(CRenderingEngineWidget::ShapePoints).isEmpty());
}

TEST_F(RenderingEngineWidget, TheShapeShowsTheFirstImageOnlyInsideTheMask)
{
    // Shape: the square (20, 20) - (180, 180). Mask: the left half of the
    // widget, drawn as a concave "C" whose notch (60..100 x 80..120) is
    // outside it. (A click at (0, 0) would land in the middle: QTest takes
    // a null point for the centre.)
    for (QPoint p : {QPoint(20, 20), QPoint(180, 20), QPoint(180, 180), QPoint(20, 180)})
        click(Qt::RightButton, p);
    for (QPoint p : {QPoint(1, 1), QPoint(100, 1), QPoint(100, 80), QPoint(60, 80), QPoint(60, 120), QPoint(100, 120),
                     QPoint(100, 199), QPoint(1, 199)})
        click(Qt::LeftButton, p);
    QCoreApplication::processEvents();

    EXPECT_TRUE(isRed(pixel(40, 50)));    // shape and mask
    EXPECT_TRUE(isRed(pixel(80, 150)));   // below the notch
    EXPECT_TRUE(isBlue(pixel(80, 100)));  // in the notch: shape only
    EXPECT_TRUE(isBlue(pixel(150, 100))); // shape only
    EXPECT_TRUE(isBlue(pixel(10, 100)));  // mask only
    EXPECT_TRUE(isBlue(pixel(190, 10)));  // neither
    // The clicked points are drawn as dots over everything.
    const QColor dot = pixel(180, 180);
    EXPECT_FALSE(isRed(dot) || isBlue(dot));
}

TEST_F(RenderingEngineWidget, WithoutAMaskTheWholeShapeIsFilled)
{
    for (QPoint p : {QPoint(50, 50), QPoint(150, 50), QPoint(100, 150)})
        click(Qt::RightButton, p);
    QCoreApplication::processEvents();
    EXPECT_TRUE(isRed(pixel(100, 90)));
    EXPECT_TRUE(isBlue(pixel(30, 150)));
}
