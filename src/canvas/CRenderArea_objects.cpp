#include "canvas/CRenderArea.h"

#include <unordered_map>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CDummyMeshRender.h"

void CRenderArea::removeVertexFromMeshesAndGroups(C2DVertex* v)
{
    if (drawn)
        for (C2DMesh* group : drawn->groups)
            if (group)
                while (group->remove(v)) {
                }
    if (CFrame* frame = getKeyFrame())
        for (C2DMesh* object : frame->meshes) {
            object->removeDuplicatedPoints();
            object->remove(v);
        }
    while (selectionStore->remove(v)) {
    }
}

void CRenderArea::deleteObject(C2DMesh* object, bool repaint)
{
    CFrame* frame = getKeyFrame();
    if (!frame || !object || !frame->contain(object))
        return;
    if (object->renderer)
        object->renderer->prepareMeshForDistruction(object);
    // The object leaves the list before it is destroyed, so that nested
    // deletions (its handle objects) see a consistent list.
    frame->remove(object);
    delete object;
    if (repaint)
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
