#pragma once

#include <QPointF>
#include <QPolygonF>

// Small geometric helpers.
class CMathFunctions
{
public:
    // Even-odd crossing test; an empty polygon contains nothing.
    static bool isPointInsidePolygon(QPointF p, QPolygonF& polygon);
};
