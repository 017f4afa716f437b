// Joining objects: two open objects of one kind merge into one; any other
// selection attaches its brush strokes to its pen objects. Unjoin detaches
// them again.
#include "canvas/CRenderArea.h"

#include <algorithm>
#include <cmath>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"

namespace {

// Ends closer than this many screen pixels fuse into one vertex.
constexpr float FuseDistance = 15.0f;

bool isPenObject(const C2DMesh* object)
{
    return object->renderer && object->renderer->hasPenNature() && !object->renderer->hasDummyNature();
}

bool isBrushObject(const C2DMesh* object)
{
    return object->renderer && object->renderer->hasBrushNature() && !object->renderer->hasDummyNature();
}

void splitByNature(const std::vector<C2DMesh*>& objects, std::vector<C2DMesh*>& pens, std::vector<C2DMesh*>& brushes)
{
    for (C2DMesh* object : objects) {
        if (isPenObject(object))
            pens.push_back(object);
        else if (isBrushObject(object))
            brushes.push_back(object);
    }
}

// Which control point of a vertex: the incoming cp1 or the outgoing cp2.
enum class Cp { In, Out };

QPointF controlPoint(const C2DVertex* v, Cp which)
{
    return which == Cp::In ? QPointF(v->cp1x, v->cp1y) : QPointF(v->cp2x, v->cp2y);
}

void setControlPoint(C2DVertex* v, Cp which, const QPointF& p)
{
    if (which == Cp::In) {
        v->cp1x = float(p.x());
        v->cp1y = float(p.y());
    } else {
        v->cp2x = float(p.x());
        v->cp2y = float(p.y());
    }
}

// The B end is fused into the A end: when either has editable control
// points both get them, and the named one of B's moves into A's slot.
void fuseJunction(C2DVertex* aEnd, Cp aSlot, C2DVertex* bEnd, Cp bSlot)
{
    if (!aEnd->isControlPointsEditables && !bEnd->isControlPointsEditables)
        return;
    aEnd->setEditableControlPoint(true);
    bEnd->setEditableControlPoint(true);
    setControlPoint(aEnd, aSlot, controlPoint(bEnd, bSlot));
    aEnd->updateDummie();
}

void swapControlPoints(C2DVertex* v)
{
    std::swap(v->cp1x, v->cp2x);
    std::swap(v->cp1y, v->cp2y);
    v->updateDummie();
}

} // namespace

void CRenderArea::joinSelection()
{
    const std::vector<C2DMesh*> selected = getSelectedObjects(true, true);
    if (selected.size() < 2)
        return;

    if (selected.size() == 2 && selected[0]->renderer == selected[1]->renderer) {
        C2DMesh* first = selected[0];
        C2DMesh* second = selected[1];
        if (first->getCount() < 2 || second->getCount() < 2)
            return;
        joinSimilarMeshes(first, second);
        clearSelection();
        CFrame* frame = getKeyFrame();
        if (frame && frame->contain(first))
            addMeshToSelection(first, true, false, false);
        else if (frame && frame->contain(second))
            addMeshToSelection(second, true, false, false);
        return;
    }

    commitDrawn();
    std::vector<C2DMesh*> pens;
    std::vector<C2DMesh*> brushes;
    splitByNature(selected, pens, brushes);
    for (C2DMesh* pen : pens)
        for (C2DMesh* brush : brushes)
            pen->addBrush(brush);
    refresh(true);
}

void CRenderArea::unjoinSelection()
{
    commitDrawn();
    std::vector<C2DMesh*> pens;
    std::vector<C2DMesh*> brushes;
    splitByNature(getSelectedObjects(true, true), pens, brushes);
    for (C2DMesh* pen : pens)
        for (C2DMesh* brush : brushes)
            pen->removeBrush(brush);
    refresh(true);
}

