#pragma once

#include <functional>
#include <utility>

class C2DVertex;
class CRenderArea;
struct C2DVertexKeyFrame;

// The frames of a vertex's keyframes that the ruler's selection covers, first
// and last both included and clamped to the vertex's keyframes; all of them
// without a ruler selection; (-1, -1) when the selection starts past them.
std::pair<long long, long long> selectedKeyFrameRangeOf(CRenderArea* area, C2DVertex* v);

// While the selection tool works on keyframe ranges, applies change to each
// keyframe of the vertex inside its frame range on the ruler (all of its
// keyframes without a ruler); frames past its last keyframe are skipped.
void changeKeyFramesInSelectedRange(CRenderArea* area, C2DVertex* v,
                                    const std::function<void(C2DVertexKeyFrame&)>& change);
