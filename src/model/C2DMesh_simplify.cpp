// Curve simplification of C2DMesh: Heron, RDP and the curve-comparison
// method with its walking fallback.

#include "model/C2DMesh.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "model/C2DMeshComparator.h"
#include "model/C2DVertex.h"
#include "model/CCurveSimplification.h"
#include "model/CPen.h"
#include "model/C2DMeshRenderBase.h"
#include "model/CMathCommon.h"
#include "model/CModelContext.h"

namespace {

// This value is handed to C2DMeshComparator::compare as the limit that decides its withinTolerance
// result, so raising it lets hausdorffSimplify and walkingSimplify drop more vertices.
constexpr float Tolerance = 0.5f;
constexpr int SamplesPerSegment = 8;
// Vertices on either side of the tested one that take part in a comparison, clipped to the ends of
// the object. With 100 vertices, index 40 compares 25 to 55 and index 4 compares 0 to 19, so a
// test's comparison cost doesn't grow with the length of the curve.
constexpr int Window = 15;

QPointF screenOf(const C2DVertex* v)
{
    // Thresholds applied to these points are in screen units, so the same curve can thin
    // differently as the view changes. Without a current context the raw document coordinates are
    // used and the thresholds apply to those instead.
    if (CModelContext* context = CModelContext::current())
        return context->toScreen(v->x, v->y);
    return QPointF(v->x, v->y);
}

double lineDistance(const QPointF& a, const QPointF& p, const QPointF& b)
{
    const double ex = b.x() - a.x();
    const double ey = b.y() - a.y();
    const double length = std::hypot(ex, ey);
    // Guards the division below when the ends coincide. Callers see 0, as if p lay on the line,
    // whatever its real distance.
    if (length < 1e-6)
        return 0;
    // The cross product divided by the base length gives the height of p over the infinite line
    // through a and b, not over the segment. For a (0,0), b (10,0) and p (3,4) it is 40 / 10 = 4.
    return std::fabs(ex * (p.y() - a.y()) - ey * (p.x() - a.x())) / length;
}

// Takes the dropped vertices out of their objects, of the list being
// thinned and of every other list, then deletes them. One walk over each
// list serves them all.
void dropVertices(C2DMesh* list, const std::vector<C2DVertex*>& dropped)
{
    if (dropped.empty())
        return;
    // A hash set keeps each membership test cheap, so stripping a list costs one pass however many
    // vertices go.
    const std::unordered_set<C2DVertex*> gone(dropped.begin(), dropped.end());
    auto strip = [&gone](C2DMesh* from) {
        auto& v = from->vertices;
        v.erase(std::remove_if(v.begin(), v.end(), [&gone](C2DVertex* each) { return gone.count(each) != 0; }),
                v.end());
    };
    // Owners are read from the vertices themselves, so this has to run before the deletion loop.
    // The insert result makes sure an owner shared by many dropped vertices is stripped once.
    std::unordered_set<C2DMesh*> owners;
    for (C2DVertex* v : dropped)
        if (v->owner && owners.insert(v->owner).second)
            strip(v->owner);
    strip(list);
    // The context gets the pointers while the vertices still exist; the delete loop must stay
    // last.
    if (CModelContext* context = CModelContext::current())
        context->removeVerticesFromObjectsAndGroups(dropped);
    for (C2DVertex* v : dropped)
        delete v;
}

// Distinct owners of the listed vertices, in order of appearance.
std::vector<C2DMesh*> ownersOf(const C2DMesh* list)
{
    std::vector<C2DMesh*> owners;
    // Vertices without an owner are passed over, so the result can be empty even for a non-empty
    // list.
    for (C2DVertex* v : list->vertices)
        if (v->owner && std::find(owners.begin(), owners.end(), v->owner) == owners.end())
            owners.push_back(v->owner);
    return owners;
}

// A temporary open object holding one new vertex per vertex of `source`:
// position, and the control points where the source's are editable.
C2DMesh* makeWorkingCopy(const C2DMesh* source)
{
    auto* copy = new C2DMesh(nullptr);
    // The copy is open even when the source is closed. The caller owns it and must delete it.
    copy->isClosed = false;
    for (const C2DVertex* v : source->vertices) {
        auto* c = new C2DVertex(copy);
        c->x = v->x;
        c->y = v->y;
        if (v->isControlPointsEditables) {
            c->isControlPointsEditables = true;
            c->cp1x = v->cp1x;
            c->cp1y = v->cp1y;
            c->cp2x = v->cp2x;
            c->cp2y = v->cp2y;
        }
        // Copies are pushed in source order, so index i in the copy matches index i in the source.
        // Both callers rely on this to find the counterpart of a vertex.
        copy->vertices.push_back(c);
    }
    return copy;
}

std::unordered_set<const C2DVertex*> listed(const C2DMesh* list)
{
    return std::unordered_set<const C2DVertex*>(list->vertices.begin(), list->vertices.end());
}

} // namespace

