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
    void clear();
    // Takes the given objects and their handle objects out of the list in
    // one pass and drops every brush link between them and the objects that
    // stay; returns what was taken, handle objects first. The caller owns
    // (and deletes, handle objects first) what is returned.
    std::vector<C2DMesh*> takeOut(const std::vector<C2DMesh*>& objects);
    void ownAllMeshes();
    C2DMesh* getLastValidMesh() const;

    // True while clear() destroys the objects: links between them need no
    // undoing then, they were all dropped at once.
    bool isClearing() const { return clearing; }

    std::vector<C2DMesh*> meshes;

private:
    bool clearing = false;
};
