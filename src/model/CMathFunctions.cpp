/*
 * Tests points against polygons, narrows doubles to int and converts between point pairs and
 * screen angles, without any stored state. segmentAngle and pointAtAngle use one convention, so
 * for a positive distance one undoes the other up to rounding and whole turns.
 */
#include "model/CMathFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/CMathCommon.h"

bool CMathFunctions::isPointInsidePolygon(QPointF p, QPolygonF& polygon)
{
    const int n = polygon.size();
    bool inside = false;
    if (n == 0)
        return false;
    int j = n - 1;
    for (int i = 0; i < n; ++i) {
        const double xi = polygon[i].x(), yi = polygon[i].y();
        const double xj = polygon[j].x(), yj = polygon[j].y();
        // Using >= for both ends makes a vertex exactly at p's height count as one side, and keeps
        // horizontal edges, where yj - yi is 0, out of the division.
        if ((yi >= p.y()) != (yj >= p.y())) {
            const double x = (xj - xi) * (p.y() - yi) / (yj - yi) + xi;
            if (p.x() <= x)
                inside = !inside;
        }
        j = i;
    }
    return inside;
}

int CMathFunctions::truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Converting an out-of-range double to int is undefined, so the limits, infinities included,
    // are settled first.
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

double CMathFunctions::segmentAngle(double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    // Rounding can push the ratio just past 1, where acos would give NaN.
    double degrees = std::acos(std::max(-1.0, std::min(1.0, dx / length))) * 180.0 / CMathCommon::Pi;
    if (ay < by)
        degrees = 360.0 - degrees;
    return std::isfinite(degrees) ? degrees : 0;
}

QPointF CMathFunctions::pointAtAngle(double ax, double ay, double distance, double degrees)
{
    const double a = degrees * CMathCommon::Pi / 180.0;
    return QPointF(ax + distance * std::cos(a), ay - distance * std::sin(a));
}
