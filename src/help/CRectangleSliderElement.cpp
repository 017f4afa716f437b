/*
 * Draws a dashed yellow rectangle between two corners held in percent. pixelRect() scales the
 * corners to the painter's window, so the shape follows the size of the slide. The corners also go
 * to and from JSON and can be edited in one panel shared by the class.
 */
#include "help/CRectangleSliderElement.h"

#include "help/CRectanglePanel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QPointer<CRectanglePanel> CRectangleSliderElement::Panel;

namespace
{
int nearest(double value)
{
    return CSliderElement::Pixel(std::round(value));
}
} // namespace

CRectangleSliderElement::CRectangleSliderElement(CSliderItem* parent, QPointF p1, QPointF p2)
    : p1(p1), p2(p2), parentSlider(parent)
{
}

// For 800 by 600, corners (75, 10) and (25, 50) become (600, 60) and (200, 300). Taking minimum
// and maximum gives a rectangle from (200, 60) to (600, 300), so the corners may come in either
// order.
QRect CRectangleSliderElement::pixelRect(const QSize& size) const
{
    const float sx = float(size.width()) / 100.0f;
    const float sy = float(size.height()) / 100.0f;
    const int ax = nearest(p1.x() * sx);
    const int ay = nearest(p1.y() * sy);
    const int bx = nearest(p2.x() * sx);
    const int by = nearest(p2.y() * sy);
    return QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by)));
}

CRectangleSliderElement::~CRectangleSliderElement()
{
    // The panel keeps a raw pointer to the element it shows, so it is dealt with before this one
    // goes.
    ReleasePanelOf(Panel.data(), this);
}

void CRectangleSliderElement::paintOn(QPainter* painter)
{
    const QPen previous = painter->pen();
    painter->setPen(QPen(QColor(255, 255, 0), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(pixelRect(painter->window().size()));
    // The caller's pen is put back so the dashes do not carry over to whatever is painted next.
    painter->setPen(previous);
}

QJsonObject CRectangleSliderElement::asJson()
{
    QJsonObject object{{QStringLiteral("type"), int(Rectangle)}};
    WritePoint(object, "p1x", "p1y", p1);
    WritePoint(object, "p2x", "p2y", p2);
    return object;
}

void CRectangleSliderElement::loadFromJson(QJsonObject object)
{
    // The keys must match those in asJson().
    p1 = ReadPoint(object, "p1x", "p1y");
    p2 = ReadPoint(object, "p2x", "p2y");
}

void CRectangleSliderElement::showPanel()
{
    ShowPanelOf(Panel.data(), this);
}

void CRectangleSliderElement::CreatePanel(QWidget* stack)
{
    CreatePanelIn(Panel, stack);
}
