#pragma once

#include <cmath>

// A turn of the screen by `step` degrees, counter-clockwise as seen on the
// screen (y grows downwards), about a centre.
struct ScreenTurn
{
    ScreenTurn(double cx, double cy, double step)
        : cx(cx), cy(cy), c(std::cos(step / DegreesPerRadian)), s(std::sin(step / DegreesPerRadian))
    {
    }

    void apply(double& x, double& y) const
    {
        const double dx = x - cx;
        const double dy = y - cy;
        x = cx + dx * c + dy * s;
        y = cy - dx * s + dy * c;
    }

    static constexpr double DegreesPerRadian = 57.29577951308232;

    double cx;
    double cy;
    double c;
    double s;
};
