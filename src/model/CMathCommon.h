#pragma once

// Easing and angle helpers shared by the keyframe code.
class CMathCommon
{
public:
    // Easing of a keyframe span; the timeline shows them as "Linear",
    // "Ease In", "Ease Out" and "Ease In/Out".
    enum ENonLinearInterpolationTypes : int {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3
    };

    // The eased factor g for u in 0..1; unknown types blend linearly.
    static float ease(float u, int type);

    // Reduces an angle in degrees into 0..360 the way keyframe blending does.
    static float reduceAngle(float degrees);

    // The angle (degrees) between two angles at t, blended on the unit
    // circle so that 350 and 10 meet at 0 rather than 180.
    static double blendAngles(double a, double b, double t);

    // The one angle constant and the degree conversions of the program.
    static constexpr double Pi = 3.14159265358979323846;
    static constexpr double DegreesToRadians = Pi / 180.0;
    static constexpr double RadiansToDegrees = 180.0 / Pi;
};
