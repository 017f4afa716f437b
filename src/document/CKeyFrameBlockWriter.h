#pragma once

#include <QVector>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/C2DVertexKeyFrameArray.h"

class QDataStream;

// Compresses the keyframe blocks a save writes, one block per vertex, on
// worker threads that run a bounded number of blocks ahead of the thread
// writing the file, so compression, the rest of the file and the disk work at
// once. Each worker keeps one deflate stream and its buffers for all its
// blocks. A block is written exactly as a data stream writes the result of
// qCompress(records, 1): the same bytes whatever the number of threads.
class CKeyFrameBlockWriter
{
public:
    // The keyframe arrays of the blocks, in the order they will be written;
    // they must stay unchanged until the writer is gone.
    explicit CKeyFrameBlockWriter(std::vector<const C2DVertexKeyFrameArray*> arrays);
    ~CKeyFrameBlockWriter();

    CKeyFrameBlockWriter(const CKeyFrameBlockWriter&) = delete;
    CKeyFrameBlockWriter& operator=(const CKeyFrameBlockWriter&) = delete;

    // Writes the next block to the stream; false when it could not be
    // compressed or written. Throws std::bad_alloc when memory ran out for
    // the block, as the writing thread itself does.
    bool writeNext(QDataStream& stream);

private:
    class Compressor;
    struct Slot {
        std::vector<char> bytes;
        bool ok = false;
        bool outOfMemory = false;
        size_t sequence = size_t(-1);
    };

    void work();

    std::vector<const C2DVertexKeyFrameArray*> arrays;
    size_t nextToWrite = 0;
    // Without workers the writer's own thread compresses each block.
    std::vector<char> ownBytes;
    std::unique_ptr<Compressor> ownCompressor;

    std::vector<Slot> ring;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable blockReady;
    std::condition_variable slotFreed;
    size_t nextToClaim = 0;
    bool stopping = false;
};
