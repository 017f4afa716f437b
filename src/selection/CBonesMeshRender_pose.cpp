// Posing skeletons while the selection tool drags their joints. Before each
// move step the selection is widened (root joint: the whole skeleton with
// its skins) or the dragged bone's rest state is taken; after it the bone
// keeps its length and turns everything it carries (forward kinematics),
// the chain above follows the pointer with inverse kinematics, and the turn
// goes to the live applier or over the ruler's range.
#include "selection/CBonesMeshRender.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CMathFunctions.h"
#include "selection/CBoneFullSkin.h"
#include "selection/CBoneRelation.h"
#include "selection/CBoneSkeleton.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

double angleOf(const QPointF& a, const QPointF& b)
{
    return CMathFunctions::segmentAngle(a.x(), a.y(), b.x(), b.y());
}

double distanceOf(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

QPointF positionOf(const C2DVertex* v)
{
    return QPointF(double(v->x), double(v->y));
}

// Positions computed for live vertices are written through here. A result that is not finite
// leaves the vertex where it was, so one bad conversion cannot spoil the pose.
void placeAt(C2DVertex* v, const QPointF& p)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    v->x = float(p.x());
    v->y = float(p.y());
    v->updateFollowingPoints();
}

// Appends the vertices not yet selected, in order, without a search of the
// whole selection per vertex.
void addAllToSelection(C2DMesh* selection, const std::vector<C2DVertex*>& vertices)
{
    // Starting from the current selection and inserting along the way filters out repeats within
    // the given list too. That list must not be the selection's own, which grows during the loop.
    std::unordered_set<C2DVertex*> selected(selection->vertices.begin(), selection->vertices.end());
    for (C2DVertex* v : vertices)
        if (v && selected.insert(v).second)
            selection->vertices.push_back(v);
}

} // namespace

// Prepares one move step. The result is true where the selection tool's own move is enough, and
// false once the rest state of a joint below the root has been recorded for onVerticesMoved. The
// first joint of the first selected skeleton decides which way is taken.
bool CBonesMeshRender::onVerticesWillMove()
{
    if (!renderArea || !renderArea->selectionStore)
        return true;
    clearFullSkin();
    const std::vector<C2DVertex*>& selected = renderArea->selectionStore->vertices;
    if (std::none_of(selected.begin(), selected.end(), [this](C2DVertex* v) { return isBone(v); })) {
        // Nothing of a skeleton moves: the step is the selection tool's
        // alone (and big selections skip the duplicate sweep).
        resetSkeletons();
        return true;
    }
    rebuildSelectedSkeletons();
    if (selectedSkeletons.empty() || selectedSkeletons.front()->bones.empty())
        return true;
    // The live applier indexes keyframes by frame, so the lists are made long enough before the
    // step begins.
    CDrawn* drawn = renderArea->getDrawn();
    if (isLiveApplierEnabled && drawn)
        extendSelectedSkeletonsTo(drawn->frameEnd);

    C2DVertex* joint = selectedSkeletons.front()->bones.front();
    C2DMesh* skeleton = joint->owner;
    C2DMesh* selection = renderArea->selectionStore;
    if (joint->getIndex() == 0) {
        // The root stands for the whole skeleton: the selection tool moves
        // it with everything its bones carry.
        std::vector<C2DVertex*> carried = skeleton->vertices;
        // The skins are appended to a copy of the joint list, so the skeleton itself does not gain
        // vertices.
        for (C2DVertex* v : skeleton->vertices)
            if (C2DMesh* skin = getSkinFromThisBone(v))
                carried.insert(carried.end(), skin->vertices.begin(), skin->vertices.end());
        addAllToSelection(selection, carried);
        buildFullSkinFromBone(joint);
        if (!fullSkin.empty()) {
            // Building the full skin can take non-joint vertices out of the selection. For a root
            // the selection tool has to move them, so they are put back afterwards.
            addAllToSelection(selection, fullSkin);
            renderArea->update();
        }
        renderArea->removeSelectionDuplicateds();
        return true;
    }

    // Screen places of the joints before this step; followTurnedChain and propagateToFrameRange
    // later compare them with the new pose to find how far each bone turned.
    dragStartScreen.clear();
    for (C2DVertex* v : skeleton->vertices)
        dragStartScreen.insert(v, toScreen(v->x, v->y));
    // The root has returned above, so the index is at least 1 and a parent exists.
    C2DVertex* parent = skeleton->get(joint->getIndex() - 1);
    startAngle = float(CMathFunctions::segmentAngle(parent->x, parent->y, joint->x, joint->y));
    startLength = float(distanceOf(positionOf(parent), positionOf(joint)));
    if (buildFullSkinFromBone(joint))
        renderArea->refresh(false);
    return false;
}

