#pragma once

#include "model/CMathCommon.h"

// The state of one vertex at one frame. Stored by value in dense arrays
// (index = frame number); the raw records are also what the in-memory
// compressed block holds, so the layout is plain data.
struct C2DVertexKeyFrame
{
    float x = 0;
    float y = 0;
    float penWidth = 0;
    float penAngle = 0;
    float alpha = 1;
    float cp1x = 0;
    float cp1y = 0;
    float cp2x = 0;
    float cp2y = 0;
    bool invalid = false;

    // A keyframe with the default values, marked absent.
    static C2DVertexKeyFrame cleared();

    // Writes into this keyframe the blend from `from` to `to` at
    // position / length with the given easing (see the keyframe rules:
    // invalid ends leave the target alone, position == length copies `to`).
    void linearInterpolateTo(C2DVertexKeyFrame from, C2DVertexKeyFrame to, float position, float length,
                             CMathCommon::ENonLinearInterpolationTypes type);

    bool operator==(const C2DVertexKeyFrame& other) const;
    bool operator!=(const C2DVertexKeyFrame& other) const { return !(*this == other); }
};
