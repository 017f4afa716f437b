// Animation helpers that write keyframes of the selection so that it moves
// with other animated vertices: hooking to the last selected segment, and
// brush strokes following the objects they paint on.
#include "canvas/CRenderArea.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CMathCommon.h"
#include "model/CPen.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// The direction of (dx, dy) in degrees, counter-clockwise on screen
// (document y grows downward); 0 when it has no direction.
double directionOf(double dx, double dy)
{
    const double length = std::hypot(dx, dy);
    // Written as a negation so that a NaN length is caught as well as zero.
    if (!(length > 0))
        return 0;
    // Rounding can push dx / length just past 1, where acos gives NaN, so the ratio is clamped. As
    // acos only covers 0 to 180, the sign of dy picks the half: (0, -1) gives 90 and (0, 1) gives
    // 270.
    const double angle = std::acos(std::max(-1.0, std::min(1.0, dx / length))) / CMathCommon::DegreesToRadians;
    return dy > 0 ? 360.0 - angle : angle;
}

// Keyframe lists can differ in length from vertex to vertex, so this test comes before each
// indexed access.
bool hasFrame(const C2DVertex* v, long long frame)
{
    return frame >= 0 && frame < v->keyframes.size();
}

// Reads the stored keyframe and not the live vertex. The frame must have passed hasFrame.
QPointF positionAt(const C2DVertex* v, long long frame)
{
    const C2DVertexKeyFrame& key = v->keyframes.at(int(frame));
    return QPointF(key.x, key.y);
}

CTimelineWidget* rulerOf(CRenderWindow* window)
{
    CTimelinePanel* panel = window ? window->getTimelinePanel() : nullptr;
    return panel ? panel->getTimeline() : nullptr;
}

// The reference frame and the last frame written. With a frame selection
// on the ruler the timeline first goes to its start.
std::pair<long long, long long> hookRange(CRenderArea* area)
{
    CDrawn* drawn = area->getDrawn();
    CRenderWindow* window = area->getRenderWindow();
    CTimelineWidget* ruler = rulerOf(window);
    const std::pair<long long, long long> selection = ruler ? ruler->getSelection() : std::make_pair(-1LL, -1LL);
    if (selection.first >= 0 && selection.second >= 0) {
        const long long f0 = std::min(selection.first, selection.second);
        // The selection may have been dragged either way: 9 to 5 gives f0 = 5 and fe = 10. Both
        // callers write from f0 + 1 through fe, here frames 6 to 10.
        const long long fe = std::max(selection.first, selection.second) + 1;
        if (window)
            window->goToFrame(f0, false, true, true, true);
        return {f0, fe};
    }
    return {drawn->currentFrame, drawn->frameEnd};
}

} // namespace

