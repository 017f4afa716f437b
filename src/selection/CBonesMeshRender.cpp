#include "selection/CBonesMeshRender.h"

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "selection/CBoneSkeleton.h"

CBonesMeshRender::CBonesMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = Kind;
    // The tool's picture, also its cursor.
    icon = new QImage(QStringLiteral(":images/bonesCursor.png"));
}

QString CBonesMeshRender::getDescription()
{
    return tr("Bones creation tool");
}

CBonesMeshRender::~CBonesMeshRender() = default;

bool CBonesMeshRender::isBone(C2DVertex* v) const
{
    return v && v->owner && v->owner->kind == kind;
}

C2DVertex* CBonesMeshRender::getBoneFromThisSkin(C2DMesh* group) const
{
    if (!group || group->vertices.empty())
        return nullptr;
    C2DVertex* first = group->vertices.front();
    return isBone(first) ? first : nullptr;
}

C2DMesh* CBonesMeshRender::getSkinFromThisBone(C2DVertex* bone) const
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!bone || !drawn)
        return nullptr;
    for (C2DMesh* group : drawn->groups)
        if (group && group->name.toLower() != "spotlight" && !group->vertices.empty()
            && group->vertices.front() == bone)
            return group;
    return nullptr;
}

C2DVertex* CBonesMeshRender::isThisVertexInASkin(C2DVertex* v) const
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!v || !drawn)
        return nullptr;
    for (C2DMesh* group : drawn->groups) {
        C2DVertex* bone = getBoneFromThisSkin(group);
        if (bone && getSkinFromThisBone(bone) == group && group->contains(v))
            return bone;
    }
    return nullptr;
}

std::vector<C2DVertex*> CBonesMeshRender::readAllBonesFromSelection() const
{
    std::vector<C2DVertex*> bones;
    if (!renderArea || !renderArea->selectionStore)
        return bones;
    for (C2DVertex* v : renderArea->selectionStore->vertices)
        if (isBone(v))
            bones.push_back(v);
    return bones;
}

void CBonesMeshRender::readAllSkeletonsFromSelection(std::vector<CBoneSkeleton*>* skeletons) const
{
    if (!skeletons)
        return;
    for (C2DVertex* bone : readAllBonesFromSelection()) {
        CBoneSkeleton* entry = nullptr;
        for (CBoneSkeleton* s : *skeletons)
            if (s->skeleton == bone->owner)
                entry = s;
        if (!entry) {
            entry = new CBoneSkeleton(bone->owner);
            skeletons->push_back(entry);
        }
        entry->bones.push_back(bone);
    }
}
