/*
 * Measures how far a candidate curve strays from a reference curve. Both vertex lists are turned
 * into points on their cubic segments, and each point is then measured against the other curve's
 * points joined by straight lines. The larger of the two directed maxima, scaled by the reference
 * length, decides the verdict. Nothing is kept between calls, so reference samples may be made
 * once and passed in for several candidates.
 */
#include "model/C2DMeshComparator.h"

#include <algorithm>
#include <cmath>

#include "model/C2DVertex.h"

namespace {

constexpr float FarAway = 3.4028235e38f;

} // namespace

C2DMeshComparator::Vec2 C2DMeshComparator::bezier(const C2DVertex* a, const C2DVertex* b, float t)
{
    // The weights sum to 1: t = 0.5 gives 0.125, 0.375, 0.375 and 0.125, while t = 0 and t = 1
    // return the end vertices themselves.
    const float u = 1.0f - t;
    const float w0 = u * u * u;
    const float w1 = 3 * u * u * t;
    const float w2 = 3 * u * t * t;
    const float w3 = t * t * t;
    return {w0 * a->x + w1 * a->cp2x + w2 * b->cp1x + w3 * b->x, w0 * a->y + w1 * a->cp2y + w2 * b->cp1y + w3 * b->y};
}

std::vector<C2DMeshComparator::Vec2> C2DMeshComparator::sample(const C2DVertex* a, const C2DVertex* b, int n)
{
    std::vector<Vec2> out;
    if (!a || !b || n < 1)
        return out;
    out.reserve(size_t(n) + 1);
    for (int k = 0; k <= n; ++k)
        out.push_back(bezier(a, b, float(k) / float(n)));
    return out;
}

std::vector<C2DMeshComparator::Vec2> C2DMeshComparator::sample(const std::vector<C2DVertex*>& vertices,
                                                               int perSegment, int first, int last)
{
    std::vector<Vec2> out;
    const int count = int(vertices.size());
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first >= last || perSegment < 1)
        return out;
    out.reserve(size_t(last - first) * size_t(perSegment) + 1);
    for (int s = first; s < last; ++s) {
        // A segment's end is the next one's start, so it is left out except at the end of the
        // list. With 4 vertices and perSegment 10, segments 0 to 2 give 31 points, but 0 to 1 give
        // 20 and stop at t = 0.9.
        const bool final = s == count - 2;
        for (int k = 0; k < perSegment + (final ? 1 : 0); ++k)
            out.push_back(bezier(vertices[size_t(s)], vertices[size_t(s) + 1], float(k) / float(perSegment)));
    }
    return out;
}

float C2DMeshComparator::distanceToPolyline(const Vec2& p, const std::vector<Vec2>& polyline)
{
    if (polyline.size() < 2)
        return FarAway;
    float best = FarAway;
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        const Vec2& u = polyline[i];
        const Vec2& v = polyline[i + 1];
        const float ex = v.x - u.x;
        const float ey = v.y - u.y;
        const float len2 = ex * ex + ey * ey;
        float qx = u.x;
        float qy = u.y;
        // A segment of almost no length keeps u as its nearest point, which avoids dividing by
        // zero.
        if (len2 >= 1e-10f) {
            // Clamping keeps the foot on the segment: for p (5, 4) and a segment from (0, 0) to
            // (2, 0), t = 2.5 becomes 1 and the distance is 5.
            const float t = std::clamp(((p.x - u.x) * ex + (p.y - u.y) * ey) / len2, 0.0f, 1.0f);
            qx = u.x + t * ex;
            qy = u.y + t * ey;
        }
        best = std::min(best, std::hypot(p.x - qx, p.y - qy));
    }
    return best;
}

C2DMeshComparator::Result C2DMeshComparator::compare(const std::vector<C2DVertex*>& reference,
                                                     const std::vector<C2DVertex*>& candidate, float tolerance,
                                                     int perSegment, int first, int last)
{
    return compare(sample(reference, perSegment, first, last), candidate, tolerance, perSegment, first, last);
}

C2DMeshComparator::Result C2DMeshComparator::compare(const std::vector<Vec2>& referenceSamples,
                                                     const std::vector<C2DVertex*>& candidate, float tolerance,
                                                     int perSegment, int first, int last)
{
    Result result;
    // The candidate's range ends one vertex earlier than the reference's: first 2 and last 5
    // compare reference segments 2 to 4 with candidate segments 2 and 3.
    const std::vector<Vec2> candidateSamples = sample(candidate, perSegment, first, last - 1);

    float dXY = 0;
    // Held as double because adding two FarAway distances would overflow a float.
    double sum = 0;
    for (const Vec2& p : referenceSamples) {
        const float d = distanceToPolyline(p, candidateSamples);
        dXY = std::max(dXY, d);
        sum += d;
    }
    // The reverse direction catches a candidate detour that lies far from the reference although
    // every reference sample has a candidate point nearby.
    float dYX = 0;
    for (const Vec2& p : candidateSamples)
        dYX = std::max(dYX, distanceToPolyline(p, referenceSamples));

    float length = 0;
    for (size_t i = 0; i + 1 < referenceSamples.size(); ++i)
        length += std::hypot(referenceSamples[i + 1].x - referenceSamples[i].x,
                             referenceSamples[i + 1].y - referenceSamples[i].y);

    result.maxDistance = dXY;
    result.meanDistance = referenceSamples.empty() ? 0.0f : float(sum / double(referenceSamples.size()));
    // A distance of 2 on a reference 50 long gives 2 / 0.5 = 4 percent.
    result.relativeDistance = std::max(dXY, dYX) / (length / 100.0f);
    // An infinite or undefined distance is never within the tolerance.
    result.withinTolerance = result.relativeDistance <= tolerance;
    return result;
}