// Makes the other selected points follow segment A-B as if fixed to it. For each frame after f0,
// the change in the segment's length, direction and position since f0 is applied to the point's
// own keyframe.
void CRenderArea::hookSelectedObjectsToAnimatedSegment()
{
    CSelectionMeshRender* selector = getSelector();
    if (!selector || !drawn)
        return;
    const std::vector<C2DVertex*> segment = selector->getLastVertexSegmentAtSelection();
    if (segment.size() != 2)
        return;
    commitDrawn();
    C2DVertex* a = segment[0];
    C2DVertex* b = segment[1];

    // The segment's own handles stay out of the hook.
    std::vector<C2DVertex*> handles;
    for (C2DVertex* end : {a, b}) {
        if (!end->dummy)
            continue;
        for (C2DVertex* h : end->dummy->vertices)
            if (selectionStore->contains(h))
                handles.push_back(h);
        removeMeshFromSelection(end->dummy, false);
    }
    // Removing and adding again moves A and B to the end of the selection, where the list of
    // hooked points below cuts off the last two.
    for (C2DVertex* end : {a, b}) {
        selectionStore->remove(end);
        selectionStore->addPoint(end);
    }

    // This comes before the reference values are read, because it may change the current frame and
    // those values are taken from the live vertices.
    const std::pair<long long, long long> range = hookRange(this);
    const long long f0 = range.first;
    const long long fe = range.second;

    const QPointF a0(a->x, a->y);
    const double l0 = std::hypot(double(b->x - a->x), double(b->y - a->y));
    const double t0 = directionOf(double(b->x - a->x), double(b->y - a->y));
    const double w0 = a->pen ? double(a->pen->width) : 0.0;

    // The live state is stored at f0, and the keyframes for the whole range are made before the
    // loop below writes into them.
    for (C2DVertex* v : selectionStore->vertices) {
        v->createNecessaryKeyFramesFor(f0, false);
        v->saveToKeyFrame(f0);
        v->createNecessaryKeyFramesFor(fe + 1, false);
    }
    a->createNecessaryKeyFramesFor(fe + 1, false);
    b->createNecessaryKeyFramesFor(fe + 1, false);

    const std::vector<C2DVertex*> hooked(selectionStore->vertices.begin(), selectionStore->vertices.end() - 2);
    // The loop reads A's keyframe at f0 on each pass, so without it nothing is hooked.
    if (hasFrame(a, f0)) {
        for (long long f = f0 + 1; f <= fe; ++f) {
            if (!hasFrame(a, f) || !hasFrame(b, f))
                break;
            const QPointF aF = positionAt(a, f);
            const QPointF bF = positionAt(b, f);
            const QPointF moved = aF - positionAt(a, f0);
            const double widthAtF = double(a->keyframes.at(int(f)).penWidth);
            const bool absent = a->keyframes.at(int(f)).invalid;
            const double tF = directionOf(bF.x() - aF.x(), bF.y() - aF.y());
            // Without a length at the reference frame there is no ratio:
            // the hooked points then only move with A.
            const double s = l0 > 0 ? std::hypot(bF.x() - aF.x(), bF.y() - aF.y()) / l0 : 1.0;
            // Example: A (0, 0) and B (10, 0) become A (5, 5) and B (5, -15), so s = 2 and turn =
            // 90. A point at (3, 0) is scaled to (6, 0), turned to (0, -6) and moved to (5, -1),
            // still three tenths of the way from A to B.
            const double turn = l0 > 0 ? tF - t0 : 0.0;
            for (C2DVertex* v : hooked) {
                if (!hasFrame(v, f))
                    continue;
                C2DVertexKeyFrame& key = v->keyframes[int(f)];
                // Where A is absent the hooked point is marked absent too, though its position is
                // still worked out.
                if (absent)
                    key.invalid = true;
                // Starts from the point's own position at this frame, so any animation it already
                // has is kept under the hook. Scaling and turning are both about A's reference
                // position, and the move has to come last.
                QPointF p(key.x, key.y);
                if (s != 1.0)
                    p = a0 + (p - a0) * s;
                if (turn != 0.0) {
                    const QPointF d = p - a0;
                    const double r = std::hypot(d.x(), d.y());
                    const double phi = (directionOf(d.x(), d.y()) + turn) * CMathCommon::DegreesToRadians;
                    // The sine is subtracted because angles run counter-clockwise while document y
                    // grows downward.
                    p = QPointF(a0.x() + r * std::cos(phi), a0.y() - r * std::sin(phi));
                }
                p += moved;
                key.x = float(p.x());
                key.y = float(p.y());
                // The width changes in proportion to A's: from 2 to 3 at A turns 4 into 6. A
                // reference width of 0 gives no ratio and leaves it alone.
                if (w0 > 0)
                    key.penWidth = float(double(key.penWidth) * widthAtF / w0);
            }
        }
    }

    // The handles return at the front, so that A and B stay last in the selection.
    for (C2DVertex* h : handles)
        selectionStore->insertPointAt(0, h);
    if (CTimelineWidget* ruler = rulerOf(renderWindow))
        ruler->resetSelection();
    refresh(true);
}

// Each selected brush vertex is tied to one vertex of its parent object and keeps its distance
// from it through the range. Unlike the segment hook, this replaces the vertex's own motion, and
// it neither scales nor turns.
void CRenderArea::makeSelectedBrushesFollowParentObjects()
{
    if (!drawn)
        return;
    const std::vector<C2DMesh*> parents = getSelectedObjects(true, true);
    if (parents.empty()) {
        if (renderWindow)
            renderWindow->setStatusMessage(tr("Follow parent objects: There is no selected parent objects"), 0,
                                           false);
        return;
    }
    commitDrawn();
    const std::pair<long long, long long> range = hookRange(this);
    const long long f0 = range.first;
    const long long fe = range.second;
    int count = 0;

    for (C2DMesh* parent : parents) {
        if (parent->brushes().empty())
            continue;
        // Parent and brush are both stored at f0, since the offset below is taken from their
        // keyframes there.
        parent->saveKeyFrame(f0);
        const std::vector<C2DMesh*> brushes = parent->brushes();
        for (C2DMesh* brush : brushes) {
            if (!brush)
                continue;
            brush->saveKeyFrame(f0);
            for (C2DVertex* v : brush->vertices) {
                if (!selectionStore->contains(v))
                    continue;
                // The partner is chosen once and kept for all frames, even if another parent
                // vertex comes closer later on.
                C2DVertex* nearest = v->getNearestVerticeIn(parent->vertices);
                if (!nearest)
                    continue;
                parent->createNecessaryKeyFramesFor(fe + 1);
                brush->createNecessaryKeyFramesFor(fe + 1);
                if (!hasFrame(v, f0) || !hasFrame(nearest, f0))
                    continue;
                // Example: a brush vertex at (12, 5) beside (10, 5) has the offset (2, 0). When
                // its partner is at (20, 8) it is written at (22, 8).
                const QPointF offset = positionAt(v, f0) - positionAt(nearest, f0);
                ++count;
                // Stops at the first frame that either vertex lacks, so later keyframes stay as
                // they were.
                for (long long u = f0 + 1; u <= fe && hasFrame(v, u) && hasFrame(nearest, u); ++u) {
                    const QPointF p = positionAt(nearest, u) + offset;
                    C2DVertexKeyFrame& key = v->keyframes[int(u)];
                    key.x = float(p.x());
                    key.y = float(p.y());
                }
            }
        }
    }

    if (renderWindow)
        renderWindow->setStatusMessage(
            tr("Follow parent objects: %1 vertices had followed their objects vertices from frame %2 to %3")
                .arg(count)
                .arg(f0)
                .arg(fe),
            0, false);
    refresh(true);
}
