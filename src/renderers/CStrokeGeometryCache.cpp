#include "renderers/CStrokeGeometryCache.h"

#include <QColor>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "document/CMemoryBudget.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "model/CTexture.h"

namespace {

bool cacheEnabled = true;
qint64 budgetSet = 0;

// What an entry is counted before it is made while none is made yet.
constexpr size_t FirstEstimate = 16 * 1024;
// Entries that go one at a time are handed to the reaper this many at once
// (or at the next pass).
constexpr size_t RetiredBatch = 1024;
// What the map takes for each entry beside the entry: its node and bucket.
constexpr size_t NodeBytes = 48;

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

std::atomic<long long> CStrokeGeometryCache::freedInPlace{0};

CStrokeGeometryCache::Entry::~Entry()
{
    if (!CObjectReaper::isReaping())
        ++freedInPlace;
}

size_t CStrokeGeometryCache::Entry::heldBytes() const
{
    return sizeof(Entry) + NodeBytes + description.capacity() * sizeof(quint32) + recording.heldBytes()
           + renderedPolygon.heldBytes();
}

void CStrokeGeometryCache::Entry::squeeze()
{
    description.shrink_to_fit();
    recording.squeeze();
    renderedPolygon.squeeze();
}

CStrokeGeometryCache::~CStrokeGeometryCache()
{
    clear();
}

qint64 CStrokeGeometryCache::ByteBudget()
{
    if (budgetSet > 0)
        return budgetSet;
    // The document's memory budget keeps this share for the canvas.
    if (CMemoryBudget::TestBytes > 0)
        return CMemoryBudget::CanvasDrawingShare(CMemoryBudget::TestBytes);
    static const qint64 machine = CMemoryBudget::CanvasDrawingShare(CMemoryBudget::Bytes());
    return machine;
}

void CStrokeGeometryCache::setByteBudget(qint64 bytes)
{
    budgetSet = bytes;
}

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

void CStrokeGeometryCache::beginPass()
{
    ++pass;
    droppedThisPass = false;
    handOverRetired();
}

CStrokeGeometryCache::Entry* CStrokeGeometryCache::entryFor(const C2DMesh* mesh)
{
    const auto it = entries.find(mesh);
    if (it != entries.end())
        return it->second.get();
    // A new entry is counted at the mean of those made until it is made.
    const qint64 estimate = entries.empty() ? qint64(FirstEstimate) : heldTotal / qint64(entries.size());
    if (full || heldTotal + estimate > ByteBudget()) {
        dropUnused();
        // Refused once, none is made until some make room: the estimate
        // falls as small entries come in, and each repaint would make one
        // more, drawing those after it from another start.
        if (full || heldTotal + estimate > ByteBudget()) {
            full = true;
            return nullptr;
        }
    }
    auto made = std::make_unique<Entry>();
    made->bytes = size_t(estimate);
    made->lastPass = pass;
    heldTotal += estimate;
    Entry* entry = made.get();
    entries.emplace(mesh, std::move(made));
    return entry;
}

void CStrokeGeometryCache::noteBuilt(const C2DMesh* mesh, Entry& entry)
{
    const size_t held = entry.heldBytes();
    heldTotal += qint64(held) - qint64(entry.bytes);
    entry.bytes = held;
    // Made larger than its estimate, it goes; no other entry is made until
    // some make room, or each repaint would make one to drop it.
    if (heldTotal > ByteBudget()) {
        remove(mesh);
        full = true;
    }
}

void CStrokeGeometryCache::dropUnused()
{
    // Once a pass: the entries left are those in use.
    if (droppedThisPass)
        return;
    droppedThisPass = true;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second->lastPass >= pass - 1) {
            ++it;
            continue;
        }
        heldTotal -= qint64(it->second->bytes);
        retired.push_back(std::move(it->second));
        it = entries.erase(it);
        full = false;
    }
    handOverRetired();
}

void CStrokeGeometryCache::handOver(std::vector<std::unique_ptr<Entry>>&& gone)
{
    if (!gone.empty())
        CObjectReaper::instance().dispose(std::move(gone));
}

void CStrokeGeometryCache::handOverRetired()
{
    std::vector<std::unique_ptr<Entry>> gone;
    gone.swap(retired);
    handOver(std::move(gone));
}

const CStrokeGeometryCache::Entry* CStrokeGeometryCache::find(const C2DMesh* mesh) const
{
    const auto it = entries.find(mesh);
    return it == entries.end() ? nullptr : it->second.get();
}

void CStrokeGeometryCache::remove(const C2DMesh* mesh)
{
    const auto it = entries.find(mesh);
    if (it == entries.end())
        return;
    heldTotal -= qint64(it->second->bytes);
    retired.push_back(std::move(it->second));
    entries.erase(it);
    full = false;
    if (retired.size() >= RetiredBatch)
        handOverRetired();
}

void CStrokeGeometryCache::retainOnly(const std::vector<C2DMesh*>& kept)
{
    Entries remaining;
    heldTotal = 0;
    for (C2DMesh* mesh : kept) {
        const auto it = entries.find(mesh);
        if (it != entries.end() && it->second) {
            heldTotal += qint64(it->second->bytes);
            remaining.emplace(mesh, std::move(it->second));
        }
    }
    entries.swap(remaining);
    full = false;
    // The map left holds the others: it goes whole.
    CObjectReaper::instance().dispose(std::move(remaining));
    handOverRetired();
}

void CStrokeGeometryCache::clear()
{
    Entries gone;
    gone.swap(entries);
    heldTotal = 0;
    full = false;
    if (!gone.empty())
        CObjectReaper::instance().dispose(std::move(gone));
    handOverRetired();
}
