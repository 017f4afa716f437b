/*
 * Computes easing curves and angle arithmetic in degrees, without any state.
 */
#include "model/CMathCommon.h"

#include <cmath>

float CMathCommon::ease(float u, int type)
{
    switch (type) {
    case EaseIn:
        return u * u;
    case EaseOut:
        return 1.0f - (1.0f - u) * (1.0f - u);
    case EaseInOut:
        return 3.0f * u * u - 2.0f * u * u * u;
    case Linear:
    default:
        return u;
    }
}

// 370 gives 10 and -370 gives 350, while exactly 360 stays 360.
float CMathCommon::reduceAngle(float degrees)
{
    if (degrees > 360.0f) {
        double whole = 0;
        return float(360.0 * std::modf(double(degrees) / 360.0, &whole));
    }
    if (degrees >= -360.0f && degrees < 0.0f)
        return degrees + 360.0f;
    if (degrees < -360.0f) {
        double whole = 0;
        return float(360.0 * std::modf(double(degrees) / 360.0, &whole) + 360.0);
    }
    return degrees;
}

// Blends sines and cosines separately, so the result lies within -180..180: 350 at t 0 comes back
// as about -10.
double CMathCommon::blendAngles(double a, double b, double t)
{
    const double ra = a * DegreesToRadians;
    const double rb = b * DegreesToRadians;
    return std::atan2((1 - t) * std::sin(ra) + t * std::sin(rb), (1 - t) * std::cos(ra) + t * std::cos(rb))
         * RadiansToDegrees;
}
