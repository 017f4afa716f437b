/*
 * Treats objects of this tool's kind as skeletons, their vertices as joints in a chain, and a
 * group whose first vertex is a joint as that joint's skin. The queries read this from the current
 * frame, the document's groups and the selection, and come back empty when there is no canvas. A
 * full skin is gathered over several calls: clearFullSkin starts it, and buildFullSkinFromBone
 * adds one bone's share and takes the plain vertices it carries out of the selection. The selected
 * skeletons are a snapshot that this tool owns and must rebuild when the selection changes.
 */
#include "selection/CBonesMeshRender.h"

#include <QDebug>
#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "selection/CBoneSkeleton.h"
#include "shell/CRenderWindow.h"

CBonesMeshRender::CBonesMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    // isBone compares an object's kind with this value, so it is what makes an object a skeleton
    // for the queries below.
    kind = Kind;
    // Skeletons are placed joint by joint; each press is an undo step.
    drawingMode = 0;
    shouldCreateObjectAsOpaque = false;
    pen->texture = nullptr;
    // The tool's picture, also its cursor.
    icon = new QImage(QStringLiteral(":images/bonesCursor.png"));
    setDefaultStatusMessage(
        tr("After build your skeleton, add points to each bone, adding these points to its bone group"));
    reset();
}

CBonesMeshRender::~CBonesMeshRender()
{
    resetSkeletons();
}

QString CBonesMeshRender::getDescription()
{
    return tr("Bones creation tool");
}

QPointF CBonesMeshRender::toScreen(float x, float y) const
{
    return renderArea ? QPointF(double(x) * double(renderArea->scale) + double(renderArea->offsetX),
                                double(y) * double(renderArea->scale) + double(renderArea->offsetY))
                      : QPointF(double(x), double(y));
}

QPointF CBonesMeshRender::toDocument(double x, double y) const
{
    // With a scale of 0 there is nothing to divide by, and the point comes back unchanged.
    // Otherwise this undoes toScreen: at scale 2 and offset 10, screen 50 is document 20.
    if (!renderArea || !(renderArea->scale != 0.0f))
        return QPointF(x, y);
    return QPointF((x - double(renderArea->offsetX)) / double(renderArea->scale),
                   (y - double(renderArea->offsetY)) / double(renderArea->scale));
}

void CBonesMeshRender::setStatus(const QString& text)
{
    if (CRenderWindow::instance)
        CRenderWindow::instance->setStatusMessage(text, 0, false);
}

// ---------------------------------------------------------------------------
// Queries

bool CBonesMeshRender::isBone(C2DVertex* v) const
{
    return v && v->owner && v->owner->kind == kind;
}

C2DVertex* CBonesMeshRender::getBoneFromThisSkin(C2DMesh* group) const
{
    if (!group || group->vertices.empty())
        return nullptr;
    C2DVertex* first = group->vertices.front();
    // Spotlight groups are not ruled out here, so callers that must leave them out test for them,
    // as hasSkins does.
    return isBone(first) ? first : nullptr;
}

C2DMesh* CBonesMeshRender::getSkinFromThisBone(C2DVertex* bone) const
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!bone || !drawn)
        return nullptr;
    // Only the first place in the group ties a skin to its joint, so reordering a group's vertices
    // can cut the link. Should several groups start with the same joint, the first in the list is
    // taken.
    for (C2DMesh* group : drawn->groups)
        if (group && !group->vertices.empty() && group->vertices.front() == bone && !CDrawn::isSpotlightGroup(group))
            return group;
    return nullptr;
}

bool CBonesMeshRender::hasSkins() const
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!drawn)
        return false;
    for (C2DMesh* group : drawn->groups)
        if (group && getBoneFromThisSkin(group) && !CDrawn::isSpotlightGroup(group))
            return true;
    return false;
}

C2DVertex* CBonesMeshRender::isThisVertexInASkin(C2DVertex* v) const
{
    if (!v)
        return nullptr;
    // The first bone whose skin holds the vertex wins. A joint with a skin is a member of that
    // skin itself, so the answer for a joint may be the joint.
    for (C2DVertex* bone : readAllBones()) {
        C2DMesh* skin = getSkinFromThisBone(bone);
        if (skin && skin->contains(v))
            return bone;
    }
    return nullptr;
}

C2DVertex* CBonesMeshRender::getBoneParentBone(C2DVertex* bone) const
{
    if (!bone || !bone->owner)
        return nullptr;
    // The joints form a chain in vertex order, so the parent is the vertex just before; the first
    // joint has none.
    const int index = bone->getIndex();
    return index > 0 ? bone->owner->get(index - 1) : nullptr;
}

std::vector<C2DVertex*> CBonesMeshRender::readAllBones() const
{
    std::vector<C2DVertex*> bones;
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return bones;
    // Tests the renderer rather than the kind, and lists the joints object by object in the
    // frame's order.
    for (C2DMesh* object : frame->meshes)
        if (object && object->renderer == this)
            bones.insert(bones.end(), object->vertices.begin(), object->vertices.end());
    return bones;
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
    for (C2DVertex* bone : readAllBonesFromSelection())
        groupThisBoneToItsSkeleton(bone, skeletons);
}

