#include "document/CKeyFrameBlockReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "document/CKeyFrameRecord.h"

namespace {

// Blocks that may wait at once, per worker; until this many wait, no worker
// is started (a small document is decoded at the end on the reading thread).
constexpr size_t BlocksPerWorker = 256;
// Blocks that wait before idle workers are woken: waking a thread costs a
// system call, more than a small block takes to decode.
constexpr size_t WakeBatch = 128;
// Blocks a worker takes at most at once.
constexpr size_t ClaimBatch = 4;

} // namespace

// One inflate stream, reset between blocks, and the buffer it inflates
// through: records are decoded out of it as soon as they are whole.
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

    // Decodes the records of one zlib stream into `target`; false unless
    // the stream is whole and inflates to exactly `count` records.
    bool inflateInto(const std::vector<char>& packed, C2DVertexKeyFrame* target, int count)
    {
        if (outOfMemory)
            throw std::bad_alloc();
        if (!ready || count < 0 || packed.size() > 0x7fffffffu || inflateReset(&stream) != Z_OK)
            return false;
        // Allocated here, where running out of memory is caught.
        if (buffer.empty())
            buffer.resize(size_t(BufferRecords) * CKeyFrameRecord::Size);
        const size_t expected = size_t(count) * CKeyFrameRecord::Size;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        stream.avail_in = uInt(packed.size());
        size_t produced = 0;
        size_t pending = 0;
        int decoded = 0;
        int result = Z_OK;
        while (result != Z_STREAM_END) {
            // Room for what remains and one byte more, which tells a stream
            // longer than declared from an exact one.
            const size_t room = std::min(buffer.size() - pending, expected - produced + 1);
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data() + pending);
            stream.avail_out = uInt(room);
            // When the rest of the block fits, the stream is told so: it then
            // inflates straight into the buffer without keeping a copy of its
            // window (inflateReset drops the window's size).
            const bool lastCall = room > expected - produced;
            result = inflate(&stream, lastCall ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_MEM_ERROR)
                throw std::bad_alloc();
            // Anything else, Z_BUF_ERROR included (the input ended first),
            // is a damaged block.
            if (result != Z_OK && result != Z_STREAM_END)
                return false;
            const size_t got = room - stream.avail_out;
            produced += got;
            if (produced > expected)
                return false;
            pending += got;
            const int whole = int(pending / CKeyFrameRecord::Size);
            CKeyFrameRecord::Decode(buffer.data(), whole, target + decoded);
            decoded += whole;
            const size_t used = size_t(whole) * CKeyFrameRecord::Size;
            if (used > 0 && pending > used)
                std::memmove(buffer.data(), buffer.data() + used, pending - used);
            pending -= used;
        }
        return produced == expected && pending == 0;
    }

private:
    // Records inflated at once, about 36 KB: the buffer stays in cache.
    static constexpr int BufferRecords = 512;

    z_stream stream{};
    bool ready = false;
    bool outOfMemory = false;
    std::vector<char> buffer;
};

CKeyFrameBlockReader::CKeyFrameBlockReader()
{
    workerCount = CKeyFrameRecord::WorkerCount();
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
    // Made with the first block, so a document without keyframe blocks
    // costs none.
    if (ring.empty())
        ring = std::vector<Slot>(size_t(workerCount) * BlocksPerWorker);
    Slot& slot = ring[filled % ring.size()];
    if (slot.state == SlotState::Free)
        return slot.bytes;
    if (workers.empty()) {
        startWorkers();
        if (slot.state == SlotState::Free)
            return slot.bytes;
    }
    for (;;) {
        Slot* waiting = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (slot.state == SlotState::Free)
                return slot.bytes;
            if (claimed >= filled) {
                awaited = &slot;
                slotFreed.wait(lock, [&] { return slot.state == SlotState::Free; });
                awaited = nullptr;
                return slot.bytes;
            }
            waiting = &ring[claimed++ % ring.size()];
            waiting->state = SlotState::Taken;
        }
        // Rather than sleep until its buffer is decoded, the reading thread
        // decodes a block that waits.
        if (!ownInflater)
            ownInflater = std::make_unique<Inflater>();
        if (!decode(*ownInflater, *waiting))
            failed = true;
        waiting->state = SlotState::Free;
    }
}

void CKeyFrameBlockReader::submit(C2DVertexKeyFrame* target, int count)
{
    // Handing a block over takes no lock: the count of blocks filled
    // publishes the slot. A worker about to sleep counts itself idle before
    // it looks at that count, so one of the two sees the other.
    const size_t next = filled + 1;
    Slot& slot = ring[filled % ring.size()];
    slot.target = target;
    slot.count = count;
    slot.state = SlotState::Filled;
    filled = next;
    if (idleWorkers == 0 || next - claimed < WakeBatch)
        return;
    // The mutex makes sure a worker that counted itself idle sleeps before
    // it is woken. One worker is woken; it wakes the next while enough
    // blocks wait.
    { std::lock_guard<std::mutex> lock(mutex); }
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
        claimed = filled.load();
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
        size_t first = 0;
        size_t count = 0;
        bool wakeNext = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!stopping && claimed >= filled) {
                ++idleWorkers;
                slotFilled.wait(lock, [this] { return stopping || claimed < filled; });
                --idleWorkers;
            }
            const size_t waiting = filled - claimed;
            if (waiting == 0)
                return;
            // A few blocks at once while many wait, so that the workers
            // take the lock less often than there are blocks.
            count = std::min(ClaimBatch, std::max<size_t>(1, waiting / size_t(workerCount)));
            first = claimed;
            claimed += count;
            for (size_t i = first; i < first + count; ++i)
                ring[i % ring.size()].state = SlotState::Taken;
            wakeNext = idleWorkers > 0 && filled - claimed >= WakeBatch;
        }
        if (wakeNext)
            slotFilled.notify_one();
        for (size_t i = first; i < first + count; ++i) {
            Slot* slot = &ring[i % ring.size()];
            if (!decode(inflater, *slot))
                failed = true;
            slot->state = SlotState::Free;
            // The reading thread names the slot it waits for under the mutex
            // and checks the slot again before it sleeps; taking the mutex
            // here makes sure it sleeps before it is woken.
            if (awaited == slot) {
                std::lock_guard<std::mutex> lock(mutex);
                slotFreed.notify_one();
            }
        }
    }
}

bool CKeyFrameBlockReader::decode(Inflater& inflater, const Slot& slot)
{
    // An allocation failure on a worker must not escape it: it is noted and
    // raised again on the reading thread by finish().
    try {
        return inflater.inflateInto(slot.bytes, slot.target, slot.count);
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
        claimed = filled.load();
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
