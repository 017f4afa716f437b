#pragma once

#include <QVector>
#include <functional>
#include <unordered_set>
#include <vector>

#include "model/CKeyFrame.h"
#include "model/CMathCommon.h"

class C2DMesh;
class C2DVertex;

// The in-betweening of a skeleton between keyframe markers: each joint
// turns about its parent joint the shorter way while its distance to it
// blends from one marker to the next, the rest of the chain turning with
// it; frames outside first..last are left as they are. The skins are
// carried along by followSkin, called for every joint and frame written.
class CSkeletonInbetween
{
public:
    // markers in frame order; the easing of each span is that of its first
    // marker.
    CSkeletonInbetween(const QVector<CKeyFrame>& markers, long long first, long long last);

    // (joint, frame, span start, span end, the joint keeps its own
    // keyframes, easing): places the joint's skin at that frame.
    std::function<void(C2DVertex*, long, long, long, bool, CMathCommon::ENonLinearInterpolationTypes)> followSkin;

    // False with fewer than two markers: nothing to in-between.
    bool hasSpans() const { return !spans.empty(); }

    // In-betweens the skeleton's joints from firstJoint on. Joints in
    // keepOwn are not moved (nor the chain for them); their skins follow
    // the keyframes they have.
    void apply(C2DMesh* skeleton, int firstJoint, const std::unordered_set<C2DVertex*>& keepOwn) const;

private:
    struct Span
    {
        long long from;
        long long to;
        CMathCommon::ENonLinearInterpolationTypes easing;
    };

    void applyToRoot(C2DVertex* root, const Span& span) const;
    void applyToJoint(C2DMesh* skeleton, int k, bool own, const Span& span) const;
    void follow(C2DVertex* joint, long long f, const Span& span, bool own) const;

    std::vector<Span> spans;
    long long first;
    long long last;
    long long lastMarker = 0;
};
