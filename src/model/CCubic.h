#pragma once

// One cubic polynomial a + b*u + c*u^2 + d*u^3 on u in 0..1.
class CCubic
{
public:
    CCubic() = default;
    CCubic(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}

    float eval(float u) const { return ((d * u + c) * u + b) * u + a; }

    float a = 0;
    float b = 0;
    float c = 0;
    float d = 0;
};
