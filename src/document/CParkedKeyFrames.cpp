#include "document/CParkedKeyFrames.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include <zlib.h>

#include "document/CKeyFrameRecord.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"

namespace {

// Runs f(i) for i in [0, count) on the coders' threads.
template <typename F>
void onWorkers(std::size_t count, F f)
{
    const int threads = std::max(1, std::min<int>(CKeyFrameRecord::WorkerCount(), int(count)));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            f(i);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace

CParkedKeyFrames::CParkedKeyFrames(const std::vector<C2DMesh*>& objects, std::size_t minimumBytes)
{
    // Holders of one array are found by its data.
    QHash<const C2DVertexKeyFrame*, std::size_t> byData;
    std::size_t bytes = 0;
    for (C2DMesh* object : objects) {
        if (!object)
            continue;
        for (C2DVertex* v : object->vertices) {
            if (!v || v->keyframes.isEmpty())
                continue;
            const C2DVertexKeyFrame* data = v->keyframes.constData();
            auto at = byData.constFind(data);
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
    if (bytes < minimumBytes) {
        parked.clear();
        return;
    }

    std::atomic<bool> outOfMemory{false};
    onWorkers(parked.size(), [&](std::size_t i) {
        if (outOfMemory)
            return;
        Parked& entry = parked[i];
        const QVector<C2DVertexKeyFrame>& source = *entry.holders.front();
        const uLong size = uLong(std::size_t(entry.count) * sizeof(C2DVertexKeyFrame));
        try {
            entry.packed.resize(compressBound(size));
            uLongf length = uLongf(entry.packed.size());
            if (compress2(entry.packed.data(), &length, reinterpret_cast<const Bytef*>(source.constData()), size,
                          1) != Z_OK) {
                outOfMemory = true;
                return;
            }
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
    for (Parked& entry : parked)
        for (QVector<C2DVertexKeyFrame>* holder : entry.holders)
            *holder = QVector<C2DVertexKeyFrame>();
}

CParkedKeyFrames::~CParkedKeyFrames() = default;

namespace {

bool unpack(std::vector<unsigned char>& packed, int count, const std::vector<QVector<C2DVertexKeyFrame>*>& holders)
{
    try {
        QVector<C2DVertexKeyFrame> keyframes(count);
        uLongf length = uLongf(std::size_t(count) * sizeof(C2DVertexKeyFrame));
        uncompress(reinterpret_cast<Bytef*>(keyframes.data()), &length, packed.data(), uLong(packed.size()));
        for (QVector<C2DVertexKeyFrame>* holder : holders)
            *holder = keyframes;
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::vector<unsigned char>().swap(packed);
    return true;
}

} // namespace

void CParkedKeyFrames::restore()
{
    std::vector<char> done(parked.size(), 0);
    onWorkers(parked.size(), [&](std::size_t i) {
        done[i] = unpack(parked[i].packed, parked[i].count, parked[i].holders);
    });
    // Arrays that found no room while all threads unpacked get another try
    // one at a time, as the compressed copies of the others are gone.
    for (std::size_t i = 0; i < parked.size(); ++i)
        if (!done[i] && !unpack(parked[i].packed, parked[i].count, parked[i].holders))
            qWarning("CParkedKeyFrames: no memory to put back %d keyframes", parked[i].count);
    parked.clear();
}

qint64 CParkedKeyFrames::parkedKeyFrames() const
{
    qint64 total = 0;
    for (const Parked& entry : parked)
        total += entry.count;
    return total;
}