void CBonesMeshRender::groupThisBoneToItsSkeleton(C2DVertex* bone, std::vector<CBoneSkeleton*>* skeletons)
{
    if (!bone || !bone->owner || !skeletons)
        return;
    const int index = bone->getIndex();
    bool filed = false;
    for (CBoneSkeleton* entry : *skeletons) {
        if (!entry || entry->skeleton != bone->owner)
            continue;
        // Goes in before the first joint with a higher index: joint 3 added to 1, 4 gives 1, 3, 4.
        // A joint passed in twice is listed twice.
        auto at = std::find_if(entry->bones.begin(), entry->bones.end(),
                               [index](C2DVertex* other) { return other->getIndex() > index; });
        entry->bones.insert(at, bone);
        filed = true;
    }
    if (filed)
        return;
    auto* entry = new CBoneSkeleton(bone->owner);
    entry->bones.push_back(bone);
    const int stacking = bone->owner->getIndex();
    // A new entry goes before the first one whose object is stacked higher, or at the end when
    // there is none.
    auto at = std::find_if(skeletons->begin(), skeletons->end(), [stacking](CBoneSkeleton* other) {
        return other && !other->bones.empty() && other->bones.front()->owner
               && other->bones.front()->owner->getIndex() > stacking;
    });
    skeletons->insert(at, entry);
}

// ---------------------------------------------------------------------------
// Full skins

void CBonesMeshRender::clearFullSkin()
{
    // The list and the set hold the same vertices, the list for the order found and the set for
    // quick lookup, so they must be emptied together.
    fullSkin.clear();
    inFullSkin.clear();
}

void CBonesMeshRender::walkFullSkin(C2DVertex* bone, std::vector<C2DVertex*>& leavingSelection)
{
    if (!bone || !bone->owner || bone->owner->kind != kind)
        return;
    // Marked before the skin is read, so that a joint reached again through another skin is not
    // walked twice.
    processedBones.push_back(bone);
    inProcessed.insert(bone);
    C2DMesh* skin = getSkinFromThisBone(bone);
    if (!skin || skin->vertices.empty())
        return;
    const int index = bone->getIndex();
    // A copy: the walk below never changes groups, but it may reach this
    // skin again through another joint.
    const std::vector<C2DVertex*> members = skin->vertices;
    for (C2DVertex* v : members) {
        if (!v || v == bone)
            continue;
        const bool sameSkeleton = v->owner == bone->owner;
        // Earlier joints of the same skeleton are never carried.
        if (sameSkeleton && v->getIndex() < index)
            continue;
        if (inFullSkin.insert(v).second)
            fullSkin.push_back(v);
        if (isBone(v)) {
            if (!inProcessed.count(v))
                walkFullSkin(v, leavingSelection);
        } else {
            // Joints stay selected; only plain vertices are noted for removal, even those an
            // earlier walk had already collected.
            leavingSelection.push_back(v);
        }
    }
}

void CBonesMeshRender::processBone(C2DVertex* bone)
{
    std::vector<C2DVertex*> leaving;
    // The walk finishes before the selection is touched, so the vertices leave it in one pass and
    // the canvas is repainted at most once.
    walkFullSkin(bone, leaving);
    if (leaving.empty() || !renderArea || !renderArea->selectionStore)
        return;
    // The selection tool must not move what this tool moves.
    std::unordered_set<C2DVertex*> drop(leaving.begin(), leaving.end());
    std::vector<C2DVertex*>& selected = renderArea->selectionStore->vertices;
    const size_t before = selected.size();
    selected.erase(std::remove_if(selected.begin(), selected.end(), [&drop](C2DVertex* v) { return drop.count(v); }),
                   selected.end());
    if (selected.size() != before)
        renderArea->update();
}

bool CBonesMeshRender::buildFullSkinFromBone(C2DVertex* bone)
{
    // Only the record of walked joints starts afresh. The full skin is kept, so calls for several
    // bones add up without duplicates, and the result also counts what earlier calls found.
    processedBones.clear();
    inProcessed.clear();
    processBone(bone);
    // The walk can come back to the starting joint through the skin of another skeleton, and a
    // bone is not part of what it carries.
    fullSkin.erase(std::remove(fullSkin.begin(), fullSkin.end(), bone), fullSkin.end());
    inFullSkin.erase(bone);
    return !fullSkin.empty();
}

void CBonesMeshRender::resetSkeletons()
{
    // The entries belong to this list, so pointers taken from it earlier are dead after this.
    for (CBoneSkeleton* entry : selectedSkeletons)
        delete entry;
    selectedSkeletons.clear();
}

void CBonesMeshRender::rebuildSelectedSkeletons()
{
    resetSkeletons();
    if (!renderArea || !renderArea->selectionStore || renderArea->selectionStore->vertices.empty())
        return;
    // Has to come before the loop: grouping would list a repeated joint twice, and the selection
    // must not change while it is being walked.
    renderArea->removeSelectionDuplicateds();
    for (C2DVertex* v : renderArea->selectionStore->vertices)
        if (isBone(v))
            groupThisBoneToItsSkeleton(v, &selectedSkeletons);
}

void CBonesMeshRender::extendSelectedSkeletonsTo(long long frame)
{
    // Every bone of an entry belongs to the entry's skeleton object.
    for (CBoneSkeleton* entry : selectedSkeletons)
        if (entry && entry->skeleton && !entry->bones.empty())
            for (C2DVertex* v : entry->skeleton->vertices)
                v->createNecessaryKeyFramesFor(frame, false);
}

void CBonesMeshRender::doGuaranteeAllSkeletonsGoToTheEndOfAnimation()
{
    // Without a document there is no last frame to extend to, and nothing happens.
    if (CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr)
        extendSelectedSkeletonsTo(drawn->frameEnd);
}
