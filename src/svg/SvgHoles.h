#pragma once

#include <cstdint>
#include <vector>

#include "svg/SvgImage.h"

// Which paths of one SVG shape are holes: a path is a hole when the
// midpoint of its first chord lies inside an odd number of the shape's other
// paths (even-odd crossing over their on-curve points). Plus a few small
// polygon helpers of the same family.

struct SvgPoint
{
    double x = 0;
    double y = 0;
};

using SvgPolygon = std::vector<SvgPoint>;

// The on-curve points of a path: its start and every segment's end point.
SvgPolygon pathToPolygon(const SvgPath* path);

// One flag per path, in the order given; true for a hole. A shape whose
// paths would take more than budget edge tests is judged only as far as the
// budget reaches: the paths left untested count as no holes.
std::vector<bool> detectHoles(const std::vector<SvgPath*>& paths, long long budget = 200000000LL);

bool pointInPolygon(const SvgPoint& point, const SvgPolygon& polygon);
// The midpoint of the first two points; (0, 0) with fewer than two.
SvgPoint getTestPoint(const SvgPolygon& polygon);
// Shoelace area over the on-curve points of a path's float array (count
// floats); 0 for fewer than 8 floats.
double polygonSignedAreaBezier(const float* points, int count);
bool isHoleBezier(const float* points, int count);
// The mean of the points; (0, 0) for an empty polygon.
SvgPoint centroid(const SvgPolygon& polygon);
uint32_t endianDWordConversion(uint32_t value);
