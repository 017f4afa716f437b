// Curve edits of the selection: straightening segments, pulling their
// control points toward the segment and dividing a segment.
#include "canvas/CRenderArea.h"

#include <algorithm>
#include <cmath>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "renderers/C2DMeshRender.h"

namespace {

// Accepts null, which linefySelection relies on when no stroke is being drawn. An object without a
// renderer is refused as well.
bool allowsControlPoints(const C2DMesh* object)
{
    return object && object->renderer && object->renderer->isControlPointsAllowed();
}

// Moves the handle vertex by `step` along the line toward (mx, my); a
// handle already there stays.
void stepToward(C2DVertex* handle, float mx, float my, float distance, float step)
{
    // The caller supplies the distance already measured; zero would divide by zero below. With the
    // target 10 units away along x and a step of 2, x changes by 10 / 10 * 2 = 2.
    if (distance <= 0)
        return;
    handle->x += (mx - handle->x) / distance * step;
    handle->y += (my - handle->y) / distance * step;
}

} // namespace

void CRenderArea::turnSelectionPairsToLine()
{
    // Pairs are looked up before the commit, so a selection without pairs adds no undo point.
    const std::vector<CSelectionPairs> pairs = getSelectionInPairs();
    if (pairs.empty())
        return;
    commitDrawn();
    for (const CSelectionPairs& pair : pairs)
        if (pair.vertex1 && allowsControlPoints(pair.vertex1->owner))
            C2DMesh::MakeStraightLineBetweenTwoVertices(pair.vertex1, pair.vertex2);
    refresh(true);
}

void CRenderArea::linefySelection(float percent)
{
    if (editMode) {
        if (selectionStore->getCount() == 0)
            return;
        // One commit before the loop makes a single undo step of all the pairs.
        commitDrawn();
        for (const CSelectionPairs& pair : getSelectionInPairs())
            linefyVertices(pair.vertex1, pair.vertex2, percent);
        update();
        return;
    }
    // While a stroke is drawn: the segment at its growing end, no undo
    // point.
    C2DMeshRender* tool = currentMeshRender;
    C2DMesh* object = tool && tool->getStage() == 1 ? tool->getCurrentMesh() : nullptr;
    if (!allowsControlPoints(object) || object->getCount() < 2)
        return;
    const int n = int(object->getCount());
    // New vertices enter at index 0 or at the end. With 5 vertices the pair is 0 and 1, or else 3
    // and 4; lower index first, because linefyVertices uses different handles of its first and
    // second vertex.
    if (object->getOrientation() == C2DMesh::InsertAtFront)
        linefyVertices(object->get(0), object->get(1), percent);
    else
        linefyVertices(object->get(n - 2), object->get(n - 1), percent);
    setMeshForcedRenderingIndex(object->getIndex());
    update();
}

void CRenderArea::linefyVertices(C2DVertex* first, C2DVertex* second, float percent)
{
    if (!first || !second)
        return;
    // Editing is switched on before the handles are read; the check that follows still gives up if
    // either vertex has fewer than two.
    if (!first->isControlPointsEditables)
        first->setEditableControlPoint(true);
    if (!second->isControlPointsEditables)
        second->setEditableControlPoint(true);
    if (!first->dummy || first->dummy->getCount() < 2 || !second->dummy || second->dummy->getCount() < 2)
        return;
    // Handle 1 of the first vertex and handle 0 of the second are the pair used for this segment,
    // so swapping the arguments would move the other two.
    C2DVertex* a = first->dummy->get(1);
    C2DVertex* b = second->dummy->get(0);
    const float mx = (second->x - first->x) * 0.5f + first->x;
    const float my = (second->y - first->y) * 0.5f + first->y;
    const float dA = std::hypot(mx - a->x, my - a->y);
    const float dB = std::hypot(mx - b->x, my - b->y);
    // The control point nearer to the middle moves by the smaller share.
    float sA = dA * percent / 100.0f;
    // With distances 30 and 60 at 2 percent, the first step is 0.6 * 30 / 60 = 0.3, while the
    // farther point keeps its full 1.2.
    if (dB > dA)
        sA = sA * dA / dB;
    float sB = dB * percent / 100.0f;
    if (dA > dB)
        sB = sB * dB / dA;
    stepToward(a, mx, my, dA, sA);
    stepToward(b, mx, my, dB, sB);
    a->updateFollowingPoints();
    b->updateFollowingPoints();
}

void CRenderArea::divideSelectedPoints()
{
    // Taken before the selection is checked, so an undo point is added even if nothing is divided.
    commitDrawn();
    if (selectionStore->getCount() == 2) {
        C2DVertex* first = selectionStore->get(0);
        C2DVertex* second = selectionStore->get(1);
        C2DMesh* object = first ? first->owner : nullptr;
        if (object && second && second->owner == object && first->getIndex() >= 0) {
            // The midpoint is cut to whole units: between 10 and 15 it is 12.5, stored as 12.
            const int x = int((second->x - first->x) * 0.5f + first->x);
            const int y = int((second->y - first->y) * 0.5f + first->y);
            // For neighbours 3 and 4 the insertion index is 4, whichever was selected first.
            const int at = std::max(first->getIndex(), second->getIndex());
            object->insertPointAt(at, x, y, nullptr, false);
        }
    }
    update();
}
