/*
 * Checks the bytes AviWriter leaves on disk. A test sets up the streams, opens, writes and closes,
 * then loads the whole file and has riffChunks flatten it into a list of ids, positions and sizes.
 * Header and index fields are then read at fixed distances from a chunk's position, which is that
 * of its eight-byte header, so data starts at + 8. Limits and stream settings come before open,
 * and the file is examined after close. The segment test also has the ffmpeg tools read the
 * result.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "duraro/writer.h"
#include "support/FfmpegTools.h"
#include "support/RiffChunks.h"

using duraro::AviWriter;
using duraro::fourcc;

namespace {

// Gives 0 when the id does not occur, which lets a test assert that a chunk is absent.
int countChunks(const QVector<RiffChunk>& chunks, const QByteArray& id)
{
    int count = 0;
    for (const RiffChunk& chunk : chunks)
        count += chunk.id == id ? 1 : 0;
    return count;
}

// A 4 x 2 NV12 video stream (12-byte frames) at 30 fps and 48 kHz 16-bit
// stereo audio.
void setUpStreams(AviWriter& writer, unsigned int chunkLimit)
{
    // The limit also decides the room reserved for the super index: one entry for each 2044
    // chunks, rounded up.
    writer.setFrameCount(0, chunkLimit);
    writer.setVideoProperties(0, 4, 2, fourcc("NV12"), 12, 30.0, true);
    // 192000 bytes per second are 48000 sample frames of 4 bytes, two channels of 16 bits each.
    writer.setAudioProperties(1, 1, 2, 48000, 192000, 16);
}

} // namespace

TEST(AviWriter, SmallFileLayout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("small.avi");
    {
        AviWriter writer;
        setUpStreams(writer, 6);
        ASSERT_TRUE(writer.open(path.toUtf8().constData()));
        const char frame[12] = {16, 16, 16, 16, 16, 16, 16, 16, 0x7f, 0x7f, 0x7f, 0x7f};
        const char audio[12] = {};
        // write_frame takes no length; the 12 bytes come from the frame size given to
        // setVideoProperties. write_data is told its size on each call.
        ASSERT_TRUE(writer.write_frame(0, frame));
        ASSERT_TRUE(writer.write_data(1, audio, 8));
        ASSERT_TRUE(writer.write_frame(0, frame));
        ASSERT_TRUE(writer.write_data(1, audio, 12));
        ASSERT_TRUE(writer.close());
    }
    const QByteArray bytes = readWholeFile(path);
    bool whole = false;
    const QVector<RiffChunk> chunks = riffChunks(bytes, &whole);
    // The checks by position below make sense only if the walk over the chunks came out even.
    ASSERT_TRUE(whole);

    // RIFF AVI with the header list first, the movie list second, idx1 last.
    ASSERT_GE(chunks.size(), 3);
    EXPECT_EQ(chunks[0].id, "RIFF AVI ");
    // The size field leaves out its own id and size, hence the 8; with a single segment it covers
    // the rest of the file.
    EXPECT_EQ(chunks[0].size, quint32(bytes.size() - 8));
    EXPECT_EQ(chunks[1].id, "LIST hdrl");
    // The RIFF id, its size and the form type take 12 bytes. The header list takes another 12
    // before its first chunk, which puts "avih" at 24.
    EXPECT_EQ(chunks[1].position, 12);
    EXPECT_EQ(chunks.last().id, "idx1");

    // Main header.
    const RiffChunk* avih = findChunk(chunks, "avih");
    ASSERT_TRUE(avih);
    EXPECT_EQ(avih->position, 24);
    EXPECT_EQ(avih->size, 56u);
    const qint64 a = avih->position + 8;
    // 1000000 / 30 is 33333.33, stored as a whole number.
    EXPECT_EQ(riffU32(bytes, a + 0), 33333u);
    EXPECT_EQ(riffU32(bytes, a + 4), 12u * 30u);
    EXPECT_EQ(riffU32(bytes, a + 12), 0x110u);
    // Counts the video chunks alone, although four data chunks were written.
    EXPECT_EQ(riffU32(bytes, a + 16), 2u);  // video frames
    EXPECT_EQ(riffU32(bytes, a + 24), 2u);  // streams
    EXPECT_EQ(riffU32(bytes, a + 28), 12u);
    EXPECT_EQ(riffU32(bytes, a + 32), 4u);
    EXPECT_EQ(riffU32(bytes, a + 36), 2u);

    // Stream headers and formats.
    const RiffChunk* vstrh = findChunk(chunks, "strh", 0);
    const RiffChunk* astrh = findChunk(chunks, "strh", 1);
    ASSERT_TRUE(vstrh && astrh);
    // The main header ends at 24 + 8 + 56 = 88, where the first stream list begins; the list's own
    // id, size and type take the 12 bytes before "strh".
    EXPECT_EQ(vstrh->position, 88 + 12);
    const qint64 v = vstrh->position + 8;
    EXPECT_EQ(bytes.mid(int(v), 8), QByteArray("vidsNV12"));
    // Scale and rate form a fraction, here 30 / 1 frames per second; for audio below it is 48000 /
    // 1 sample frames.
    EXPECT_EQ(riffU32(bytes, v + 20), 1u);
    EXPECT_EQ(riffU32(bytes, v + 24), 30u);
    EXPECT_EQ(riffU32(bytes, v + 32), 2u);  // chunks written
    EXPECT_EQ(riffU32(bytes, v + 40), 0xFFFFFFFFu);
    // Right and bottom edge of the frame rectangle, stored as 16-bit values.
    EXPECT_EQ(riffU16(bytes, v + 52), 4u);
    EXPECT_EQ(riffU16(bytes, v + 54), 2u);
    const qint64 s = astrh->position + 8;
    EXPECT_EQ(bytes.mid(int(s), 4), QByteArray("auds"));
    EXPECT_EQ(riffU32(bytes, s + 20), 1u);
    EXPECT_EQ(riffU32(bytes, s + 24), 48000u);
    EXPECT_EQ(riffU32(bytes, s + 32), 5u);  // 20 bytes of 4-byte sample frames
    EXPECT_EQ(riffU32(bytes, s + 44), 4u);

    const RiffChunk* vstrf = findChunk(chunks, "strf", 0);
    const RiffChunk* astrf = findChunk(chunks, "strf", 1);
    ASSERT_TRUE(vstrf && astrf);
    EXPECT_EQ(vstrf->size, 40u);
    EXPECT_EQ(riffU32(bytes, vstrf->position + 8), 40u);
    // The bit count is 24 although the frames take 12 bits per pixel, 12 bytes for 8 pixels; the
    // pixel format is told by the FOURCC that follows.
    EXPECT_EQ(riffU16(bytes, vstrf->position + 8 + 14), 24u);
    EXPECT_EQ(bytes.mid(int(vstrf->position) + 8 + 16, 4), QByteArray("NV12"));
    EXPECT_EQ(riffU32(bytes, vstrf->position + 8 + 20), 12u);
    EXPECT_EQ(astrf->size, 44u);
    const qint64 f = astrf->position + 8;
    EXPECT_EQ(riffU16(bytes, f + 0), 1u);
    EXPECT_EQ(riffU16(bytes, f + 2), 2u);
    EXPECT_EQ(riffU32(bytes, f + 4), 48000u);
    EXPECT_EQ(riffU32(bytes, f + 8), 192000u);
    EXPECT_EQ(riffU16(bytes, f + 12), 4u);
    EXPECT_EQ(riffU16(bytes, f + 14), 16u);
    // The extension size of 24 accounts for the bytes from offset 20 to the end of the 44.
    EXPECT_EQ(riffU16(bytes, f + 16), 24u);
    EXPECT_EQ(riffU32(bytes, f + 24), 3u);
    EXPECT_EQ(bytes.mid(int(f) + 28, 16).toHex(), QByteArray("0100000000001000800000aa00389b71"));

    // Extended header: the number of video frames.
    const RiffChunk* dmlh = findChunk(chunks, "dmlh");
    ASSERT_TRUE(dmlh);
    EXPECT_EQ(dmlh->size, 248u);
    EXPECT_EQ(riffU32(bytes, dmlh->position + 8), 2u);

    // Data chunks in the order written, then the standard indexes inside
    // the movie list.
    const RiffChunk* movi = findChunk(chunks, "LIST movi");
    ASSERT_TRUE(movi);
    // The strict lower bound leaves out the list itself, and position + 8 + size is the first byte
    // behind it, so "idx1" is left out too. What remains shows that the standard indexes come
    // after all the data.
    QVector<QByteArray> order;
    for (const RiffChunk& chunk : chunks) {
        if (chunk.position > movi->position && chunk.position < movi->position + 8 + movi->size)
            order << chunk.id;
    }
    EXPECT_EQ(order, (QVector<QByteArray>{"00dc", "01wb", "00dc", "01wb", "ix00", "ix01"}));

    // Super index of each stream: one standard index chunk, reached by its
    // position, with the size and entry count the chunk has.
    for (int stream = 0; stream < 2; ++stream) {
        SCOPED_TRACE(stream);
        const RiffChunk* indx = findChunk(chunks, "indx", stream);
        const RiffChunk* ix = findChunk(chunks, stream == 0 ? "ix00" : "ix01");
        ASSERT_TRUE(indx && ix);
        const qint64 i = indx->position;
        EXPECT_EQ(indx->size, 16u * 1u + 24u);  // room for ceil(6 / 2044) = 1 entry
        // Entry size in units of four bytes: 4 here for the 16-byte super index entries, 2 below
        // for the eight-byte standard ones.
        EXPECT_EQ(riffU16(bytes, i + 8), 4u);
        EXPECT_EQ(riffU32(bytes, i + 12), 1u);
        EXPECT_EQ(bytes.mid(int(i) + 16, 4), QByteArray(stream == 0 ? "00dc" : "01wb"));
        // The entries start 32 bytes after the header's position: 8 of header and 24 of fixed
        // fields. The offset leads to the index chunk's header, not to its data.
        EXPECT_EQ(qint64(riffU64(bytes, i + 32)), ix->position);
        // This size includes the eight-byte chunk header, 48 in all, while the chunk's own size
        // field below says 40.
        EXPECT_EQ(riffU32(bytes, i + 40), 2u * 8u + 32u);
        // Counts chunks for audio as well, where the stream header counts sample frames.
        EXPECT_EQ(riffU32(bytes, i + 44), 2u);

        EXPECT_EQ(ix->size, 2u * 8u + 24u);
        EXPECT_EQ(riffU16(bytes, ix->position + 8), 2u);
        EXPECT_EQ(quint8(bytes[int(ix->position) + 11]), 1u);
        EXPECT_EQ(riffU32(bytes, ix->position + 12), 2u);
        // With a base of 0 the entry offsets are plain file positions.
        EXPECT_EQ(riffU64(bytes, ix->position + 20), 0u);
        // Each entry points at the data of the stream's k-th chunk.
        const QByteArray id = stream == 0 ? "00dc" : "01wb";
        for (int k = 0; k < 2; ++k) {
            const RiffChunk* data = findChunk(chunks, id, k);
            ASSERT_TRUE(data);
            EXPECT_EQ(qint64(riffU32(bytes, ix->position + 32 + 8 * k)), data->position + 8);
            EXPECT_EQ(riffU32(bytes, ix->position + 36 + 8 * k), data->size);
        }
    }

    // Legacy index: every data chunk, offsets from the "movi" FOURCC.
    const RiffChunk& idx1 = chunks.last();
    ASSERT_EQ(idx1.size, 4u * 16u);
    const QVector<QByteArray> ids{"00dc", "01wb", "00dc", "01wb"};
    for (int k = 0; k < 4; ++k) {
        const qint64 e = idx1.position + 8 + 16 * k;
        // Video and audio alternate, so entries 2 and 3 belong to the second chunk of their kind,
        // and k / 2 gives 1 for both.
        const RiffChunk* data = findChunk(chunks, ids[k], k / 2);
        ASSERT_TRUE(data);
        EXPECT_EQ(bytes.mid(int(e), 4), ids[k]);
        EXPECT_EQ(riffU32(bytes, e + 4), 0x10u);
        // Points at the chunk's header, unlike the standard index, whose offsets point at the
        // data; a chunk right behind the FOURCC has offset 4.
        EXPECT_EQ(qint64(riffU32(bytes, e + 8)), data->position - (movi->position + 8));
        EXPECT_EQ(riffU32(bytes, e + 12), data->size);
    }
}

TEST(AviWriter, OddChunksArePaddedAndStreamsWithoutDataStayEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.avi");
    {
        AviWriter writer;
        writer.setFrameCount(0, 10);
        writer.setVideoProperties(0, 8, 8, fourcc("MJPG"), 10, 25.0, true);
        writer.setAudioProperties(1, 1, 2, 44100, 176400, 16);
        ASSERT_TRUE(writer.open(path.toUtf8().constData()));
        // Both sizes are odd, so each chunk is followed by a pad byte that its size field does not
        // count.
        ASSERT_TRUE(writer.write_data(0, "abcde", 5));
        ASSERT_TRUE(writer.write_data(0, "abc", 3));
        ASSERT_TRUE(writer.close());
    }
    const QByteArray bytes = readWholeFile(path);
    bool whole = false;
    const QVector<RiffChunk> chunks = riffChunks(bytes, &whole);
    ASSERT_TRUE(whole) << "a chunk of odd size without its pad byte breaks the walk";
    // The pad bytes do count towards the size of the enclosing RIFF chunk.
    EXPECT_EQ(chunks[0].size, quint32(bytes.size() - 8));
    EXPECT_EQ(countChunks(chunks, "00dc"), 2);
    // A stream without data gets no standard index chunk, but its super index remains with 0
    // entries and its header with length 0.
    EXPECT_EQ(countChunks(chunks, "ix01"), 0);
    const RiffChunk* audioIndex = findChunk(chunks, "indx", 1);
    const RiffChunk* audioHeader = findChunk(chunks, "strh", 1);
    ASSERT_TRUE(audioIndex && audioHeader);
    EXPECT_EQ(riffU32(bytes, audioIndex->position + 12), 0u);
    EXPECT_EQ(riffU32(bytes, audioHeader->position + 8 + 32), 0u);
}

// A frame rate and what the headers should make of it: dwRate / dwScale in lowest terms, and the
// length of a frame in microseconds.
struct RateCase
{
    double rate;
    quint32 dwRate;
    quint32 dwScale;
    quint32 microSeconds;
};

class AviFrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(AviFrameRate, IsReducedToAFraction)
{
    const RateCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("rate.avi");
    {
        AviWriter writer;
        writer.setFrameCount(0, 2);
        writer.setVideoProperties(0, 2, 2, fourcc("NV12"), 6, c.rate, true);
        // No frame is written, since opening and closing already give complete headers.
        ASSERT_TRUE(writer.open(path.toUtf8().constData()));
        ASSERT_TRUE(writer.close());
    }
    const QByteArray bytes = readWholeFile(path);
    const QVector<RiffChunk> chunks = riffChunks(bytes);
    const RiffChunk* avih = findChunk(chunks, "avih");
    const RiffChunk* strh = findChunk(chunks, "strh");
    ASSERT_TRUE(avih && strh);
    EXPECT_EQ(riffU32(bytes, avih->position + 8), c.microSeconds);
    EXPECT_EQ(riffU32(bytes, strh->position + 8 + 20), c.dwScale);
    EXPECT_EQ(riffU32(bytes, strh->position + 8 + 24), c.dwRate);
}

// 23.976 is 23976 / 1000, reduced by 8 to 2997 / 125. Microseconds are rounded to the nearest:
// 1000000 / 29.97 is 33366.7 and gives 33367. Both 0.0 and 0.4 end up as one frame per second.
INSTANTIATE_TEST_SUITE_P(Rates, AviFrameRate,
                         ::testing::Values(RateCase{30.0, 30, 1, 33333}, RateCase{29.97, 2997, 100, 33367},
                                           RateCase{23.976, 2997, 125, 41708}, RateCase{12.5, 25, 2, 80000},
                                           RateCase{0.0, 1, 1, 1000000}, RateCase{0.4, 1, 1, 1000000}));

TEST(AviWriter, ChunkLimitAndSecondStandardIndex)
{
    QTemporaryDir dir;
    const QByteArray chunk(2, 'x');

    // A limit of 3000 chunks gives room for two standard index chunks; the
    // 2044th chunk of the stream starts the second, based at its header.
    const QString path = dir.filePath("long.avi");
    {
        AviWriter writer;
        writer.setFrameCount(0, 3000);
        writer.setVideoProperties(0, 2, 1, fourcc("YVYU"), 2, 30.0, true);
        ASSERT_TRUE(writer.open(path.toUtf8().constData()));
        for (int k = 0; k < 3000; ++k)
            ASSERT_TRUE(writer.write_data(0, chunk.constData(), 2)) << k;
        // The 3001st chunk is refused, yet the file still closes and walks whole.
        EXPECT_FALSE(writer.write_data(0, chunk.constData(), 2)) << "past the chunk limit";
        ASSERT_TRUE(writer.close());
    }
    const QByteArray bytes = readWholeFile(path);
    bool whole = false;
    const QVector<RiffChunk> chunks = riffChunks(bytes, &whole);
    ASSERT_TRUE(whole);
    const RiffChunk* indx = findChunk(chunks, "indx");
    const RiffChunk* first = findChunk(chunks, "ix00", 0);
    const RiffChunk* second = findChunk(chunks, "ix00", 1);
    // The search counts from 0, so 2043 means the 2044th chunk.
    const RiffChunk* chunk2044 = findChunk(chunks, "00dc", 2043);
    ASSERT_TRUE(indx && first && second && chunk2044);
    EXPECT_EQ(indx->size, 2u * 16u + 24u);
    EXPECT_EQ(riffU32(bytes, indx->position + 12), 2u);
    // The first index holds 2043 chunks and the second the remaining 957.
    EXPECT_EQ(riffU32(bytes, first->position + 12), 2043u);
    EXPECT_EQ(riffU32(bytes, second->position + 12), 3000u - 2043u);
    EXPECT_EQ(qint64(riffU64(bytes, second->position + 20)), chunk2044->position);
    // With the base at the chunk's header, the data of the first entry lies 8 bytes further on.
    EXPECT_EQ(riffU32(bytes, second->position + 32), 8u);
    // Super index entries are 16 bytes apart, so the second one's offset is at 32 + 16 = 48 and
    // its count at 44 + 16 = 60.
    EXPECT_EQ(qint64(riffU64(bytes, indx->position + 32 + 16)), second->position);
    EXPECT_EQ(riffU32(bytes, indx->position + 44 + 16), 3000u - 2043u);
    // The legacy index is not split; one chunk lists all 3000 entries.
    EXPECT_EQ(findChunk(chunks, "idx1")->size, 3000u * 16u);

    // A limit of 2044 leaves room for one standard index chunk only: the
    // chunk that needs a second is refused, not indexed past the room.
    const QString tight = dir.filePath("tight.avi");
    {
        AviWriter writer;
        writer.setFrameCount(0, 2044);
        writer.setVideoProperties(0, 2, 1, fourcc("YVYU"), 2, 30.0, true);
        ASSERT_TRUE(writer.open(tight.toUtf8().constData()));
        for (int k = 0; k < 2043; ++k)
            ASSERT_TRUE(writer.write_data(0, chunk.constData(), 2)) << k;
        EXPECT_FALSE(writer.write_data(0, chunk.constData(), 2));
        ASSERT_TRUE(writer.close());
    }
    const QByteArray tightBytes = readWholeFile(tight);
    const QVector<RiffChunk> tightChunks = riffChunks(tightBytes, &whole);
    ASSERT_TRUE(whole);
    // The refused chunk leaves nothing behind, neither data nor a second index.
    EXPECT_EQ(countChunks(tightChunks, "00dc"), 2043);
    EXPECT_EQ(countChunks(tightChunks, "ix00"), 1);

    // No limit with OpenDML: 128 super index entries of room.
    const QString open = dir.filePath("open.avi");
    {
        AviWriter writer;
        writer.setVideoProperties(0, 2, 1, fourcc("YVYU"), 2, 30.0, true);
        ASSERT_TRUE(writer.open(open.toUtf8().constData()));
        ASSERT_TRUE(writer.close());
    }
    const QByteArray openBytes = readWholeFile(open);
    EXPECT_EQ(findChunk(riffChunks(openBytes), "indx")->size, 128u * 16u + 24u);
}

TEST(AviWriter, RefusesBadSetups)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("refused.avi");
    {
        AviWriter gap;
        gap.setVideoProperties(0, 2, 2, fourcc("NV12"), 6, 30.0, true);
        // Streams 0 and 2 are set up without a stream 1, and open refuses the gap.
        gap.setAudioProperties(2, 1, 2, 48000, 192000, 16);
        EXPECT_FALSE(gap.open(path.toUtf8().constData()));
    }
    {
        AviWriter empty;
        EXPECT_FALSE(empty.open(path.toUtf8().constData()));
    }
    {
        AviWriter noLimit;
        // Without OpenDML a chunk limit is required; with it, the previous test opens a file that
        // has none.
        noLimit.openDML(false);
        noLimit.setVideoProperties(0, 2, 2, fourcc("NV12"), 6, 30.0, true);
        EXPECT_FALSE(noLimit.open(path.toUtf8().constData()));
    }
    // The three refusals above happen before the file is created, so none leaves an empty file at
    // the path.
    EXPECT_FALSE(QFile::exists(path));
    {
        AviWriter unknownStream;
        unknownStream.setFrameCount(0, 4);
        unknownStream.setVideoProperties(0, 2, 2, fourcc("NV12"), 6, 30.0, true);
        ASSERT_TRUE(unknownStream.open(path.toUtf8().constData()));
        EXPECT_FALSE(unknownStream.write_data(3, "ab", 2));
        // The refused second open does not disturb the running one: the first close below still
        // succeeds, and a second close answers false.
        EXPECT_FALSE(unknownStream.open(path.toUtf8().constData())) << "already open";
        EXPECT_TRUE(unknownStream.close());
        EXPECT_FALSE(unknownStream.close());
    }
    void* handle = aviwriter_create();
    EXPECT_FALSE(aviwriter_open(handle, dir.filePath("missing/folder/x.avi").toUtf8().constData()));
    // A handle whose open failed still has to be destroyed.
    aviwriter_destroy(handle);
    aviwriter_destroy(nullptr);
}

TEST(AviWriter, RepeatedVideoSetUpKeepsOneStreamAndCounting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mjpg.avi");
    {
        AviWriter writer;
        writer.setFrameCount(0, 10);
        writer.setVideoProperties(0, 8, 8, fourcc("MJPG"), 10, 25.0, true);
        writer.setAudioProperties(1, 1, 2, 48000, 192000, 16);
        ASSERT_TRUE(writer.open(path.toUtf8().constData()));
        writer.write_data(0, "0123456789", 10);
        // Repeats the set-up while the file is open. The chunk count must carry on from the first
        // write, and the buffer size may still change.
        writer.setVideoProperties(0, 8, 8, fourcc("MJPG"), 200, 25.0, false);
        writer.write_data(0, "0123456789", 10);
        writer.setVideoProperties(0, 8, 8, fourcc("MJPG"), 300, 25.0, false);
        ASSERT_TRUE(writer.close());
    }
    const QByteArray bytes = readWholeFile(path);
    const QVector<RiffChunk> chunks = riffChunks(bytes);
    const RiffChunk* avih = findChunk(chunks, "avih");
    const RiffChunk* strh = findChunk(chunks, "strh");
    const RiffChunk* strf = findChunk(chunks, "strf");
    ASSERT_TRUE(avih && strh && strf);
    // Two streams, video and audio: repeating the set-up of stream 0 adds none.
    EXPECT_EQ(riffU32(bytes, avih->position + 8 + 24), 2u);
    EXPECT_EQ(riffU32(bytes, strh->position + 8 + 32), 2u);
    // The last size given before close is the one stored, even though no chunk of 300 bytes was
    // written.
    EXPECT_EQ(riffU32(bytes, strh->position + 8 + 36), 300u);
}

// Past the first segment's limit the file goes on in "AVIX" segments; ffmpeg
// reads every frame of every segment.
TEST(AviWriter, LaterSegmentsAreReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("segments.avi");
    const int width = 32;
    const int height = 16;
    // 32 * 16 * 3 / 2 = 768 bytes: 512 of luma followed by 256 of chroma.
    const int frameSize = width * height * 3 / 2;
    QByteArray frame(frameSize, char(0x80));
    std::fill(frame.begin(), frame.begin() + width * height, char(100));
    {
        AviWriter writer;
        // Twenty frames take 776 bytes each with their headers, 15520 in all. The first two
        // segments hold at most 4096 + 8192 = 12288, so a third is needed, which gives the two
        // "AVIX" chunks expected below.
        writer.setSegmentLimits(4096, 8192);
        writer.setFrameCount(0, 40);
        writer.setVideoProperties(0, width, height, fourcc("NV12"), quint32(frameSize), 25.0, true);
        ASSERT_TRUE(writer.open(path.toUtf8().constData()));
        for (int k = 0; k < 20; ++k)
            ASSERT_TRUE(writer.write_frame(0, frame.constData()));
        std::string message;
        // Checks that some message is waiting after the segment changes; its text is not compared.
        EXPECT_TRUE(writer.getNextMessage(message));
        ASSERT_TRUE(writer.close());
    }
    const QByteArray bytes = readWholeFile(path);
    bool whole = false;
    const QVector<RiffChunk> chunks = riffChunks(bytes, &whole);
    ASSERT_TRUE(whole);
    EXPECT_EQ(chunks[0].id, "RIFF AVI ");
    EXPECT_GE(countChunks(chunks, "RIFF AVIX"), 2);
    EXPECT_EQ(countChunks(chunks, "00dc"), 20);
    const RiffChunk* idx1 = findChunk(chunks, "idx1");
    ASSERT_TRUE(idx1);
    // The legacy index lists fewer than the 20 frames, so a reader going by it alone would miss
    // some of them.
    EXPECT_LT(idx1->size / 16, 20u);

    const QJsonArray streams = probeStreams(path);
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].toObject()["codec_name"].toString(), "rawvideo");
    // The probe reports its packet count as text, and 20 means that frames from all segments were
    // reached.
    EXPECT_EQ(streams[0].toObject()["nb_read_packets"].toString(), "20");
    EXPECT_EQ(decodeErrors(path), QString());
}
