/*
 * Paints a preset's picture with the name right-aligned over it, taking its height from the
 * picture.
 */
#include "panels/CPenSampleWidget.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

CPenSampleWidget::CPenSampleWidget(int width, int, QString presetName, QImage picture, QWidget* parent)
    : QWidget(parent), w(width), name(std::move(presetName)), sample(std::move(picture))
{
    h = sample.height();
}

void CPenSampleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), sample);
    QFont font = painter.font();
    font.setWeight(QFont::Normal);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const int textWidth = QFontMetrics(font).horizontalAdvance(name);
    // With a width of 420 and a name 90 pixels wide, the text starts at 330.
    painter.drawText(QPoint(w - textWidth, 20), name);
}
