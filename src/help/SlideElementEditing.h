#pragma once

// What the element editor panels share: showing a point in two spin boxes
// without writing back, and changing one coordinate of an element's point.
#include "help/CSliderItem.h"

#include <QDoubleSpinBox>
#include <QPointF>
#include <QSignalBlocker>

// Shows `point` in the two spin boxes without their change signals.
inline void ShowPointSilently(QDoubleSpinBox* x, QDoubleSpinBox* y, const QPointF& point)
{
    const QSignalBlocker blockX(x);
    const QSignalBlocker blockY(y);
    x->setValue(point.x());
    y->setValue(point.y());
}

// Replaces the x (horizontal) or the y of the element's first or second
// point, keeping the other coordinate, and repaints the viewer of its slide.
template <int Corner, class Element>
void EditPoint(Element* element, Qt::Orientation axis, double value)
{
    if (!element)
        return;
    QPointF point;
    if constexpr (Corner == 1)
        point = element->getP1();
    else
        point = element->getP2();
    if (axis == Qt::Horizontal)
        point.setX(value);
    else
        point.setY(value);
    if constexpr (Corner == 1)
        element->setP1(point);
    else
        element->setP2(point);
    CSliderItem::RepaintViewerOf(element->getParentSlider());
}
