#include "document/CKeyFrameBlockReader.h"

#include <zlib.h>

#include <new>
#include <system_error>

#include "document/CKeyFrameRecord.h"

namespace {

// Blocks that may wait at once, per worker; until this many wait, no worker
// is started (a small document is decoded at the end on the reading thread).
constexpr size_t kBlocksPerWorker = 256;

} // namespace

// One inflate stream, reset between blocks, and the buffer its records
// inflate into.
class CKeyFrameBlockReader::Inflater
{
public:
    Inflater()
    {
        const int result = inflateInit(&stream);
        ready = result == Z_OK;
        outOfMemory = result == Z_MEM_ERROR;
    }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The records of one zlib stream, which must inflate to exactly
    // `expected` bytes; null otherwise.
    const char* inflateExactly(const std::vector<char>& packed, size_t expected)
    {
        if (outOfMemory)
            throw std::bad_alloc();
        if (!ready || inflateReset(&stream) != Z_OK || expected > 0x7ffffffe)
            return nullptr;
        // One byte more than expected tells a longer stream from an exact one.
        raw.resize(expected + 1);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        stream.avail_in = uInt(packed.size());
        stream.next_out = reinterpret_cast<Bytef*>(raw.data());
        stream.avail_out = uInt(raw.size());
        const int result = inflate(&stream, Z_FINISH);
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result != Z_STREAM_END || stream.total_out != expected)
            return nullptr;
        return raw.data();
    }

private:
    z_stream stream{};
    bool ready = false;
    bool outOfMemory = false;
    std::vector<char> raw;
};

CKeyFrameBlockReader::CKeyFrameBlockReader()
{
    workerCount = CKeyFrameRecord::WorkerCount();
    ring.resize(size_t(workerCount) * kBlocksPerWorker);
}

CKeyFrameBlockReader::~CKeyFrameBlockReader()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    slotFilled.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

std::vector<char>& CKeyFrameBlockReader::nextBuffer()
{
    if (outOfMemory)
        throw std::bad_alloc();
    Slot& slot = ring[filled % ring.size()];
    if (workers.empty() && slot.state != SlotState::Free)
        startWorkers();
    std::unique_lock<std::mutex> lock(mutex);
    slotFreed.wait(lock, [&] { return slot.state == SlotState::Free; });
    return slot.bytes;
}

void CKeyFrameBlockReader::submit(QVector<C2DVertexKeyFrame>* target, int count)
{
    Slot& slot = ring[filled % ring.size()];
    {
        std::lock_guard<std::mutex> lock(mutex);
        slot.target = target;
        slot.count = count;
        slot.state = SlotState::Filled;
        ++filled;
    }
    slotFilled.notify_one();
}

void CKeyFrameBlockReader::startWorkers()
{
    if (workerCount < 2) {
        // No threads to spare: the reading thread decodes what waits.
        Inflater inflater;
        for (Slot& slot : ring) {
            if (slot.state != SlotState::Filled)
                continue;
            if (!decode(inflater, slot))
                failed = true;
            slot.state = SlotState::Free;
        }
        claimed = filled;
        return;
    }
    workers.reserve(size_t(workerCount));
    try {
        for (int t = 0; t < workerCount; ++t)
            workers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // The workers that did start share the blocks.
    }
    if (workers.empty()) {
        workerCount = 1;
        startWorkers();
    }
}

void CKeyFrameBlockReader::work()
{
    Inflater inflater;
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex);
            slotFilled.wait(lock, [this] { return stopping || claimed < filled; });
            if (claimed >= filled)
                return;
            slot = &ring[claimed++ % ring.size()];
            slot->state = SlotState::Taken;
        }
        if (!decode(inflater, *slot))
            failed = true;
        {
            std::lock_guard<std::mutex> lock(mutex);
            slot->state = SlotState::Free;
        }
        slotFreed.notify_all();
    }
}

bool CKeyFrameBlockReader::decode(Inflater& inflater, const Slot& slot)
{
    // An allocation failure on a worker must not escape it: it is noted and
    // raised again on the reading thread by finish().
    try {
        const char* records = inflater.inflateExactly(slot.bytes, size_t(slot.count) * CKeyFrameRecord::Size);
        if (!records)
            return false;
        slot.target->resize(slot.count);
        CKeyFrameRecord::Decode(records, slot.count, slot.target->data());
        return true;
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return false;
    }
}

bool CKeyFrameBlockReader::finish()
{
    if (workers.empty()) {
        Inflater inflater;
        for (size_t i = claimed; i < filled; ++i) {
            Slot& slot = ring[i % ring.size()];
            if (!decode(inflater, slot))
                failed = true;
            slot.state = SlotState::Free;
        }
        claimed = filled;
    } else {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        slotFilled.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }
    if (outOfMemory)
        throw std::bad_alloc();
    return !failed;
}
