/*
 * Renders widgets into images and hands them made-up mouse events, so tests can check pixels and
 * dragging without a real pointer.
 */
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

QImage renderOf(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image.convertToFormat(QImage::Format_ARGB32);
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    // A release reports no button held, as Qt does once the last button is up.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
