#include "model/CCubicBSpline.h"

CCubicBSpline CCubicBSpline::interpolateCubic(const double* points, size_t count, size_t dim)
{
    CCubicBSpline spline;
    if (!points || count < 2 || dim == 0)
        return spline;
    spline.dimension = dim;
    const size_t n = count - 1; // segments
    spline.controlPoints.assign(4 * n * dim, 0.0);

    // Derivatives at the fit points of the natural spline with one unit of
    // parameter per segment: 2D0 + D1 = 3(p1 - p0),
    // D(i-1) + 4Di + D(i+1) = 3(p(i+1) - p(i-1)), D(n-1) + 2Dn = 3(pn - p(n-1)),
    // solved per coordinate by tridiagonal elimination.
    std::vector<double> gamma(n + 1), delta(n + 1), D(n + 1);
    gamma[0] = 0.5;
    for (size_t i = 1; i < n; ++i)
        gamma[i] = 1.0 / (4.0 - gamma[i - 1]);
    gamma[n] = 1.0 / (2.0 - gamma[n - 1]);

    for (size_t d = 0; d < dim; ++d) {
        auto p = [&](size_t i) { return points[i * dim + d]; };
        delta[0] = 3.0 * (p(1) - p(0)) * gamma[0];
        for (size_t i = 1; i < n; ++i)
            delta[i] = (3.0 * (p(i + 1) - p(i - 1)) - delta[i - 1]) * gamma[i];
        delta[n] = (3.0 * (p(n) - p(n - 1)) - delta[n - 1]) * gamma[n];
        D[n] = delta[n];
        for (size_t i = n; i-- > 0;)
            D[i] = delta[i] - gamma[i] * D[i + 1];

        for (size_t s = 0; s < n; ++s) {
            double* c = &spline.controlPoints[4 * s * dim];
            c[0 * dim + d] = p(s);
            c[1 * dim + d] = p(s) + D[s] / 3.0;
            c[2 * dim + d] = p(s + 1) - D[s + 1] / 3.0;
            c[3 * dim + d] = p(s + 1);
        }
    }

    // Every segment boundary is a knot of full multiplicity over 0..1.
    spline.knots.reserve(4 * (n + 1));
    for (size_t j = 0; j <= n; ++j)
        for (int r = 0; r < 4; ++r)
            spline.knots.push_back(double(j) / double(n));
    return spline;
}
