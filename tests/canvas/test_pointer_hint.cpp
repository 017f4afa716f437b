// The pen's dot at the pointer is shown while the pointer is over the
// canvas and goes with it: the window on screen is read back.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "CanvasFixture.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"

namespace {

QColor shownAt(QWidget* widget, const QPoint& point)
{
    const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage();
    const qreal ratio = widget->devicePixelRatioF();
    return shown.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

bool isRed(const QColor& color)
{
    return color.red() > 200 && color.green() < 80 && color.blue() < 80;
}

} // namespace

class PointerHint : public CanvasFixture
{
};

TEST_F(PointerHint, ThePensDotGoesWithThePointer)
{
    area->resize(300, 200);
    area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area));
    if (!area->isValid() || !area->isRenderingReady())
        GTEST_SKIP() << "no OpenGL framebuffers";
    C2DMeshRender* pen = area->cubicMeshRender;
    area->setCurrentMeshRender(pen);
    pen->pen->texture = nullptr;
    pen->pen->width = 40;
    pen->foregroundColor = QColor(255, 0, 0);

    // The pointer comes in (the toolkit marks the widget as under the
    // mouse before it delivers the move) ...
    const QPoint at(150, 100);
    area->setAttribute(Qt::WA_UnderMouse, true);
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    area->update();
    QTRY_VERIFY_WITH_TIMEOUT(isRed(shownAt(area, at)), 3000);

    // ... and leaves (unmarked before the leave event): the next frame on
    // screen has no dot, without the pointer coming back.
    area->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(area, &leave);
    QTRY_VERIFY_WITH_TIMEOUT(!isRed(shownAt(area, at)), 3000);
}
