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

    // The direction of B seen from A on the screen (y grows downwards), in
    // degrees in [0, 360) counter-clockwise: acos((B.x - A.x) / |B - A|),
    // 360 minus that when B lies lower than A; 0 when A and B coincide.
    static double segmentAngle(double ax, double ay, double bx, double by);

    // The point at `distance` from A in the direction `degrees` of the same
    // convention: (A.x + d cos a, A.y - d sin a).
    static QPointF pointAtAngle(double ax, double ay, double distance, double degrees);
};
