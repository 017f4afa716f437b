// Copy, cut and paste of the fully selected objects. The copy buffer holds
// private duplicates; every paste duplicates them again. Brush links are
// re-made among the copies, never left pointing at the sources.
#include "canvas/CRenderArea.h"

#include <QMessageBox>

#include <unordered_map>
#include <unordered_set>

#include "document/CDrawn.h"
#include "document/CMemoryBudget.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CDummyMeshRender.h"

namespace {

// The renderer's kind takes precedence; the kind stored in the object is used just when it has no
// renderer.
int kindOf(const C2DMesh* object)
{
    return object->renderer ? object->renderer->kind : object->kind;
}

// One shared vertex is enough, so a partly selected object counts too. An object without vertices
// gives false.
bool anyVertexIn(const C2DMesh* object, const C2DMesh* store)
{
    for (C2DVertex* v : object->vertices)
        if (store->contains(v))
            return true;
    return false;
}

// A duplicate whose handle objects do not remember the handles they were
// made from: those may be deleted while the copy lives on.
C2DMesh* detachedDuplicate(C2DMesh* object)
{
    C2DMesh* copy = object->duplicate(0, 0, false, false);
    for (C2DMesh* handle : copy->dummies())
        if (handle)
            handle->setInternalRef(nullptr);
    return copy;
}

} // namespace

// Flattens the buffer into its copies and the brushes linked to them, each listed once. A brush
// shared by two copies is met twice but returned once, and clearCopyBuffer depends on that to
// delete each object a single time.
std::vector<C2DMesh*> CRenderArea::getCopyBufferObjects() const
{
    std::vector<C2DMesh*> objects;
    std::unordered_set<C2DMesh*> seen;
    for (C2DMesh* copy : copyBuffer) {
        if (copy && seen.insert(copy).second)
            objects.push_back(copy);
        if (copy)
            for (C2DMesh* brush : copy->brushes())
                if (brush && seen.insert(brush).second)
                    objects.push_back(brush);
    }
    return objects;
}

void CRenderArea::clearCopyBuffer()
{
    // Collected before the buffer is emptied, because a brush copied along with its surface can be
    // reached only through that surface's copy.
    const std::vector<C2DMesh*> objects = getCopyBufferObjects();
    copyBuffer.clear();
    // The copies belong to no frame, so their links and handle objects are
    // undone here rather than through the document.
    std::vector<C2DMesh*> handles;
    // Links are dropped in a pass of their own while all the objects still exist. Deleting in the
    // same loop would leave later objects with pointers to freed ones.
    for (C2DMesh* object : objects) {
        // Handle pointers are gathered now, since their owner can no longer be asked for them once
        // it is deleted.
        for (C2DMesh* handle : object->dummies())
            if (handle)
                handles.push_back(handle);
        object->forgetBrushes();
        object->forgetSurfaces();
        object->setIgnoreRemoveFromGroups(true);
    }
    for (C2DMesh* object : objects)
        delete object;
    for (C2DMesh* handle : handles) {
        handle->setIgnoreRemoveFromGroups(true);
        delete handle;
    }
}

void CRenderArea::makeCopyOfSelectedObjects()
{
    // Key frames are saved at the current frame before the first duplicate is made.
    if (drawn)
        for (C2DMesh* object : getSelectedObjects(true, false))
            object->saveKeyFrame(drawn->currentFrame);
    // The old contents go even when the selection turns out to hold nothing to copy, which leaves
    // the buffer empty.
    clearCopyBuffer();

    // Maps each source to its duplicate, so that shared brushes stay shared. If surfaces S1 and S2
    // both paint with brush B, S1 makes the duplicate of B and S2 finds it here and links to the
    // same one; the buffer gets two entries, and the brush is held through their links.
    std::unordered_map<C2DMesh*, C2DMesh*> copied;
    for (C2DMesh* object : getSelectedObjects(true, false)) {
        const int kind = kindOf(object);
        if (kind == CCubicMeshRender::Kind) {
            C2DMesh* copy = detachedDuplicate(object);
            copyBuffer.push_back(copy);
            for (C2DMesh* brush : object->brushes()) {
                // A brush with no selected vertex is not copied, and the copied surface gets no
                // link to it.
                if (!brush || !anyVertexIn(brush, selectionStore))
                    continue;
                auto it = copied.find(brush);
                if (it == copied.end())
                    it = copied.emplace(brush, detachedDuplicate(brush)).first;
                copy->addBrush(it->second);
            }
        } else if (kind == CDummyMeshRender::Kind) {
            // The owner's duplicate makes its own handle objects.
            continue;
        } else {
            // An object linked to a surface with at least one selected vertex gets no buffer entry
            // of its own, so it is not pasted a second time beside the one linked to the surface.
            bool withSurface = false;
            for (C2DMesh* surface : object->surfaces())
                if (surface && anyVertexIn(surface, selectionStore))
                    withSurface = true;
            if (withSurface || copied.count(object))
                continue;
            C2DMesh* copy = detachedDuplicate(object);
            copyBuffer.push_back(copy);
            copied.emplace(object, copy);
        }
    }
}

