#include "colour/CSimpleColorSelector.h"

#include <QColorDialog>
#include <QPainter>

CSimpleColorSelector::CSimpleColorSelector(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &CSimpleColorSelector::pickColor);
}

void CSimpleColorSelector::setColor(const QColor& value)
{
    color = value;
    update();
    emit onColorChange(color);
}

void CSimpleColorSelector::pickColor()
{
    const QColor picked = QColorDialog::getColor(color, this, tr("Select color"), QColorDialog::ShowAlphaChannel);
    if (picked.isValid())
        setColor(picked);
}

void CSimpleColorSelector::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(4, 4, -5, -5);
    // A chequer behind the colour shows its transparency.
    const int cell = 5;
    for (int y = swatch.top(); y <= swatch.bottom(); y += cell)
        for (int x = swatch.left(); x <= swatch.right(); x += cell)
            painter.fillRect(QRect(x, y, cell, cell).intersected(swatch),
                             ((x - swatch.left()) / cell + (y - swatch.top()) / cell) % 2 ? Qt::lightGray : Qt::white);
    painter.fillRect(swatch, color);
    painter.setPen(QColor(30, 30, 30));
    painter.drawRect(swatch);
}
