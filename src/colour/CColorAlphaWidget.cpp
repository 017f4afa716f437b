/*
 * Shows a colour's opacity as a horizontal strip and lets the mouse pick it. A press or
 * left-button drag goes through selectColorAtXCoord, which changes the stored colour's alpha,
 * repaints and emits the signal; setColor changes the colour silently. Painting derives the fade
 * and the marker from that same colour.
 */
#include "colour/CColorAlphaWidget.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "shell/CWidgetUtils.h"

CColorAlphaWidget::CColorAlphaWidget(QWidget* parent)
    : QWidget(parent), arrow(":images/littleArrowUp.png")
{
}

void CColorAlphaWidget::setColor(const QColor& value)
{
    color = value;
    update();
}

// Positions outside the strip clamp to 0 or 1, so a drag may leave the widget; x = 50 of 200 gives
// 0.25. The division is reached only when w exceeds 1. The signal goes out even if the alpha is
// unchanged.
void CColorAlphaWidget::selectColorAtXCoord(int x)
{
    const int w = width();
    float alpha = 1.0f;
    if (x < 1)
        alpha = 0.0f;
    else if (x < w)
        alpha = float(x) / float(w);
    color.setAlphaF(alpha);
    repaint();
    emit onAlphaColorValueChanged(color);
}

void CColorAlphaWidget::mousePressEvent(QMouseEvent* event)
{
    selectColorAtXCoord(qRound(event->localPos().x()));
}

void CColorAlphaWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports no single causing button, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        selectColorAtXCoord(qRound(event->localPos().x()));
}

void CColorAlphaWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    // The backdrop is cached and rebuilt only when the sizes differ, as on the first paint, when
    // the image is still null.
    if (background.size() != size())
        background =
            CWidgetUtils::createBackgroundForTransparentImages(w, h, 5, 5, Qt::black, QColor(100, 100, 100));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, w, 8), 5, 50, Qt::RelativeSize);
    painter.setClipPath(bar);
    painter.drawImage(0, 0, background);
    // Both ends share the same colour channels, so the fade varies in opacity alone.
    QColor clear = color;
    clear.setAlpha(0);
    QColor opaque = color;
    opaque.setAlpha(255);
    QLinearGradient fade(0, 0, w - 1, 0);
    fade.setColorAt(0, clear);
    fade.setColorAt(1, opaque);
    painter.fillRect(rect(), fade);
    const int x = int(float(w) * float(color.alphaF()));
    QPen pen = painter.pen();
    pen.setWidth(3);
    pen.setColor(Qt::white);
    painter.setPen(pen);
    painter.drawLine(x - 1, 0, x - 1, h);
    // The clip ends at the bar's height of 8; left on, it would cut the arrow, which starts at 6.
    painter.setClipping(false);
    painter.drawPixmap(x - arrow.width() / 2, 6, arrow);
}
