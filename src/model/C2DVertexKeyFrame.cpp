/*
 * Blends two keyframes of a vertex into a third and compares keyframes field by field. An absent
 * keyframe stops the blend before anything is computed; otherwise pen angles are averaged as
 * directions and the other values move by the eased fraction.
 */
#include "model/C2DVertexKeyFrame.h"

#include <cmath>

C2DVertexKeyFrame C2DVertexKeyFrame::cleared()
{
    C2DVertexKeyFrame k;
    k.invalid = true;
    return k;
}

void C2DVertexKeyFrame::linearInterpolateTo(C2DVertexKeyFrame from, C2DVertexKeyFrame to, float position,
                                            float length, CMathCommon::ENonLinearInterpolationTypes type)
{
    if (to.invalid || from.invalid || invalid) {
        // An absent target is reset to default values and stays absent; a present one keeps its
        // values.
        if (invalid)
            *this = cleared();
        return;
    }
    // Tested before the range check, so position 0 of length 0 still copies `to`.
    if (position == length) {
        *this = to;
        invalid = false;
        return;
    }
    if (position <= 0 || length <= 0)
        return;

    const float g = CMathCommon::ease(position / length, type);

    // Weighted sines and cosines take the short way round: 350 to 10 degrees at g = 0.5 gives
    // about 0, not 180.
    const double a0 = CMathCommon::reduceAngle(from.penAngle) * CMathCommon::DegreesToRadians;
    const double a1 = CMathCommon::reduceAngle(to.penAngle) * CMathCommon::DegreesToRadians;
    penAngle = float(std::atan2(g * std::sin(a1) + (1 - g) * std::sin(a0), g * std::cos(a1) + (1 - g) * std::cos(a0))
                     * CMathCommon::RadiansToDegrees);

    auto blend = [g](float a, float b) { return a + (b - a) * g; };
    x = blend(from.x, to.x);
    y = blend(from.y, to.y);
    penWidth = blend(from.penWidth, to.penWidth);
    alpha = blend(from.alpha, to.alpha);
    cp1x = blend(from.cp1x, to.cp1x);
    cp1y = blend(from.cp1y, to.cp1y);
    cp2x = blend(from.cp2x, to.cp2x);
    cp2y = blend(from.cp2y, to.cp2y);
}

bool C2DVertexKeyFrame::operator==(const C2DVertexKeyFrame& o) const
{
    return x == o.x && y == o.y && penWidth == o.penWidth && penAngle == o.penAngle && alpha == o.alpha
        && cp1x == o.cp1x && cp1y == o.cp1y && cp2x == o.cp2x && cp2y == o.cp2y && invalid == o.invalid;
}