// ---------------------------------------------------------------------------
// Free helpers

float distancePointToLine(const C2DVertex* a, const C2DVertex* p, const C2DVertex* b)
{
    // A null vertex yields 0, which the caller can't tell from a point lying on the line.
    if (!a || !p || !b)
        return 0;
    // This works in document coordinates, unlike the simplifiers below that convert with screenOf
    // first.
    return float(lineDistance(QPointF(a->x, a->y), QPointF(p->x, p->y), QPointF(b->x, b->y)));
}

C2DMesh* simplifyMeshUsingRDP(const C2DMesh& object)
{
    // Returns a new mesh that the caller must delete, or nullptr when there are fewer than two
    // vertices or one lacks a pen. The curve is resampled into points, which are then thinned in
    // passes until there are fewer of them than the original vertices or a pass removes nothing.
    const size_t count = object.vertices.size();
    if (count < 2)
        return nullptr;
    for (const C2DVertex* v : object.vertices)
        if (!v->pen)
            return nullptr;

    auto* samples = new C2DMesh(object.renderer);
    samples->ignoreRemoveFromGroups = true;
    for (size_t i = 0; i + 1 < count; ++i) {
        const C2DVertex* a = object.vertices[i];
        const C2DVertex* b = object.vertices[i + 1];
        // Each segment contributes its start, middle and end, so n vertices give 3(n - 1) samples
        // and inner vertices appear twice. Five vertices give 12 samples.
        for (float t : {0.0f, 0.5f, 1.0f}) {
            const C2DMeshComparator::Vec2 p = C2DMeshComparator::bezier(a, b, t);
            C2DVertex* added = samples->addPoint(p.x, p.y, a->pen, -1);
            added->color = a->color;
        }
    }

    for (;;) {
        const size_t before = samples->vertices.size();
        std::vector<C2DVertex*> marked;
        // Marked samples are removed after the pass, so indices stay valid while it runs. Writing
        // the bound as i + 2 < size avoids unsigned wrap-around on very short lists.
        for (size_t i = 0; i + 2 < samples->vertices.size();) {
            const QPointF p0 = screenOf(samples->vertices[i]);
            const QPointF p1 = screenOf(samples->vertices[i + 1]);
            const QPointF p2 = screenOf(samples->vertices[i + 2]);
            const double chord = std::hypot(p2.x() - p0.x(), p2.y() - p0.y());
            // The middle sample goes when its height over the chord is at most the chord's full
            // length: with a chord of 10, a height of 9 is removed and 11 stays. Coincident
            // samples give 0 <= 0 and are removed too. After a removal the walk moves on by two,
            // so neighbouring samples don't both go in one pass.
            if (lineDistance(p0, p1, p2) <= chord) {
                marked.push_back(samples->vertices[i + 1]);
                i += 2;
            } else {
                i += 1;
            }
        }
        for (C2DVertex* v : marked)
            samples->removeAndDelete(v, false);
        const size_t after = samples->vertices.size();
        if (after < count)
            break;
        qDebug("Ainda estamos rodando o algoritmo %lu %lu", static_cast<unsigned long>(count),
               static_cast<unsigned long>(after));
        // A pass that removed nothing would repeat forever with the same input, so this ends the
        // loop even if the count is still not below the original.
        if (after == before)
            break;
    }

    auto* result = new C2DMesh(object.renderer);
    result->ignoreRemoveFromGroups = true;
    for (const C2DVertex* v : samples->vertices) {
        C2DVertex* added = result->addPoint(v->x, v->y, v->pen, -1);
        added->color = v->color;
    }
    delete samples;
    return result;
}

