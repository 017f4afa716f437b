#include "model/CFrame.h"

#include <algorithm>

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

bool CFrame::contain(C2DMesh* object) const
{
    return std::find(meshes.begin(), meshes.end(), object) != meshes.end();
}

bool CFrame::remove(C2DMesh* object)
{
    auto it = std::find(meshes.begin(), meshes.end(), object);
    if (it == meshes.end())
        return false;
    meshes.erase(it);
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
