/*
 * Supplies overlay elements with default behaviour to override, and with shared conversions
 * between percentages, pixels and JSON.
 */
#include "help/CSliderElement.h"

#include <QPainter>

#include <algorithm>

CSliderElement::~CSliderElement() = default;

void CSliderElement::paintOn(QPainter*)
{
}

QJsonObject CSliderElement::asJson()
{
    QJsonObject object;
    object.insert(QStringLiteral("type"), QStringLiteral("0"));
    return object;
}

void CSliderElement::loadFromJson(QJsonObject)
{
}

void CSliderElement::showPanel()
{
}

void CSliderElement::PercentScale(const QPainter* painter, float& sx, float& sy)
{
    const QRect window = painter->window();
    // A window 800 wide gives sx 8, so 25 percent lies at pixel 200.
    sx = float(window.width()) / 100.0f;
    sy = float(window.height()) / 100.0f;
}

int CSliderElement::Pixel(double value)
{
    constexpr double limit = 1.0e7;
    // NaN is unequal to itself. It would pass through the clamp unchanged, and converting it to
    // int is undefined.
    if (!(value == value))
        return 0;
    return int(std::clamp(value, -limit, limit));
}

QPointF CSliderElement::ReadPoint(const QJsonObject& object, const char* xKey, const char* yKey)
{
    return QPointF(object.value(QLatin1String(xKey)).toDouble(), object.value(QLatin1String(yKey)).toDouble());
}

void CSliderElement::WritePoint(QJsonObject& object, const char* xKey, const char* yKey, const QPointF& point)
{
    object.insert(QLatin1String(xKey), point.x());
    object.insert(QLatin1String(yKey), point.y());
}
