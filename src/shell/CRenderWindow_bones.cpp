// Bone parents of the selection and the in-betweening of skeletons: joints
// turn about their parent joints between keyframe markers, the shorter way,
// and the skins follow their bones.
#include "shell/CRenderWindow.h"

#include <QInputDialog>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CMathFunctions.h"
#include "prompt/CPromptService.h"
#include "selection/CBoneSkeleton.h"
#include "selection/CBonesMeshRender.h"

namespace {

// Asks which of several joints is meant, listing their skin names (empty
// for a joint without skin); null when cancelled or an empty item is taken.
C2DVertex* chooseJoint(CRenderArea* area, CBonesMeshRender* bones, const std::vector<C2DVertex*>& joints,
                       const QString& title)
{
    QStringList items;
    for (C2DVertex* joint : joints) {
        C2DMesh* skin = bones->getSkinFromThisBone(joint);
        items << (skin ? skin->name : QString());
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
    const int index = items.indexOf(picked);
    return index >= 0 ? joints[size_t(index)] : nullptr;
}

struct MarkerSpan
{
    long long from;
    long long to;
    CMathCommon::ENonLinearInterpolationTypes easing;
};

} // namespace

namespace {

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
        delete entry;
    }
}

void CRenderWindow::addSkeletonJointsForInterpolation(std::vector<C2DVertex*>& skinAddedJoints,
                                                      std::vector<C2DVertex*>& chainAddedJoints)
{
    CBonesMeshRender* bones = renderArea ? renderArea->getBonesSelector() : nullptr;
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!bones || !document)
        return;
    C2DMesh* selection = renderArea->selectionStore;
    std::unordered_set<C2DVertex*> selected(selection->vertices.begin(), selection->vertices.end());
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

    const std::vector<C2DVertex*> before = selection->vertices;
    for (C2DVertex* v : before) {
        if (bones->isBone(v))
            continue;
        auto found = skinOwner.find(v);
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
            if (!bones->isBone(v) || v->owner == joint->owner)
                continue;
            const std::vector<C2DVertex*>& others = v->owner->vertices;
            for (size_t i = size_t(std::max(0, v->getIndex())); i < others.size(); ++i)
                select(others[i], chainAddedJoints);
        }
    }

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
    renderArea->removeSelectionDuplicateds();
    std::vector<CBoneSkeleton*> skeletons;
    bones->readAllSkeletonsFromSelection(&skeletons);

    long long first = 0;
    long long last = document->frameEnd;
    if (document->frameIn >= 0 && document->frameOut > 0) {
        first = document->frameIn;
        last = document->frameOut;
    }
    const QVector<CKeyFrame> markers = document->getKeyframesInOrder();
    if (markers.size() >= 2 && !skeletons.empty()) {
        std::vector<MarkerSpan> spans;
        for (int i = 0; i + 1 < markers.size(); ++i)
            spans.push_back({markers[i].frame, markers[i + 1].frame,
                             CMathCommon::ENonLinearInterpolationTypes(markers[i].interpolationType)});
        const long long lastMarker = markers.last().frame;
        const std::unordered_set<C2DVertex*> keepOwn(bonesThatShouldBeSselected.begin(),
                                                    bonesThatShouldBeSselected.end());

        for (CBoneSkeleton* entry : skeletons) {
            C2DMesh* skeleton = entry->skeleton;
            if (!skeleton || entry->bones.empty())
                continue;
            const int firstJoint = std::max(0, entry->bones.front()->getIndex());
            for (int k = firstJoint; k < skeleton->getCount(); ++k) {
                C2DVertex* joint = skeleton->get(k);
                const bool own = keepOwn.count(joint) > 0;
                for (const MarkerSpan& span : spans) {
                    if (k == 0) {
                        joint->createNecessaryKeyFramesFor(lastMarker, false);
                        for (long long f = span.from + 1; f < span.to && f <= last; ++f)
                            if (f >= first)
                                CBoneSkeleton::applyInterpolationToBoneSkin(joint, long(f), long(span.from),
                                                                            long(span.to), false, span.easing);
                        continue;
                    }
                    C2DVertex* parent = skeleton->get(k - 1);
                    // Both ends must exist before they are read.
                    if (!joint->createNecessaryKeyFramesFor(span.to, false)
                        || !parent->createNecessaryKeyFramesFor(span.to, false))
                        continue;
                    const C2DVertexKeyFrame pa = parent->keyframes[int(span.from)];
                    const C2DVertexKeyFrame ja = joint->keyframes[int(span.from)];
                    const C2DVertexKeyFrame pb = parent->keyframes[int(span.to)];
                    const C2DVertexKeyFrame jb = joint->keyframes[int(span.to)];
                    const double thetaA = CMathFunctions::segmentAngle(pa.x, pa.y, ja.x, ja.y);
                    const double thetaB = CMathFunctions::segmentAngle(pb.x, pb.y, jb.x, jb.y);
                    const double radiusA = std::hypot(double(ja.x) - double(pa.x), double(ja.y) - double(pa.y));
                    const double radiusB = std::hypot(double(jb.x) - double(pb.x), double(jb.y) - double(pb.y));
                    for (int later = k + 1; later < skeleton->getCount(); ++later)
                        skeleton->get(later)->createNecessaryKeyFramesFor(span.to, false);

                    for (long long f = span.from + 1; f < span.to; ++f) {
                        if (f > last)
                            break;
                        if (f < first)
                            continue;
                        const double u = double(CMathCommon::ease(
                            float(double(f - span.from) / double(span.to - span.from)), span.easing));
                        const double theta = CMathCommon::blendAngles(thetaA, thetaB, u);
                        const double radius = radiusA + (radiusB - radiusA) * u;
                        const C2DVertexKeyFrame pf = parent->keyframes[int(f)];
                        if (!own) {
                            const QPointF at = CMathFunctions::pointAtAngle(pf.x, pf.y, radius, theta);
                            if (std::isfinite(at.x()) && std::isfinite(at.y())) {
                                joint->keyframes[int(f)].x = float(at.x());
                                joint->keyframes[int(f)].y = float(at.y());
                            }
                        }
                        CBoneSkeleton::applyInterpolationToBoneSkin(joint, long(f), long(span.from), long(span.to),
                                                                    own, span.easing);
                        if (own)
                            continue;
                        // The rest of the chain turns with the bone.
                        for (int later = k + 1; later < skeleton->getCount(); ++later) {
                            C2DVertexKeyFrame& key = skeleton->get(later)->keyframes[int(f)];
                            const double s = std::hypot(double(key.x) - double(pf.x), double(key.y) - double(pf.y));
                            const double phi = CMathFunctions::segmentAngle(pf.x, pf.y, key.x, key.y);
                            const QPointF at = CMathFunctions::pointAtAngle(pf.x, pf.y, s, phi + (theta - thetaA));
                            if (std::isfinite(at.x()) && std::isfinite(at.y())) {
                                key.x = float(at.x());
                                key.y = float(at.y());
                            }
                        }
                    }
                }
            }
        }
    }
    for (CBoneSkeleton* entry : skeletons)
        delete entry;
    for (C2DMesh* object : objects->meshes)
        if (object)
            object->loadKeyFrame(document->currentFrame, false);
}
