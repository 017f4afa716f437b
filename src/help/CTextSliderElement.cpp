/*
 * Paints a text label at its first point, scaled by factors read from the painter, and turns its
 * type, text and first point into JSON and back.
 */
#include "help/CTextSliderElement.h"

#include <QFontMetrics>
#include <QPainter>

CTextSliderElement::CTextSliderElement(QPointF p1, QPointF p2, QString text)
    : p1(p1), p2(p2), text(std::move(text))
{
}

void CTextSliderElement::paintOn(QPainter* painter)
{
    float sx = 0.0f;
    float sy = 0.0f;
    PercentScale(painter, sx, sy);
    const double x = p1.x() * sx;
    const double y = p1.y() * sy;
    const QFontMetrics metrics(painter->font());
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    // The band reaches 10 pixels past the text at either side: a text 60 wide and 15 high gets an
    // 80 x 20 band that ends 5 pixels below the baseline.
    painter->fillRect(QRect(Pixel(x - 10), Pixel(y - h), w + 20, h + 5), QColor(0, 0, 0, 100));
    painter->fillRect(QRect(Pixel(x - 20), Pixel(y - h + 10), 5, 5), Qt::white);
    painter->setPen(Qt::white);
    painter->drawText(QPoint(Pixel(x), Pixel(y)), text);
}

QJsonObject CTextSliderElement::asJson()
{
    QJsonObject object{{QStringLiteral("type"), int(Text)}, {QStringLiteral("text"), text}};
    WritePoint(object, "p1x", "p1y", p1);
    return object;
}

void CTextSliderElement::loadFromJson(QJsonObject object)
{
    p1 = ReadPoint(object, "p1x", "p1y");
    text = object.value(QStringLiteral("text")).toString();
}
