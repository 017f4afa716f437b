#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class C2DVertex;

// The outline an object's drawing leaves behind (canvas pixels), with the
// vertex whose segment each point lies on: what hit tests and the cutting
// tools read. A large drawing keeps hundreds of points per object, so a
// point is its two coordinates alone (8 bytes), and the source vertices are
// kept once for each run of points that share one (a segment's 21 points).
// Clearing keeps the room for the next draw.
class CRenderedPolygon
{
public:
    int size() const { return int(xy.size() / 2); }
    bool empty() const { return xy.empty(); }
    float x(int i) const { return xy[size_t(i) * 2]; }
    float y(int i) const { return xy[size_t(i) * 2 + 1]; }
    // The vertex the point's segment starts at; null for a point added
    // without one (an outline's first point).
    C2DVertex* source(int i) const
    {
        const auto after = std::upper_bound(runs.begin(), runs.end(), i,
                                            [](int index, const Run& run) { return index < run.first; });
        return after == runs.begin() ? nullptr : std::prev(after)->source;
    }

    void clear()
    {
        xy.clear();
        runs.clear();
    }
    void reserve(size_t points) { xy.reserve(points * 2); }
    // Room for points, whether in use or not.
    size_t capacity() const { return xy.capacity() / 2; }
    void add(float px, float py, C2DVertex* from)
    {
        if (runs.empty() || runs.back().source != from)
            runs.push_back({size(), from});
        xy.push_back(px);
        xy.push_back(py);
    }
    // Moves every point by its own coordinate times `scale` plus (dx, dy).
    void transform(float scale, float dx, float dy)
    {
        for (size_t i = 0; i < xy.size(); i += 2) {
            xy[i] = xy[i] * scale + dx;
            xy[i + 1] = xy[i + 1] * scale + dy;
        }
    }
    // Drops the room beyond what the points take, or all of it.
    void squeeze()
    {
        xy.shrink_to_fit();
        runs.shrink_to_fit();
    }
    void release()
    {
        std::vector<float>().swap(xy);
        std::vector<Run>().swap(runs);
    }
    // Bytes of the room held.
    size_t heldBytes() const { return xy.capacity() * sizeof(float) + runs.capacity() * sizeof(Run); }

private:
    struct Run {
        int first;
        C2DVertex* source;
    };
    std::vector<float> xy;
    std::vector<Run> runs;
};
