#pragma once

#include <vector>

class C2DVertex;

// Compares two cubic curves through vertex lists by sampling them and
// measuring their Hausdorff distance relative to the reference curve's
// length. Static functions only.
class C2DMeshComparator
{
public:
    struct Vec2
    {
        float x = 0;
        float y = 0;
    };

    struct Result
    {
        // Hausdorff distance in percent of the reference length.
        float relativeDistance = 0;
        bool withinTolerance = false;
        // Largest and mean distance from the reference samples to the
        // candidate curve (document units).
        float maxDistance = 0;
        float meanDistance = 0;
    };

    // The n + 1 points of the cubic segment from a to b at t = 0, 1/n, ..., 1.
    static std::vector<Vec2> sample(const C2DVertex* a, const C2DVertex* b, int n);
    // The points of segments first .. last - 1 of a vertex list, perSegment
    // per segment, plus the end point when the final segment of the list is
    // among them.
    static std::vector<Vec2> sample(const std::vector<C2DVertex*>& vertices, int perSegment, int first, int last);

    static Result compare(const std::vector<C2DVertex*>& reference, const std::vector<C2DVertex*>& candidate,
                          float tolerance, int perSegment, int first, int last);
    static Result compare(const std::vector<Vec2>& referenceSamples, const std::vector<C2DVertex*>& candidate,
                          float tolerance, int perSegment, int first, int last);

    // Distance from a point to a polyline; 3.4028235e38 for fewer than two
    // points.
    static float distanceToPolyline(const Vec2& p, const std::vector<Vec2>& polyline);
    // The cubic segment a, a's cp2, b's cp1, b at t.
    static Vec2 bezier(const C2DVertex* a, const C2DVertex* b, float t);
};
