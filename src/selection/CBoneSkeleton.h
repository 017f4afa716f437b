#pragma once

#include <vector>

#include "model/CMathCommon.h"

class C2DMesh;
class C2DVertex;

// One skeleton found in the selection: the skeleton object and its
// selected joints in ascending joint order. Lists of them are ordered by
// the objects' stacking order; whoever holds the list deletes the entries.
class CBoneSkeleton
{
public:
    explicit CBoneSkeleton(C2DMesh* skeletonObject) : skeleton(skeletonObject) {}

    // Stores the live state of every listed bone's skin (the joint itself
    // included) into the keyframes at the frame.
    void saveBonesAndSkinToKeyFrame(long long frame);

    // Places the bone's skin at `frame`, between the keyframes `start` and
    // `end`, so that it turns with the bone: the skin as it was at `start`
    // carried by the bone's turn, blended with the skin at `end` carried
    // back, by the eased fraction of the span. Skin vertices of the bone's
    // own skeleton and locked ones are never moved; with onlySelected only
    // selected ones are.
    static void applyInterpolationToBoneSkin(C2DVertex* bone, long frame, long start, long end, bool onlySelected,
                                             CMathCommon::ENonLinearInterpolationTypes easing);

    // True when the skin of a joint of another listed skeleton holds this
    // skeleton's root joint (this skeleton hangs on another one).
    bool isPartOfAnotherSketon(const std::vector<CBoneSkeleton*>& skeletons) const;

    C2DMesh* skeleton = nullptr;
    std::vector<C2DVertex*> bones;
};
