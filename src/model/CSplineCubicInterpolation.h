#pragma once

#include <QPointF>
#include <vector>

#include "model/CCubicBSpline.h"

class C2DMesh;

// A cubic spline fitted through an object's points (document or screen
// coordinates) and read as Bezier segments. Vertices with editable control
// points replace the inner control points of their segments when drawn.
class CSplineCubicInterpolation
{
public:
    CSplineCubicInterpolation(C2DMesh* mesh, bool closed, bool screenSpace);
    virtual ~CSplineCubicInterpolation();

    QPointF getBezierDrawingPoint(unsigned segment, float t) const;
    void getBezierDrawingPoint(unsigned segment, float t, QPointF& out) const;
    QPointF getBezierPoint(unsigned index) const;

    unsigned getControlPointCount() const { return unsigned(spline.getControlPointCount()); }
    unsigned getSegmentCount() const { return unsigned(spline.getSegmentCount()); }
    const std::vector<double>& getControlPoints() const { return controlPoints; }
    const std::vector<double>& getKnots() const { return knots; }

    bool isClosed = false;
    C2DMesh* mesh = nullptr;
    CCubicBSpline spline;
    std::vector<double> controlPoints;
    std::vector<double> knots;
};
