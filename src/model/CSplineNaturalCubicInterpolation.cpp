/*
 * Computes splines one coordinate at a time by first solving a linear system for the slope D at
 * every point, then turning positions and slopes into one cubic per segment. The mesh entry points
 * check their arguments, collect positions through screenPoints and hand plain arrays to the two
 * solvers. In all of them n is the index of the last point, not the number of points. Arguments
 * that fail the checks leave the output as it was.
 */
#include "model/CSplineNaturalCubicInterpolation.h"

#include <vector>

#include "model/C2DMesh.h"
#include "model/C2DMeshRenderBase.h"
#include "model/CCubicArray.h"

namespace {

// Screen positions of points 0..n of the object as the renderer reports
// them; without a renderer, the document positions.
void screenPoints(C2DMeshRenderBase* renderer, C2DMesh* mesh, int n, std::vector<float>& xs, std::vector<float>& ys)
{
    xs.resize(size_t(n + 1));
    ys.resize(size_t(n + 1));
    for (int i = 0; i <= n; ++i) {
        C2DVertex p(0.0f, 0.0f);
        if (renderer)
            renderer->getMeshTransformedPoint(mesh, i, &p);
        else
            p = C2DVertex(mesh->get(i)->x, mesh->get(i)->y);
        xs[size_t(i)] = p.x;
        ys[size_t(i)] = p.y;
    }
}

bool fits(C2DMesh* mesh, int n, CCubicArray* out, int entries)
{
    // Points 0..n need n + 1 vertices, hence the strict comparison.
    return mesh && out && n >= 1 && mesh->getCount() > n && out->count >= entries;
}

} // namespace

void CSplineNaturalCubicInterpolation::naturalCubic(const float* p, int n, CCubicArray* out)
{
    if (n < 1 || !out || out->count < n)
        return;
    // Forward elimination of a system with 2, 4, ..., 4, 2 on the diagonal and 1 beside it. gamma
    // starts at 0.5 and stays at or below it before the last row, so no divisor reaches zero.
    std::vector<float> gamma(size_t(n + 1)), delta(size_t(n + 1)), D(size_t(n + 1));
    gamma[0] = 1.0f / 2.0f;
    for (int i = 1; i < n; ++i)
        gamma[i] = 1.0f / (4.0f - gamma[i - 1]);
    gamma[n] = 1.0f / (2.0f - gamma[n - 1]);

    delta[0] = 3.0f * (p[1] - p[0]) * gamma[0];
    for (int i = 1; i < n; ++i)
        delta[i] = (3.0f * (p[i + 1] - p[i - 1]) - delta[i - 1]) * gamma[i];
    delta[n] = (3.0f * (p[n] - p[n - 1]) - delta[n - 1]) * gamma[n];

    // Back substitution must run from the end, as each slope uses the next. For p = 0, 1, 2 all
    // slopes come out as 1, and the cubics below reduce to straight lines.
    D[n] = delta[n];
    for (int i = n - 1; i >= 0; --i)
        D[i] = delta[i] - gamma[i] * D[i + 1];

    // The coefficients make the segment start at p[i] with slope D[i] and reach p[i + 1] with
    // slope D[i + 1] at t = 1.
    for (int i = 0; i < n; ++i)
        (*out)[i] = CCubic(p[i], D[i], 3.0f * (p[i + 1] - p[i]) - 2.0f * D[i] - D[i + 1],
                           2.0f * (p[i] - p[i + 1]) + D[i] + D[i + 1]);
}

void CSplineNaturalCubicInterpolation::closedNaturalCubic(const float* p, int n, CCubicArray* out)
{
    if (n < 1 || !out || out->count < n + 1)
        return;
    // The closed system has 4 all along the diagonal and also links the first and last points. w
    // carries each row's link to D[n]; H, F and G hold the last row's diagonal, right side and
    // remaining entry while it is eliminated.
    std::vector<float> w(size_t(n + 1)), v(size_t(n + 1)), y(size_t(n + 1)), D(size_t(n + 1));
    float z = 1.0f / 4.0f;
    float F, G, H;
    w[1] = v[1] = z;
    y[0] = z * 3.0f * (p[1] - p[n]);
    H = 4.0f;
    F = 3.0f * (p[0] - p[n - 1]);
    G = 1.0f;
    for (int k = 1; k < n; ++k) {
        v[k + 1] = z = 1.0f / (4.0f - v[k]);
        w[k + 1] = -z * w[k];
        y[k] = z * (3.0f * (p[k + 1] - p[k - 1]) - y[k - 1]);
        H = H - G * w[k];
        F = F - G * y[k - 1];
        G = -v[k] * G;
    }
    H = H - (G + 1.0f) * (v[n] + w[n]);
    y[n] = F - (G + 1.0f) * y[n - 1];

    // D[n] comes first because the other slopes depend on it through w.
    D[n] = y[n] / H;
    D[n - 1] = y[n - 1] - (v[n] + w[n]) * D[n];
    for (int k = n - 2; k >= 0; --k)
        D[k] = y[k] - v[k + 1] * D[k + 1] - w[k + 1] * D[n];

    for (int k = 0; k < n; ++k)
        (*out)[k] = CCubic(p[k], D[k], 3.0f * (p[k + 1] - p[k]) - 2.0f * D[k] - D[k + 1],
                           2.0f * (p[k] - p[k + 1]) + D[k] + D[k + 1]);
    (*out)[n] = CCubic(p[n], D[n], 3.0f * (p[0] - p[n]) - 2.0f * D[n] - D[0], 2.0f * (p[n] - p[0]) + D[n] + D[0]);
}

void CSplineNaturalCubicInterpolation::calcNaturalCubic(C2DMeshRenderBase* renderer, C2DMesh* mesh, int n,
                                                        CCubicArray* xs, CCubicArray* ys)
{
    if (!fits(mesh, n, xs, n) || !ys || ys->count < n)
        return;
    std::vector<float> px, py;
    screenPoints(renderer, mesh, n, px, py);
    naturalCubic(px.data(), n, xs);
    naturalCubic(py.data(), n, ys);
}

void CSplineNaturalCubicInterpolation::calcClosedNaturalCubicX(C2DMesh* mesh, int n, CCubicArray* xs)
{
    if (!fits(mesh, n, xs, n + 1))
        return;
    std::vector<float> px, py;
    // A null mesh->renderer is allowed and gives document positions. Both coordinates are
    // collected, though one is solved per call.
    screenPoints(mesh->renderer, mesh, n, px, py);
    closedNaturalCubic(px.data(), n, xs);
}

void CSplineNaturalCubicInterpolation::calcClosedNaturalCubicY(C2DMesh* mesh, int n, CCubicArray* ys)
{
    if (!fits(mesh, n, ys, n + 1))
        return;
    std::vector<float> px, py;
    screenPoints(mesh->renderer, mesh, n, px, py);
    closedNaturalCubic(py.data(), n, ys);
}
