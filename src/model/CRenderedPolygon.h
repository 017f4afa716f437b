#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class C2DVertex;

// The outline an object's drawing leaves behind (canvas pixels), with the
// vertex whose segment each point lies on: what hit tests and the cutting
// tools read. A large drawing keeps hundreds of points per object, so a
// point is its two coordinates alone (8 bytes), and the source vertices are
// kept once for each run of points that share one (a segment's 21 points).
// A copy shares the points until either side changes them: the kept
// geometry of a stroke and the object it is drawn for hold one outline.
// Clearing keeps the room for the next draw when the points are not shared.
class CRenderedPolygon
{
public:
    int size() const { return d ? int(d->xy.size() / 2) : 0; }
    bool empty() const { return !d || d->xy.empty(); }
    float x(int i) const { return d->xy[size_t(i) * 2]; }
    float y(int i) const { return d->xy[size_t(i) * 2 + 1]; }
    // The vertex the point's segment starts at; null for a point added
    // without one (an outline's first point).
    C2DVertex* source(int i) const
    {
        if (!d)
            return nullptr;
        const auto after = std::upper_bound(d->runs.begin(), d->runs.end(), i,
                                            [](int index, const Run& run) { return index < run.first; });
        return after == d->runs.begin() ? nullptr : std::prev(after)->source;
    }
    // Whether the two hold the very same points (one shared by both).
    bool sharesPointsWith(const CRenderedPolygon& other) const { return d && d == other.d; }

    void clear()
    {
        if (!ownsPoints()) {
            d.reset();
            return;
        }
        d->xy.clear();
        d->runs.clear();
    }
    void reserve(size_t points) { edit().xy.reserve(points * 2); }
    // Room for points, whether in use or not.
    size_t capacity() const { return d ? d->xy.capacity() / 2 : 0; }
    void add(float px, float py, C2DVertex* from)
    {
        Points& p = edit();
        if (p.runs.empty() || p.runs.back().source != from)
            p.runs.push_back({int(p.xy.size() / 2), from});
        p.xy.push_back(px);
        p.xy.push_back(py);
    }
    // Moves every point by its own coordinate times `scale` plus (dx, dy).
    void transform(float scale, float dx, float dy)
    {
        if (empty())
            return;
        std::vector<float>& xy = edit().xy;
        for (size_t i = 0; i < xy.size(); i += 2) {
            xy[i] = xy[i] * scale + dx;
            xy[i + 1] = xy[i + 1] * scale + dy;
        }
    }
    // Drops the room beyond what the points take (shared points take no
    // more already).
    void squeeze()
    {
        if (!ownsPoints())
            return;
        d->xy.shrink_to_fit();
        d->runs.shrink_to_fit();
    }
    void release() { d.reset(); }
    // Bytes of the room held, shared or not.
    size_t heldBytes() const
    {
        return d ? sizeof(Points) + d->xy.capacity() * sizeof(float) + d->runs.capacity() * sizeof(Run) : 0;
    }

private:
    struct Run {
        int first;
        C2DVertex* source;
    };
    struct Points {
        std::vector<float> xy;
        std::vector<Run> runs;
    };

    bool ownsPoints() const
    {
        if (!d || d.use_count() != 1)
            return false;
        // What another holder wrote before it let go is seen here.
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }
    // The points, this polygon's own from here on.
    Points& edit()
    {
        if (!d)
            d = std::make_shared<Points>();
        else if (!ownsPoints())
            d = std::make_shared<Points>(*d);
        return *d;
    }

    std::shared_ptr<Points> d;
};
