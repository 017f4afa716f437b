/*
 * Keeps the set of selected vertices, answers questions about it and switches between the drawing
 * tool and the selection tool. The selection store holds vertices only; whether an object is
 * selected is worked out from its vertices each time, either as all of them or as at least one.
 * Object lists are taken from the document's current frame, or from the owners of the stored
 * vertices. Methods that change the store take a repaint flag or leave the repaint to the caller,
 * so that many changes can share one. Edit mode remembers the tool that was current on entering
 * and gives it back on leaving.
 */
#include "canvas/CRenderArea.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_set>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CListedVertices.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

bool contains(const std::vector<C2DMesh*>& list, const C2DMesh* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

// The current frame's objects are those of the document's current frame;
// with no frame every query sees no objects.
namespace {

const std::vector<C2DMesh*>& frameObjects(CDrawn* drawn)
{
    // The shared empty list allows a return by reference when there is no frame. Otherwise the
    // result is the frame's own list and not a copy, so it must not be kept beyond a change to
    // that frame.
    static const std::vector<C2DMesh*> none;
    CFrame* frame = drawn && drawn->frameArray ? drawn->frameArray->getCurrentFrame() : nullptr;
    return frame ? frame->meshes : none;
}

// The objects of `objects` holding a vertex of `listed`, in their order
// there, each once; handle objects left out with skipHandles. Only the
// owners of the listed vertices are looked into, and `objects` is walked as
// a list of pointers, so the cost follows the selection rather than the
// vertices of the frame.
std::vector<C2DMesh*> objectsTouchedBy(const std::vector<C2DVertex*>& listed, const std::vector<C2DMesh*>& objects,
                                       bool skipHandles)
{
    // Both the listed vertices and their distinct owners are sorted by address, so each later
    // lookup is a binary search and not a walk through the selection.
    std::vector<const C2DVertex*> chosen(listed.begin(), listed.end());
    std::sort(chosen.begin(), chosen.end());
    std::vector<const C2DMesh*> owners;
    owners.reserve(listed.size());
    for (const C2DVertex* v : listed)
        if (v && v->owner)
            owners.push_back(v->owner);
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    std::vector<C2DMesh*> result;
    if (owners.empty())
        return result;
    // An object listed twice in the frame is taken at its first place.
    std::vector<bool> met(owners.size(), false);
    const std::less<const C2DMesh*> before;
    for (C2DMesh* object : objects) {
        // Comparing with the lowest and highest owner drops many objects before the binary search;
        // owners is known not to be empty here.
        if (!object || before(object, owners.front()) || before(owners.back(), object))
            continue;
        const auto it = std::lower_bound(owners.begin(), owners.end(), object, before);
        if (it == owners.end() || *it != object || met[size_t(it - owners.begin())])
            continue;
        // Marked before the vertices are looked at, so a second listing of the same object is
        // skipped whether or not the first was taken.
        met[size_t(it - owners.begin())] = true;
        // Being named as owner by a listed vertex is not enough: the object's own vertex list must
        // hold one of the chosen vertices.
        const bool touched = std::any_of(object->vertices.begin(), object->vertices.end(), [&chosen](const C2DVertex* v) {
            return std::binary_search(chosen.begin(), chosen.end(), v);
        });
        if (touched && !(skipHandles && object->hasDummyNature()))
            result.push_back(object);
    }
    return result;
}

} // namespace

void CRenderArea::addVertexToSelection(C2DVertex* v, bool repaint)
{
    if (!v)
        return;
    // This test is what keeps a vertex from entering the store twice when overlapping objects,
    // handles or brushes are added one after another.
    if (!selectionStore->contains(v))
        selectionStore->addPoint(v);
    if (repaint)
        update();
}

void CRenderArea::removeVertexFromSelection(C2DVertex* v, bool repaint)
{
    if (!v)
        return;
    selectionStore->remove(v);
    if (repaint)
        update();
}

// Adds all vertices of the object, and returns false only for a null object, not when everything
// was selected already. withHandles concerns the object's own handles; withBrushes brings in each
// brush together with its handles, whatever withHandles says.
bool CRenderArea::addMeshToSelection(C2DMesh* object, bool repaint, bool withHandles, bool withBrushes)
{
    if (!object)
        return false;
    auto addAll = [this](C2DMesh* m) {
        if (!m)
            return;
        for (C2DVertex* v : m->vertices)
            addVertexToSelection(v, false);
    };
    addAll(object);
    if (withHandles)
        for (C2DMesh* handle : object->dummies())
            addAll(handle);
    if (withBrushes)
        for (C2DMesh* brush : object->brushes()) {
            if (!brush)
                continue;
            addAll(brush);
            for (C2DMesh* handle : brush->dummies())
                addAll(handle);
        }
    if (repaint)
        update();
    return true;
}

// The object's handles always leave with it, while the vertices of its brushes stay selected.
void CRenderArea::removeMeshFromSelection(C2DMesh* object, bool repaint)
{
    if (!object)
        return;
    for (C2DVertex* v : object->vertices)
        selectionStore->remove(v);
    for (C2DMesh* handle : object->dummies())
        if (handle)
            for (C2DVertex* v : handle->vertices)
                selectionStore->remove(v);
    if (repaint)
        update();
}

// True when no vertex is missing from the store, so an object without vertices counts as selected.
// isThisObjectSelected rejects such an object before asking.
bool CRenderArea::isMeshInSelection(C2DMesh* object) const
{
    if (!object)
        return false;
    for (C2DVertex* v : object->vertices)
        if (!selectionStore->contains(v))
            return false;
    return true;
}

bool CRenderArea::isThisObjectSelected(C2DMesh* object, bool allVertices) const
{
    if (!object || object->vertices.empty())
        return false;
    if (allVertices)
        return isMeshInSelection(object);
    for (C2DVertex* v : object->vertices)
        if (selectionStore->contains(v))
            return true;
    return false;
}

// Looks for an object that is not fully selected, so a frame without objects, or no frame at all,
// gives true.
bool CRenderArea::areAllMeshesSelected() const
{
    for (C2DMesh* object : frameObjects(drawn))
        if (object && !isMeshInSelection(object))
            return false;
    return true;
}

// Returns objects in frame order, each once, by either of two roads. The short one serves only the
// question for at least one selected vertex, and only when fewer vertices are selected than the
// frame lists objects: 3 vertices against 200 objects take it. Asking for whole objects always
// takes the full walk.
std::vector<C2DMesh*> CRenderArea::getSelectedObjects(bool allVertices, bool skipHandles) const
{
    // A few vertices selected in a large frame (what every repaint asks
    // while one object is edited): only the objects that own them are
    // looked into.
    if (!allVertices && selectionStore->vertices.size() < frameObjects(drawn).size())
        return objectsTouchedBy(selectionStore->vertices, frameObjects(drawn), skipHandles);
    std::vector<C2DMesh*> result;
    // A whole drawing may be selected: the walk meets its vertices in the
    // order they are listed.
    CListedVertices selected(selectionStore->vertices);
    for (C2DMesh* object : frameObjects(drawn)) {
        if (!object)
            continue;
        bool taken = false;
        if (allVertices) {
            // Counting the hits and comparing with the object's count proves that all are
            // selected. An object with a count of 0 therefore passes, which the branch for at
            // least one vertex can never give.
            long found = 0;
            for (C2DVertex* v : object->vertices)
                if (selected.contains(v))
                    ++found;
            taken = found == object->getCount();
        } else {
            for (C2DVertex* v : object->vertices)
                if (selected.contains(v)) {
                    taken = true;
                    break;
                }
        }
        if (taken && skipHandles && object->hasDummyNature())
            taken = false;
        if (taken)
            result.push_back(object);
    }
    // An object listed twice in the frame is taken once.
    std::vector<const C2DMesh*> order(result.begin(), result.end());
    // Sorting a copy brings repeats side by side without disturbing the frame order of the result.
    // The set is built only when a repeat is found.
    std::sort(order.begin(), order.end());
    if (std::adjacent_find(order.begin(), order.end()) != order.end()) {
        std::unordered_set<const C2DMesh*> listed;
        // The lambda holds the set by reference, so copies of it made by remove_if share one
        // record. The insert fails from the second meeting on, which removes the later entries and
        // leaves the first.
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&listed](const C2DMesh* object) { return !listed.insert(object).second; }),
                     result.end());
    }
    return result;
}

