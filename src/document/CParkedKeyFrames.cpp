/*
 * Moves keyframe blocks out of their vertices into zlib buffers and can put them back. The
 * constructor groups the holders by shared block, compresses each block once on worker threads,
 * and empties the holders only when every block succeeded. restore() allocates the arrays, lets
 * workers decompress into them, then assigns each to its holders. The holders are raw pointers
 * into the vertices, so those must still exist, unmoved, when restore() runs.
 */
#include "document/CParkedKeyFrames.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <new>

#include <zlib.h>

#include "document/CKeyFrameRecord.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "platform/CPlatform.h"
#include "platform/CWorkerThreads.h"

std::size_t CParkedKeyFrames::ThresholdOverride = 0;

std::size_t CParkedKeyFrames::ThresholdBytes()
{
    if (ThresholdOverride > 0)
        return ThresholdOverride;
    const qint64 available = CPlatform::AvailableMemoryBytes();
    // With 1 GiB available this gives 256 MiB; with 100 MiB, a quarter is only 25 MiB, so the 64
    // MiB minimum applies. A negative reading is clamped to 0 before the unsigned cast, which
    // would otherwise make it huge.
    return std::max(MinimumBytes, std::size_t(std::max<qint64>(available, 0) / 4));
}

CParkedKeyFrames::CParkedKeyFrames(const std::vector<C2DMesh*>& objects, std::size_t minimumBytes)
{
    // Holders of one array are found by its data.
    QHash<const C2DVertexKeyFrame*, std::size_t> byData;
    std::size_t bytes = 0;
    for (C2DMesh* object : objects) {
        if (!object)
            continue;
        for (C2DVertex* v : object->vertices) {
            // Only a block costs memory: an inline or repeated keyframe lives
            // inside its vertex, and parking it frees nothing.
            if (!v || v->keyframes.isEmpty() || !v->keyframes.hasBlock())
                continue;
            const C2DVertexKeyFrame* data = v->keyframes.blockData();
            auto at = byData.constFind(data);
            // A block already seen only gains a holder; its bytes are counted once, so sharing
            // does not help reach the minimum.
            if (at != byData.constEnd()) {
                parked[*at].holders.push_back(&v->keyframes);
                continue;
            }
            byData.insert(data, parked.size());
            Parked entry;
            entry.holders.push_back(&v->keyframes);
            entry.count = v->keyframes.size();
            parked.push_back(std::move(entry));
            bytes += std::size_t(v->keyframes.size()) * sizeof(C2DVertexKeyFrame);
        }
    }
    // An empty list makes a later restore() do nothing, and the document still has its keyframes.
    if (bytes < minimumBytes) {
        parked.clear();
        return;
    }

    // Set by whichever worker fails first; blocks not yet begun are then skipped. Exceptions are
    // caught inside the worker and reported through this flag.
    std::atomic<bool> outOfMemory{false};
    CWorkerThreads::forEach(parked.size(), CKeyFrameRecord::WorkerCount(), [&](std::size_t i) {
        if (outOfMemory)
            return;
        Parked& entry = parked[i];
        const C2DVertexKeyFrameArray& source = *entry.holders.front();
        // The raw structs are compressed in their memory layout, not as file records, so the
        // result is meant only for this process.
        const uLong size = uLong(std::size_t(entry.count) * sizeof(C2DVertexKeyFrame));
        try {
            entry.packed.resize(compressBound(size));
            uLongf length = uLongf(entry.packed.size());
            if (compress2(entry.packed.data(), &length, reinterpret_cast<const Bytef*>(source.blockData()), size,
                          1) != Z_OK) {
                outOfMemory = true;
                return;
            }
            // compressBound gives the worst case; without the trim each buffer would keep that
            // capacity while parked.
            entry.packed.resize(length);
            entry.packed.shrink_to_fit();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    });
    if (outOfMemory) {
        parked.clear();
        return;
    }
    // Emptying waits until here because the workers read through the first holder, and because a
    // failure above must leave the document untouched.
    for (Parked& entry : parked)
        for (C2DVertexKeyFrameArray* holder : entry.holders)
            *holder = C2DVertexKeyFrameArray();
}

CParkedKeyFrames::~CParkedKeyFrames() = default;

void CParkedKeyFrames::restore()
{
    // The arrays are allocated here, on the thread whose heap the document
    // read in their place has just given back; workers only fill them.
    std::vector<QVector<C2DVertexKeyFrame>> arrays(parked.size());
    for (std::size_t i = 0; i < parked.size(); ++i) {
        try {
            arrays[i] = QVector<C2DVertexKeyFrame>(parked[i].count);
        } catch (const std::bad_alloc&) {
            qWarning("CParkedKeyFrames: no memory to put back %d keyframes", parked[i].count);
        }
    }
    CWorkerThreads::forEach(parked.size(), CKeyFrameRecord::WorkerCount(), [&](std::size_t i) {
        // A failed allocation leaves size 0, while a parked count is at least 1, so that block is
        // skipped and its holders stay empty.
        if (arrays[i].size() != parked[i].count)
            return;
        uLongf length = uLongf(std::size_t(parked[i].count) * sizeof(C2DVertexKeyFrame));
        uncompress(reinterpret_cast<Bytef*>(arrays[i].data()), &length, parked[i].packed.data(),
                   uLong(parked[i].packed.size()));
        // Frees the compressed copy as soon as its block is done, rather than holding all of them
        // until the end.
        std::vector<unsigned char>().swap(parked[i].packed);
    });
    for (std::size_t i = 0; i < parked.size(); ++i)
        for (C2DVertexKeyFrameArray* holder : parked[i].holders)
            *holder = arrays[i];
    parked.clear();
}

// Returns 0 when nothing was parked and again after restore().
qint64 CParkedKeyFrames::parkedKeyFrames() const
{
    qint64 total = 0;
    for (const Parked& entry : parked)
        total += entry.count;
    return total;
}