std::vector<QPointF> simplifyPolygon(std::vector<QPointF> points)
{
    std::vector<QPointF> kept;
    const size_t n = points.size();
    // Truncates toward zero: 12.9 becomes 12 and -3.7 becomes -3. Only the output is truncated;
    // angles and lengths use the full coordinates.
    auto whole = [](const QPointF& p) { return QPointF(double(int(p.x())), double(int(p.y()))); };
    // Angle in degrees of the step arriving at point i, so i must be at least 1. Negative angles
    // are raised by 180, which makes -90 and 90 the same direction.
    auto direction = [&](size_t i) {
        const QPointF d = points[i] - points[i - 1];
        double angle = std::atan2(d.y(), d.x()) * 180.0 / CMathCommon::Pi;
        if (angle < 0)
            angle += 180;
        return angle;
    };
    for (size_t i = 0; i < std::min<size_t>(2, n); ++i)
        kept.push_back(whole(points[i]));
    if (n < 3)
        return kept;
    size_t lastKept = 1;
    double lastAngle = direction(1);
    double path = 0;
    for (size_t i = 2; i < n; i += 2) {
        path = 0;
        // The length is measured along the original points since the last kept one, not straight
        // across, so skipped points still count.
        for (size_t j = lastKept + 1; j <= i; ++j)
            path += std::hypot(points[j].x() - points[j - 1].x(), points[j].y() - points[j - 1].y());
        const double angle = direction(i);
        const double delta = std::fabs(angle - lastAngle);
        // The turn needed to keep a point grows with the distance travelled. A turn of 5 degrees
        // after a path of 50 is kept because it exceeds 4, but after a path of 100 it is not,
        // since more than 6 is needed there.
        const bool keep = i == n - 1 || (delta > 3 && path > 0 && path <= 19) || (delta > 4 && path > 20 && path <= 80)
                       || (delta > 6 && path > 80);
        if (keep) {
            kept.push_back(whole(points[i]));
            lastKept = i;
            lastAngle = angle;
        }
    }
    return kept;
}

