#pragma once

#include <cstddef>
#include <vector>

class C2DMesh;

// The z-ordered object list of the document (index 0 drawn first). Owns
// its objects.
class CFrame
{
public:
    CFrame() = default;
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;
    ~CFrame();

    void add(C2DMesh* object);
    C2DMesh* get(int index) const { return meshes[size_t(index)]; }
    int getCount() const { return int(meshes.size()); }
    bool contain(C2DMesh* object) const;
    bool remove(C2DMesh* object);
    bool deleteMesh(C2DMesh* object);
    void swapMeshes(int a, int b);
    // Empties the list; its objects are freed off this thread (see
    // CObjectReaper), so no link may lead into them from outside the list.
    void clear();
    // Takes the given objects and their handle objects out of the list in
    // one pass and drops every brush link between them and the objects that
    // stay, and a leaving handle object lets go of a vertex that stays;
    // returns what was taken, each forgetting the frame. The caller owns
    // what is returned, cut loose for the reaper (CObjectReaper).
    std::vector<C2DMesh*> takeOut(const std::vector<C2DMesh*>& objects);
    void ownAllMeshes();
    C2DMesh* getLastValidMesh() const;

    std::vector<C2DMesh*> meshes;
};
