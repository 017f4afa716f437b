#pragma once

#include <QPointF>
#include <QPolygonF>

// Small geometric helpers.
class CMathFunctions
{
public:
    // Even-odd crossing test; an empty polygon contains nothing.
    static bool isPointInsidePolygon(QPointF p, QPolygonF& polygon);

    // Converts toward zero, saturating at the int range; NaN gives 0.
    static int truncToInt(double value);
};
