/*
 * Fits a spline through the mesh's vertices once, in the constructor, and keeps the result as a
 * flat x, y list with four Bezier points per segment. Drawing points are then evaluated from that
 * list. Editable control points and the view are read from the mesh at every call, so changes to
 * them show without a new fit, while a moved vertex needs a new object.
 */
#include "model/CSplineCubicInterpolation.h"

#include "model/C2DMesh.h"
#include "model/CModelContext.h"

namespace {

// Fit input buffer shared by the fits of one thread: the stroke workers
// fit their strokes at the same time as each other and the user's thread.
// It grows to the largest object the thread fitted so far, so any vertex
// count fits.
std::vector<double>& fitPoints()
{
    // The next fit on the same thread overwrites the contents, so the reference must not be kept
    // beyond one fit.
    thread_local std::vector<double> points;
    return points;
}

struct View
{
    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;
};

View viewOf(const C2DMesh* mesh)
{
    // Without a context the defaults stay, and scale 1 with offset 0 leaves coordinates unchanged.
    View view;
    if (CModelContext* context = CModelContext::of(mesh)) {
        const QPointF offset = context->viewOffset();
        view.scale = context->viewScale();
        view.offsetX = float(offset.x());
        view.offsetY = float(offset.y());
    }
    return view;
}

} // namespace

CSplineCubicInterpolation::CSplineCubicInterpolation(C2DMesh* fitted, bool closed, bool screenSpace)
    : mesh(fitted)
{
    const size_t c = mesh ? size_t(mesh->getCount()) : 0;
    isClosed = closed && c >= 2;
    // A closed fit runs on past the seam by repeating the first vertices: 5 vertices are fitted as
    // 8 points, 0 to 4 and then 0, 1, 2; two vertices as 0, 1, 0, 1. With no mesh, count is 0 and
    // the loop below does not touch it.
    const size_t repeats = isClosed ? (c >= 3 ? 3 : 2) : 0;
    const size_t count = c + repeats;

    std::vector<double>& points = fitPoints();
    if (points.size() < 2 * count)
        points.resize(2 * count);
    const View view = screenSpace ? viewOf(mesh) : View();
    for (size_t i = 0; i < count; ++i) {
        const C2DVertex* v = mesh->vertices[i % c];
        points[2 * i] = screenSpace ? double(v->x * view.scale + view.offsetX) : double(v->x);
        points[2 * i + 1] = screenSpace ? double(v->y * view.scale + view.offsetY) : double(v->y);
    }

    spline = CCubicBSpline::interpolateCubic(points.data(), count, 2);
    controlPoints = spline.getControlPoints();
    knots = spline.getKnots();

    // Segment c starts at vertex 0 again, but with neighbours on both sides, so its first inner
    // control point replaces that of segment 0, which was fitted as an open end. With c = 5 this
    // copies point 21 (values 42 and 43) into point 1, and needs at least 44 values.
    if (isClosed && controlPoints.size() >= 2 * (4 * c + 2)) {
        controlPoints[2] = controlPoints[2 * (4 * c + 1)];
        controlPoints[3] = controlPoints[2 * (4 * c + 1) + 1];
    }
}

CSplineCubicInterpolation::~CSplineCubicInterpolation() = default;

QPointF CSplineCubicInterpolation::getBezierPoint(unsigned index) const
{
    if (2 * size_t(index) + 1 >= controlPoints.size())
        return QPointF();
    return QPointF(controlPoints[2 * size_t(index)], controlPoints[2 * size_t(index) + 1]);
}

QPointF CSplineCubicInterpolation::getBezierDrawingPoint(unsigned segment, float t) const
{
    QPointF out;
    getBezierDrawingPoint(segment, t, out);
    return out;
}

void CSplineCubicInterpolation::getBezierDrawingPoint(unsigned segment, float t, QPointF& out) const
{
    // The last value of the segment's fourth point must exist: segment 2 needs index 23. Otherwise
    // the result is (0, 0).
    if (2 * (4 * size_t(segment) + 3) + 1 >= controlPoints.size() || !mesh) {
        out = QPointF();
        return;
    }
    QPointF p0 = getBezierPoint(4 * segment);
    QPointF p1 = getBezierPoint(4 * segment + 1);
    QPointF p2 = getBezierPoint(4 * segment + 2);
    QPointF p3 = getBezierPoint(4 * segment + 3);

    const size_t count = mesh->vertices.size();
    if (segment < count) {
        const View view = viewOf(mesh);
        // The segment after the last vertex ends at vertex 0, which closes the outline.
        const size_t endIndex = (segment + 1 == count) ? 0 : segment + 1;
        if (endIndex < count) {
            const C2DVertex* end = mesh->vertices[endIndex];
            if (end->isControlPointsEditables)
                p2 = QPointF(end->cp1x * view.scale + view.offsetX, end->cp1y * view.scale + view.offsetY);
        }
        const C2DVertex* start = mesh->vertices[segment];
        if (start->isControlPointsEditables)
            p1 = QPointF(start->cp2x * view.scale + view.offsetX, start->cp2y * view.scale + view.offsetY);
    }

    // Bernstein weights, which add up to 1: t = 0 gives p0, t = 1 gives p3, and t = 0.5 weighs the
    // points 0.125, 0.375, 0.375 and 0.125.
    const float u = 1.0f - t;
    const float w0 = u * u * u;
    const float w1 = 3.0f * t * u * u;
    const float w2 = 3.0f * t * t * u;
    const float w3 = t * t * t;
    const double x = double(w0) * p0.x() + double(w1) * p1.x() + double(w2) * p2.x() + double(w3) * p3.x();
    const double y = double(w0) * p0.y() + double(w1) * p1.y() + double(w2) * p2.y() + double(w3) * p3.y();
    out = QPointF(float(x), float(y));
}