void adjustBezierAfterRemovingVertex(C2DVertex* a, C2DVertex* m, C2DVertex* b)
{
    // Fits one cubic from a to b to the two segments a-m and m-b by moving only the handles a->cp2
    // and b->cp1, using gradient descent on the summed squared distance. m is only read, but it
    // must still be alive when this is called.
    if (!a || !m || !b)
        return;
    // Maps one parameter onto both old segments: t = 0.25 is the middle of a-m and t = 0.75 the
    // middle of m-b.
    auto oldPoint = [&](double t) {
        return t <= 0.5 ? C2DMeshComparator::bezier(a, m, float(2 * t))
                        : C2DMeshComparator::bezier(m, b, float(2 * (t - 0.5)));
    };
    std::vector<C2DMeshComparator::Vec2> target;
    for (int k = 0; k < 60; ++k)
        target.push_back(oldPoint(k / 59.0));
    auto error = [&](const double* p) {
        // Trial handles go into local copies, so the real vertices stay unchanged until the search
        // has finished.
        C2DVertex sa = *a;
        C2DVertex sb = *b;
        sa.cp2x = float(p[0]);
        sa.cp2y = float(p[1]);
        sb.cp1x = float(p[2]);
        sb.cp1y = float(p[3]);
        double sum = 0;
        for (int k = 0; k < 60; ++k) {
            const C2DMeshComparator::Vec2 q = C2DMeshComparator::bezier(&sa, &sb, float(k / 59.0));
            sum += (q.x - target[size_t(k)].x) * (q.x - target[size_t(k)].x)
                 + (q.y - target[size_t(k)].y) * (q.y - target[size_t(k)].y);
        }
        return sum;
    };
    double p[4] = {a->cp2x, a->cp2y, b->cp1x, b->cp1y};
    double current = error(p);
    double step = 2.0;
    for (int iteration = 0; iteration < 250; ++iteration) {
        double gradient[4];
        double norm = 0;
        for (int d = 0; d < 4; ++d) {
            double hi[4] = {p[0], p[1], p[2], p[3]};
            double lo[4] = {p[0], p[1], p[2], p[3]};
            hi[d] += 1e-4;
            lo[d] -= 1e-4;
            // Central difference: the two probes lie 2e-4 apart along one coordinate while the
            // other three stay fixed.
            gradient[d] = (error(hi) - error(lo)) / 2e-4;
            norm += gradient[d] * gradient[d];
        }
        norm = std::sqrt(norm);
        // The norm test also protects the division below from a zero gradient. The step starts at
        // 2 and halves on each failed move, so it falls under 1e-5 after 18 halvings.
        if (norm < 1e-6 || step < 1e-5)
            break;
        double next[4];
        // Dividing by the norm makes each move exactly `step` long, whatever the size of the
        // gradient.
        for (int d = 0; d < 4; ++d)
            next[d] = p[d] - step * gradient[d] / norm;
        const double value = error(next);
        // Only improvements are accepted, so p holds the best handles found so far whichever way
        // the loop ends.
        if (value < current) {
            std::copy(next, next + 4, p);
            current = value;
        } else {
            step /= 2;
        }
    }
    a->cp2x = float(p[0]);
    a->cp2y = float(p[1]);
    b->cp1x = float(p[2]);
    b->cp1y = float(p[3]);
    a->updateDummie();
    b->updateDummie();
}

// ---------------------------------------------------------------------------
// Methods

void C2DMesh::heronSimplify(bool byDistance)
{
    const size_t count = vertices.size();
    if (count < 3)
        return;
    std::vector<C2DVertex*> marked;
    // Walks over triples and marks middle vertices, leaving deletion to the end so that indices
    // and neighbours stay valid during the walk.
    for (size_t i = 0; i + 2 < count;) {
        C2DVertex* a = vertices[i];
        C2DVertex* m = vertices[i + 1];
        C2DVertex* b = vertices[i + 2];
        // A triple containing editable control points is left alone, because the tests below look
        // at vertex positions only and would ignore the shape the handles give.
        if (a->isControlPointsEditables || m->isControlPointsEditables || b->isControlPointsEditables) {
            i += 2;
            continue;
        }
        const QPointF pa = screenOf(a);
        const QPointF pm = screenOf(m);
        const QPointF pb = screenOf(b);
        if (byDistance) {
            const double chord = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
            // With a chord of 60, the middle vertex goes when it is less than 10 from the line. If
            // both ends coincide exactly, 0 < 0 fails and it stays.
            if (lineDistance(pa, pm, pb) < chord / 6) {
                marked.push_back(m);
                i += 2;
            } else {
                i += 1;
            }
            continue;
        }
        const double sa = std::hypot(pm.x() - pa.x(), pm.y() - pa.y());
        const double sb = std::hypot(pb.x() - pm.x(), pb.y() - pm.y());
        const double sc = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
        const double s = (sa + sb + sc) / 2;
        // Heron's formula. On nearly straight triples rounding can make the product negative and
        // the root NaN; the check below then leaves the vertex in place.
        const double area = std::sqrt(s * (s - sa) * (s - sb) * (s - sc));
        if (!std::isnan(area)) {
            // A height is the area divided by half its base. hc stands on the chord a-b and ha on
            // the side a-m; ha is NaN when a and m coincide, in which case hc is used.
            const double hc = area / (sc / 2);
            const double ha = area / (sa / 2);
            const double h = std::isnan(ha) ? hc : std::min(hc, ha);
            // Sides 13, 13 and a chord of 24 give area 60 and h = 5; 26 * 0.25 = 6.5 is at least
            // that, so m goes. Sides 3, 4 and a chord of 5 give h = 2.4 against 1.75, so m stays.
            if ((sa + sb) * 0.25 >= h)
                marked.push_back(m);
        }
        i += 2;
    }
    dropVertices(this, marked);
}

