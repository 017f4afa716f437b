#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>
#include <QtEndian>

// A walk over the chunks of a RIFF file, as a reader sees them: every chunk
// of odd size is followed by its pad byte, and a "RIFF" or "LIST" chunk
// holds its form type and its own chunks.
struct RiffChunk
{
    QByteArray id;    // "00dc", or "LIST hdrl" / "RIFF AVI " for lists
    qint64 position;  // of the chunk's 8-byte header
    quint32 size;     // the bytes after the header
    int depth;
};

inline quint32 riffU32(const QByteArray& bytes, qint64 at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0xDEADBEEFu;
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

inline quint16 riffU16(const QByteArray& bytes, qint64 at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0xDEADu;
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

inline quint64 riffU64(const QByteArray& bytes, qint64 at)
{
    return quint64(riffU32(bytes, at)) | quint64(riffU32(bytes, at + 4)) << 32;
}

// False when a chunk runs past its parent or the file.
inline bool walkRiff(const QByteArray& bytes, qint64 from, qint64 to, int depth, QVector<RiffChunk>& out)
{
    qint64 at = from;
    while (at < to) {
        if (at + 8 > to)
            return false;
        const QByteArray id = bytes.mid(int(at), 4);
        const quint32 size = riffU32(bytes, at + 4);
        const qint64 end = at + 8 + qint64(size);
        if (end > to)
            return false;
        if (id == "RIFF" || id == "LIST") {
            out.push_back({id + " " + bytes.mid(int(at) + 8, 4), at, size, depth});
            if (!walkRiff(bytes, at + 12, end, depth + 1, out))
                return false;
        } else {
            out.push_back({id, at, size, depth});
        }
        at = end + (size & 1);
    }
    return at == to;
}

inline QVector<RiffChunk> riffChunks(const QByteArray& bytes, bool* whole = nullptr)
{
    QVector<RiffChunk> chunks;
    const bool ok = walkRiff(bytes, 0, bytes.size(), 0, chunks);
    if (whole)
        *whole = ok;
    return chunks;
}

// The nth chunk of that id, in file order; null when there is none.
inline const RiffChunk* findChunk(const QVector<RiffChunk>& chunks, const QByteArray& id, int nth = 0)
{
    for (const RiffChunk& chunk : chunks) {
        if (chunk.id == id && nth-- == 0)
            return &chunk;
    }
    return nullptr;
}

inline QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