// Objects come in the order in which their first vertex was selected, and only if wholly selected:
// the vertices b0, a0, b1, a1 give b and then a.
std::vector<C2DMesh*> CRenderArea::getSelectedObjectsInSelectionOrder() const
{
    std::vector<C2DMesh*> result;
    for (C2DVertex* v : selectionStore->vertices) {
        C2DMesh* owner = v ? v->owner : nullptr;
        if (owner && !contains(result, owner) && isMeshInSelection(owner))
            result.push_back(owner);
    }
    return result;
}

// Joins selected vertices that are neighbours in the same object, looking only at objects with at
// least two vertices whose renderer allows control points. A vertex leaves the working copy once
// paired, but its partner stays and can pair onward: 0, 1, 2 of an open object give (0, 1) and
// then (1, 2). The store itself is not changed.
std::vector<CSelectionPairs> CRenderArea::getSelectionInPairs() const
{
    std::vector<CSelectionPairs> result;
    std::vector<C2DVertex*> work = selectionStore->vertices;
    size_t d = 0;
    while (d < work.size()) {
        C2DVertex* v = work[d];
        C2DMesh* o = v ? v->owner : nullptr;
        if (!o || !o->renderer || !o->renderer->isControlPointsAllowed() || o->getCount() < 2) {
            ++d;
            continue;
        }
        const int vIndex = v->getIndex();
        const bool vIsLast = vIndex == o->getCount() - 1;
        bool paired = false;
        for (C2DVertex* w : work) {
            if (w == v || !w || w->owner != o)
                continue;
            const int wIndex = w->getIndex();
            // In a closed object the last vertex is followed by the first, so with 5 vertices the
            // pair is (4, 0). The branches below put the lower index first, which makes each pair
            // run in the direction of the outline.
            if (vIsLast && wIndex == 0 && o->isClosed) {
                result.emplace_back(v, w);
                paired = true;
            } else if (wIndex == vIndex - 1) {
                result.emplace_back(w, v);
                paired = true;
            } else if (wIndex == vIndex + 1) {
                result.emplace_back(v, w);
                paired = true;
            }
            if (paired)
                break;
        }
        // The removal waits until the inner loop over the same list has ended. The index then
        // stays where it is, because the next vertex has moved into that place.
        if (paired)
            work.erase(work.begin() + long(d));
        else
            ++d;
    }
    return result;
}