void C2DMesh::rdpSimplify()
{
    if (vertices.size() < 2) {
        qDebug() << "rdpSimplify: fewer than two vertices, nothing to do";
        return;
    }
    // Pens are checked here before setControlPointsEditable touches the mesh, so a refused call
    // leaves the vertices as they were.
    for (const C2DVertex* v : vertices)
        if (!v->pen) {
            qDebug() << "rdpSimplify: a vertex has no pen, nothing to do";
            return;
        }
    setControlPointsEditable(true);
    C2DMesh* replacement = simplifyMeshUsingRDP(*this);
    if (!replacement)
        return;

    // The listed vertices give way to the replacement's, appended to the
    // object they belonged to.
    C2DMesh* owner = vertices.front()->owner;
    // The owner was read before the vertices are deleted. If the first vertex has none, the
    // replacement is discarded and the listed vertices stay.
    if (owner) {
        // A copy is passed because dropVertices empties this->vertices while it still needs the
        // full set to delete.
        dropVertices(this, std::vector<C2DVertex*>(vertices));
        for (const C2DVertex* v : replacement->vertices) {
            C2DVertex* added = owner->addPoint(v->x, v->y, v->pen, -1);
            added->color = v->color;
        }
    }
    delete replacement;
}

void C2DMesh::quilmarSimplify()
{
    hausdorffSimplify();
}

void C2DMesh::hausdorffSimplify()
{
    if (vertices.empty()) {
        qDebug("Error on hausdorffSimplify(): no points");
        return;
    }
    // Needs all owned vertices in the list to share one object. Each listed vertex is tried for
    // removal on a working copy and marked if the curve stays within tolerance; the real object
    // loses its vertices only at the end.
    const std::vector<C2DMesh*> owners = ownersOf(this);
    for (C2DMesh* owner : owners)
        owner->updateCubicControlPoints();
    if (owners.size() > 1) {
        qDebug("Error on hausdorffSimplify(): more than one mesh at time");
        return;
    }
    C2DMesh* object = vertices.front()->owner;
    if (!object)
        return;

    C2DMesh* copy = makeWorkingCopy(object);
    copy->updateCubicControlPoints();
    const auto inList = listed(this);
    const int count = int(object->vertices.size());
    std::vector<C2DVertex*> marked;
    // An open object starts at index 1, so its first vertex is not a candidate.
    for (int j = object->isClosed ? 0 : 1; j < count; ++j) {
        if (!inList.count(object->vertices[size_t(j)]))
            continue;
        C2DVertex* taken = copy->vertices[size_t(j)];
        copy->vertices.erase(copy->vertices.begin() + j);
        // Control points must be recomputed after the erase, so that the comparison sees the curve
        // as it would run without this vertex.
        copy->updateCubicControlPoints();
        const int first = std::max(j - Window, 0);
        const int last = std::min(j + Window, count - 1);
        const C2DMeshComparator::Result result = C2DMeshComparator::compare(
            object->vertices, copy->vertices, Tolerance, SamplesPerSegment, first, last);
        // The copy goes back whatever the result, so each vertex is tested against the otherwise
        // complete curve. Control points needn't be refreshed here, as the next trial does so
        // after its own erase.
        copy->vertices.insert(copy->vertices.begin() + j, taken);
        if (result.withinTolerance) {
            marked.push_back(object->vertices[size_t(j)]);
            // Together with the loop's own increment this skips the following vertex, whose test
            // did not take this removal into account.
            ++j;
        }
    }
    delete copy;
    // No vertex could simply be left out, so try the slower method that also moves a neighbour to
    // make up for the loss.
    if (marked.empty()) {
        walkingSimplify();
        return;
    }
    dropVertices(this, marked);
}

