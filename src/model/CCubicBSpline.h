#pragma once

#include <cstddef>
#include <vector>

// The cubic spline interpolating a list of points, held as a chain of
// Bezier segments: segment s has control points 4s..4s+3, its first on fit
// point s and its last on fit point s+1. The spline is the natural one
// (zero second derivative at both ends) with one unit of parameter per
// segment; the knot vector clamps every segment boundary (each knot value
// repeated four times over the domain 0..1).
class CCubicBSpline
{
public:
    // Fits `count` points of `dimension` coordinates each (x, y, ... pairs).
    // Fewer than two points give an empty spline.
    static CCubicBSpline interpolateCubic(const double* points, size_t count, size_t dimension);

    size_t getDimension() const { return dimension; }
    size_t getControlPointCount() const { return dimension ? controlPoints.size() / dimension : 0; }
    size_t getSegmentCount() const { return getControlPointCount() / 4; }
    const std::vector<double>& getControlPoints() const { return controlPoints; }
    const std::vector<double>& getKnots() const { return knots; }
    bool isEmpty() const { return controlPoints.empty(); }

private:
    size_t dimension = 0;
    std::vector<double> controlPoints;
    std::vector<double> knots;
};