void CRenderArea::makeCutSelectedObjects()
{
    // The copy must come first, because the deletion removes its sources; the buffer outlives them
    // since it holds duplicates.
    makeCopyOfSelectedObjects();
    deleteSelectedObjects();
}

// Adds up the size of what a paste would create and shows a warning when the budget refuses it.
// With no document or an empty buffer there is nothing to measure and the answer is true. Pasting
// does not call this itself, so the question has to be asked beforehand.
bool CRenderArea::pasteFitsMemory()
{
    if (!drawn || copyBuffer.empty())
        return true;
    // The pasted copies: the buffered objects, the brushes they paint
    // with and the handle objects of both.
    std::vector<C2DMesh*> made;
    // A brush shared by several buffered objects is counted once, just as the paste makes one copy
    // of it.
    std::unordered_set<C2DMesh*> brushes;
    auto addWithHandles = [&made](C2DMesh* object) {
        made.push_back(object);
        for (C2DMesh* handle : object->dummies())
            if (handle)
                made.push_back(handle);
    };
    for (C2DMesh* buffered : copyBuffer) {
        addWithHandles(buffered);
        for (C2DMesh* brush : buffered->brushes())
            if (brush && brushes.insert(brush).second)
                addWithHandles(brush);
    }
    const CMemoryBudget budget(drawn);
    const qint64 bytes = CMemoryBudget::ObjectsWithKeyFramesBytes(made);
    if (budget.fits(bytes))
        return true;
    CPromptService::instance().showMessage(this, QMessageBox::Warning, tr("Paste"),
                                           budget.refusal(tr("Pasting these objects"), bytes));
    return false;
}

void CRenderArea::makePastOfSelectedObjects()
{
    CFrame* frame = getKeyFrame();
    if (frame) {
        // Lives for one paste only: within it shared brushes stay shared, while the next paste
        // makes brushes of its own.
        std::unordered_map<C2DMesh*, C2DMesh*> pastedBrush;
        std::vector<C2DMesh*> pasted;
        for (C2DMesh* buffered : copyBuffer) {
            C2DMesh* object = detachedDuplicate(buffered);
            frame->add(object);
            for (C2DMesh* brush : buffered->brushes()) {
                if (!brush)
                    continue;
                auto it = pastedBrush.find(brush);
                if (it == pastedBrush.end()) {
                    C2DMesh* copy = detachedDuplicate(brush);
                    // The brush's handles are put in the frame and listed for selection here; the
                    // brush itself is not listed, because its vertices are reached later through
                    // the object that paints with it.
                    for (C2DMesh* handle : copy->dummies())
                        if (handle) {
                            frame->add(handle);
                            pasted.push_back(handle);
                        }
                    it = pastedBrush.emplace(brush, copy).first;
                    object->addBrush(copy);
                    frame->add(copy);
                } else {
                    // This brush copy is already in the frame, so it is linked but not added
                    // again.
                    object->addBrush(it->second);
                }
            }
            pasted.push_back(object);
            for (C2DMesh* handle : object->dummies())
                if (handle) {
                    frame->add(handle);
                    pasted.push_back(handle);
                }
        }

        selectionStore->removeAll();
        // Vertices are pushed straight into the store's vector, which does not filter duplicates,
        // so a brush shared by two pasted objects must be taken only once.
        std::unordered_set<C2DMesh*> brushesMet;
        for (C2DMesh* object : pasted) {
            for (C2DVertex* v : object->vertices)
                selectionStore->vertices.push_back(v);
            for (C2DMesh* brush : object->brushes())
                if (brush && brushesMet.insert(brush).second)
                    for (C2DVertex* v : brush->vertices)
                        selectionStore->vertices.push_back(v);
        }
    }
    // Works on the pasted objects just selected, or on the previous selection when there was no
    // key frame to paste into. Key frames are created before the load at the same frame.
    if (drawn)
        for (C2DMesh* object : getSelectedObjects(true, false)) {
            object->createNecessaryKeyFramesFor(drawn->currentFrame);
            object->loadKeyFrame(drawn->currentFrame, false);
        }
    update();
}