// Runs after the selection tool has moved the joint, and handles exactly one selected joint that
// is not a root. The order matters: fix the bone's length, turn the chain above, carry the skin,
// and only then pass the finished pose to the live applier and the frame range. Root and multiple
// selections return early, as the selection tool moved them.
void CBonesMeshRender::onVerticesMoved()
{
    if (!renderArea || selectedSkeletons.empty())
        return;
    CBoneSkeleton* first = selectedSkeletons.front();
    if (first->bones.size() != 1)
        return;
    C2DVertex* joint = first->bones.front();
    const int index = joint->getIndex();
    if (index <= 0 || !joint->owner || joint->owner->renderer != this)
        return;
    C2DMesh* skeleton = joint->owner;
    C2DVertex* parent = skeleton->get(index - 1);
    // Taken before inverse kinematics can move the parent, because the carried vertices are still
    // placed around this old spot.
    const QPointF parentAtStart = toScreen(parent->x, parent->y);

    CRenderWindow* window = renderArea->getRenderWindow();
    const bool ikRequested = (window && window->isAltDown())
                             || (CVeluminaSettings::Instance && CVeluminaSettings::Instance->getEnableBoneIK());
    // The live applier wins over inverse kinematics: with both on, the chain above stays still and
    // the status text says so.
    const bool ikUsed = ikRequested && !isLiveApplierEnabled;

    // The bone keeps its length.
    double theta = angleOf(positionOf(parent), positionOf(joint));
    // Only the direction of the drag survives. With the parent at (0, 0) and startLength 50, a
    // joint dragged to (120, 0) comes back to (50, 0).
    placeAt(joint, CMathFunctions::pointAtAngle(parent->x, parent->y, double(startLength), theta));

    // Joint 1 has only the root above it, so there is no upper bone to turn. The pointer serves as
    // the target because the joint has just been pulled back to its bone length and no longer
    // marks where the user points.
    if (ikUsed && index >= 2) {
        CSelectionMeshRender* selector = renderArea->getSelector();
        const QPoint mouse = selector ? selector->mousePos : renderArea->mousePos;
        const QPointF target = toDocument(mouse.x(), mouse.y());
        inverseKinematics(joint, target);
        // The chain has moved the parent, so the last bone is aimed at the target again from the
        // new place, with its length restored.
        theta = angleOf(positionOf(parent), target);
        placeAt(joint, CMathFunctions::pointAtAngle(parent->x, parent->y, double(startLength), theta));
    }

    // Forward kinematics: what the bone carries turns rigidly with it and
    // follows its parent joint.
    const double delta = theta - double(startAngle);
    CSelectionMeshRender* selector = renderArea->getSelector();
    const QPointF parentNow = toScreen(parent->x, parent->y);
    // Distance and angle are measured around the old parent place and applied around the new one,
    // which joins the turn and the shift in one step. If the parent goes from (0, 0) to (10, 0)
    // without a turn, a vertex at (5, 0) lands on (15, 0).
    for (C2DVertex* s : fullSkin) {
        const QPointF at = toScreen(s->x, s->y);
        const double d = distanceOf(parentAtStart, at);
        const double a = angleOf(parentAtStart, at);
        if (selector)
            selector->rotateVertexTextureAroundPivotPoint(s, float(parentNow.x()), float(parentNow.y()), float(delta),
                                                          -1);
        const QPointF screen = CMathFunctions::pointAtAngle(parentNow.x(), parentNow.y(), d, a + delta);
        placeAt(s, toDocument(screen.x(), screen.y()));
    }

    // fullSkin covers only what the dragged joint carries; the skins of the bones above it are
    // brought along here.
    if (ikUsed)
        followTurnedChain(joint);
    applyLiveApplierAfterTurn(joint, parent, ikRequested);
    propagateToFrameRange(joint);
    renderArea->refresh(true);
}

