// What the canvas commands ask of the selection tool: whole-object picks,
// the last segment of the selection and the drawing-order moves.
#include "selection/CSelectionMeshRender.h"

#include <algorithm>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"

namespace {

void addUnlockedVertices(CRenderArea* area, C2DMesh* object)
{
    if (!object)
        return;
    for (C2DVertex* v : object->vertices)
        if (v && !v->isLocked)
            area->addVertexToSelection(v, false);
}

// Moves every object of `moved` (in their present order) so that they sit
// together at the place the predicate `insertAt` picks in the list without
// them.
template <typename Place>
void regroup(std::vector<C2DMesh*>& list, const std::vector<C2DMesh*>& moved, Place insertAt)
{
    const std::unordered_set<C2DMesh*> movedSet(moved.begin(), moved.end());
    std::vector<C2DMesh*> rest;
    rest.reserve(list.size());
    for (C2DMesh* object : list)
        if (!movedSet.count(object))
            rest.push_back(object);
    const size_t at = std::min(insertAt(rest), rest.size());
    rest.insert(rest.begin() + long(at), moved.begin(), moved.end());
    list.swap(rest);
}

} // namespace

C2DMesh* CSelectionMeshRender::selectEntireObjetFromMouseCoord(int x, int y, bool withBrushes, bool spotlight,
                                                              long long zLimit, bool brushesOnly)
{
    if (!renderArea)
        return nullptr;
    if (moving) {
        confirm();
        return nullptr;
    }
    const MeshQuery hit = queryForMeshAtMouseCoord(x, y, zLimit, false);
    C2DMesh* object = hit.found ? hit.mesh : nullptr;
    if (!object)
        return nullptr;
    if (object->hasDummyNature()) {
        addUnlockedVertices(renderArea, object);
        C2DMesh* owner = object->getMeshFollowingMe();
        if (!owner)
            return nullptr;
        object = owner;
    }
    if (!brushesOnly) {
        for (C2DVertex* v : object->vertices)
            renderArea->addVertexToSelection(v, false);
        for (C2DMesh* handle : object->dummies)
            addUnlockedVertices(renderArea, handle);
    }
    if (withBrushes)
        for (C2DMesh* brush : object->brushes) {
            addUnlockedVertices(renderArea, brush);
            if (brush)
                for (C2DMesh* handle : brush->dummies)
                    addUnlockedVertices(renderArea, handle);
        }
    if (spotlight) {
        if (!renderArea->isInSpotlightMode())
            renderArea->swapSpotlightState(false);
        if (!renderArea->isInEditMode())
            renderArea->swapEditMode();
    }
    loadSelectedPointsSettings();
    renderArea->update();
    return object;
}

std::vector<C2DVertex*> CSelectionMeshRender::getLastVertexSegmentAtSelection()
{
    std::vector<C2DVertex*> segment;
    if (!renderArea || !renderArea->selectionStore)
        return segment;
    renderArea->removeSelectionDuplicateds();
    const std::vector<C2DVertex*>& store = renderArea->selectionStore->vertices;
    if (store.size() < 3)
        return segment;
    for (auto it = store.rbegin(); it != store.rend() && segment.size() < 2; ++it) {
        C2DVertex* v = *it;
        if (C2DVertex* driven = v ? v->getDrivenVertex() : nullptr)
            v = driven;
        if (v && std::find(segment.begin(), segment.end(), v) == segment.end())
            segment.push_back(v);
    }
    if (segment.size() < 2)
        return {};
    std::swap(segment[0], segment[1]);
    return segment;
}

namespace {

// Each fully selected object changes place with its neighbour below (or
// above) unless that one is selected too.
void stepPastUnselected(CRenderArea* area, bool down)
{
    CFrame* frame = area ? area->getKeyFrame() : nullptr;
    if (!frame)
        return;
    const std::vector<C2DMesh*> selected = area->getSelectedObjects(true, false);
    const std::unordered_set<C2DMesh*> selectedSet(selected.begin(), selected.end());
    std::vector<C2DMesh*>& list = frame->meshes;
    const size_t n = list.size();
    for (size_t k = 1; k < n; ++k) {
        // Downward moves walk up from the bottom, upward ones down from the
        // top, so that a moved object is not met again.
        const size_t i = down ? k : n - k;
        C2DMesh*& mover = down ? list[i] : list[i - 1];
        C2DMesh*& neighbour = down ? list[i - 1] : list[i];
        if (selectedSet.count(mover) && !selectedSet.count(neighbour))
            std::swap(mover, neighbour);
    }
    area->update();
}

} // namespace

void CSelectionMeshRender::bringSelectedMeshToBack()
{
    stepPastUnselected(renderArea, true);
}

void CSelectionMeshRender::bringSelectedMeshToFront()
{
    stepPastUnselected(renderArea, false);
}

namespace {

// The object selected last (a handle object standing for its owner) and
// the other fully selected objects in drawing order; no reference with
// fewer than two fully selected objects.
C2DMesh* referenceAndOthers(CRenderArea* area, std::vector<C2DMesh*>& others)
{
    const std::vector<C2DMesh*> ordered = area->getSelectedObjectsInSelectionOrder();
    if (ordered.size() < 2)
        return nullptr;
    C2DMesh* reference = ordered.back();
    if (reference->hasDummyNature() && reference->getMeshFollowingMe())
        reference = reference->getMeshFollowingMe();
    for (C2DMesh* object : area->getSelectedObjects(true, false))
        if (object != reference)
            others.push_back(object);
    return reference;
}

} // namespace

namespace {

// The other fully selected objects go directly below (or above) the one
// selected last, which then leaves the selection.
void placeAgainstLastSelected(CRenderArea* area, bool above)
{
    CFrame* frame = area ? area->getKeyFrame() : nullptr;
    std::vector<C2DMesh*> others;
    C2DMesh* reference = frame ? referenceAndOthers(area, others) : nullptr;
    if (!reference || !frame->contain(reference))
        return;
    regroup(frame->meshes, others, [reference, above](const std::vector<C2DMesh*>& rest) {
        return size_t(std::find(rest.begin(), rest.end(), reference) - rest.begin()) + (above ? 1 : 0);
    });
    area->removeMeshFromSelection(reference, false);
    area->removeSelectionDuplicateds();
    area->update();
}

} // namespace

void CSelectionMeshRender::bringToBackOfLastSelectedMesh()
{
    placeAgainstLastSelected(renderArea, false);
}

void CSelectionMeshRender::bringToFrontOfLastSelectedMesh()
{
    placeAgainstLastSelected(renderArea, true);
}

void CSelectionMeshRender::bringToTotalBackSelectedMesh()
{
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return;
    regroup(frame->meshes, renderArea->getSelectedObjects(true, false),
            [](const std::vector<C2DMesh*>&) { return size_t(0); });
    renderArea->update();
}

void CSelectionMeshRender::bringToTotalFrontSelectedMesh()
{
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return;
    regroup(frame->meshes, renderArea->getSelectedObjects(true, false),
            [](const std::vector<C2DMesh*>& rest) { return rest.size(); });
    renderArea->update();
}
