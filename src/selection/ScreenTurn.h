#pragma once

#include <cmath>

#include "model/CMathCommon.h"

// A turn of the screen by `step` degrees, counter-clockwise as seen on the
// screen (y grows downwards), about a centre.
struct ScreenTurn
{
    ScreenTurn(double cx, double cy, double step)
        : cx(cx), cy(cy), c(std::cos(step / CMathCommon::RadiansToDegrees)), s(std::sin(step / CMathCommon::RadiansToDegrees))
    {
    }

    void apply(double& x, double& y) const
    {
        const double dx = x - cx;
        const double dy = y - cy;
        x = cx + dx * c + dy * s;
        y = cy - dx * s + dy * c;
    }

    double cx;
    double cy;
    double c;
    double s;
};
