#include "document/CKeyFrameBlockWriter.h"

#include <QDataStream>
#include <QDebug>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "document/CKeyFrameRecord.h"

namespace {

// Fewer blocks than this are compressed on the writing thread.
constexpr size_t ThreadedBlocks = 512;
// Blocks compressed ahead of the writer, per worker.
constexpr size_t BlocksAheadPerWorker = 1024;

} // namespace

// One deflate stream at level 1, reset between blocks (the same output as a
// new stream per block), with the buffer of the encoded records.
class CKeyFrameBlockWriter::Compressor
{
public:
    Compressor()
    {
        const int result = deflateInit(&stream, 1);
        ready = result == Z_OK;
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
    }
    ~Compressor()
    {
        if (ready)
            deflateEnd(&stream);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // The bytes of one block as a data stream writes a QByteArray holding
    // qCompress(records, 1): its 32-bit length, the 32-bit record byte count
    // and the zlib stream, all big-endian.
    bool compress(const C2DVertexKeyFrameArray& keyframes, std::vector<char>& out)
    {
        const qint64 rawSize = qint64(keyframes.size()) * CKeyFrameRecord::Size;
        if (rawSize == 0) {
            out.assign(8, 0);
            qToBigEndian(quint32(4), out.data());
            return true;
        }
        if (!ready || rawSize > 0x7fffffff)
            return false;
        raw.resize(size_t(rawSize));
        if (const C2DVertexKeyFrame* block = keyframes.blockData()) {
            CKeyFrameRecord::Encode(block, keyframes.size(), raw.data());
        } else {
            // One keyframe stands for all: its record, repeated.
            const C2DVertexKeyFrame one = keyframes.at(0);
            CKeyFrameRecord::Encode(&one, 1, raw.data());
            for (size_t at = CKeyFrameRecord::Size; at < raw.size(); at += CKeyFrameRecord::Size)
                std::memcpy(raw.data() + at, raw.data(), CKeyFrameRecord::Size);
        }

        if (deflateReset(&stream) != Z_OK)
            return false;
        const uLong bound = deflateBound(&stream, uLong(rawSize));
        packed.resize(8 + bound);
        stream.next_in = reinterpret_cast<Bytef*>(raw.data());
        stream.avail_in = uInt(rawSize);
        stream.next_out = reinterpret_cast<Bytef*>(packed.data() + 8);
        stream.avail_out = uInt(bound);
        const int result = deflate(&stream, Z_FINISH);
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result != Z_STREAM_END)
            return false;
        // The block is handed over in a buffer of its own size, so the blocks
        // waiting for the writer take little more memory than their bytes.
        const quint32 length = quint32(stream.total_out);
        qToBigEndian(quint32(4 + length), packed.data());
        qToBigEndian(quint32(rawSize), packed.data() + 4);
        out.assign(packed.data(), packed.data() + 8 + length);
        return true;
    }

private:
    z_stream stream{};
    bool ready = false;
    std::vector<char> raw;
    std::vector<char> packed;
};

CKeyFrameBlockWriter::CKeyFrameBlockWriter(std::vector<const C2DVertexKeyFrameArray*> blockArrays)
    : arrays(std::move(blockArrays))
{
    const int threads = CKeyFrameRecord::WorkerCount();
    if (arrays.size() < ThreadedBlocks || threads < 2) {
        ownCompressor = std::make_unique<Compressor>();
        return;
    }
    ring.resize(size_t(threads) * BlocksAheadPerWorker);
    workers.reserve(size_t(threads));
    try {
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // The workers that did start share the blocks.
    }
    if (workers.empty())
        ownCompressor = std::make_unique<Compressor>();
}

CKeyFrameBlockWriter::~CKeyFrameBlockWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    slotFreed.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void CKeyFrameBlockWriter::work()
{
    std::unique_ptr<Compressor> compressor;
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            slotFreed.wait(lock, [this] {
                return stopping || nextToClaim >= arrays.size() || nextToClaim < nextToWrite + ring.size();
            });
            if (stopping || nextToClaim >= arrays.size())
                return;
            index = nextToClaim++;
        }
        // The slot is this worker's alone until its sequence is published. An
        // allocation failure must not escape the worker: it is noted and
        // raised again on the writing thread.
        Slot& slot = ring[index % ring.size()];
        slot.ok = false;
        slot.outOfMemory = false;
        try {
            if (!compressor)
                compressor = std::make_unique<Compressor>();
            slot.ok = compressor->compress(*arrays[index], slot.bytes);
        } catch (const std::bad_alloc&) {
            slot.outOfMemory = true;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            slot.sequence = index;
        }
        blockReady.notify_all();
    }
}

bool CKeyFrameBlockWriter::writeNext(QDataStream& stream)
{
    if (nextToWrite >= arrays.size())
        return false;
    const size_t index = nextToWrite;
    const std::vector<char>* bytes = &ownBytes;
    bool ok = false;
    bool outOfMemory = false;
    if (ownCompressor) {
        ok = ownCompressor->compress(*arrays[index], ownBytes);
    } else {
        Slot& slot = ring[index % ring.size()];
        std::unique_lock<std::mutex> lock(mutex);
        blockReady.wait(lock, [&] { return slot.sequence == index; });
        ok = slot.ok;
        outOfMemory = slot.outOfMemory;
        bytes = &slot.bytes;
    }
    if (outOfMemory)
        throw std::bad_alloc();
    if (!ok)
        qWarning() << "CKeyFrameBlockWriter: a keyframe block could not be compressed";
    else if (stream.writeRawData(bytes->data(), int(bytes->size())) != int(bytes->size()))
        ok = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++nextToWrite;
    }
    slotFreed.notify_all();
    return ok;
}
