/*
 * Serves reads from a chunk held in memory and turns to the source when the cursor lies outside
 * it. The cursor follows the base class's position through seek and advances in readData;
 * placeSource brings the source to it just before a source read.
 */
#include "document/CChunkedReader.h"

#include <algorithm>
#include <cstring>

CChunkedReader::CChunkedReader(QIODevice& sourceDevice, qint64 chunkBytes)
    : source(sourceDevice), sourceSize(sourceDevice.size()), cursor(sourceDevice.pos())
{
    // No larger than what is left to read: a small file takes a small chunk.
    capacity = std::max<qint64>(1, std::min(chunkBytes, sourceSize - cursor));
    // Left uninitialised: only bytes read into it are ever copied out.
    chunk.reset(new char[size_t(capacity)]);
    chunkStart = cursor;
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, which would move the
    // cursor past the position the caller sees.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QIODevice::seek(cursor);
}

CChunkedReader::~CChunkedReader() = default;

bool CChunkedReader::seek(qint64 position)
{
    if (!QIODevice::seek(position))
        return false;
    cursor = position;
    return true;
}

bool CChunkedReader::placeSource()
{
    return source.pos() == cursor || source.seek(cursor);
}

// Bytes already copied are returned even if the source then fails; -1 is left for a failure with
// nothing copied.
qint64 CChunkedReader::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize) {
        // With a chunk of 50 bytes starting at 100, cursor 120 gives offset 20 and up to 30 bytes;
        // cursor 90 gives -10, a miss.
        const qint64 offset = cursor - chunkStart;
        if (offset >= 0 && offset < chunkLength) {
            const qint64 count = std::min(maxSize - done, chunkLength - offset);
            std::memcpy(data + done, chunk.get() + offset, size_t(count));
            cursor += count;
            done += count;
            continue;
        }
        if (!placeSource())
            return done > 0 ? done : -1;
        if (maxSize - done >= capacity) {
            // A read as large as a chunk gains nothing from one.
            const qint64 got = source.read(data + done, maxSize - done);
            if (got <= 0)
                return done > 0 || got == 0 ? done : -1;
            cursor += got;
            done += got;
            continue;
        }
        const qint64 got = source.read(chunk.get(), capacity);
        if (got <= 0) {
            // The failed read may have overwritten the chunk, so its old content no longer counts.
            chunkLength = 0;
            return done > 0 || got == 0 ? done : -1;
        }
        chunkStart = cursor;
        chunkLength = got;
    }
    return done;
}

qint64 CChunkedReader::writeData(const char*, qint64)
{
    return -1;
}
