// The keys of edit mode and the drawing order of the selected objects.
#include "selection/CSelectionMeshRender.h"

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "shell/CRenderWindow.h"

namespace {

bool isPlaying()
{
    // Without a window instance the answer is that nothing plays.
    return CRenderWindow::instance && CRenderWindow::instance->isPlaying();
}

} // namespace

void CSelectionMeshRender::keyDown(int key)
{
    // The base renderer handles the key first, even when no canvas is attached; the shortcuts
    // below need the canvas and stop without it.
    C2DMeshRender::keyDown(key);
    if (!renderArea)
        return;
    CRenderArea* canvas = renderArea;
    const bool ctrl = isCtrlDown();
    const bool shift = isShiftDown();

    switch (key) {
    case Qt::Key_A:
        if (ctrl)
            canvas->selectAllObjects(shift);
        break;
    case Qt::Key_C:
        if (ctrl)
            canvas->makeCopyOfSelectedObjects();
        break;
    case Qt::Key_D:
        if (ctrl)
            canvas->divideSelectedPoints();
        break;
    case Qt::Key_G:
        // A running transform is committed before the move starts, except during playback, when
        // the move begins without that commit. The vertices are notified only after move mode is
        // set.
        if (!ctrl) {
            if (!isPlaying())
                commitTransform();
            setMove(true);
            notifyVerticesWillMove();
        }
        break;
    case Qt::Key_I:
        if (ctrl)
            canvas->invertSelection(true);
        break;
    case Qt::Key_L:
        // Ctrl and Shift are tested separately here, so Ctrl+Shift+L smooths first and then calls
        // the line conversion as well.
        if (ctrl)
            canvas->smoothSelectedObjects({});
        if (shift)
            canvas->turnSelectionPairsToLine();
        break;
    case Qt::Key_R:
        // No modifier is checked, so R starts a rotation with Ctrl or Shift held too.
        commitTransform();
        setRotate();
        break;
    case Qt::Key_S:
        if (!ctrl) {
            commitTransform();
            // Both axes scale together; holding Shift turns the third argument to false.
            setScale(true, true, !shift);
        }
        break;
    case Qt::Key_T:
        if (ctrl)
            canvas->setSelectedObjectsOpaque(false);
        break;
    case Qt::Key_V:
        // The memory test runs only when Ctrl is down, and when it fails neither the commit nor
        // the paste happens.
        if (ctrl && canvas->pasteFitsMemory()) {
            commit();
            canvas->makePastOfSelectedObjects();
        }
        break;
    case Qt::Key_X:
        if (!ctrl) {
            commitTransform();
            setScale(false, true, !shift);
        }
        break;
    case Qt::Key_Y:
        if (!ctrl) {
            commitTransform();
            setScale(true, false, !shift);
        }
        break;
    case Qt::Key_Delete:
        commit();
        canvas->deleteSelectedObjects();
        break;
    case Qt::Key_PageUp:
        commit();
        // Shift is tested before Ctrl, so with both held the objects go next to the last selected
        // one and not to the very end. PageDown uses the same precedence.
        if (shift)
            bringToFrontOfLastSelectedMesh();
        else if (ctrl)
            bringToTotalFrontSelectedMesh();
        else
            bringSelectedMeshToFront();
        break;
    case Qt::Key_PageDown:
        commit();
        if (shift)
            bringToBackOfLastSelectedMesh();
        else if (ctrl)
            bringToTotalBackSelectedMesh();
        else
            bringSelectedMeshToBack();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Drawing order

void CSelectionMeshRender::afterOrderChange()
{
    // Objects changed places below whatever the frozen layer held.
    renderArea->refresh(true);
}

// Moves each selected object one place along the frame's list, +1 towards its end (the front) and
// -1 towards its start (the back). With A, B, C, D and B, C selected, -1 swaps B with A, then C
// with A, giving B, C, A, D.
void CSelectionMeshRender::stepSelectedMeshes(int direction)
{
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return;
    const std::vector<C2DMesh*> selected = renderArea->getSelectedObjects(true, false);
    auto isSelected = [&](C2DMesh* m) { return std::find(selected.begin(), selected.end(), m) != selected.end(); };
    // In frame order, each object seeing the list as the earlier ones left it.
    for (C2DMesh* object : selected) {
        const int at = object->getIndexAt(&frame->meshes);
        const int neighbour = at + direction;
        // An object that is not in the list, or already at the end it is heading for, stays put.
        // One whose neighbour is also selected is skipped too, so selected objects never swap with
        // each other and keep their relative order.
        if (at < 0 || neighbour < 0 || neighbour >= frame->getCount() || isSelected(frame->get(neighbour)))
            continue;
        frame->swapMeshes(at, neighbour);
    }
    // The refresh runs even when no object could move.
    afterOrderChange();
}

void CSelectionMeshRender::bringSelectedMeshToFront()
{
    stepSelectedMeshes(1);
}

void CSelectionMeshRender::bringSelectedMeshToBack()
{
    stepSelectedMeshes(-1);
}

// Appending in frame order keeps the selected objects' relative order: A, B, C, D with A and C
// selected becomes B, C, D, A and then B, D, A, C.
void CSelectionMeshRender::bringToTotalFrontSelectedMesh()
{
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return;
    for (C2DMesh* object : renderArea->getSelectedObjects(true, false)) {
        frame->remove(object);
        frame->meshes.push_back(object);
    }
    afterOrderChange();
}

void CSelectionMeshRender::bringToTotalBackSelectedMesh()
{
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return;
    const std::vector<C2DMesh*> selected = renderArea->getSelectedObjects(true, false);
    // Each object is inserted at the very start, so the walk runs backwards to keep their order.
    // With A, B, C, D and B, D selected, D goes first (D, A, B, C), then B (B, D, A, C).
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        frame->remove(*it);
        frame->meshes.insert(frame->meshes.begin(), *it);
    }
    afterOrderChange();
}

namespace {

// Places the selected objects other than the last selected one just above
// or just below it, keeping their order, and drops the reference from the
// selection. Nothing happens with fewer than two wholly selected objects.
void placeRelativeToLastSelected(CRenderArea* canvas, bool above)
{
    CFrame* frame = canvas ? canvas->getKeyFrame() : nullptr;
    if (!frame)
        return;
    const std::vector<C2DMesh*> selected = canvas->getSelectedObjects(true, false);
    const std::vector<C2DMesh*> inOrder = canvas->getSelectedObjectsInSelectionOrder();
    if (selected.size() < 2 || inOrder.empty())
        return;
    C2DMesh* reference = inOrder.back();
    // When the last selected object is a dummy, the mesh it stands for becomes the reference.
    if (reference->renderer && reference->renderer->hasDummyNature())
        reference = reference->getMeshFollowingMe();
    // This test comes before the first removal, so a missing reference leaves the frame's list
    // untouched.
    if (!reference || !frame->contain(reference))
        return;

    std::vector<C2DMesh*> moving;
    for (C2DMesh* object : selected)
        if (object != reference) {
            frame->remove(object);
            moving.push_back(object);
        }
    // The index is read only after the removals, since taking out objects below the reference
    // shifts it. With A, B, C, D, reference B and A, D moving, the list is B, C and the index 0;
    // above gives B, A, D, C and below gives A, D, B, C.
    const int at = reference->getIndexAt(&frame->meshes);
    const auto where = frame->meshes.begin() + (above ? at + 1 : at);
    frame->meshes.insert(where, moving.begin(), moving.end());

    canvas->removeMeshFromSelection(reference, false);
    canvas->removeSelectionDuplicateds();
}

} // namespace

void CSelectionMeshRender::bringToFrontOfLastSelectedMesh()
{
    placeRelativeToLastSelected(renderArea, true);
    if (renderArea)
        afterOrderChange();
}

void CSelectionMeshRender::bringToBackOfLastSelectedMesh()
{
    placeRelativeToLastSelected(renderArea, false);
    if (renderArea)
        afterOrderChange();
}

// ---------------------------------------------------------------------------
// The follow-last-segment preview

void CSelectionMeshRender::showSelectionsFollowingLastSegment(bool show)
{
    // The flag is kept even without a canvas or outside edit mode; renderText reads it, and only
    // draws in edit mode, hence the condition on the refresh.
    showFollowingSelections = show;
    if (renderArea && renderArea->editMode)
        renderArea->refresh(false);
}

// Returns the last two distinct vertices of the selection, the earlier one first, or an empty list
// when there is no such pair. Dummy handles are replaced by the vertex they follow.
std::vector<C2DVertex*> CSelectionMeshRender::getLastVertexSegmentAtSelection()
{
    std::vector<C2DVertex*> none;
    if (!renderArea)
        return none;
    C2DMesh* store = renderArea->selectionStore;
    // This changes the shared selection store itself, so even a repaint that asks for the segment
    // removes duplicates from it.
    store->removeDuplicatedPoints();
    const std::vector<C2DVertex*>& list = store->vertices;
    // Two vertices make the segment, so a third is needed for anything to follow it.
    if (list.size() <= 2)
        return none;

    auto followedBy = [](C2DVertex* v) -> C2DVertex* {
        C2DMesh* owner = v ? v->owner : nullptr;
        if (owner && owner->renderer && owner->renderer->hasDummyNature())
            return owner->getVertexFollowingMe();
        return v;
    };
    C2DVertex* last = followedBy(list.back());
    C2DVertex* before = nullptr;
    // The decrement sits in the condition, so the unsigned index starts at the entry before the
    // last and stops cleanly after 0: with four entries it takes 2, 1, 0.
    for (size_t i = list.size() - 1; i-- > 0;) {
        C2DVertex* entry = list[i];
        if (entry == last)
            continue;
        C2DMesh* owner = entry ? entry->owner : nullptr;
        const bool handle = owner && owner->renderer && owner->renderer->hasDummyNature();
        // A handle of the last vertex would resolve to that same vertex, so the search goes on.
        // For P, Q and a handle of Q the result is P, Q.
        if (handle && owner->getVertexFollowingMe() == last)
            continue;
        before = followedBy(entry);
        break;
    }
    // Either end can be null, for instance when a handle follows no vertex, and then there is no
    // segment.
    if (!last || !before || last == before)
        return none;
    return {before, last};
}
