#include "model/CFrame.h"

#include <algorithm>
#include <unordered_set>

#include "model/C2DMesh.h"
#include "model/C2DMeshRenderBase.h"
#include "model/C2DVertex.h"
#include "model/CObjectReaper.h"

CFrame::~CFrame()
{
    clear();
}

void CFrame::add(C2DMesh* object)
{
    if (!object)
        return;
    object->frameIndex = getCount();
    object->ownerFrame = this;
    meshes.push_back(object);
}

// Searched from the end: objects leaving are mostly the newest ones.
bool CFrame::contain(C2DMesh* object) const
{
    return std::find(meshes.rbegin(), meshes.rend(), object) != meshes.rend();
}

bool CFrame::remove(C2DMesh* object)
{
    auto it = std::find(meshes.rbegin(), meshes.rend(), object);
    if (it == meshes.rend())
        return false;
    meshes.erase(std::next(it).base());
    return true;
}

bool CFrame::deleteMesh(C2DMesh* object)
{
    if (!remove(object))
        return false;
    delete object;
    return true;
}

void CFrame::swapMeshes(int a, int b)
{
    const int n = getCount();
    if (a < 0 || b < 0 || a >= n || b >= n)
        return;
    std::swap(meshes[size_t(a)], meshes[size_t(b)]);
}

void CFrame::clear()
{
    // Every object goes, and the links between them go with them: handle
    // objects follow vertices of this list and brush links join objects of
    // this list (the document empties the groups first). The whole list is
    // one cut-loose batch, freed off this thread.
    std::vector<C2DMesh*> all;
    all.swap(meshes);
    all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
    CObjectReaper::instance().deleteObjects(std::move(all));
}

std::vector<C2DMesh*> CFrame::takeOut(const std::vector<C2DMesh*>& objects)
{
    // The whole list leaving (everything selected, an import into an empty
    // document undone) needs no look-ups: the links among the objects go
    // with them.
    if (objects.size() == meshes.size() && objects == meshes) {
        std::vector<C2DMesh*> all;
        all.swap(meshes);
        all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
        for (C2DMesh* object : all)
            object->ownerFrame = nullptr;
        return all;
    }
    // A sorted list answers "is it leaving" without a node per object,
    // which counts when a whole large drawing leaves at once.
    std::vector<const C2DMesh*> leaving;
    leaving.reserve(objects.size());
    for (C2DMesh* object : objects) {
        if (!object)
            continue;
        leaving.push_back(object);
        for (C2DMesh* handle : object->dummies())
            if (handle)
                leaving.push_back(handle);
    }
    std::sort(leaving.begin(), leaving.end());
    leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
    auto isLeaving = [&leaving](const C2DMesh* object) {
        return std::binary_search(leaving.begin(), leaving.end(), object);
    };
    auto unlink = [&isLeaving](std::vector<C2DMesh*>& links, C2DMesh* gone, bool brushSide) {
        for (C2DMesh* other : links) {
            C2DMeshLinks* otherLinks = other ? other->getLinks() : nullptr;
            if (!otherLinks || isLeaving(other))
                continue;
            auto& back = brushSide ? otherLinks->surfaces : otherLinks->brushes;
            back.erase(std::remove(back.begin(), back.end(), gone), back.end());
        }
        links.clear();
    };

    // Each leaving object is visited once: it is sorted out, loses its
    // links to what stays, and forgets the frame.
    std::vector<C2DMesh*> handles;
    std::vector<C2DMesh*> others;
    handles.reserve(leaving.size());
    others.reserve(leaving.size());
    auto kept = meshes.begin();
    for (C2DMesh* object : meshes) {
        if (!isLeaving(object)) {
            *kept++ = object;
            continue;
        }
        if (object->hasDummyNature()) {
            // A handle leaving without the object it drives lets go of it.
            C2DVertex* driven = object->vertexFollowingMe;
            if (driven && !isLeaving(driven->owner)) {
                object->vertexFollowingMe = nullptr;
                driven->onMeshThatIAmFollowingIsGoingAway(object);
            }
            handles.push_back(object);
        } else {
            others.push_back(object);
        }
        if (C2DMeshLinks* objectLinks = object->getLinks()) {
            if (!objectLinks->brushes.empty())
                unlink(objectLinks->brushes, object, true);
            if (!objectLinks->surfaces.empty())
                unlink(objectLinks->surfaces, object, false);
        }
        object->ownerFrame = nullptr;
    }
    meshes.erase(kept, meshes.end());
    handles.insert(handles.end(), others.begin(), others.end());
    return handles;
}

void CFrame::ownAllMeshes()
{
    for (C2DMesh* m : meshes)
        if (m)
            m->ownerFrame = this;
}

C2DMesh* CFrame::getLastValidMesh() const
{
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it)
        if (*it && (*it)->renderer && !(*it)->renderer->hasDummyNature())
            return *it;
    return nullptr;
}
