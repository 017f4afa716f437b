#include "canvas/CRenderArea.h"

#include <unordered_map>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CDummyMeshRender.h"

bool CRenderArea::removeVertexFromMeshesAndGroups(C2DVertex* v)
{
    // Copies of the lists keep the walks steady while entries change.
    if (drawn) {
        const std::vector<C2DMesh*> groups = drawn->groups;
        for (C2DMesh* group : groups)
            if (group) {
                group->removeDuplicatedPoints();
                group->remove(v);
            }
    }
    if (CFrame* frame = getKeyFrame()) {
        const std::vector<C2DMesh*> objects = frame->meshes;
        for (C2DMesh* object : objects)
            if (object) {
                object->removeDuplicatedPoints();
                object->remove(v);
            }
    }
    if (!selectionStore)
        return false;
    selectionStore->removeDuplicatedPoints();
    return selectionStore->remove(v);
}

void CRenderArea::deleteObject(C2DMesh* object, bool repaint)
{
    CFrame* frame = getKeyFrame();
    if (!frame)
        return;
    if (object && frame->contain(object)) {
        if (object->renderer)
            object->renderer->prepareMeshForDistruction(object);
        // The object leaves the list before it is destroyed, so that nested
        // deletions (its handle objects) see a consistent list.
        frame->remove(object);
        delete object;
    }
    if (repaint)
        update();
}

void CRenderArea::deleteSelectedObjects()
{
    const std::vector<C2DMesh*> selected = getSelectedObjects(true, false);
    if (CFrame* frame = getKeyFrame()) {
        for (C2DMesh* object : selected) {
            // A handle object of an object deleted before is gone already.
            if (!frame->contain(object))
                continue;
            if (object->renderer)
                object->renderer->prepareMeshForDistruction(object);
            frame->remove(object);
            // Each vertex takes its handle object out of the frame and
            // deletes it as it goes.
            delete object;
        }
    }
    selectionStore->removeAll();
    update();
}

void CRenderArea::duplicateObjectsFromTo(const std::vector<C2DMesh*>& source, std::vector<C2DMesh*>& target,
                                         bool compress)
{
    std::vector<C2DMesh*> copies;
    copies.reserve(source.size());
    std::unordered_map<const C2DMesh*, C2DMesh*> copyOf;
    for (C2DMesh* object : source) {
        C2DMesh* copy = object->duplicate(0, 0, false, compress);
        copy->isInvalid = object->isInvalid;
        copies.push_back(copy);
        copyOf[object] = copy;
    }

    for (size_t i = 0; i < source.size(); ++i) {
        if (!copies[i]->hasPenNature())
            continue;
        for (C2DMesh* brush : source[i]->brushes) {
            auto it = copyOf.find(brush);
            if (it != copyOf.end())
                copies[i]->addBrush(it->second);
        }
    }

    // Handles made by the owners' copies, by the source handle they copy.
    std::unordered_map<const C2DMesh*, C2DMesh*> newHandleFor;
    std::vector<C2DMesh*> newHandles;
    for (C2DMesh* copy : copies)
        for (C2DMesh* handle : copy->dummies)
            if (handle && handle->internalRef) {
                newHandleFor[handle->internalRef] = handle;
                newHandles.push_back(handle);
            }
    std::unordered_map<const C2DMesh*, bool> placed;
    for (size_t i = 0; i < source.size(); ++i) {
        C2DMesh* object = source[i];
        if (!object->renderer || object->renderer->kind != CDummyMeshRender::Kind)
            continue;
        auto it = newHandleFor.find(object);
        if (it == newHandleFor.end())
            continue;
        delete copies[i];
        copies[i] = it->second;
        placed[it->second] = true;
    }
    target.insert(target.end(), copies.begin(), copies.end());
    for (C2DMesh* handle : newHandles)
        if (!placed.count(handle))
            target.push_back(handle);
}
