#pragma once

#include <functional>

class C2DVertex;
class CRenderArea;
struct C2DVertexKeyFrame;

// While the selection tool works on keyframe ranges, applies change to each
// keyframe of the vertex inside its frame range on the ruler (all of its
// keyframes without a ruler); frames past its last keyframe are skipped.
void changeKeyFramesInSelectedRange(CRenderArea* area, C2DVertex* v,
                                    const std::function<void(C2DVertexKeyFrame&)>& change);