// One pass of cyclic coordinate descent, from the bone above the parent up to the root. At each
// pivot the rest of the chain turns as one piece until the dragged joint lies in the target's
// direction. For joint 3 the pivots are joints 1 and 0. The root itself stays put, and the last
// bone is aimed by the caller.
void CBonesMeshRender::inverseKinematics(C2DVertex* joint, QPointF target)
{
    C2DMesh* skeleton = joint->owner;
    const int index = joint->getIndex();
    for (int j = index - 2; j >= 0; --j) {
        C2DVertex* a = skeleton->get(j);
        C2DVertex* c = skeleton->get(j + 1);
        // The rest chain from C to the dragged joint.
        std::vector<CBoneRelation> chain;
        // Lengths and angles are recorded before C is placed; afterwards the first link would be
        // measured from the new place and the bone would stretch.
        for (int m = j + 1; m < index; ++m)
            chain.emplace_back(skeleton->get(m), skeleton->get(m + 1));
        // If the joint is seen from A at angle 10 and the target at 40, the chain turns by 30.
        const double rot = angleOf(positionOf(a), target) - angleOf(positionOf(a), positionOf(joint));
        placeAt(c, CMathFunctions::pointAtAngle(a->x, a->y, distanceOf(positionOf(a), positionOf(c)),
                                                angleOf(positionOf(a), positionOf(c)) + rot));
        // Works outwards, so each parent is already in its new place. Adding the same rot to every
        // recorded angle keeps the shape of the chain.
        for (const CBoneRelation& bone : chain)
            placeAt(bone.child, CMathFunctions::pointAtAngle(bone.parent->x, bone.parent->y, double(bone.length),
                                                             double(bone.angle) + rot));
    }
}

// Inverse kinematics moved joints only, so the skins above still stand around the old joint
// places. Each bone from the root down to the dragged joint's parent turns its carried vertices by
// its own rotation. For joint 3 these are the bones 0 to 1 and 1 to 2; the bone 2 to 3 was served
// through fullSkin.
void CBonesMeshRender::followTurnedChain(C2DVertex* joint)
{
    C2DMesh* skeleton = joint->owner;
    CSelectionMeshRender* selector = renderArea->getSelector();
    const int parentIndex = joint->getIndex() - 1;
    for (int j = 0; j < parentIndex; ++j) {
        C2DVertex* a = skeleton->get(j);
        C2DVertex* c = skeleton->get(j + 1);
        // A joint without a recorded place falls back on its present one.
        const QPointF a0 = dragStartScreen.value(a, toScreen(a->x, a->y));
        const QPointF c0 = dragStartScreen.value(c, toScreen(c->x, c->y));
        const double rot = angleOf(positionOf(a), positionOf(c)) - angleOf(a0, c0);
        const QPointF a1 = toScreen(a->x, a->y);
        CBoneFullSkin carried(c);
        for (C2DVertex* s : carried.skin) {
            const QPointF at = toScreen(s->x, s->y);
            const QPointF screen = CMathFunctions::pointAtAngle(a1.x(), a1.y(), distanceOf(a0, at), angleOf(a0, at) + rot);
            placeAt(s, toDocument(screen.x(), screen.y()));
            if (selector)
                selector->rotateVertexTextureAroundPivotPoint(s, float(a1.x()), float(a1.y()), float(rot), -1);
        }
    }
}

// Ramps the turn towards the nearest marker on each side. With markers at 0, 24 and 48 and the
// current frame 30, the frames 25 to 29 and 31 to 47 are written.
void CBonesMeshRender::applyLiveApplierAfterTurn(C2DVertex* joint, C2DVertex* parent, bool ikRequested)
{
    if (!isLiveApplierEnabled) {
        setStatus(tr("Bones: Live applier is DISABLED"));
        return;
    }
    setStatus(ikRequested ? tr("Bones: Live applier is ENABLED, but IK is disable cause it can't be used at same time")
                          : tr("Bones: Live applier is ENABLED"));
    CDrawn* drawn = renderArea->getDrawn();
    if (!drawn)
        return;
    const long long current = drawn->currentFrame;
    // Frame 0 can be a marker, so -1 stands for no marker on that side, and that side is then
    // skipped.
    long long before = -1;
    long long after = -1;
    for (const CKeyFrame& marker : drawn->getKeyframesInOrder()) {
        if (marker.frame < current)
            before = marker.frame;
        else if (marker.frame > current && after < 0)
            after = marker.frame;
    }
    if (before >= 0)
        applyLiveBoneTransformationOnNonKeyframes(joint, parent, long(before), long(current), FromPreviousKeyframe);
    if (after >= 0)
        applyLiveBoneTransformationOnNonKeyframes(joint, parent, long(current), long(after), ToNextKeyframe);
}

