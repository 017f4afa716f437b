// Which vertex or object lies under a screen point. Every distance is
// measured in screen pixels between the point and the vertex mapped with the
// view transform.
#include "canvas/CRenderArea.h"

#include <cmath>
#include <cstring>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"

namespace {

// Nearest-so-far search: the first vertex offered becomes the candidate and
// only a strictly closer one replaces it.
struct NearestVertex
{
    C2DVertex* vertex = nullptr;
    C2DMesh* object = nullptr;
    float distance = 0;

    void offer(C2DVertex* v, C2DMesh* from, float d)
    {
        if (!vertex || d < distance) {
            vertex = v;
            object = from;
            distance = d;
        }
    }
};

// The screen position as wtos gives it, without making a vertex (hit tests
// run over every vertex of the frame).
float screenDistance(const CRenderArea& area, C2DVertex* v, float x, float y)
{
    const float dx = v->x * area.scale + area.offsetX - x;
    const float dy = v->y * area.scale + area.offsetY - y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

C2DVertex* CRenderArea::getNearestPointFrom(float x, float y, bool skipLocked, C2DMesh* only, long long belowIndex)
{
    CFrame* frame = getKeyFrame();
    if (!frame)
        return nullptr;
    const long long n = frame->getCount();
    if (n < 1)
        return nullptr;
    const long long m = (belowIndex < 0 || belowIndex > n) ? n : belowIndex;
    if (m < 1)
        return nullptr;

    NearestVertex nearest;
    auto examine = [&](C2DMesh* object) {
        if (!object)
            return;
        for (C2DVertex* v : object->vertices) {
            if (!v || (skipLocked && v->isLocked))
                continue;
            nearest.offer(v, object, screenDistance(*this, v, x, y));
        }
    };

    if (only) {
        examine(only);
    } else {
        // The top of the examined range first, so that ties keep the higher
        // object.
        for (long long i = m - 1; i >= 0; --i)
            examine(frame->get(int(i)));
    }
    return nearest.vertex;
}

C2DVertex* CRenderArea::isThereAPointAtMouseCoord(float x, float y, bool skipLocked, float radius)
{
    C2DVertex* v = getNearestPointFrom(x, y, skipLocked, nullptr, -1);
    if (!v || v->isLocked)
        return nullptr;
    if (radius >= std::fabs(screenDistance(*this, v, x, y)))
        return v;
    return nullptr;
}

std::vector<C2DVertex*> CRenderArea::getAllVerticesAtMouseCoord(float x, float y, float radius)
{
    std::vector<C2DVertex*> found;
    CFrame* frame = getKeyFrame();
    if (!frame)
        return found;
    for (C2DMesh* object : frame->meshes) {
        if (!object)
            continue;
        for (C2DVertex* v : object->vertices)
            if (v && screenDistance(*this, v, x, y) < radius)
                found.push_back(v);
    }
    return found;
}

C2DMesh* CRenderArea::getNearMeshFrom(float x, float y)
{
    CFrame* frame = getKeyFrame();
    if (!frame)
        return nullptr;
    NearestVertex nearest;
    for (int i = frame->getCount() - 1; i >= 0; --i) {
        C2DMesh* object = frame->get(i);
        if (!object)
            continue;
        for (C2DVertex* v : object->vertices)
            if (v)
                nearest.offer(v, object, screenDistance(*this, v, x, y));
    }
    return nearest.object;
}

std::vector<quint64> CRenderArea::hintKey() const
{
    const CFrame* frame = getKeyFrame();
    auto bits = [](float f) {
        quint32 b = 0;
        std::memcpy(&b, &f, sizeof b);
        return quint64(b);
    };
    return {quint64(quintptr(drawn)),
            quint64(drawn ? drawn->currentFrame : 0),
            quint64(quintptr(frame)),
            quint64(frame ? frame->meshes.size() : 0),
            quint64(frozenLayerDraws),
            quint64(eventsHad),
            quint64(selectionStore ? selectionStore->vertices.size() : 0),
            bits(scale),
            bits(offsetX),
            bits(offsetY)};
}
