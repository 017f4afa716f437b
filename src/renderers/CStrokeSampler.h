#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CMathCommon.h"
#include "model/CPen.h"
#include "renderers/CStrokeCurve.h"

// The offset of one stamp from its place on the stroke: a pen with position
// noise draws two random numbers for every stamp, which move the stamp by up
// to half the noise (of the pen's noise range) each way, times `scale`.
inline QPointF stampPositionNoise(const CPen* pen, int positionRange, double scale)
{
    if (pen->positionNoise <= 0)
        return QPointF();
    const int r1 = std::rand();
    const int r2 = std::rand();
    if (positionRange <= 0)
        return QPointF();
    const double half = (pen->positionNoise + 1) / 2.0;
    return QPointF(((r1 % positionRange) - half) * scale, ((r2 % positionRange) - half) * scale);
}

// One step of a stamped stroke: the stretch from `previous` to `point`,
// over which a tool lays its stamps, with the pen's width and angle blended
// between the segment's two vertices.
struct CStrokeStep
{
    int segment = 0;
    // Step k of `steps` along the segment, at curve parameter t = k / steps.
    int step = 0;
    int steps = 0;
    double t = 0;
    C2DVertex* start = nullptr;
    const CPen* startPen = nullptr;
    const CPen* endPen = nullptr;
    QPointF previous;
    QPointF point;
    // The width here, and where the stamps of this step start from: the
    // previous step's width (this step's own at the start of a segment).
    float width = 0;
    float startWidth = 0;
    // The pens' angle here, and the angle the previous step ended with. A
    // walk that turns its stamps (rotation noise) may change `angle`; the
    // next step starts from what it leaves.
    double angle = 0;
    double lastAngle = 0;
    // The stamps' running opacity: the start pen's at the first step of a
    // segment, moved by the walk towards the end pen's.
    float alpha = 0;
};

// Samples a brush-like stroke along its curve for the stamping tools (the
// brush and the eraser): positions, widths, angles and the running opacity
// step by step, with the stroke's fill outline. Each tool keeps its own
// walk of stamps over a step, and with it the order of its random numbers.
class CStrokeSampler
{
public:
    // `origin` is the first vertex on the screen; `defaultSteps` the steps
    // per segment (20 where an editable control point lies far from its
    // vertex).
    CStrokeSampler(C2DMeshRender* renderer, C2DMesh* mesh, bool closed, const QPointF& origin, int defaultSteps)
        : mesh(mesh), curve(renderer, mesh, closed), segments(closed ? int(mesh->getCount()) : int(mesh->getCount()) - 1),
          defaultSteps(defaultSteps), origin(origin)
    {
    }

    // Walks every step of every segment:
    // - reach(step) sees each step's point first (segment, step, t, point,
    //   previous, start and pens set); false passes over the step, which
    //   then only moves `previous` on;
    // - steps whose width is above zero go to walk(step), which lays the
    //   stamps;
    // - segmentDone(start vertex) follows the last step of each segment.
    template <class Reach, class Walk, class SegmentDone>
    void sample(Reach&& reach, Walk&& walk, SegmentDone&& segmentDone)
    {
        CStrokeStep s;
        s.previous = origin;
        float previousWidth = 0;
        bool firstOfStroke = true;
        for (int i = 0; i < segments; ++i) {
            C2DVertex* start = mesh->get(i);
            C2DVertex* end = mesh->get(curve.getEndIndex(i));
            s.segment = i;
            s.start = start;
            s.startPen = start->pen;
            s.endPen = end->pen ? end->pen : start->pen;
            s.steps = stepsOf(start, end);
            bool firstOfSegment = true;
            for (int k = 0; k <= s.steps; ++k) {
                s.step = k;
                s.t = double(k) / s.steps;
                s.point = curve.getPoint(i, float(s.t));
                if (mesh->isOpaque)
                    outline << s.point;
                if (!reach(static_cast<const CStrokeStep&>(s))) {
                    s.previous = s.point;
                    continue;
                }
                s.angle = CMathCommon::blendAngles(s.startPen->angle, s.endPen->angle, s.t);
                s.width = s.startPen->width + (s.endPen->width - s.startPen->width) * float(s.t);
                if (s.width <= 0) {
                    s.previous = s.point;
                    continue;
                }
                if (firstOfSegment)
                    s.alpha = float(s.startPen->color.alphaF());
                if (firstOfStroke)
                    s.lastAngle = s.startPen->angle;
                firstOfSegment = false;
                firstOfStroke = false;
                s.startWidth = k == 0 ? s.width : previousWidth;
                walk(s);
                previousWidth = s.width;
                s.lastAngle = s.angle;
                s.previous = s.point;
            }
            segmentDone(start);
        }
    }

    // The points of the curve in the order sampled, for an opaque stroke's
    // fill; empty otherwise.
    QPolygonF& fill() { return outline; }

private:
    int stepsOf(const C2DVertex* start, const C2DVertex* end) const
    {
        if (mesh->hasEditableControlPoints && (start->isControlPointsEditables || end->isControlPointsEditables)) {
            const float d1 = std::hypot(start->x - start->cp1x, start->y - start->cp1y);
            const float d2 = std::hypot(start->x - start->cp2x, start->y - start->cp2y);
            if (std::max(d1, d2) > 100)
                return 20;
        }
        return defaultSteps;
    }

    C2DMesh* mesh;
    CStrokeCurve curve;
    int segments;
    int defaultSteps;
    QPointF origin;
    QPolygonF outline;
};