// Repeats the turn of the live pose in the frames after b up to and including e. Each frame keeps
// its own pose and gets the same change of angle per bone, so existing animation in the range is
// turned, not overwritten with one pose.
void CBonesMeshRender::propagateToFrameRange(C2DVertex* joint)
{
    CSelectionMeshRender* selector = renderArea->getSelector();
    CRenderWindow* window = renderArea->getRenderWindow();
    CTimelinePanel* panel = window ? window->getTimelinePanel() : nullptr;
    CTimelineWidget* ruler = panel ? panel->getTimeline() : nullptr;
    C2DMesh* skeleton = joint->owner;
    if (!selector || selector->getMode() != CSelectionMeshRender::ModeKeyFrameRange || !ruler
        || skeleton->getCount() < 2)
        return;
    const auto range = ruler->getSelectionForVertex(joint);
    const long long b = range.first;
    const long long e = range.second;
    // A negative end means there is no range to write.
    if (b < 0 || e < 0)
        return;
    auto keyScreen = [this](C2DVertex* v, long long f) {
        const C2DVertexKeyFrame key = v->keyframes.at(int(f));
        return toScreen(key.x, key.y);
    };
    const int n = skeleton->getCount();
    // The joints' keyframe lists must reach e before any key is read; if one cannot be extended,
    // nothing has been changed yet.
    for (C2DVertex* joint : skeleton->vertices)
        if (!joint->createNecessaryKeyFramesFor(e, false))
            return;
    // Each bone turns rigidly about its parent joint's new place: lengths
    // and angles are measured on the keyframes as they were before this
    // step, so that the chain keeps its bone lengths in every frame.
    std::vector<std::vector<QPointF>> before(static_cast<size_t>(n));
    // Slot 0 belongs to frame b + 1: with b = 10 and e = 14 there are four entries per joint, and
    // frame 12 is in slot 1.
    for (int i = 0; i < n; ++i)
        for (long long f = b + 1; f <= e; ++f)
            before[size_t(i)].push_back(keyScreen(skeleton->get(i), f));
    // Goes from the root outwards because the child written in one round is the parent read in the
    // next. A bone that neither turned nor had its parent moved is put back in its place.
    for (int i = 0; i + 1 < n; ++i) {
        C2DVertex* a = skeleton->get(i);
        C2DVertex* c = skeleton->get(i + 1);
        const QPointF a0 = dragStartScreen.value(a, toScreen(a->x, a->y));
        const QPointF c0 = dragStartScreen.value(c, toScreen(c->x, c->y));
        // Measured once on the live pose, then added to the stored angle in each frame.
        const double rot = angleOf(toScreen(a->x, a->y), toScreen(c->x, c->y)) - angleOf(a0, c0);
        CBoneFullSkin carried(c);
        for (C2DVertex* s : carried.skin)
            s->createNecessaryKeyFramesFor(e, false);
        for (long long f = b + 1; f <= e; ++f) {
            const size_t at = size_t(f - b - 1);
            const QPointF parentBefore = before[size_t(i)][at];
            const QPointF childBefore = before[size_t(i + 1)][at];
            // Read from the keyframe, not from the saved places, so it includes what the previous
            // bone's round has written.
            const QPointF parentNow = keyScreen(a, f);
            const QPointF turned = CMathFunctions::pointAtAngle(parentNow.x(), parentNow.y(),
                                                                distanceOf(parentBefore, childBefore),
                                                                angleOf(parentBefore, childBefore) + rot);
            const QPointF placed = toDocument(turned.x(), turned.y());
            if (std::isfinite(placed.x()) && std::isfinite(placed.y())) {
                c->keyframes[int(f)].x = float(placed.x());
                c->keyframes[int(f)].y = float(placed.y());
            }
            for (C2DVertex* s : carried.skin) {
                // Extending the list may not have succeeded for this vertex, so a frame it lacks
                // is passed over.
                if (s->keyframes.size() <= f)
                    continue;
                const QPointF sf = keyScreen(s, f);
                // The texture is turned for frame f, where the live pose passes -1, and before the
                // key of that frame moves.
                selector->rotateVertexTextureAroundPivotPoint(s, float(parentNow.x()), float(parentNow.y()),
                                                              float(rot), f);
                const QPointF screen = CMathFunctions::pointAtAngle(
                    parentNow.x(), parentNow.y(), distanceOf(parentBefore, sf), angleOf(parentBefore, sf) + rot);
                const QPointF doc = toDocument(screen.x(), screen.y());
                if (std::isfinite(doc.x()) && std::isfinite(doc.y())) {
                    s->keyframes[int(f)].x = float(doc.x());
                    s->keyframes[int(f)].y = float(doc.y());
                }
                s->updateFollowingPoints();
            }
        }
    }
}
