#pragma once

#include <QIODevice>

#include <memory>

// A read-only view of another device (a file) that reads it in large
// chunks. A document reader asks for a few bytes at a time, field by field;
// through a file's own small buffer every such read costs a round through
// its buffering and, every few kilobytes, a system call. Here the source is
// read a chunk at a time and fields are copied out of the chunk; a read
// larger than a chunk goes straight from the source to its target.
//
// Positions are those of the source: the view starts where the source
// stands and is as long as the source. The source must not be sequential,
// and must not be read or moved by anyone else while the view is in use.
class CChunkedReader : public QIODevice
{
public:
    explicit CChunkedReader(QIODevice& source, qint64 chunkBytes = 1 << 20);
    ~CChunkedReader() override;

    bool isSequential() const override { return false; }
    qint64 size() const override { return sourceSize; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    // Moves the source to `cursor` unless it stands there already.
    bool placeSource();

    QIODevice& source;
    const qint64 sourceSize;
    qint64 capacity = 0;
    std::unique_ptr<char[]> chunk;
    // Where the chunk starts in the source, and how much of it holds data.
    qint64 chunkStart = 0;
    qint64 chunkLength = 0;
    // Where the next byte is read from, in the source's positions.
    qint64 cursor = 0;
};
