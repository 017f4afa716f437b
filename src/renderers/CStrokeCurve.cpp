/*
 * Fits a curve through a mesh's vertices once, in the constructor, and then evaluates it by
 * segment and parameter. Either the B-spline or the pair of cubic arrays is filled, and getPoint
 * picks by which one exists. With fewer than two vertices neither is made.
 */
#include "renderers/CStrokeCurve.h"

#include "model/C2DMesh.h"
#include "model/CCubicArray.h"
#include "model/CSplineCubicInterpolation.h"
#include "model/CSplineNaturalCubicInterpolation.h"
#include "renderers/C2DMeshRender.h"

CStrokeCurve::CStrokeCurve(C2DMeshRender* renderer, C2DMesh* mesh, bool closed)
{
    vertexCount = mesh ? int(mesh->getCount()) : 0;
    if (vertexCount < 2)
        return;
    // Four vertices give 4 segments when closed and 3 when open.
    segments = closed ? vertexCount : vertexCount - 1;
    if (mesh->hasEditableControlPoints) {
        bspline = std::make_unique<CSplineCubicInterpolation>(mesh, closed, true);
        return;
    }
    xs = std::make_unique<CCubicArray>(vertexCount);
    ys = std::make_unique<CCubicArray>(vertexCount);
    if (closed) {
        CSplineNaturalCubicInterpolation::calcClosedNaturalCubicX(mesh, vertexCount - 1, xs.get());
        CSplineNaturalCubicInterpolation::calcClosedNaturalCubicY(mesh, vertexCount - 1, ys.get());
    } else {
        CSplineNaturalCubicInterpolation::calcNaturalCubic(renderer, mesh, vertexCount - 1, xs.get(), ys.get());
    }
}

CStrokeCurve::~CStrokeCurve() = default;

int CStrokeCurve::getEndIndex(int segment) const
{
    // Wraps at the last vertex: with 4 vertices, segment 3 ends at vertex 0.
    return segment + 1 >= vertexCount ? 0 : segment + 1;
}

QPointF CStrokeCurve::getPoint(int segment, float t) const
{
    // This range check also keeps the arrays from being read when no curve was built, since
    // segments is then 0.
    if (segment < 0 || segment >= segments)
        return QPointF();
    if (bspline)
        return bspline->getBezierDrawingPoint(unsigned(segment), t);
    const CCubic& cx = (*xs)[segment];
    const CCubic& cy = (*ys)[segment];
    return QPointF(cx.eval(t), cy.eval(t));
}
