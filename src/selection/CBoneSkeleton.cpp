/*
 * Works on the skins of a skeleton's joints, which it gets from the bones tool: storing them in
 * keyframes, turning them with their bone between two keyframes, and telling whether one skeleton
 * hangs on another. Interpolation reads and writes keyframes only, so the live positions have to
 * be stored first if they are to count.
 */
#include "selection/CBoneSkeleton.h"

#include <algorithm>
#include <cmath>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CMathFunctions.h"
#include "selection/CBonesMeshRender.h"

namespace {

CBonesMeshRender* bonesTool()
{
    return CRenderArea::renderArea ? CRenderArea::renderArea->getBonesSelector() : nullptr;
}

double angleBetween(const C2DVertexKeyFrame& a, const C2DVertexKeyFrame& b)
{
    return CMathFunctions::segmentAngle(a.x, a.y, b.x, b.y);
}

double distanceBetween(const C2DVertexKeyFrame& a, const C2DVertexKeyFrame& b)
{
    return std::hypot(double(b.x) - double(a.x), double(b.y) - double(a.y));
}

} // namespace

void CBoneSkeleton::saveBonesAndSkinToKeyFrame(long long frame)
{
    // The tool is the skeleton object's own renderer; an object drawn by any other kind of
    // renderer gives null and nothing is stored.
    CBonesMeshRender* tool = skeleton ? dynamic_cast<CBonesMeshRender*>(skeleton->renderer) : nullptr;
    if (!tool)
        return;
    for (C2DVertex* bone : bones)
        if (C2DMesh* skin = tool->getSkinFromThisBone(bone))
            for (C2DVertex* v : skin->vertices)
                if (v)
                    v->saveToKeyFrame(frame);
}

void CBoneSkeleton::applyInterpolationToBoneSkin(C2DVertex* bone, long frame, long start, long end, bool onlySelected,
                                                 CMathCommon::ENonLinearInterpolationTypes easing)
{
    CBonesMeshRender* tool = bone && bone->owner ? dynamic_cast<CBonesMeshRender*>(bone->owner->renderer) : nullptr;
    if (!tool || frame < 0 || start < 0 || end < 0)
        return;
    const int index = bone->getIndex();
    // The bone runs from the previous joint to this one and turns about the previous one. The
    // first joint has none before it and stands in as its own pivot.
    C2DVertex* parent = index > 0 ? bone->owner->get(index - 1) : bone;
    C2DMesh* skin = tool->getSkinFromThisBone(bone);
    if (!skin || skin->vertices.empty())
        return;

    // Every frame read below must exist for the bone and its parent.
    const long long last = std::max<long long>({frame, start, end});
    if (!bone->createNecessaryKeyFramesFor(last, false) || !parent->createNecessaryKeyFramesFor(last, false))
        return;

    // Frame 15 between 10 and 20 gives 0.5. An empty span counts as finished, which also avoids
    // dividing by zero, and a frame outside the span is held to its nearer end.
    double h = end != start ? double(frame - start) / double(end - start) : 1.0;
    h = std::max(0.0, std::min(1.0, h));
    const double w = double(CMathCommon::ease(float(h), easing));

    const C2DVertexKeyFrame pa = parent->keyframes.at(int(frame));
    const C2DVertexKeyFrame pb = parent->keyframes.at(int(start));
    const C2DVertexKeyFrame pc = parent->keyframes.at(int(end));
    // The bone's direction at the start, at the frame being placed and at the end, in that order.
    const double m = angleBetween(pb, bone->keyframes.at(int(start)));
    const double n = angleBetween(pa, bone->keyframes.at(int(frame)));
    const double s = angleBetween(pc, bone->keyframes.at(int(end)));
    C2DMesh* selection = CRenderArea::renderArea ? CRenderArea::renderArea->selectionStore : nullptr;

    for (C2DVertex* v : skin->vertices) {
        if (!v || v->isLocked || v->owner == bone->owner)
            continue;
        if (onlySelected && (!selection || !selection->contains(v)))
            continue;
        // Tested after the other conditions, so that a vertex passed over gets no keyframes made
        // for it.
        if (!v->createNecessaryKeyFramesFor(last, false))
            continue;
        if (v->keyframes.at(int(frame)).invalid) {
            // Absent there: zero values, alpha 1, still absent.
            C2DVertexKeyFrame& absent = v->keyframes[int(frame)];
            absent.x = absent.y = 0;
            absent.penWidth = absent.penAngle = 0;
            absent.alpha = 1;
            absent.cp1x = absent.cp1y = absent.cp2x = absent.cp2y = 0;
            continue;
        }
        const C2DVertexKeyFrame vb = v->keyframes.at(int(start));
        const C2DVertexKeyFrame vc = v->keyframes.at(int(end));
        if (vb.invalid || vc.invalid)
            continue;
        // The vertex keeps its distance from the pivot and its angle to the bone. With the bone at
        // 0 degrees at the start and 30 now, a vertex seen at 90 from the pivot goes to 120.
        const QPointF first =
            CMathFunctions::pointAtAngle(pa.x, pa.y, distanceBetween(pb, vb), n - m + angleBetween(pb, vb));
        // The same from the other end: with the bone at 90 degrees there and the vertex at 180,
        // 180 - 90 + 30 is 120 too. A skin that is rigid over the span gets the same place twice,
        // so the blend only shows where the skin changed shape.
        const QPointF second =
            CMathFunctions::pointAtAngle(pa.x, pa.y, distanceBetween(pc, vc), angleBetween(pc, vc) - s + n);
        const QPointF blended = first + (second - first) * w;
        // A result that is not finite leaves the keyframe's old position.
        if (std::isfinite(blended.x()) && std::isfinite(blended.y())) {
            C2DVertexKeyFrame& target = v->keyframes[int(frame)];
            target.x = float(blended.x());
            target.y = float(blended.y());
        }
    }
}

bool CBoneSkeleton::isPartOfAnotherSketon(const std::vector<CBoneSkeleton*>& skeletons) const
{
    CBonesMeshRender* tool = bonesTool();
    if (!tool || !skeleton || skeleton->vertices.empty())
        return false;
    C2DVertex* root = skeleton->vertices.front();
    for (CBoneSkeleton* other : skeletons) {
        if (!other || other == this || !other->skeleton)
            continue;
        // Goes through all joints of the other skeleton object, not just the selected ones in its
        // `bones`.
        for (C2DVertex* joint : other->skeleton->vertices)
            if (C2DMesh* skin = tool->getSkinFromThisBone(joint))
                if (skin->contains(root))
                    return true;
    }
    return false;
}
