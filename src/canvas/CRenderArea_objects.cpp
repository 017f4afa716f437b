#include "canvas/CRenderArea.h"

#include <algorithm>
#include <unordered_set>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CObjectPlaces.h"
#include "model/CObjectReaper.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CDummyMeshRender.h"

namespace {

// Takes the vertices `isGone` names out of the groups that may hold them
// (those the document ties to their owners), every object of the current
// frame and the selection, each list first rid of repeated pointers. True
// when the selection held one of them.
template <typename Gone>
bool removeFromEveryList(CDrawn* drawn, const std::vector<C2DVertex*>& gone, CFrame* frame, C2DMesh* selection,
                         Gone isGone)
{
    auto strip = [&isGone](C2DMesh* list) {
        list->removeDuplicatedPoints();
        auto& v = list->vertices;
        const auto end = std::remove_if(v.begin(), v.end(), isGone);
        const bool removed = end != v.end();
        v.erase(end, v.end());
        return removed;
    };
    // Copies of the lists keep the walks steady while entries change.
    if (drawn) {
        std::vector<C2DMesh*> groups;
        std::unordered_set<C2DMesh*> seen;
        const C2DMesh* lastOwner = nullptr;
        for (C2DVertex* v : gone) {
            if (!v || !v->owner || v->owner == lastOwner)
                continue;
            lastOwner = v->owner;
            for (C2DMesh* group : drawn->groupsHolding(v->owner))
                if (seen.insert(group).second)
                    groups.push_back(group);
        }
        for (C2DMesh* group : groups)
            strip(group);
    }
    if (frame) {
        const std::vector<C2DMesh*> objects = frame->meshes;
        for (C2DMesh* object : objects)
            if (object)
                strip(object);
    }
    return selection && strip(selection);
}

} // namespace

bool CRenderArea::removeVertexFromMeshesAndGroups(C2DVertex* v)
{
    return removeFromEveryList(drawn, {v}, getKeyFrame(), selectionStore, [v](C2DVertex* each) { return each == v; });
}

void CRenderArea::removeVerticesFromMeshesAndGroups(const std::vector<C2DVertex*>& vertices)
{
    const std::unordered_set<C2DVertex*> gone(vertices.begin(), vertices.end());
    removeFromEveryList(drawn, vertices, getKeyFrame(), selectionStore,
                        [&gone](C2DVertex* each) { return gone.count(each) != 0; });
}

void CRenderArea::deleteObject(C2DMesh* object, bool repaint)
{
    CFrame* frame = getKeyFrame();
    if (!frame)
        return;
    if (object && frame->contain(object)) {
        if (object->renderer)
            C2DMeshRender::of(object)->prepareMeshForDistruction(object);
        // The object leaves the list before it is destroyed, so that nested
        // deletions (its handle objects) see a consistent list.
        frame->remove(object);
        delete object;
    }
    if (repaint)
        update();
}

void CRenderArea::deleteObjects(const std::vector<C2DMesh*>& objects)
{
    CFrame* frame = getKeyFrame();
    if (!frame || objects.empty())
        return;
    std::vector<C2DMesh*> taken = drawn ? drawn->takeOutObjects(frame, objects) : frame->takeOut(objects);
    for (C2DMesh* object : taken)
        if (object->renderer)
            C2DMeshRender::of(object)->prepareMeshForDistruction(object);
    // Cut loose from everything that stays, they are freed off this thread.
    CObjectReaper::instance().deleteObjects(std::move(taken));
}

void CRenderArea::releaseKeptGeometry()
{
    for (C2DMeshRender* renderer : meshRenders)
        if (renderer)
            renderer->releaseKeptGeometry();
}

void CRenderArea::deleteSelectedObjects()
{
    deleteObjects(getSelectedObjects(true, false));
    selectionStore->removeAll();
    update();
}

void CRenderArea::duplicateObjectsFromTo(const std::vector<C2DMesh*>& source, std::vector<C2DMesh*>& target,
                                         bool compress)
{
    const CObjectPlaces places(source);
    const auto isHandle = [](const C2DMesh* object) {
        return object->renderer && object->renderer->kind == CDummyMeshRender::Kind;
    };
    const auto copyAt = [&](size_t i) {
        C2DMesh* copy = source[i]->duplicate(0, 0, false, compress);
        copy->isInvalid = source[i]->isInvalid;
        return copy;
    };

    // The owners first: each copy makes the handles of its vertices, which
    // take the places of the source handles they copy. A handle is copied
    // on its own only when no owner's copy made one for it.
    std::vector<C2DMesh*> copies(source.size(), nullptr);
    std::vector<C2DMesh*> strayHandles;
    for (size_t i = 0; i < source.size(); ++i) {
        if (isHandle(source[i]))
            continue;
        C2DMesh* copy = copyAt(i);
        copies[i] = copy;
        for (C2DMesh* handle : copy->dummies()) {
            if (!handle || !handle->getInternalRef())
                continue;
            const long place = places.placeOf(handle->getInternalRef());
            if (place >= 0 && isHandle(source[size_t(place)]) && !copies[size_t(place)])
                copies[size_t(place)] = handle;
            else
                strayHandles.push_back(handle);
        }
    }
    for (size_t i = 0; i < source.size(); ++i) {
        if (!copies[i])
            copies[i] = copyAt(i);
    }

    for (size_t i = 0; i < source.size(); ++i) {
        if (!copies[i]->hasPenNature())
            continue;
        for (C2DMesh* brush : source[i]->brushes()) {
            const long place = places.placeOf(brush);
            if (place >= 0)
                copies[i]->addBrush(copies[size_t(place)]);
        }
    }

    target.reserve(target.size() + copies.size() + strayHandles.size());
    target.insert(target.end(), copies.begin(), copies.end());
    target.insert(target.end(), strayHandles.begin(), strayHandles.end());
}
