// Bone parents of the selection and the in-betweening of skeletons: joints
// turn about their parent joints between keyframe markers, the shorter way,
// and the skins follow their bones.
#include "shell/CRenderWindow.h"

#include <QInputDialog>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CSkeletonInbetween.h"
#include "prompt/CPromptService.h"
#include "selection/CBoneSkeleton.h"
#include "selection/CBonesMeshRender.h"

namespace {

// Asks which of several joints is meant, listing their skin names (empty
// for a joint without skin); null when cancelled or an empty item is taken.
C2DVertex* chooseJoint(CRenderArea* area, CBonesMeshRender* bones, const std::vector<C2DVertex*>& joints,
                       const QString& title)
{
    // Row n of the list stands for joint n. A joint without skin still adds its empty row, because
    // leaving it out would shift the rows after it against the joints.
    QStringList items;
    for (C2DVertex* joint : joints) {
        C2DMesh* skin = bones->getSkinFromThisBone(joint);
        items << (skin ? skin->name() : QString());
    }
    QInputDialog dialog(area->getRenderWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(title);
    dialog.setOptions(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return nullptr;
    const QString picked = dialog.textValue();
    if (picked.isEmpty())
        return nullptr;
    // The dialog returns text, not a row, so the row is looked up again and used as the index into
    // joints.
    const int index = items.indexOf(picked);
    return index >= 0 ? joints[size_t(index)] : nullptr;
}

// The joint the bone-parent commands work on: the one selected joint, or
// the one picked in the chooser when several are selected; null for none.
C2DVertex* selectedParentJoint(CRenderArea* area, const QString& title)
{
    CBonesMeshRender* bones = area ? area->getBonesSelector() : nullptr;
    if (!bones)
        return nullptr;
    const std::vector<C2DVertex*> joints = area->getAllBonesFromSelection();
    if (joints.empty())
        return nullptr;
    return joints.size() == 1 ? joints.front() : chooseJoint(area, bones, joints, title);
}

} // namespace

// Does nothing when no joint is selected or the chooser is cancelled, as both cases come back as
// null.
void CRenderWindow::makeSelectBoneParentOfSelection()
{
    if (C2DVertex* joint = selectedParentJoint(renderArea, tr("Choose parent bone")))
        renderArea->makeBoneParentOfSelection(joint);
}

void CRenderWindow::unmakeSelectBoneParentOfSelection()
{
    if (C2DVertex* joint = selectedParentJoint(renderArea, tr("Choose a ex parent bone:")))
        renderArea->unmakeBoneParentOfSelection(joint);
}

// Takes the skin points of the selected skeletons out of the selection but leaves joints in it,
// including joints of other skeletons that a skin lists. The inner loop walks a copy of the skin's
// vertices, so a change to that list during removal cannot upset it.
void CRenderWindow::unselectAllSkinsFromSelectedBones()
{
    CBonesMeshRender* bones = renderArea ? renderArea->getBonesSelector() : nullptr;
    if (!bones)
        return;
    std::vector<CBoneSkeleton*> skeletons;
    bones->readAllSkeletonsFromSelection(&skeletons);
    for (CBoneSkeleton* entry : skeletons) {
        for (C2DVertex* joint : entry->bones)
            if (C2DMesh* skin = bones->getSkinFromThisBone(joint))
                for (C2DVertex* v : std::vector<C2DVertex*>(skin->vertices))
                    if (!bones->isBone(v))
                        renderArea->removeVertexFromSelection(v, false);
        // The entries read from the selection belong to the caller, here and in the methods below,
        // and are freed after use.
        delete entry;
    }
}

// Widens the selection to the joints that in-betweening needs, then stores the skeletons' pose at
// the current frame. The two lists receive only joints that this call newly selected, so the
// caller can tell them from what was selected before. Joints reached through a skin are added
// first, since the second pass starts from the selected joints and must see them too.
void CRenderWindow::addSkeletonJointsForInterpolation(std::vector<C2DVertex*>& skinAddedJoints,
                                                      std::vector<C2DVertex*>& chainAddedJoints)
{
    CBonesMeshRender* bones = renderArea ? renderArea->getBonesSelector() : nullptr;
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!bones || !document)
        return;
    C2DMesh* selection = renderArea->selectionStore;
    std::unordered_set<C2DVertex*> selected(selection->vertices.begin(), selection->vertices.end());
    // The set mirrors the selection: insert reports false for a vertex already selected, so no
    // vertex is added twice or listed as added.
    auto select = [&](C2DVertex* v, std::vector<C2DVertex*>& added) {
        if (selected.insert(v).second) {
            selection->addPoint(v);
            added.push_back(v);
        }
    };

    // Which joint's skin holds each vertex: the first joint, in frame and
    // joint order, whose skin lists it.
    std::unordered_map<C2DVertex*, C2DVertex*> skinOwner;
    for (C2DVertex* joint : bones->readAllBones())
        if (C2DMesh* skin = bones->getSkinFromThisBone(joint))
            for (C2DVertex* v : skin->vertices)
                skinOwner.emplace(v, joint);

    // A snapshot, because select adds points to the live selection while this loop runs.
    const std::vector<C2DVertex*> before = selection->vertices;
    for (C2DVertex* v : before) {
        if (bones->isBone(v))
            continue;
        auto found = skinOwner.find(v);
        // One selected skin vertex brings in the whole skeleton that its joint belongs to, not
        // just that joint.
        if (found != skinOwner.end())
            for (C2DVertex* joint : found->second->owner->vertices)
                select(joint, skinAddedJoints);
    }

    // Skeletons hung on selected joints come along from the joint held on.
    for (C2DVertex* joint : bones->readAllBonesFromSelection()) {
        C2DMesh* skin = bones->getSkinFromThisBone(joint);
        if (!skin)
            continue;
        for (C2DVertex* v : std::vector<C2DVertex*>(skin->vertices)) {
            // A skin can list joints of another skeleton, which hang on this joint. Ordinary skin
            // points and joints of the same skeleton are passed over.
            if (!bones->isBone(v) || v->owner == joint->owner)
                continue;
            // With five joints held on at index 2, joints 2, 3 and 4 are selected and 0 and 1 are
            // left out. The max keeps a negative index from becoming a huge size_t.
            const std::vector<C2DVertex*>& others = v->owner->vertices;
            for (size_t i = size_t(std::max(0, v->getIndex())); i < others.size(); ++i)
                select(others[i], chainAddedJoints);
        }
    }

    // Read after both passes, so that the skeletons just added are stored as well.
    std::vector<CBoneSkeleton*> skeletons;
    bones->readAllSkeletonsFromSelection(&skeletons);
    for (CBoneSkeleton* entry : skeletons) {
        entry->saveBonesAndSkinToKeyFrame(document->currentFrame);
        delete entry;
    }
}

void CRenderWindow::interpolateBones(std::vector<C2DVertex*> bonesThatShouldBeSselected,
                                     CMathCommon::ENonLinearInterpolationTypes)
{
    CBonesMeshRender* bones = renderArea ? renderArea->getBonesSelector() : nullptr;
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    CFrame* objects = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!bones || !document || !objects)
        return;
    // Duplicates go before the skeletons are read, since those are built from the selection.
    renderArea->removeSelectionDuplicateds();
    std::vector<CBoneSkeleton*> skeletons;
    bones->readAllSkeletonsFromSelection(&skeletons);

