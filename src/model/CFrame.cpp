#include "model/CFrame.h"

#include <algorithm>
#include <unordered_set>

#include "model/C2DMesh.h"
#include "model/C2DMeshRenderBase.h"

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
    // Every object goes, so the brush links between them are dropped at
    // once rather than by each object looking through all the others.
    for (C2DMesh* object : meshes)
        if (object) {
            object->brushes.clear();
            object->surfaces.clear();
        }
    // Each object leaves the list before it is destroyed, first to last: its
    // destruction may remove other objects (handle objects) from this same
    // list. The list is turned round so that each leaves from its end.
    std::reverse(meshes.begin(), meshes.end());
    clearing = true;
    while (!meshes.empty()) {
        C2DMesh* first = meshes.back();
        meshes.pop_back();
        delete first;
    }
    clearing = false;
}

std::vector<C2DMesh*> CFrame::takeOut(const std::vector<C2DMesh*>& objects)
{
    // A sorted list answers "is it leaving" without a node per object,
    // which counts when a whole large drawing leaves at once.
    std::vector<const C2DMesh*> leaving;
    leaving.reserve(objects.size());
    for (C2DMesh* object : objects) {
        if (!object)
            continue;
        leaving.push_back(object);
        for (C2DMesh* handle : object->dummies)
            if (handle)
                leaving.push_back(handle);
    }
    std::sort(leaving.begin(), leaving.end());
    leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
    auto isLeaving = [&leaving](const C2DMesh* object) {
        return std::binary_search(leaving.begin(), leaving.end(), object);
    };

    std::vector<C2DMesh*> handles;
    std::vector<C2DMesh*> others;
    auto kept = meshes.begin();
    for (C2DMesh* object : meshes) {
        if (!isLeaving(object)) {
            *kept++ = object;
            continue;
        }
        (object->hasDummyNature() ? handles : others).push_back(object);
    }
    meshes.erase(kept, meshes.end());

    handles.insert(handles.end(), others.begin(), others.end());
    auto unlink = [&isLeaving](std::vector<C2DMesh*>& links, C2DMesh* gone, bool brushSide) {
        for (C2DMesh* other : links) {
            if (!other || isLeaving(other))
                continue;
            auto& back = brushSide ? other->surfaces : other->brushes;
            back.erase(std::remove(back.begin(), back.end(), gone), back.end());
        }
        links.clear();
    };
    for (C2DMesh* object : handles) {
        unlink(object->brushes, object, true);
        unlink(object->surfaces, object, false);
        object->ownerFrame = nullptr;
    }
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
