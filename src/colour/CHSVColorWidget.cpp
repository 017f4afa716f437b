#include "colour/CHSVColorWidget.h"

#include <QPainter>

CHSVColorWidget::CHSVColorWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(24, 24);
}

void CHSVColorWidget::setColor(QColor value, bool emitSignal)
{
    color = value;
    update();
    if (emitSignal)
        emit colorChanged(color);
}

void CHSVColorWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color.isValid() ? color : QColor(Qt::transparent));
}
