#pragma once

#include <QEvent>
#include <QImage>
#include <QPoint>

class QWidget;

// What the widget paints, on a transparent background, as ARGB32.
QImage renderOf(QWidget* widget);

// Sends one mouse event at `pos` (widget coordinates); the button is held
// on every event but the release.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
