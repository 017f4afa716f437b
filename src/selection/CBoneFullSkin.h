#pragma once

#include <unordered_set>
#include <vector>

class C2DVertex;

// Everything a joint's bone carries, following skins through the joints
// they hold, without any joint or vertex of the joint's own skeleton: the
// skin of the bone alone, plus whole skeletons hung on it with their skins.
class CBoneFullSkin
{
public:
    explicit CBoneFullSkin(C2DVertex* joint);

    // Walks again from the joint (the processed list emptied first); true
    // when the result is not empty.
    bool buildFullSkinFromBone(C2DVertex* joint);

    std::vector<C2DVertex*> skin;
    std::vector<C2DVertex*> processed;
    C2DVertex* rootJoint = nullptr;

private:
    void walk(C2DVertex* joint);
    void dropRootJoint();

    std::unordered_set<C2DVertex*> inSkin;
    std::unordered_set<C2DVertex*> inProcessed;
};