void C2DMesh::walkingSimplify()
{
    if (vertices.size() < 3) {
        qDebug("Error on walkingSimplify(): no points");
        return;
    }
    const std::vector<C2DMesh*> owners = ownersOf(this);
    if (owners.size() > 1) {
        qDebug("Error on walkingSimplify(): more than one mesh at time");
        return;
    }
    for (C2DMesh* owner : owners)
        owner->updateCubicControlPoints();
    C2DMesh* object = vertices.front()->owner;
    if (!object)
        return;

    C2DMesh* copy = makeWorkingCopy(object);
    copy->updateCubicControlPoints();
    // copies[i] is the working copy of the object's vertex i; removed ones
    // stay listed here but leave the working object.
    const std::vector<C2DVertex*> copies = copy->vertices;
    // Parallel to copies and indexed by object position, which stays fixed while the working
    // object shrinks.
    std::vector<bool> removed(copies.size(), false);
    const auto inList = listed(this);
    const int n = int(object->vertices.size());
    std::vector<C2DVertex*> marked;

    // Removing vertex i may move vertex i - 1. Starting an open object at 2 therefore keeps its
    // first vertex in place, and the last two are not tested for removal. With 10 vertices, an
    // open object tests within 2 to 7.
    for (int i = object->isClosed ? 1 : 2; i <= n - 3; ++i) {
        C2DVertex* current = object->vertices[size_t(i)];
        if (!inList.count(current))
            continue;
        C2DVertex* previous = object->vertices[size_t(i - 1)];
        C2DVertex* takenCopy = copies[size_t(i)];
        C2DVertex* q = copies[size_t(i - 1)];
        if (removed[size_t(i - 1)])
            continue;
        // Earlier removals shift positions in the working object, so the copy has to be searched
        // for: once copy 2 is gone, copy 4 sits at position 3.
        auto at = std::find(copy->vertices.begin(), copy->vertices.end(), takenCopy);
        if (at == copy->vertices.end())
            continue;
        const size_t position = size_t(at - copy->vertices.begin());
        copy->vertices.erase(at);
        const float savedX = q->x;
        const float savedY = q->y;

        // Places to try for the previous vertex, taken along the segment that leads to the one
        // being removed.
        const std::vector<C2DMeshComparator::Vec2> candidates = C2DMeshComparator::sample(previous, current, 24);
        const int first = std::max(i - Window, 0);
        const int last = std::min(i + Window, n - 1);
        // Sampled once per tested vertex, because the candidates below move only the copy and
        // leave the object's curve unchanged.
        const std::vector<C2DMeshComparator::Vec2> reference =
            C2DMeshComparator::sample(object->vertices, SamplesPerSegment, first, last);
        // The copies that cover the window, without the vertex under test.
        std::vector<C2DVertex*> window;
        for (int k = first; k <= last; ++k)
            if (k != i && !removed[size_t(k)])
                window.push_back(copies[size_t(k)]);

        bool accepted = false;
        for (const C2DMeshComparator::Vec2& candidate : candidates) {
            q->x = candidate.x;
            q->y = candidate.y;
            // Moving q changes the curve around it, so control points are recomputed for each
            // candidate before comparing.
            copy->updateCubicControlPoints();
            const C2DMeshComparator::Result result = C2DMeshComparator::compare(
                reference, window, Tolerance, SamplesPerSegment, 0, int(window.size()));
            // The first candidate within tolerance wins; the rest aren't checked for a closer fit.
            if (result.withinTolerance) {
                accepted = true;
                break;
            }
        }
        if (accepted) {
            marked.push_back(current);
            removed[size_t(i)] = true;
            // The accepted position goes to the real vertex at once, while q keeps it in the
            // working copy, so later tests build on this change. The vertex itself stays in the
            // object until dropVertices, which keeps indices aligned with copies.
            previous->x = q->x;
            previous->y = q->y;
            ++i;
        } else {
            // Undoes the trial completely: same slot, old position of q and fresh control points.
            // Otherwise the last failed candidate would leak into the next test.
            copy->vertices.insert(copy->vertices.begin() + long(position), takenCopy);
            q->x = savedX;
            q->y = savedY;
            copy->updateCubicControlPoints();
        }
    }
    // Copies taken out of the working object are deleted here.
    for (size_t k = 0; k < copies.size(); ++k)
        if (removed[k])
            delete copies[k];
    delete copy;
    dropVertices(this, marked);
}

