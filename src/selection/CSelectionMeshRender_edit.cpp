// The scissor and eraser presses: a press on an outline cuts the segment
// under the pointer with a new vertex; a press on a vertex deletes it (and
// its object when nothing is left).
#include "selection/CSelectionMeshRender.h"

#include <cmath>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CMathCommon.h"
#include "model/CMathFunctions.h"
#include "model/CPen.h"

namespace {

// Half the length of each arm of the scissor's cross, in screen pixels.
constexpr float CrossArm = 10.0f;

struct Point
{
    double x;
    double y;
};

// Where the segment a-b crosses the segment q0-q1, as the fraction along
// a-b; false when they do not cross (parallel segments never do).
bool crossing(Point a, Point b, Point q0, Point q1, double& t)
{
    // Both segments are written as a start plus a fraction of their direction, and the two
    // fractions share the denominator den. With a = (0,0), b = (10,0), q0 = (4,-10) and q1 =
    // (4,10), den is 200, t is 80 / 200 = 0.4 and u is 0.5, so they cross at (4,0).
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double ex = q1.x - q0.x;
    const double ey = q1.y - q0.y;
    const double den = dx * ey - dy * ex;
    // A segment of zero length also gives 0 here, so repeated outline points are passed over.
    if (den == 0 || !std::isfinite(den))
        return false;
    t = (ex * (a.y - q0.y) - (a.x - q0.x) * ey) / den;
    const double u = (dx * (a.y - q0.y) - dy * (a.x - q0.x)) / den;
    // Both ends count, so a cross that goes exactly through a shared outline point hits both
    // segments there.
    return std::isfinite(t) && std::isfinite(u) && t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

} // namespace

CSelectionMeshRender::CutQueryResult CSelectionMeshRender::queryForMeshLineIntersectionAtMouseCoord(int x,
                                                                                                    int y) const
{
    CutQueryResult result;
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return result;
    const Point vertical0{double(x), double(y) - CrossArm};
    const Point vertical1{double(x), double(y) + CrossArm};
    const Point horizontal0{double(x) - CrossArm, double(y)};
    const Point horizontal1{double(x) + CrossArm, double(y)};

    // Later objects are tried first and the first hit returns, so where outlines overlap the
    // object with the higher index is cut.
    for (int i = frame->getCount() - 1; i >= 0; --i) {
        C2DMesh* object = frame->get(i);
        if (!object || object->isInvalid || object->isPointsLocked(false))
            continue;
        const CRenderedPolygon& outline = object->getRenderedPolygon();
        for (int k = 1; k < outline.size(); ++k) {
            const Point pa{outline.x(k - 1), outline.y(k - 1)};
            const Point pb{outline.x(k), outline.y(k)};
            double t = 0;
            // The vertical arm is tested first; when it crosses, the horizontal one is not
            // evaluated and t stays the vertical arm's fraction.
            if (!crossing(pa, pb, vertical0, vertical1, t) && !crossing(pa, pb, horizontal0, horizontal1, t))
                continue;
            C2DVertex* source = outline.source(k - 1);
            result.found = true;
            result.cutPoint = C2DVertex(float(pa.x + (pb.x - pa.x) * t), float(pa.y + (pb.y - pa.y) * t));
            // An index is meaningful only within its own object, so a source vertex owned by
            // another object counts as none. The result is still found, but scissorPress refuses a
            // negative index.
            result.segmentIndex = source && source->owner == object ? source->getIndex() : -1;
            result.mesh = object;
            return result;
        }
    }
    return result;
}

bool CSelectionMeshRender::scissorPress(int x, int y)
{
    const CutQueryResult cut = queryForMeshLineIntersectionAtMouseCoord(x, y);
    C2DMesh* object = cut.mesh;
    if (!cut.found || cut.segmentIndex < 0 || !object || object->getCount() == 0)
        return false;
    // The new vertex goes in front of the segment's end vertex. After the last vertex this wraps
    // round: with 5 vertices, segment 4 gives 5, which becomes 0.
    long long index = cut.segmentIndex + 1;
    if (index >= object->getCount())
        index = 0;

    // The selection is emptied and the undo step taken before the object gains its vertex.
    renderArea->clearSelection();
    commit();
    // The vertex is placed at the pointer, not at cut.cutPoint, and the int casts below drop the
    // fraction of its position.
    const C2DVertex at = renderArea->stow(float(x), float(y));
    C2DVertex* following = object->get(int(index));
    C2DVertex* v = object->insertPointAt(int(index), int(at.x), int(at.y), following->pen, false);
    if (!v)
        return false;
    CDrawn* drawn = renderArea->getDrawn();
    if (drawn)
        object->saveKeyFrame(drawn->currentFrame);

    // The interpolation needs a neighbour on each side, so a vertex that ends up first or last
    // skips it.
    const int i = v->getIndex();
    if (i > 0 && i + 1 < object->getCount()) {
        C2DVertex* before = object->get(i - 1);
        C2DVertex* after = object->get(i + 1);
        if (v->pen && before->pen && after->pen)
            v->pen->width = (before->pen->width + after->pen->width) / 2.0f;

        // The new vertex keeps its place relative to its neighbours in
        // every keyframe: the same turn from the segment's direction and
        // the same share of its length.
        const double d1 = std::hypot(double(after->x) - before->x, double(after->y) - before->y);
        // Angles are in degrees, hence the division by RadiansToDegrees below. Only the difference
        // a2 - a1 is carried over to the keyframes.
        const double a1 = CMathFunctions::segmentAngle(before->x, before->y, after->x, after->y);
        const double d2 = std::hypot(double(v->x) - before->x, double(v->y) - before->y);
        const double a2 = CMathFunctions::segmentAngle(before->x, before->y, v->x, v->y);
        const int count = v->keyframes.size();
        // Keyframes are paired by position in the lists, so both neighbours must have at least as
        // many as the new vertex; otherwise none is adjusted.
        if (count > 0 && count <= before->keyframes.size() && count <= after->keyframes.size()) {
            C2DVertexKeyFrame* keys = v->keyframes.data();
            for (int k = 0; k < count; ++k) {
                const C2DVertexKeyFrame& p = before->keyframes.at(k);
                const C2DVertexKeyFrame& n = after->keyframes.at(k);
                C2DVertexKeyFrame& key = keys[k];
                double nx = 0;
                double ny = 0;
                if (d1 > 0) {
                    const double dk = std::hypot(double(n.x) - p.x, double(n.y) - p.y);
                    const double b = (CMathFunctions::segmentAngle(p.x, p.y, n.x, n.y) + (a2 - a1)) / CMathCommon::RadiansToDegrees;
                    // If the vertex lies 5 along a live segment of 10, a keyframe where that
                    // segment measures 20 puts it 10 from p.
                    const double length = dk * d2 / d1;
                    nx = p.x + length * std::cos(b);
                    ny = p.y - length * std::sin(b);
                } else {
                    // The neighbours coincide, so there is no direction or length to scale by; the
                    // live offset from the earlier neighbour is used unchanged.
                    nx = p.x + (double(v->x) - before->x);
                    ny = p.y + (double(v->y) - before->y);
                }
                // A position that is not finite leaves the stored one alone, while the pen width
                // is still averaged.
                if (std::isfinite(nx) && std::isfinite(ny)) {
                    key.x = float(nx);
                    key.y = float(ny);
                }
                key.penWidth = (p.penWidth + n.penWidth) / 2.0f;
            }
        }
    }
    setForcedRenderingIndexOf(object, true);
    repaint();
    return true;
}

C2DVertex* CSelectionMeshRender::eraserTarget(int x, int y) const
{
    // Only this one candidate is tested; if it is refused or too far away, no other vertex is
    // tried.
    C2DVertex* v = renderArea->getNearestPointFrom(float(x), float(y), false, nullptr, -1);
    if (!isEligible(v) || screenDistance(v, float(x), float(y)) > PickDistance)
        return nullptr;
    return v;
}

bool CSelectionMeshRender::eraserPress(int x, int y)
{
    C2DVertex* v = eraserTarget(x, y);
    if (!v)
        return false;
    // The owner is read now because v is deleted before the object is last used.
    C2DMesh* object = v->owner;
    renderArea->setCursor(Qt::WaitCursor);
    renderArea->clearSelection();
    commit();

    // The vertex is taken out of its object, then out of the other meshes and groups, and deleted
    // last, so that these do not keep a dangling pointer.
    object->remove(v);
    renderArea->removeVertexFromMeshesAndGroups(v);
    delete v;
    if (object->renderer && object->renderer->hasDummyNature())
        object->clear(true);

    // An emptied object is deleted only if the current frame holds it. The forced rendering index
    // then goes back to 0, as there is no object left to take it from.
    if (object->getCount() == 0) {
        CFrame* frame = renderArea->getKeyFrame();
        if (frame && frame->contain(object))
            renderArea->deleteObject(object, false);
        renderArea->setMeshForcedRenderingIndex(0);
    } else {
        setForcedRenderingIndexOf(object, true);
    }
    renderArea->setCursor(eraserCursor);
    repaint();
    return true;
}
