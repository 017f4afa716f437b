#include "renderers/CStrokeGeometryCache.h"

#include <QColor>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"

namespace {

bool cacheEnabled = true;

// A pen draws soft discs every eighth of their width, but never closer than
// 0.3 pixels: below this width on screen the spacing no longer follows the
// zoom (3.75 pixels, with a margin).
constexpr float SoftDiscFollowsZoomWidth = 3.9f;

class Writer
{
public:
    explicit Writer(std::vector<quint32>& out)
        : out(out)
    {
        out.clear();
    }
    void word(quint32 v) { out.push_back(v); }
    void flag(bool v) { out.push_back(v ? 1u : 0u); }
    void real(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        out.push_back(bits);
    }
    void wide(quint64 v)
    {
        out.push_back(quint32(v));
        out.push_back(quint32(v >> 32));
    }
    void pointer(const void* p) { wide(quint64(reinterpret_cast<std::uintptr_t>(p))); }
    void colour(const QColor& c) { wide(c.rgba64()); }

private:
    std::vector<quint32>& out;
};

} // namespace

bool CStrokeGeometryCache::isEnabled()
{
    return cacheEnabled;
}

void CStrokeGeometryCache::setEnabled(bool on)
{
    cacheEnabled = on;
}

bool CStrokeGeometryCache::describe(const C2DMesh* mesh, bool highProfile, std::vector<quint32>& description,
                                    Traits& traits)
{
    Writer w(description);
    traits = Traits();
    if (!mesh)
        return false;
    w.flag(highProfile);
    w.flag(mesh->isClosed);
    w.flag(mesh->isOpaque);
    w.colour(mesh->fillColor());
    w.flag(mesh->hasEditableControlPoints);
    w.word(quint32(mesh->vertices.size()));
    bool firstPen = true;
    for (const C2DVertex* v : mesh->vertices) {
        if (!v)
            return false;
        w.pointer(v);
        w.real(v->x);
        w.real(v->y);
        w.real(v->cp1x);
        w.real(v->cp1y);
        w.real(v->cp2x);
        w.real(v->cp2y);
        w.flag(v->isLine);
        w.flag(v->isControlPointsEditables);
        w.colour(v->color);
        w.flag(v->isTextureFrozen);
        w.word(quint32(v->frozenStampCounts().size()));
        for (int count : v->frozenStampCounts())
            w.word(quint32(count));
        const CPen* pen = v->pen;
        w.pointer(pen);
        if (!pen)
            continue;
        if (pen->getNoiseRange() > 0 || pen->getPositionNoiseRange() > 0)
            return false;
        w.real(pen->width);
        w.colour(pen->color);
        w.flag(pen->isApplyColor);
        w.real(pen->angle);
        w.real(pen->spacement);
        w.flag(pen->isFlippedHorizontally);
        w.flag(pen->isFlippedVertically);
        w.real(pen->noise);
        w.real(pen->positionNoise);
        const CTexture* texture = pen->texture;
        w.pointer(texture);
        if (texture) {
            w.word(texture->glTexture);
            w.word(quint32(texture->width()));
            w.word(quint32(texture->height()));
            w.wide(quint64(texture->cacheKey()));
            if (!texture->isNull() && texture->width() > 0 && texture->height() > 0)
                traits.stamped = true;
        }
        traits.narrowestPen = firstPen ? pen->width : std::min(traits.narrowestPen, pen->width);
        firstPen = false;
    }
    return true;
}

bool CStrokeGeometryCache::Entry::servesView(const View& now, const QSize& canvas, const QSize& back,
                                             const QPointF& stamp, CPainterRecording::Mapping* mapping) const
{
    *mapping = CPainterRecording::Mapping();
    if (!valid)
        return false;
    if (now == view)
        return !traits.stamped || (canvas == canvasSize && back == backSize && stamp == stampBefore);
    if (traits.stamped || !(view.scale > 0) || !(now.scale > 0))
        return false;
    CPainterRecording::Mapping m;
    m.scale = now.scale / view.scale;
    m.dx = now.offsetX - view.offsetX * m.scale;
    m.dy = now.offsetY - view.offsetY * m.scale;
    if (!recording.keepsPiecesUnder(m))
        return false;
    if (recording.hasSoftDiscs()
        && (traits.narrowestPen + 0.1f) * std::min(view.scale, now.scale) < SoftDiscFollowsZoomWidth)
        return false;
    *mapping = m;
    return true;
}

CStrokeGeometryCache::Entry& CStrokeGeometryCache::entryFor(const C2DMesh* mesh)
{
    std::unique_ptr<Entry>& slot = entries[mesh];
    if (!slot)
        slot = std::make_unique<Entry>();
    return *slot;
}

const CStrokeGeometryCache::Entry* CStrokeGeometryCache::find(const C2DMesh* mesh) const
{
    const auto it = entries.find(mesh);
    return it == entries.end() ? nullptr : it->second.get();
}

void CStrokeGeometryCache::remove(const C2DMesh* mesh)
{
    entries.erase(mesh);
}

void CStrokeGeometryCache::retainOnly(const std::vector<C2DMesh*>& kept)
{
    std::unordered_map<const C2DMesh*, std::unique_ptr<Entry>> remaining;
    for (C2DMesh* mesh : kept) {
        const auto it = entries.find(mesh);
        if (it != entries.end())
            remaining.emplace(mesh, std::move(it->second));
    }
    entries.swap(remaining);
}

void CStrokeGeometryCache::clear()
{
    entries.clear();
}