void C2DMesh::regularSimplefy()
{
    // These checks come before clear(), so a call that can't rebuild the list leaves it untouched.
    CModelContext* context = CModelContext::current();
    if (!context || !renderer || vertices.empty())
        return;
    std::vector<QPointF> points;
    points.reserve(vertices.size());
    for (const C2DVertex* v : vertices)
        points.push_back(screenOf(v));
    const std::vector<QPointF> kept = simplifyPolygon(points);
    // The positions were copied out above, so the list can be emptied and refilled from them.
    clear(true);
    for (const QPointF& p : kept) {
        // Kept points are whole screen units, so even a vertex that survives can shift by up to
        // almost one unit. The new vertices take the renderer's pen; individual pens and colours
        // aren't carried over.
        const QPointF d = context->toDocument(float(p.x()), float(p.y()));
        addPoint(float(d.x()), float(d.y()), renderer->pen, -1);
    }
}

void C2DMesh::simplefyAfterPointsAdded(int step)
{
    if (vertices.size() < 2 || step < 1)
        return;
    CModelContext* context = CModelContext::current();
    // The vertex is taken out of this list and the context's objects before being deleted, as both
    // calls need the live pointer.
    auto drop = [&](C2DVertex* v) {
        remove(v);
        if (context)
            context->removeVertexFromObjectsAndGroups(v);
        delete v;
    };
    std::vector<C2DVertex*> kept{vertices.front()};
    double path = 0;
    // The ends are kept separately, and between them a vertex is kept once 25 screen units of path
    // have built up. The surplus isn't carried over: with points 10 apart, every third one is
    // kept, at 30.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        const QPointF a = screenOf(vertices[i - 1]);
        const QPointF b = screenOf(vertices[i]);
        path += std::hypot(b.x() - a.x(), b.y() - a.y());
        if (path >= 25) {
            kept.push_back(vertices[i]);
            path = 0;
        }
    }
    kept.push_back(vertices.back());
    const std::unordered_set<C2DVertex*> first(kept.begin(), kept.end());
    // Iterates over a copy because drop() changes vertices.
    for (C2DVertex* v : std::vector<C2DVertex*>(vertices))
        if (!first.count(v))
            drop(v);
    std::vector<C2DVertex*> second;
    for (size_t i = 0; i < kept.size(); ++i)
        if (i % size_t(step) == 0)
            second.push_back(kept[i]);
        else
            drop(kept[i]);
    for (C2DVertex* v : second) {
        if (!renderer || !renderer->pen)
            continue;
        // The renderer's pen is updated from this mesh first, so the duplicate made below carries
        // the new state. The old pen is deleted and cleared before duplicateTo receives the
        // pointer's address. Without a renderer pen the vertex keeps its own.
        renderer->pen->update(this, false, false);
        delete v->pen;
        v->pen = nullptr;
        renderer->pen->duplicateTo(&v->pen);
    }
}
