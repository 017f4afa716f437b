// The live applier: a bone change made on the current frame is ramped into
// the frames between the neighbouring keyframe markers, so that the pose
// does not jump at the marker.
#include "selection/CBonesMeshRender.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CMathCommon.h"
#include "model/CMathFunctions.h"
#include "model/CPen.h"
#include "selection/CBoneSkeleton.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

bool inKeyframeRangeMode(CSelectionMeshRender* selector)
{
    return selector
           && (selector->getMode() == CSelectionMeshRender::ModeKeyFrameRange
               || selector->getMode() == CSelectionMeshRender::ModeInterpolatedKeyFrameRange);
}

// Keyframe lists are indexed by frame number, and a bone and its skin vertices can have lists of
// different lengths, so each vertex is asked before it is indexed.
bool hasFrame(const C2DVertex* v, long long f)
{
    return f >= 0 && f < v->keyframes.size();
}

} // namespace

void CBonesMeshRender::onVerticesMovedConfirm()
{
    confirmLiveTransformation(LiveMove);
}

void CBonesMeshRender::onVerticesScaledConfirm()
{
    confirmLiveTransformation(LiveScale);
}

// What gets past the guards is a root joint or several joints at once, the cases onVerticesMoved
// leaves alone.
void CBonesMeshRender::confirmLiveTransformation(EBoneLiveTransformationType type)
{
    if (!isLiveApplierEnabled || !renderArea || inKeyframeRangeMode(renderArea->getSelector()))
        return;
    rebuildSelectedSkeletons();
    if (selectedSkeletons.empty() || selectedSkeletons.front()->bones.empty())
        return;
    CBoneSkeleton* first = selectedSkeletons.front();
    // A single turned bone was carried at every step of the drag.
    if (first->bones.front()->getIndex() != 0 && first->bones.size() == 1)
        return;
    applyLiveBoneTransformationOnSelectedSkeletons(type);
}

// Relies on markers in ascending order: previous is overwritten until the last marker before
// current, while next is set once, by the first one after it. With markers 0, 10, 20 and 30,
// current 15 gives 10 and 20, and current 10 gives 0 and 20. A side left equal to current gives
// its ramp loop no frames.
void CBonesMeshRender::neighbourKeyframes(long long current, long long& previous, long long& next) const
{
    previous = current;
    next = current;
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!drawn)
        return;
    for (const CKeyFrame& marker : drawn->getKeyframesInOrder()) {
        if (marker.frame < current)
            previous = marker.frame;
        else if (marker.frame > current && next == current)
            next = marker.frame;
    }
}

void CBonesMeshRender::applyLiveBoneTransformationOnSelectedSkeletons(EBoneLiveTransformationType type)
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!drawn || inKeyframeRangeMode(renderArea->getSelector()))
        return;
    const long long c = drawn->currentFrame;
    long long p = c;
    long long q = c;
    neighbourKeyframes(c, p, q);
    // A marker may lie beyond the document's end: the keyframes must reach
    // every frame written below.
    extendSelectedSkeletonsTo(std::max<long long>(drawn->frameEnd, q));
    drawn->saveFrameToCurrentKeyFrame();

    // A bone listed twice must be ramped once, since a second pass would add to keys that already
    // hold the change.
    std::unordered_set<C2DVertex*> handled;
    for (CBoneSkeleton* entry : selectedSkeletons)
        for (C2DVertex* bone : entry->bones) {
            if (!bone || !handled.insert(bone).second)
                continue;
            C2DMesh* skin = getSkinFromThisBone(bone);
            if (!skin)
                continue;
            if (type == LiveMove)
                liveMove(bone, skin, p, c, q);
            else
                liveScale(bone, skin, p, c, q);
        }
}

// Turns the pointer's screen travel into a document offset and gives each frame between the
// neighbours a share of it. Skin keys keep their distance to the bone key of the same frame.
void CBonesMeshRender::liveMove(C2DVertex* bone, C2DMesh* skin, long long p, long long c, long long q)
{
    CSelectionMeshRender* selector = renderArea->getSelector();
    if (!selector)
        return;
    const QPointF travel = selector->getMousePosWhenStopMoving() - selector->getMousePosWhenStartMoving();
    const C2DVertex delta = renderArea->stowMetrics(float(travel.x()), float(travel.y()));

    struct Offset
    {
        C2DVertex* vertex;
        float dx;
        float dy;
    };
    std::vector<Offset> offsets;
    auto shift = [&](long long f, double amount) {
        if (!hasFrame(bone, f))
            return;
        C2DVertexKeyFrame& key = bone->keyframes[int(f)];
        offsets.clear();
        // Offsets are read before the bone key changes; measured afterwards they would cancel the
        // move and leave the skin behind. Other joints in the skin are passed over, as a selected
        // joint gets its own ramp from the caller.
        for (C2DVertex* s : skin->vertices)
            if (s && s != bone && !isBone(s) && hasFrame(s, f))
                offsets.push_back({s, s->keyframes.at(int(f)).x - key.x, s->keyframes.at(int(f)).y - key.y});
        key.x += float(double(delta.x) * amount);
        key.y += float(double(delta.y) * amount);
        for (const Offset& o : offsets) {
            C2DVertexKeyFrame& skinKey = o.vertex->keyframes[int(f)];
            skinKey.x = key.x + o.dx;
            skinKey.y = key.y + o.dy;
        }
    };
    // Ramping in from the previous keyframe...
    for (long long f = p; f < c; ++f)
        shift(f, double(f - p) / double(c - p));
    // ...and out towards the next one. The current frame holds the live
    // pose, already moved in full, so it is left as it is.
    for (long long f = c + 1; f < q; ++f)
        shift(f, 1.0 - double(f - c) / double(q - c - 1));
}

