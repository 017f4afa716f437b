/*
 * Tests a frameless window that is dragged by its top strip, the strip it paints, and a row of
 * waiting dots driven by a timer. The drag tests share a fixture that shows the window and keeps
 * its starting geometry; they send press, move and release through sendMouse and compare geometry.
 * The painting tests render the widget without showing it and read single pixels, where alpha 0
 * means nothing was painted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "shell/CBaseWindow.h"
#include "shell/CWaitingWidget.h"
#include "shell/WidgetTestSupport.h"

class BaseWindowDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(200, 150, 300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Read back after the window is exposed, so later comparisons use the geometry it really
        // got.
        start = window.geometry();
    }

    CBaseWindow window;
    QRect start;
};

TEST_F(BaseWindowDrag, DraggingTheTopStripMovesTheWindowWithThePointer)
{
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(50, 30), Qt::LeftButton);
    EXPECT_TRUE(window.getIsDragging());
    // The pointer travels 25 right and 12 down; the window follows.
    sendMouse(&window, QEvent::MouseMove, QPoint(75, 42), Qt::LeftButton);
    EXPECT_EQ(window.geometry(), start.translated(25, 12));
    sendMouse(&window, QEvent::MouseButtonRelease, QPoint(75, 42), Qt::LeftButton);
    EXPECT_FALSE(window.getIsDragging());

    // After the release a move without a button must leave the window where the drag put it.
    const QRect afterDrag = window.geometry();
    sendMouse(&window, QEvent::MouseMove, QPoint(120, 90), Qt::NoButton);
    EXPECT_EQ(window.geometry(), afterDrag);
}

TEST_F(BaseWindowDrag, PressesBelowTheStripOrWithAnotherButtonDoNotDrag)
{
    struct Press
    {
        QPoint at;
        Qt::MouseButton button;
    };
    // The strip reaches down to y = 30, where the test above still drags, so 31 is the first row
    // that must not. The second press is inside the strip and fails on its button alone.
    for (const Press& press : {Press{QPoint(50, 31), Qt::LeftButton}, Press{QPoint(50, 10), Qt::RightButton}}) {
        sendMouse(&window, QEvent::MouseButtonPress, press.at, press.button);
        EXPECT_FALSE(window.getIsDragging());
        sendMouse(&window, QEvent::MouseMove, press.at + QPoint(30, 30), press.button);
        EXPECT_EQ(window.geometry(), start);
        sendMouse(&window, QEvent::MouseButtonRelease, press.at + QPoint(30, 30), press.button);
    }
}

TEST(BaseWindow, PaintsADarkTitleStripWithTheTitle)
{
    CBaseWindow window;
    window.resize(300, 200);
    window.setWindowTitle("New Project");
    // The title uses the foreground colour, light in the program's style.
    QPalette light = window.palette();
    light.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(light);
    const QImage image = renderOf(&window);

    // Gradient from rgb(1, 1, 1) at the top to rgb(64, 64, 64) at 25 px.
    EXPECT_LE(qRed(image.pixel(250, 0)), 4);
    // Row 24 of 25 gives 1 + 63 * 24 / 25, about 61.5.
    EXPECT_NEAR(qRed(image.pixel(250, 24)), 62, 4);
    // The strip stops 2 pixels before the right edge.
    EXPECT_EQ(qAlpha(image.pixel(299, 10)), 0);

    // The title is written into the strip from x = 15.
    bool titleInk = false;
    // The gradient gets no lighter than 64, so a grey above 120 can only come from the light title
    // text.
    for (int y = 5; y < 25 && !titleInk; ++y)
        for (int x = 15; x < 120 && !titleInk; ++x)
            titleInk = qGray(image.pixel(x, y)) > 120;
    EXPECT_TRUE(titleInk);
}

TEST(WaitingWidget, FourDotsBrightenFromLeftToRight)
{
    CWaitingWidget dots;
    dots.resize(100, 40);
    // The widget cycles 0..4 every 200 ms; catch it at four dots.
    QTRY_COMPARE_WITH_TIMEOUT(dots.getStep(), 4, 3000);
    const QImage image = renderOf(&dots);

    // The centres lie 15 px apart and the alphas rise by about 64 from dot to dot.
    const int centresX[] = {40, 55, 70, 85};
    const int alphas[] = {25, 89, 153, 216};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QRgb centre = image.pixel(centresX[i], 18);
        EXPECT_NEAR(qAlpha(centre), alphas[i], 2);
        EXPECT_EQ(qRed(centre), 255);
        // 10 px across: 4 px off centre is inside, 7 px is outside.
        EXPECT_GT(qAlpha(image.pixel(centresX[i] + 3, 18)), 0);
        EXPECT_EQ(qAlpha(image.pixel(centresX[i], 18 + 7)), 0);
    }
    // x = 47 lies in the gap between the first two dots, and x = 92 is 7 px past the last centre.
    EXPECT_EQ(qAlpha(image.pixel(47, 18)), 0);
    EXPECT_EQ(qAlpha(image.pixel(92, 18)), 0);
}

TEST(WaitingWidget, StopEmptiesItUntilStartAndStartBeginsFromNoDot)
{
    CWaitingWidget dots;
    dots.resize(100, 40);
    QTRY_VERIFY_WITH_TIMEOUT(dots.getStep() > 0, 1000);

    dots.stop();
    EXPECT_EQ(dots.getStep(), 0);
    // Three intervals would have moved the step on if the timer still ran.
    QTest::qWait(3 * CWaitingWidget::StepIntervalMs);
    EXPECT_EQ(dots.getStep(), 0);
    const QImage empty = renderOf(&dots);
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(qAlpha(empty.pixel(x, 18)), 0) << x;

    dots.start();
    EXPECT_EQ(dots.getStep(), 0);
    // Half an interval is too short for the first tick, so the step must still be 0.
    QTest::qWait(CWaitingWidget::StepIntervalMs / 2);
    EXPECT_EQ(dots.getStep(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(dots.getStep(), 1, 1000);
}
