// Hole detection for the paths of one SVG shape.
#include "svg/SvgHoles.h"

#include <QDebug>

#include <algorithm>

namespace {

// Finds holes by counting how many other paths enclose a test point of each path. detectHoles
// first turns the paths into polygons and boxes, then tests each point against the other polygons,
// with the box check sparing edge walks. The area, centroid and byte-order helpers stand apart
// from that flow and keep no state.
struct Box
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Box boxOf(const SvgPolygon& polygon)
{
    Box box;
    if (polygon.empty())
        return box;
    box.minX = box.maxX = polygon[0].x;
    box.minY = box.maxY = polygon[0].y;
    for (const SvgPoint& p : polygon) {
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

// A point outside a polygon's box crosses its edges an even number of times
// (or never) under the crossing rule, so the full walk can be skipped.
bool outsideBox(const SvgPoint& p, const Box& box)
{
    return p.x < box.minX || p.x > box.maxX || p.y < box.minY || p.y >= box.maxY;
}

} // namespace

SvgPolygon pathToPolygon(const SvgPath* path)
{
    SvgPolygon polygon;
    if (!path || !path->pts || path->npts < 1)
        return polygon;
    polygon.reserve(size_t(path->npts / 3 + 1));
    // Every third point is on the curve: 7 points (two segments) give indices 0, 3 and 6.
    for (int i = 0; i < path->npts; i += 3)
        polygon.push_back({double(path->pts[i * 2]), double(path->pts[i * 2 + 1])});
    return polygon;
}

bool pointInPolygon(const SvgPoint& point, const SvgPolygon& polygon)
{
    const size_t n = polygon.size();
    if (n == 0)
        return false;
    bool inside = false;
    // j trails k and starts at the last point, so the closing edge is tested without a repeated
    // start point.
    for (size_t k = 0, j = n - 1; k < n; j = k++) {
        const SvgPoint& a = polygon[k];
        const SvgPoint& b = polygon[j];
        // The one-sided comparison skips horizontal edges, so b.y - a.y is never zero here, and
        // counts a vertex shared by two edges once.
        if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

SvgPoint getTestPoint(const SvgPolygon& polygon)
{
    if (polygon.size() < 2)
        return SvgPoint();
    return {(polygon[0].x + polygon[1].x) / 2.0, (polygon[0].y + polygon[1].y) / 2.0};
}

std::vector<bool> detectHoles(const std::vector<SvgPath*>& paths, long long budget)
{
    const size_t n = paths.size();
    std::vector<bool> holes(n, false);
    std::vector<SvgPolygon> polygons(n);
    std::vector<Box> boxes(n);
    for (size_t i = 0; i < n; ++i) {
        polygons[i] = pathToPolygon(paths[i]);
        boxes[i] = boxOf(polygons[i]);
    }
    long long spent = 0;
    for (size_t i = 0; i < n; ++i) {
        const SvgPoint test = getTestPoint(polygons[i]);
        int count = 0;
        for (size_t j = 0; j < n; ++j) {
            // The test point lies on the path's own outline, so the path itself must be left out.
            if (j == i || polygons[j].empty() || outsideBox(test, boxes[j]))
                continue;
            spent += (long long)polygons[j].size();
            if (pointInPolygon(test, polygons[j]))
                count++;
        }
        // For three nested squares the counts are 0, 1 and 2 from the outside in, so only the
        // middle one is a hole.
        holes[i] = (count % 2) == 1;
        // Checked after a path is finished, so the path that passes the budget still gets its
        // flag.
        if (spent > budget) {
            qDebug("SVG holes: %lld edge tests spent after %zu of %zu paths; the others count as no holes", spent,
                   i + 1, n);
            break;
        }
    }
    return holes;
}

double polygonSignedAreaBezier(const float* points, int count)
{
    if (!points || count < 8)
        return 0.0;
    // Two start floats, then six per segment: 14 floats make 2 segments, whose ends begin at
    // indices 6 and 12.
    const int segments = (count - 2) / 6;
    double area = 0.0;
    double px = points[0];
    double py = points[1];
    for (int s = 0; s < segments; ++s) {
        const double x = points[2 + s * 6 + 4];
        const double y = points[2 + s * 6 + 5];
        area += px * y - x * py;
        px = x;
        py = y;
    }
    area += px * points[1] - double(points[0]) * py;
    return area / 2.0;
}

bool isHoleBezier(const float* points, int count)
{
    // Only the drawing direction counts: (0,0), (1,0), (1,1), (0,1) has area 1 and is no hole, the
    // reverse order gives -1.
    return polygonSignedAreaBezier(points, count) < 0.0;
}

SvgPoint centroid(const SvgPolygon& polygon)
{
    SvgPoint c;
    if (polygon.empty())
        return c;
    for (const SvgPoint& p : polygon) {
        c.x += p.x;
        c.y += p.y;
    }
    c.x /= double(polygon.size());
    c.y /= double(polygon.size());
    return c;
}

uint32_t endianDWordConversion(uint32_t value)
{
    // 0x11223344 becomes 0x44332211; a second call restores the value.
    return ((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) | ((value & 0x00FF0000u) >> 8) |
           ((value & 0xFF000000u) >> 24);
}
