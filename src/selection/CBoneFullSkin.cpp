/*
 * Collects what a joint carries by a depth-first walk over the skins that the canvas's bones tool
 * finds; without a canvas the walk adds nothing.
 */
#include "selection/CBoneFullSkin.h"

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "selection/CBonesMeshRender.h"

namespace {

CBonesMeshRender* bonesTool()
{
    return CRenderArea::renderArea ? CRenderArea::renderArea->getBonesSelector() : nullptr;
}

} // namespace

CBoneFullSkin::CBoneFullSkin(C2DVertex* joint)
    : rootJoint(joint)
{
    walk(joint);
    dropRootJoint();
}

bool CBoneFullSkin::buildFullSkinFromBone(C2DVertex* joint)
{
    processed.clear();
    inProcessed.clear();
    rootJoint = joint;
    walk(joint);
    dropRootJoint();
    return !skin.empty();
}

void CBoneFullSkin::dropRootJoint()
{
    // The walk passes over everything the root's object owns, so this matters when a rebuild names
    // a joint that an earlier walk had collected.
    skin.erase(std::remove(skin.begin(), skin.end(), rootJoint), skin.end());
    inSkin.erase(rootJoint);
}

void CBoneFullSkin::walk(C2DVertex* joint)
{
    CBonesMeshRender* tool = bonesTool();
    if (!tool || !joint || !tool->isBone(joint) || !rootJoint)
        return;
    // Marked before its skin is read, so that skins holding each other's joints end the recursion.
    // With J's skin {J, a, K} and K's skin {K, b, J}, walking from J yields a, K, b.
    processed.push_back(joint);
    inProcessed.insert(joint);
    C2DMesh* group = tool->getSkinFromThisBone(joint);
    if (!group || group->vertices.empty())
        return;
    const std::vector<C2DVertex*> members = group->vertices;
    for (C2DVertex* v : members) {
        // Nothing of the root joint's own skeleton is ever carried.
        if (!v || v == joint || v->owner == rootJoint->owner)
            continue;
        if (inSkin.insert(v).second)
            skin.push_back(v);
        if (tool->isBone(v) && !inProcessed.count(v))
            walk(v);
    }
}
