#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/C2DVertexKeyFrame.h"

// Decompresses the keyframe blocks of a document being read, on worker
// threads, while the reading thread goes on through the file. The reading
// thread fills a buffer with a block's compressed bytes and hands it over
// with the keyframes the records go to (allocated by the reading thread, so
// the model grows on one heap); a bounded number of blocks waits at once, so
// the compressed file is never held in memory whole. Each worker keeps one
// inflate stream, reset between blocks, and inflates through a small buffer
// of its own straight into the keyframes, whatever the size of the block. A
// small document is decoded on the reading thread at the end.
class CKeyFrameBlockReader
{
public:
    CKeyFrameBlockReader();
    ~CKeyFrameBlockReader();

    CKeyFrameBlockReader(const CKeyFrameBlockReader&) = delete;
    CKeyFrameBlockReader& operator=(const CKeyFrameBlockReader&) = delete;

    // The buffer for the next block's compressed bytes (the zlib stream,
    // after the four bytes of the record byte count), waiting for one to be
    // free; it stays the next one until handed over.
    std::vector<char>& nextBuffer();
    // Hands the next buffer over: its stream must inflate to exactly
    // `count` records, which are decoded into `target` (room for `count`
    // keyframes). The target must not be touched until finish().
    void submit(C2DVertexKeyFrame* target, int count);
    // Waits for every block handed over; false when any of them did not
    // inflate to its records. Throws std::bad_alloc when memory ran out for
    // a block, as the reading thread itself does.
    bool finish();

private:
    class Inflater;
    enum class SlotState { Free, Filled, Taken };
    struct Slot {
        std::vector<char> bytes;
        C2DVertexKeyFrame* target = nullptr;
        int count = 0;
        // Changed under the mutex, except that a worker frees its slot
        // without it (only the reading thread waits for that).
        std::atomic<SlotState> state{SlotState::Free};
    };

    void startWorkers();
    void work();
    bool decode(Inflater& inflater, const Slot& slot);

    std::vector<Slot> ring;
    // The reading thread's own, for blocks it decodes while it waits.
    std::unique_ptr<Inflater> ownInflater;
    // Blocks handed over (changed by the reading thread alone) and blocks
    // taken for decoding (changed under the mutex).
    std::atomic<size_t> filled{0};
    std::atomic<size_t> claimed{0};
    std::vector<std::thread> workers;
    int workerCount = 1;
    std::mutex mutex;
    std::condition_variable slotFilled;
    std::condition_variable slotFreed;
    // Workers waiting for blocks; they are woken once enough blocks wait,
    // not for every block.
    std::atomic<int> idleWorkers{0};
    // The slot the reading thread waits for, if any: only the worker that
    // frees it wakes the reading thread.
    std::atomic<Slot*> awaited{nullptr};
    bool stopping = false;
    std::atomic<bool> failed{false};
    std::atomic<bool> outOfMemory{false};
};