void CRenderArea::removeSelectionDuplicateds()
{
    selectionStore->removeDuplicatedPoints();
}

void CRenderArea::clearSelection()
{
    if (selectionStore)
        selectionStore->removeAll();
}

void CRenderArea::invertSelection(bool repaint)
{
    // The new selection must be complete before the store is emptied, since the store tells which
    // vertices were selected. Locked vertices are not collected, so one that was selected drops
    // out as well.
    std::vector<C2DVertex*> collected;
    for (C2DMesh* object : frameObjects(drawn)) {
        if (!object)
            continue;
        for (C2DVertex* v : object->vertices)
            if (v && !v->isLocked && !selectionStore->contains(v))
                collected.push_back(v);
    }
    selectionStore->removeAll();
    for (C2DVertex* v : collected)
        selectionStore->addPoint(v);
    if (repaint)
        update();
}

// Without alsoHidden, takes the unlocked vertices of objects that are not marked invalid. With it,
// takes the unlocked vertices that have a valid keyframe somewhere in a range of frames, even if
// their object is marked invalid now.
void CRenderArea::selectAllObjects(bool alsoHidden)
{
    selectionStore->removeAll();
    const std::vector<C2DMesh*>& objects = frameObjects(drawn);
    if (!alsoHidden) {
        for (C2DMesh* object : objects) {
            if (!object || object->isInvalid)
                continue;
            for (C2DVertex* v : object->vertices)
                if (v && !v->isLocked)
                    selectionStore->addPoint(v);
        }
        if (renderWindow) {
            if (selectionStore->getCount() == 0)
                renderWindow->setStatusMessage(tr("There is no selected object"), 0, false);
            else
                renderWindow->setStatusMessage(tr("All objects are select (except hided objects at current frame)"),
                                               0, false);
        }
    } else if (drawn) {
        long long first = drawn->frameStart;
        // frameEnd is exclusive, while the range used here includes its last frame: 0 and 24 give
        // 0 to 23.
        long long last = drawn->frameEnd - 1;
        CTimelinePanel* panel = renderWindow ? renderWindow->getTimelinePanel() : nullptr;
        CTimelineWidget* timeline = panel ? panel->getTimeline() : nullptr;
        if (timeline) {
            const std::pair<long long, long long> range = timeline->getSelection();
            // A timeline selection replaces the document's range only if both ends are set. It may
            // run backwards, so the ends are put in order.
            if (range.first >= 0 && range.second >= 0) {
                first = std::min(range.first, range.second);
                last = std::max(range.first, range.second);
            }
        }
        qDebug("Selecionando tudo de %lld - %lld", first, last + 1);
        for (C2DMesh* object : objects) {
            if (!object)
                continue;
            for (C2DVertex* v : object->vertices) {
                if (!v || v->isLocked)
                    continue;
                const long long count = v->keyframes.size();
                // The search is bounded by the vertex's own keyframes: the range 5 to 9 with 8
                // keyframes looks at 5, 6 and 7. It stops at the first valid one, since going on
                // would add the vertex again for each further valid frame.
                for (long long frame = std::max(0LL, first); frame <= last && frame < count; ++frame)
                    if (!v->keyframes.at(int(frame)).invalid) {
                        selectionStore->addPoint(v);
                        break;
                    }
            }
        }
    }
    update();
}

std::vector<C2DVertex*> CRenderArea::getAllBonesFromSelection() const
{
    CBonesMeshRender* bones = getBonesSelector();
    return bones ? bones->readAllBonesFromSelection() : std::vector<C2DVertex*>();
}