void CBonesMeshRender::liveScale(C2DVertex* bone, C2DMesh* skin, long long p, long long c, long long q)
{
    CSelectionMeshRender* selector = renderArea->getSelector();
    if (!selector)
        return;
    const double factor = double(CSelectionMeshRender::getFinalScaleFactor());
    CRenderWindow* window = renderArea->getRenderWindow();

    auto scaleAt = [&](long long f, double amount) {
        if (!hasFrame(bone, f))
            return;
        C2DVertex pivotOnScreen;
        // With animated bounds the pivot differs per frame, so it is measured on frame f itself,
        // and the document is back on c before a key is written.
        if (selector->isSelectionBoundsAnimated && window) {
            window->goToFrame(f, false, false, true, true);
            pivotOnScreen = renderArea->getScreenMiddlePointOfSelectedMeshes(true);
            window->goToFrame(c, false, false, true, true);
        } else if (renderArea->transformHelper && renderArea->transformHelper->getCount() >= 2) {
            const C2DVertex* centre = renderArea->transformHelper->get(1);
            pivotOnScreen.x = centre->x;
            pivotOnScreen.y = centre->y;
        }
        const C2DVertex pivot = renderArea->stow(pivotOnScreen.x, pivotOnScreen.y);
        if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y))
            return;
        // Scales the distance to the pivot on the enabled axes only: with the pivot at 100 and
        // amount 1.5, a key at 140 goes to 160.
        auto scaleKey = [&](C2DVertexKeyFrame& key) {
            if (selector->scaleHorizontally)
                key.x = float((double(key.x) - double(pivot.x)) * amount + double(pivot.x));
            if (selector->scaleVertically)
                key.y = float((double(key.y) - double(pivot.y)) * amount + double(pivot.y));
        };
        scaleKey(bone->keyframes[int(f)]);
        for (C2DVertex* s : skin->vertices) {
            if (!s || s == bone || isBone(s) || !hasFrame(s, f))
                continue;
            C2DVertexKeyFrame& key = s->keyframes[int(f)];
            scaleKey(key);
            key.penWidth = s->pen ? float(double(key.penWidth) * amount) : 1.0f;
            s->updateFollowingPoints();
        }
    };
    // Amounts run from 1, no change, towards factor. For factor 2, p = 10 and c = 14, frame 12
    // gets 1.5; on the way out with q = 20, frame 15 gets 1.8 and frame 19 is back at 1.
    for (long long f = p; f < c; ++f)
        scaleAt(f, (factor - 1.0) * double(f - p) / double(c - p) + 1.0);
    // The current frame holds the live pose, already scaled in full.
    for (long long f = c + 1; f < q; ++f)
        scaleAt(f, (1.0 - factor) * double(f - c) / double(q - c - 1) + factor);
}

// Turns the bone and fullSkin about the parent's key in the frames strictly between from and to,
// so both end frames keep their keys. The caller must have filled fullSkin for this bone, as
// buildFullSkinFromBone does in onVerticesWillMove.
void CBonesMeshRender::applyLiveBoneTransformationOnNonKeyframes(C2DVertex* bone, C2DVertex* parent, long from,
                                                                long to, EBoneLiveTransformationDirection direction)
{
    if (!bone || !parent || from < 0 || to <= from)
        return;
    if (!parent->createNecessaryKeyFramesFor(to, false) || !bone->createNecessaryKeyFramesFor(to, false))
        return;
    auto keyAngle = [&](long long f) {
        const C2DVertexKeyFrame pk = parent->keyframes.at(int(f));
        const C2DVertexKeyFrame bk = bone->keyframes.at(int(f));
        return CMathFunctions::segmentAngle(pk.x, pk.y, bk.x, bk.y);
    };
    const double live = CMathFunctions::segmentAngle(parent->x, parent->y, bone->x, bone->y);
    // The end on the current frame uses the live pose, because the turn being made is there; the
    // other end reads its stored keys.
    const double a = direction == FromPreviousKeyframe ? keyAngle(from) : live;
    const double b = direction == FromPreviousKeyframe ? live : keyAngle(to);
    for (C2DVertex* s : fullSkin)
        s->createNecessaryKeyFramesFor(to, false);

    for (long long f = from + 1; f < to; ++f) {
        const double t = double(f - from) / double(to - from);
        const double phi = CMathCommon::blendAngles(a, b, t);
        // Subtracting rot brings the bone from its stored angle to the blended one. If the key
        // stands at 50 and phi is 30, rot is 20, and a skin point at 70 goes to 50. It is fixed
        // before any key of the frame is written.
        const double rot = keyAngle(f) - phi;
        const C2DVertexKeyFrame pk = parent->keyframes.at(int(f));
        const QPointF pf = toScreen(pk.x, pk.y);
        auto turn = [&](C2DVertexKeyFrame& key) {
            const QPointF at = toScreen(key.x, key.y);
            const double d = std::hypot(at.x() - pf.x(), at.y() - pf.y());
            const double angle = CMathFunctions::segmentAngle(pf.x(), pf.y(), at.x(), at.y());
            const QPointF screen = CMathFunctions::pointAtAngle(pf.x(), pf.y(), d, angle - rot);
            const QPointF doc = toDocument(screen.x(), screen.y());
            if (std::isfinite(doc.x()) && std::isfinite(doc.y())) {
                key.x = float(doc.x());
                key.y = float(doc.y());
            }
        };
        for (C2DVertex* s : fullSkin)
            if (hasFrame(s, f))
                turn(s->keyframes[int(f)]);
        // The joint is not part of fullSkin, so it is turned here, once.
        turn(bone->keyframes[int(f)]);
    }
}
