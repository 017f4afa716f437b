// Reading a device through large chunks gives the bytes a direct read
// gives, wherever reads fall against the chunks' edges.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include "document/CChunkedReader.h"

namespace {

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

} // namespace

TEST(ChunkedReader, ReadsAndSeeksGiveTheSourceBytesAcrossChunkEdges)
{
    const QByteArray bytes = pattern(1000);
    QBuffer source;
    source.setData(bytes);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.seek(10));
    CChunkedReader reader(source, 64);
    EXPECT_EQ(reader.pos(), 10);
    EXPECT_EQ(reader.size(), 1000);

    // Each step seeks (when `seekTo` >= 0), then reads `length` bytes; the
    // reads end inside a chunk, on its edge, across it, and beyond a whole
    // chunk (straight from the source), then run into the end.
    const struct {
        qint64 seekTo;
        qint64 length;
    } steps[] = {
        {-1, 1},  {-1, 53}, {-1, 64}, {-1, 65}, {-1, 200}, {-1, 3},  {20, 10},  {500, 64},
        {400, 5}, {-1, 63}, {-1, 1},  {0, 130}, {990, 4},  {-1, 20}, {-1, 5},
    };
    qint64 expectedPos = 10;
    for (const auto& step : steps) {
        if (step.seekTo >= 0) {
            ASSERT_TRUE(reader.seek(step.seekTo));
            expectedPos = step.seekTo;
        }
        const QByteArray got = reader.read(step.length);
        const QByteArray expected = bytes.mid(int(expectedPos), int(step.length));
        ASSERT_EQ(got, expected) << "read of " << step.length << " at " << expectedPos;
        expectedPos += expected.size();
        ASSERT_EQ(reader.pos(), expectedPos);
    }
    EXPECT_TRUE(reader.atEnd());
}

TEST(ChunkedReader, ADataStreamReadsFieldsAndSkipsAcrossChunks)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (qint32 i = 0; i < 100; ++i)
            out << i << double(i) * 0.5 << QString::number(i);
    }
    QBuffer source;
    source.setData(bytes);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    CChunkedReader reader(source, 16);
    QDataStream in(&reader);
    for (qint32 i = 0; i < 100; ++i) {
        qint32 number = -1;
        double half = -1;
        QString text;
        in >> number;
        if (i % 3 == 0) {
            // Skip the double, then read the text.
            ASSERT_EQ(in.skipRawData(8), 8);
            half = double(i) * 0.5;
        } else {
            in >> half;
        }
        in >> text;
        ASSERT_EQ(in.status(), QDataStream::Ok) << i;
        EXPECT_EQ(number, i);
        EXPECT_EQ(half, double(i) * 0.5);
        EXPECT_EQ(text, QString::number(i));
    }
    qint32 past = 0;
    in >> past;
    EXPECT_EQ(in.status(), QDataStream::ReadPastEnd);
}