std::vector<CBoneSkeleton*> CRenderArea::getAllSkeletonsFromSelection() const
{
    std::vector<CBoneSkeleton*> skeletons;
    if (CBonesMeshRender* bones = getBonesSelector())
        bones->readAllSkeletonsFromSelection(&skeletons);
    return skeletons;
}

QRect CRenderArea::getScreenSizeOfSelectedPoints(bool skipAbsent) const
{
    // Stands for "nothing to measure", when the store is empty or skipAbsent has left out all its
    // vertices. Its width does not fit an int, so callers must not ask for it.
    const QRect none(QPoint(INT_MIN, INT_MIN), QPoint(-1, -1));
    if (selectionStore->getCount() == 0)
        return none;
    double minX = 2147483648.0;
    double minY = 2147483648.0;
    double maxX = -2147483648.0;
    double maxY = -2147483648.0;
    bool any = false;
    for (C2DVertex* v : selectionStore->vertices) {
        if (!v || (skipAbsent && v->owner && v->owner->isInvalid))
            continue;
        const C2DVertex p = wtos(v);
        minX = std::min(minX, double(p.x));
        minY = std::min(minY, double(p.y));
        maxX = std::max(maxX, double(p.x));
        maxY = std::max(maxY, double(p.y));
        any = true;
    }
    if (!any)
        return none;
    // Corner and size are cut to whole numbers separately: x from 10.6 to 20.4 gives a left of 10
    // and a width of 9. A single vertex gives a size of 0.
    const int left = int(minX);
    const int top = int(minY);
    const int w = int(maxX - minX);
    const int h = int(maxY - minY);
    return QRect(left, top, w, h);
}

C2DVertex CRenderArea::getScreenMiddlePointOfSelectedMeshes(bool skipAbsent) const
{
    // QRect's right() is left + width - 1, so the 1 added below restores the width: a left of 10
    // and a width of 40 give 10 + 40 / 2 = 30. The rectangle for no points gives -2147483648 +
    // 1073741824 = -1073741824 on both axes, and callers get no other sign that nothing was
    // measured.
    const QRect r = getScreenSizeOfSelectedPoints(skipAbsent);
    // Computed in 64 bits: the empty rectangle's corners would overflow.
    const long long x = r.left() + (static_cast<long long>(r.right()) - r.left() + 1) / 2;
    const long long y = r.top() + (static_cast<long long>(r.bottom()) - r.top() + 1) / 2;
    return C2DVertex(float(x), float(y));
}

// Gives null when the member is unset or of another type, so callers test the result before use.
CSelectionMeshRender* CRenderArea::getSelector() const
{
    return dynamic_cast<CSelectionMeshRender*>(selectionMeshRender);
}

CBonesMeshRender* CRenderArea::getBonesSelector() const
{
    return dynamic_cast<CBonesMeshRender*>(bonesMeshRender);
}

void CRenderArea::swapEditMode()
{
    settleView();
    if (!editMode) {
        editMode = true;
        // The selection tool made current by its own activation is no tool
        // to return to: the drawing tool remembered before stays.
        if (currentMeshRender != selectionMeshRender || !previousMeshRender)
            previousMeshRender = currentMeshRender;
        // The tool being left is cancelled while it is still current, before the selection tool
        // takes its place.
        if (currentMeshRender)
            currentMeshRender->cancel();
        currentMeshRender = selectionMeshRender;
        if (currentMeshRender)
            currentMeshRender->updateCursor();
        if (renderWindow)
            renderWindow->setStatusMessage(1);
    } else {
        currentMeshRender = previousMeshRender;
        editMode = false;
        if (currentMeshRender) {
            currentMeshRender->cancel();
            currentMeshRender->updateCursor();
        }
        if (renderWindow)
            renderWindow->setStatusMessage(0);
        // A move, rotation or scaling still under way is confirmed on leaving, so its result is
        // kept.
        if (CSelectionMeshRender* selector = getSelector())
            if (selector->isMoving || selector->isRotating || selector->isScaling)
                selector->confirm();
    }
    if (renderWindow)
        renderWindow->markCurrentTool();
    update();
}

// Unlike swapEditMode, it can be called repeatedly with the same value: only the view is settled
// then. Leaving by this road restores and cancels the remembered tool, but sets no status message
// or cursor and confirms no running move, rotation or scaling.
void CRenderArea::setEditMode(bool on)
{
    // A tool's activation passes here too.
    settleView();
    if (on == editMode)
        return;
    if (on) {
        // Entering always takes the full road.
        swapEditMode();
        return;
    }
    currentMeshRender = previousMeshRender;
    editMode = false;
    if (currentMeshRender)
        currentMeshRender->cancel();
    if (renderWindow)
        renderWindow->markCurrentTool();
    update();
}