bool CRenderArea::joinSimilarMeshes(C2DMesh* a, C2DMesh* b)
{
    if (!a || !b || a == b || a->getCount() < 2 || b->getCount() < 2 || a->renderer != b->renderer)
        return false;
    commitDrawn();
    if (a->isClosed || b->isClosed)
        return false;

    C2DVertex* textureSource = a->vertices.front();
    const std::vector<C2DVertex*> bList = b->vertices;
    const int n = int(bList.size());
    C2DVertex* aFirst = a->vertices.front();
    C2DVertex* aLast = a->vertices.back();
    C2DVertex* bFirst = bList.front();
    C2DVertex* bLast = bList.back();

    auto screenDistance = [this](C2DVertex* p, C2DVertex* q) {
        const C2DVertex sp = wtos(p);
        const C2DVertex sq = wtos(q);
        return std::hypot(sp.x - sq.x, sp.y - sq.y);
    };
    const float lastLast = screenDistance(aLast, bLast);
    const float lastFirst = screenDistance(aLast, bFirst);
    const float firstFirst = screenDistance(aFirst, bFirst);
    const float firstLast = screenDistance(aFirst, bLast);

    // The vertices of B to take over, in the order they are placed, and
    // whether they go after A's last vertex (else each before A's first).
    std::vector<C2DVertex*> taken;
    bool append = true;
    bool reversed = false;
    bool closed = false;
    bool fused = true;

    auto range = [&bList](int from, int to) {
        std::vector<C2DVertex*> out;
        const int step = from <= to ? 1 : -1;
        for (int i = from; step > 0 ? i <= to : i >= to; i += step)
            out.push_back(bList[size_t(i)]);
        return out;
    };

    // The end pairs in the order they are tried, each end named by whether
    // it is its object's last vertex. The closure pair is the other two.
    struct EndPair {
        bool aIsLast;
        bool bIsLast;
    };
    auto distance = [&](EndPair p) {
        return p.aIsLast ? (p.bIsLast ? lastLast : lastFirst) : (p.bIsLast ? firstLast : firstFirst);
    };
    // A's last end takes the control point on its outgoing side, its first
    // on its incoming side; B's end gives the one facing away from B.
    auto fuse = [&](EndPair p) {
        fuseJunction(p.aIsLast ? aLast : aFirst, p.aIsLast ? Cp::Out : Cp::In, p.bIsLast ? bLast : bFirst,
                     p.bIsLast ? Cp::In : Cp::Out);
    };
    const EndPair pairs[] = {{true, true}, {true, false}, {false, false}, {false, true}};
    const EndPair* matched = nullptr;
    for (const EndPair& pair : pairs)
        if (distance(pair) < FuseDistance) {
            matched = &pair;
            break;
        }
    if (matched) {
        const EndPair other{!matched->aIsLast, !matched->bIsLast};
        fuse(*matched);
        closed = distance(other) < FuseDistance;
        if (closed)
            fuse(other);
        // B's fused ends stay behind; the rest runs away from the junction.
        if (matched->bIsLast)
            taken = range(n - 2, closed ? 1 : 0);
        else
            taken = range(1, closed ? n - 2 : n - 1);
        append = matched->aIsLast;
        reversed = matched->aIsLast == matched->bIsLast;
    } else {
        fused = false;
        if (std::min(lastFirst, lastLast) <= std::min(firstFirst, firstLast)) {
            reversed = lastFirst > lastLast;
            taken = reversed ? range(n - 1, 0) : range(0, n - 1);
        } else {
            append = false;
            reversed = firstFirst <= firstLast;
            // Each vertex goes in front of A's current first one.
            taken = reversed ? range(0, n - 1) : range(n - 1, 0);
        }
    }

    for (C2DVertex* v : taken) {
        b->remove(v);
        v->owner = a;
        if (v->dummy) {
            b->removeDummie(v->dummy);
            a->addDummie(v->dummy);
        }
        textureSource->assignPenTextureTo(v);
        if (reversed && (fused || v->dummy))
            swapControlPoints(v);
        if (append)
            a->vertices.push_back(v);
        else
            a->vertices.insert(a->vertices.begin(), v);
    }

    // Groups holding the vertices handed over now hold vertices of A.
    if (drawn)
        drawn->objectMergedInto(b, a);

    const std::vector<C2DMesh*> bBrushes = b->brushes();
    for (C2DMesh* brush : bBrushes) {
        a->addBrush(brush);
        b->removeBrush(brush);
    }
    const std::vector<C2DVertex*> leftOver = b->vertices;
    for (C2DVertex* v : leftOver) {
        removeVertexFromMeshesAndGroups(v);
        b->remove(v);
        delete v;
    }
    deleteObject(b, false);

    a->isClosed = closed;
    setMeshForcedRenderingIndex(a->getIndex());
    update();
    return true;
}
