#pragma once

#include <vector>

class C2DMesh;
class C2DVertex;

// The selected bones of one skeleton object.
class CBoneSkeleton
{
public:
    explicit CBoneSkeleton(C2DMesh* skeletonObject) : skeleton(skeletonObject) {}

    C2DMesh* skeleton = nullptr;
    std::vector<C2DVertex*> bones;
};