    // The whole timeline is the default range. Marks of 10 and 50 narrow it to 10..50, while an
    // out mark of 0 counts as unset, even with an in mark of 0.
    long long first = 0;
    long long last = document->frameEnd;
    if (document->frameIn >= 0 && document->frameOut > 0) {
        first = document->frameIn;
        last = document->frameOut;
    }
    CSkeletonInbetween inbetween(document->getKeyframesInOrder(), first, last);
    inbetween.followSkin = &CBoneSkeleton::applyInterpolationToBoneSkin;
    // Without spans there is nothing to fill in, but the entries are still freed and the objects
    // reloaded below.
    if (inbetween.hasSpans()) {
        const std::unordered_set<C2DVertex*> keepOwn(bonesThatShouldBeSselected.begin(),
                                                    bonesThatShouldBeSselected.end());
        // The empty test must come first, as front() on an empty vector is undefined. The first
        // joint's index tells apply where in the skeleton to begin.
        for (CBoneSkeleton* entry : skeletons)
            if (entry->skeleton && !entry->bones.empty())
                inbetween.apply(entry->skeleton, entry->bones.front()->getIndex(), keepOwn);
    }
    for (CBoneSkeleton* entry : skeletons)
        delete entry;
    // In-betweening works across the range of frames, so the objects are loaded again for the
    // frame on show.
    for (C2DMesh* object : objects->meshes)
        if (object)
            object->loadKeyFrame(document->currentFrame, false);
}
