/*
 * Spreads one base colour into a row of shades and picks one by horizontal position. Painting and
 * picking both rebuild the gradient first, so a pick reads the colours that are shown. A pick
 * moves the marker but not the base, so further picks range over the same shades.
 */
#include "colour/CLightShadowWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

CLightShadowWidget::CLightShadowWidget(QWidget* parent)
    : QWidget(parent), arrow(":images/littleArrowUp.png")
{
}

void CLightShadowWidget::setColor(const QColor& value)
{
    baseColor = value;
    baseColor.setAlpha(255);
    // The middle column is where the gradient equals the base colour.
    marker = int(float(width()) * 0.5f);
    update();
}

bool CLightShadowWidget::paintGradient()
{
    const int w = width();
    const int h = qMax(1, height());
    const float m = float(w) * 0.5f;
    if (w <= 0 || m == 0.0f)
        return false;
    if (gradient.width() != w || gradient.height() != h)
        gradient = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    gradient.fill(Qt::white);
    const int channels[3] = {baseColor.red(), baseColor.green(), baseColor.blue()};
    for (int x = 0; x < w; ++x) {
        int value[3];
        for (int i = 0; i < 3; ++i) {
            const float v = float(channels[i]);
            // Two straight ramps meet in the middle. For a channel of 100 and a width of 200,
            // column 0 gives 0, column 50 gives 50, column 100 gives 100 and column 150 gives 177.
            const float shade = float(x) >= m ? v + (255.0f - v) / m * (float(x) - m) : v + v / m * (float(x) - m);
            value[i] = qBound(0, int(shade), 255);
        }
        const QRgb pixel = qRgba(value[0], value[1], value[2], 255);
        for (int y = 0; y < h; ++y)
            reinterpret_cast<QRgb*>(gradient.scanLine(y))[x] = pixel;
    }
    return true;
}

void CLightShadowWidget::selectColorAtYCoord(int x)
{
    const int w = width();
    if (w <= 0 || !paintGradient())
        return;
    // A drag can run past the edges; in a 200 pixel wide strip position 250 becomes 199.
    x = qBound(0, x, w - 1);
    // Every row holds the same colours, so row 0 is enough.
    const QColor shade = gradient.pixelColor(x, 0);
    marker = x;
    // Draws at once, so the marker has moved before the receivers of the signal run.
    repaint();
    emit onLightShadowValueChanged(QColor(shade.red(), shade.green(), shade.blue(), shade.alpha()));
}

void CLightShadowWidget::mousePressEvent(QMouseEvent* event)
{
    selectColorAtYCoord(qRound(event->localPos().x()));
}

void CLightShadowWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        selectColorAtYCoord(qRound(event->localPos().x()));
}

void CLightShadowWidget::paintEvent(QPaintEvent*)
{
    if (!paintGradient())
        return;
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, w, 8), 5, 50, Qt::RelativeSize);
    painter.setClipPath(bar);
    painter.drawImage(0, 0, gradient);
    QPen pen = painter.pen();
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawLine(marker, 0, marker, h);
    // The clip holds the gradient and marker line inside the 8 pixel high bar; the arrow is placed
    // from the bottom edge and must be drawn without it.
    painter.setClipping(false);
    painter.drawPixmap(marker - arrow.width() / 2, h - 1 - arrow.height() - 2, arrow);
}
