#pragma once

#include <QPointF>
#include <memory>

class C2DMesh;
class C2DMeshRender;
class CCubicArray;
class CSplineCubicInterpolation;

// The curve that the stroke renderers draw through an object's vertices,
// in screen coordinates: the fitted B-spline read as Bezier segments when
// the object has editable control points, natural cubic splines otherwise.
// Segment i runs from vertex i to vertex i + 1, or back to vertex 0 for the
// closing segment.
class CStrokeCurve
{
public:
    // `closed` chooses a closed curve; an object of fewer than two vertices
    // has no segments.
    CStrokeCurve(C2DMeshRender* renderer, C2DMesh* mesh, bool closed);
    ~CStrokeCurve();

    CStrokeCurve(const CStrokeCurve&) = delete;
    CStrokeCurve& operator=(const CStrokeCurve&) = delete;

    int getSegmentCount() const { return segments; }
    // Index of the vertex that segment i ends at.
    int getEndIndex(int segment) const;
    QPointF getPoint(int segment, float t) const;

private:
    int vertexCount = 0;
    int segments = 0;
    std::unique_ptr<CSplineCubicInterpolation> bspline;
    std::unique_ptr<CCubicArray> xs;
    std::unique_ptr<CCubicArray> ys;
};
