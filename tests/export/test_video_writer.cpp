/*
 * Checks CVideoWriter from single converted pixels up to whole AVI files. The conversion tests
 * compare NV12 and YVYU bytes with expected values; the writer tests make short films in a
 * temporary folder and read them back through ffprobe, ffmpeg and a walk over the RIFF chunks. A
 * film takes pages through addFrame and sound through addAudio, with getAudioChunkSize asked
 * before each sound chunk for the bytes due. It reaches its target path on close; after abandon,
 * or when the writer is destroyed unclosed, the path keeps what it held.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

#include "export/CVideoWriter.h"
#include "support/FfmpegTools.h"
#include "support/RiffChunks.h"

namespace {

using Codec = CVeluminaSettings::EAnimationCodec;

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Red over the top half, blue below: a flipped or shifted frame shows.
QImage twoBands(int width, int height)
{
    QImage image = filled(width, height, QColor(30, 60, 220));
    QPainter painter(&image);
    // The half is rounded down: a page 17 rows high is red in rows 0 to 7 and blue in rows 8 to
    // 16, so the edge falls between two chroma row pairs.
    painter.fillRect(0, 0, width, height / 2, QColor(220, 40, 30));
    return image;
}

} // namespace

// One solid colour and the bytes expected for it in both layouts. NV12 uses the limited luma
// range, 16 for black to 235 for white, while YVYU uses the full 0 to 255.
struct PixelCase
{
    QColor colour;
    int nv12Luma;
    int nv12Cb;
    int nv12Cr;
    int yvyuY;
    int yvyuV;
    int yvyuU;
};

class VideoFrameConversion : public ::testing::TestWithParam<PixelCase> {};

TEST_P(VideoFrameConversion, GivesTheCodecValues)
{
    const PixelCase c = GetParam();
    const QImage page = filled(4, 2, c.colour);

    const QByteArray nv12 = CVideoWriter::convertRgbToNV12(page);
    // Eight luma bytes come first, then one Cb, Cr pair for each 2 by 2 block: 8 + 4 = 12. The
    // assertion stops the test before the loops index a shorter array.
    ASSERT_EQ(nv12.size(), 4 * 2 * 3 / 2);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(quint8(nv12[k]), c.nv12Luma) << k;
    for (int k = 8; k < 12; k += 2) {
        EXPECT_EQ(quint8(nv12[k]), c.nv12Cb);
        EXPECT_EQ(quint8(nv12[k + 1]), c.nv12Cr);
    }

    const QByteArray yvyu = CVideoWriter::convertRGBtoYVYV(page);
    ASSERT_EQ(yvyu.size(), 4 * 2 * 2);
    // Two neighbouring pixels share four bytes in the order Y, V, Y, U, so the eight pixels make
    // four such groups.
    for (int k = 0; k < yvyu.size(); k += 4) {
        EXPECT_EQ(quint8(yvyu[k]), c.yvyuY);
        EXPECT_EQ(quint8(yvyu[k + 1]), c.yvyuV);
        EXPECT_EQ(quint8(yvyu[k + 2]), c.yvyuY);
        EXPECT_EQ(quint8(yvyu[k + 3]), c.yvyuU);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, VideoFrameConversion,
                         ::testing::Values(PixelCase{Qt::white, 235, 128, 128, 255, 128, 128},
                                           PixelCase{Qt::black, 16, 128, 128, 0, 128, 128}));

TEST(VideoFrameConversion, ReadsEveryRowFromItsOwnStartAndPadsOddSizes)
{
    // 1366 pixels of 3 bytes leave padding at the end of each 24-bit row.
    QImage wide(1366, 4, QImage::Format_RGB888);
    // A row holds 4098 bytes but QImage aligns rows to 4 bytes, so the next starts 4100 bytes on.
    // A converter that ignored this would read row y 2 * y bytes early, and the red ramp, which
    // shifts by 50 per row, would give other values.
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); ++x)
            wide.setPixel(x, y, qRgb((x * 7 + y * 50) % 256, 0, 0));
    const QByteArray nv12 = CVideoWriter::convertRgbToNV12(wide);
    ASSERT_EQ(nv12.size(), 1366 * 4 * 3 / 2);
    for (int y = 0; y < wide.height(); ++y) {
        for (int x : {0, 1, 683, 1365}) {
            const int r = qRed(wide.pixel(x, y));
            // The red weight and the offset of limited range luma, rounded by adding 0.5 before
            // the cast. At x = 683, y = 1 red is 4831 % 256 = 223, which gives 73.
            const int luma = int(float(r) * 0.257f + 16.0f + 0.5f);
            EXPECT_NEAR(quint8(nv12[y * 1366 + x]), luma, 1) << x << "," << y;
        }
    }

    // An odd page repeats its last column and row.
    QImage odd = filled(3, 3, Qt::black);
    // The white corners mark what gets repeated: (2, 0) must turn up again at (3, 0) and (0, 2) at
    // (0, 3), while the new corner (3, 3) copies the black (2, 2).
    odd.setPixel(2, 0, qRgb(255, 255, 255));
    odd.setPixel(0, 2, qRgb(255, 255, 255));
    const QImage padded = CVideoWriter::padToEven(odd, true);
    ASSERT_EQ(padded.size(), QSize(4, 4));
    EXPECT_EQ(padded.pixel(3, 0), qRgb(255, 255, 255));
    EXPECT_EQ(padded.pixel(0, 3), qRgb(255, 255, 255));
    EXPECT_EQ(padded.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(CVideoWriter::convertRgbToNV12(odd).size(), 4 * 4 * 3 / 2);
    EXPECT_EQ(CVideoWriter::convertRGBtoYVYV(odd).size(), 4 * 3 * 2);
}

TEST(VideoWriter, AudioChunksHoldWholeSampleFramesInStep)
{
    QTemporaryDir dir;
    struct Case { float fps; int rate; int bits; };
    // The rates divide differently: 44100 / 30 is exactly 1470 sample frames per film frame, 48000
    // / 29.97 is about 1601.6 and 44100 / 24 is 1837.5, so the last two need chunks of varying
    // size.
    for (const Case c : {Case{30.0f, 44100, 16}, Case{29.97f, 48000, 16}, Case{24.0f, 44100, 32}}) {
        SCOPED_TRACE(c.fps);
        CVideoWriter writer(dir.filePath("audio.avi"), CVeluminaSettings::CodecMJpegLossless, 8, 8, c.fps, c.rate,
                            c.bits, 2, 400, 90);
        ASSERT_TRUE(writer.isOpen());
        const int block = c.bits == 32 ? 8 : 4;
        qint64 total = 0;
        const QByteArray silence(1 << 16, '\0');
        for (int k = 0; k < 300; ++k) {
            const int size = writer.getAudioChunkSize();
            ASSERT_EQ(size % block, 0);
            total += size;
            ASSERT_TRUE(writer.addAudio(reinterpret_cast<const unsigned char*>(silence.constData()), size));
        }
        // Rounding each chunk alone would drift: at 29.97 frames a second, 300 chunks of 1601 hold
        // 480300 sample frames, while 300 film frames last 480480. The total may not be off by
        // even one sample frame.
        EXPECT_EQ(total / block, std::llround(300.0 * c.rate / double(c.fps)));
        writer.abandon();
    }
    CVideoWriter silent(dir.filePath("silent.avi"), CVeluminaSettings::CodecRawNV12, 8, 8, 30.0f, 0, 16, 2, 4, 90);
    EXPECT_EQ(silent.getAudioChunkSize(), 0);
}

struct CodecCase
{
    Codec codec;
    const char* codecName;
    int tolerance;
};

class VideoWriterFile : public ::testing::TestWithParam<CodecCase> {};

// A short film with sound, read back by ffprobe and decoded by ffmpeg: the
// streams, sizes and packet counts it declares and the frames themselves.
TEST_P(VideoWriterFile, IsReadByFfmpeg)
{
    const CodecCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("film.avi");
    const QImage page = twoBands(33, 17);  // odd on purpose
    {
        CVideoWriter writer(path, c.codec, page.width(), page.height(), 25.0f, 48000, 16, 2, 3, 100);
        ASSERT_TRUE(writer.isOpen()) << writer.errorString().toStdString();
        QByteArray audio;
        // At 25 frames a second each film frame lasts 48000 / 25 = 1920 sample frames. Each value
        // goes in twice, for left and right, at 2 bytes a time, so a chunk takes 7680 bytes.
        for (int k = 0; k < 3 * 1920; ++k) {
            const qint16 s = qint16(8000.0 * std::sin(k * 0.05));
            audio.append(reinterpret_cast<const char*>(&s), 2).append(reinterpret_cast<const char*>(&s), 2);
        }
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(writer.addFrame(page));
            const int size = writer.getAudioChunkSize();
            ASSERT_EQ(size, 1920 * 4);
            ASSERT_TRUE(writer.addAudio(reinterpret_cast<const unsigned char*>(audio.constData()) + k * size, size));
        }
        EXPECT_FALSE(QFile::exists(path)) << "the film appears only when it is complete";
        ASSERT_TRUE(writer.close());
    }
    ASSERT_TRUE(QFile::exists(path));

    const QJsonArray streams = probeStreams(path);
    ASSERT_EQ(streams.size(), 2);
    const QJsonObject video = streams[0].toObject();
    const QJsonObject sound = streams[1].toObject();
    EXPECT_EQ(video["codec_name"].toString(), c.codecName);
    EXPECT_EQ(video["nb_read_packets"].toString(), "3");
    EXPECT_EQ(video["r_frame_rate"].toString(), "25/1");
    EXPECT_EQ(sound["codec_name"].toString(), "pcm_s16le");
    EXPECT_EQ(sound["sample_rate"].toString(), "48000");
    EXPECT_EQ(sound["channels"].toInt(), 2);
    EXPECT_EQ(decodeErrors(path), QString());

    // The raw codecs declare the page padded to even sizes.
    const int width = video["width"].toInt();
    const int height = video["height"].toInt();
    if (c.codec == CVeluminaSettings::CodecMJpegLossless) {
        EXPECT_EQ(width, 33);
        EXPECT_EQ(height, 17);
    } else {
        EXPECT_EQ(width, 34);
        EXPECT_EQ(height, c.codec == CVeluminaSettings::CodecRawNV12 ? 18 : 17);
    }

    // The audio stream's length counts the sample frames written.
    const QByteArray bytes = readWholeFile(path);
    const QVector<RiffChunk> chunks = riffChunks(bytes);
    const RiffChunk* audioHeader = findChunk(chunks, "strh", 1);
    ASSERT_TRUE(audioHeader);
    // Past the chunk's 8 bytes of id and size, offset 32 of the stream header is its length field.
    // Three chunks of 1920 make 5760.
    EXPECT_EQ(riffU32(bytes, audioHeader->position + 8 + 32), 3u * 1920u);

    // The frame ffmpeg decodes is the page, upright.
    if (c.codec != CVeluminaSettings::CodecRawYVYU) {
        const QByteArray rgb = decodeFrameRgb(path, 1);
        ASSERT_EQ(rgb.size(), width * height * 3);
        // Two points lie in the red band and two in the blue, away from the edge at row 8, where
        // shared chroma may blend the colours, and inside the 33 real columns.
        for (const QPoint p : {QPoint(2, 2), QPoint(30, 3), QPoint(2, 14), QPoint(30, 15)}) {
            const QColor want = page.pixelColor(p);
            const uchar* got = reinterpret_cast<const uchar*>(rgb.constData()) + (p.y() * width + p.x()) * 3;
            EXPECT_NEAR(got[0], want.red(), c.tolerance) << p.x() << "," << p.y();
            EXPECT_NEAR(got[1], want.green(), c.tolerance) << p.x() << "," << p.y();
            EXPECT_NEAR(got[2], want.blue(), c.tolerance) << p.x() << "," << p.y();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoWriterFile,
                         ::testing::Values(CodecCase{CVeluminaSettings::CodecRawNV12, "rawvideo", 12},
                                           CodecCase{CVeluminaSettings::CodecRawYVYU, "rawvideo", 12},
                                           CodecCase{CVeluminaSettings::CodecMJpegLossless, "mjpeg", 24}));

TEST(VideoWriter, MotionJpegFrameSizeGrowsWithTheLargestFrame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grow.avi");
    QImage noisy(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 91) % 256, (x * x + y) % 256, (y * y * 3 + x) % 256));
    {
        CVideoWriter writer(path, CVeluminaSettings::CodecMJpegLossless, 64, 64, 30.0f, 0, 16, 2, 2, 100);
        // The noisy frame compresses badly and goes first, so the header must keep the largest
        // size seen and not that of the last frame.
        ASSERT_TRUE(writer.addFrame(noisy));
        ASSERT_TRUE(writer.addFrame(filled(64, 64, Qt::white)));
        ASSERT_TRUE(writer.close());
    }
    const QByteArray bytes = readWholeFile(path);
    const QVector<RiffChunk> chunks = riffChunks(bytes);
    const RiffChunk* first = findChunk(chunks, "00dc", 0);
    const RiffChunk* second = findChunk(chunks, "00dc", 1);
    const RiffChunk* strf = findChunk(chunks, "strf");
    ASSERT_TRUE(first && second && strf);
    EXPECT_GT(first->size, second->size);
    // Offset 20 in the bitmap header, after 8 bytes of chunk id and size, is the image size field.
    EXPECT_EQ(riffU32(bytes, strf->position + 8 + 20), first->size + 100);
}

// A failed or cancelled export leaves an older file of the same name whole;
// a finished one replaces it.
TEST(VideoWriter, ReplacesTheTargetOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.avi");
    auto writeOld = [&] {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older film");
    };
    writeOld();
    {
        CVideoWriter cancelled(path, CVeluminaSettings::CodecRawNV12, 4, 4, 30.0f, 48000, 16, 2, 5, 100);
        ASSERT_TRUE(cancelled.addFrame(filled(4, 4, Qt::red)));
        cancelled.abandon();
        EXPECT_FALSE(cancelled.addFrame(filled(4, 4, Qt::red)));
    }
    EXPECT_EQ(readWholeFile(path), QByteArray("older film"));
    {
        CVideoWriter dropped(path, CVeluminaSettings::CodecRawNV12, 4, 4, 30.0f, 48000, 16, 2, 5, 100);
        ASSERT_TRUE(dropped.addFrame(filled(4, 4, Qt::red)));
    }
    EXPECT_EQ(readWholeFile(path), QByteArray("older film"));
    // Hidden files are listed too, so a leftover with a dotted name would also count; the one file
    // is keep.avi.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";

    CVideoWriter nowhere(dir.filePath("missing/film.avi"), CVeluminaSettings::CodecRawNV12, 4, 4, 30.0f, 48000, 16,
                         2, 5, 100);
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(nowhere.errorString().isEmpty());
    EXPECT_FALSE(nowhere.addFrame(filled(4, 4, Qt::red)));
    // A writer that failed to open refuses each call instead of crashing, and even an empty chunk
    // is reported as a failure.
    EXPECT_FALSE(nowhere.addAudio(nullptr, 0));
    EXPECT_FALSE(nowhere.close());

    CVideoWriter finished(path, CVeluminaSettings::CodecRawNV12, 4, 4, 30.0f, 48000, 16, 2, 5, 100);
    ASSERT_TRUE(finished.addFrame(filled(4, 4, Qt::red)));
    ASSERT_TRUE(finished.close());
    EXPECT_EQ(readWholeFile(path).left(4), QByteArray("RIFF"));
}
