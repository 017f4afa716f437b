/*
 * Fills the frames strictly between consecutive markers by rewriting joint keyframes. Joints are
 * handled in chain order, and one joint goes through its spans before the next joint starts.
 * Placing a joint also turns the joints after it, so the next joint starts from positions its
 * parent's pass has already moved. That is why the walk must go from the root outward. The root
 * itself is not moved here.
 */
#include "model/CSkeletonInbetween.h"

#include <algorithm>
#include <cmath>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CMathFunctions.h"

CSkeletonInbetween::CSkeletonInbetween(const QVector<CKeyFrame>& markers, long long first, long long last)
    : first(first), last(last)
{
    // Neighbouring markers form a span: markers at 0, 10 and 25 give 0 to 10 and 10 to 25, and a
    // single marker gives none.
    for (int i = 0; i + 1 < markers.size(); ++i)
        spans.push_back({markers[i].frame, markers[i + 1].frame,
                         CMathCommon::ENonLinearInterpolationTypes(markers[i].interpolationType)});
    if (!markers.isEmpty())
        lastMarker = markers.last().frame;
}

void CSkeletonInbetween::apply(C2DMesh* skeleton, int firstJoint, const std::unordered_set<C2DVertex*>& keepOwn) const
{
    for (int k = std::max(0, firstJoint); k < skeleton->getCount(); ++k) {
        C2DVertex* joint = skeleton->get(k);
        const bool own = keepOwn.count(joint) > 0;
        for (const Span& span : spans) {
            if (k == 0)
                applyToRoot(joint, span);
            else
                applyToJoint(skeleton, k, own, span);
        }
    }
}

void CSkeletonInbetween::follow(C2DVertex* joint, long long f, const Span& span, bool own) const
{
    // Calling an empty std::function throws, so leaving followSkin unset simply means no skin is
    // carried.
    if (followSkin)
        followSkin(joint, long(f), long(span.from), long(span.to), own, span.easing);
}

// The root joint has no parent to turn about: only its skin follows.
void CSkeletonInbetween::applyToRoot(C2DVertex* root, const Span& span) const
{
    root->createNecessaryKeyFramesFor(lastMarker, false);
    for (long long f = span.from + 1; f < span.to && f <= last; ++f)
        if (f >= first)
            follow(root, f, span, false);
}

void CSkeletonInbetween::applyToJoint(C2DMesh* skeleton, int k, bool own, const Span& span) const
{
    C2DVertex* joint = skeleton->get(k);
    C2DVertex* parent = skeleton->get(k - 1);
    // Both ends must exist before they are read.
    if (!joint->createNecessaryKeyFramesFor(span.to, false) || !parent->createNecessaryKeyFramesFor(span.to, false))
        return;
    const C2DVertexKeyFrame pa = parent->keyframes.at(int(span.from));
    const C2DVertexKeyFrame ja = joint->keyframes.at(int(span.from));
    const C2DVertexKeyFrame pb = parent->keyframes.at(int(span.to));
    const C2DVertexKeyFrame jb = joint->keyframes.at(int(span.to));
    const double thetaA = CMathFunctions::segmentAngle(pa.x, pa.y, ja.x, ja.y);
    const double thetaB = CMathFunctions::segmentAngle(pb.x, pb.y, jb.x, jb.y);
    const double radiusA = std::hypot(double(ja.x) - double(pa.x), double(ja.y) - double(pa.y));
    const double radiusB = std::hypot(double(jb.x) - double(pb.x), double(jb.y) - double(pb.y));
    // The loop below writes the later joints at f as well, so their keyframes are requested up to
    // the span's end first.
    for (int later = k + 1; later < skeleton->getCount(); ++later)
        skeleton->get(later)->createNecessaryKeyFramesFor(span.to, false);

    for (long long f = span.from + 1; f < span.to; ++f) {
        if (f > last)
            break;
        if (f < first)
            continue;
        // Share of the span passed, then eased: frame 15 of a span from 10 to 20 gives 0.5 before
        // easing. Marker frames are never visited, so the divisor is at least 2.
        const double u =
            double(CMathCommon::ease(float(double(f - span.from) / double(span.to - span.from)), span.easing));
        const double theta = CMathCommon::blendAngles(thetaA, thetaB, u);
        const double radius = radiusA + (radiusB - radiusA) * u;
        const C2DVertexKeyFrame pf = parent->keyframes.at(int(f));
        if (!own) {
            const QPointF at = CMathFunctions::pointAtAngle(pf.x, pf.y, radius, theta);
            // A result that is not finite is dropped and the keyframe keeps its old position.
            if (std::isfinite(at.x()) && std::isfinite(at.y())) {
                joint->keyframes[int(f)].x = float(at.x());
                joint->keyframes[int(f)].y = float(at.y());
            }
        }
        // Called after the joint is written, so the skin is placed from the new position.
        follow(joint, f, span, own);
        if (own)
            continue;
        // The rest of the chain turns with the bone.
        for (int later = k + 1; later < skeleton->getCount(); ++later) {
            C2DVertexKeyFrame& key = skeleton->get(later)->keyframes[int(f)];
            const double s = std::hypot(double(key.x) - double(pf.x), double(key.y) - double(pf.y));
            const double phi = CMathFunctions::segmentAngle(pf.x, pf.y, key.x, key.y);
            // The distance s to the parent is kept and the angle grows by the bone's turn since
            // the span's start: with thetaA 0.2 and theta 0.5, the later joints turn by 0.3 about
            // the parent.
            const QPointF at = CMathFunctions::pointAtAngle(pf.x, pf.y, s, phi + (theta - thetaA));
            if (std::isfinite(at.x()) && std::isfinite(at.y())) {
                key.x = float(at.x());
                key.y = float(at.y());
            }
        }
    }
}
