/*
 * Writes one AVI export through the AVI writer library. The constructor fixes the stream formats
 * and opens the temporary file; if that fails the handle stays null and later writes return false.
 * The streams are laid out for one audio chunk per frame, with getAudioChunkSize() giving the
 * length of the next one. Raw frames have one size, set from the padded page, while the size
 * declared for JPEG frames grows as larger ones arrive. A non-null handle means that the temporary
 * file is still being written; close() and abandon() both clear it.
 */
#include "export/CVideoWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "duraro/writer.h"
#include "platform/CPlatform.h"

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CVideoWriter", text);
}

// The product is taken in 64 bits so that it cannot overflow an int: a 1920 x 1080 page needs
// 3110400 bytes as NV12 and 4147200 as YVYU.
quint32 rawFrameSize(CVeluminaSettings::EAnimationCodec codec, int width, int height)
{
    if (codec == CVeluminaSettings::CodecRawNV12)
        return quint32(quint64(width) * quint64(height) * 3 / 2);
    return quint32(quint64(width) * quint64(height) * 2);
}

int even(int value)
{
    return value + (value & 1);
}

} // namespace

// Sizes below 1 become 1, and so does a rate that is below 1 or NaN, which keeps the division in
// getAudioChunkSize() valid. width and height start from pageWidth and pageHeight, which works
// because the class declares the page members first.
CVideoWriter::CVideoWriter(const QString& path, CVeluminaSettings::EAnimationCodec videoCodec, int pageWidthIn,
                           int pageHeightIn, float rate, int sampleRate, int bitsPerSample, int channels,
                           qint64 frameCount, int jpegQuality)
    : quality(jpegQuality)
    , pageWidth(qMax(1, pageWidthIn))
    , pageHeight(qMax(1, pageHeightIn))
    , width(pageWidth)
    , height(pageHeight)
    , frameRate(rate >= 1.0f ? rate : 1.0f)
    , codec(videoCodec)
    , targetPath(path)
{
    const bool raw = codec == CVeluminaSettings::CodecRawNV12 || codec == CVeluminaSettings::CodecRawYVYU;
    if (raw) {
        // Both raw formats share chroma between two neighbouring columns, but only NV12 shares it
        // between rows too: a 5 x 5 page becomes 6 x 6 as NV12 and 6 x 5 as YVYU, while JPEG keeps
        // 5 x 5.
        width = even(width);
        if (codec == CVeluminaSettings::CodecRawNV12)
            height = even(height);
    }

    const QFileInfo target(path);
    // Staying in the target's folder keeps the final rename within one file system. For out.avi
    // the name is .out.avi.part, and a leftover of that name is removed first.
    temporaryPath = target.absoluteDir().filePath("." + target.fileName() + ".part");
    QFile::remove(temporaryPath);

    handle = aviwriter_create();
    const char* fcc = codec == CVeluminaSettings::CodecRawNV12   ? "NV12"
                      : codec == CVeluminaSettings::CodecRawYVYU ? "YVYU"
                                                                 : "MJPG";
    // A JPEG's size is not known yet, so 10 is a starting value that addEncodedFrame() raises.
    largestFrameSize = raw ? rawFrameSize(codec, width, height) : 10;
    aviwriter_set_video_props(handle, 0, width, height, duraro::fourcc(fcc), largestFrameSize, double(frameRate),
                              true);
    // One video and one audio chunk per frame.
    const qint64 chunks = qBound<qint64>(0, frameCount, 0x7FFFFFFF) * 2;
    aviwriter_set_frame_count(handle, 0, quint32(qMin<qint64>(chunks, 0xFFFFFFFFll)));
    if (sampleRate > 0 && channels > 0) {
        // A depth of 32 bits takes 4 bytes, and other depths are declared as 16-bit. Stereo 16-bit
        // sound at 48000 Hz has blocks of 4 bytes and 192000 bytes per second.
        const int bytesPerSample = bitsPerSample == 32 ? 4 : 2;
        aviwriter_set_audio_props(handle, 1, 1, static_cast<signed char>(channels), quint32(sampleRate),
                                  quint32(channels * sampleRate * bytesPerSample),
                                  quint16(bytesPerSample * 8));
        audioBlockAlign = channels * bytesPerSample;
        audioSampleRate = sampleRate;
    }
    aviwriter_openDML(handle, 1);
    // Cleared so that the fallback below cannot report an error left by an earlier call.
    errno = 0;
    if (!aviwriter_open(handle, temporaryPath.toUtf8().constData())) {
        const int reason = aviwriter_system_error(handle) ? aviwriter_system_error(handle) : errno;
        error = tr("The file %1 could not be created: %2")
                    .arg(QDir::toNativeSeparators(temporaryPath), CPlatform::WriteFailureReason(QString(), reason));
        aviwriter_destroy(handle);
        handle = nullptr;
        QFile::remove(temporaryPath);
        audioBlockAlign = 0;
    }
}

CVideoWriter::~CVideoWriter()
{
    // Does nothing after close(), which has already cleared the handle, so a finished file stays.
    abandon();
}

QImage CVideoWriter::padToEven(const QImage& image, bool evenHeight)
{
    const int w = even(image.width());
    const int h = evenHeight ? even(image.height()) : image.height();
    if (image.isNull() || (w == image.width() && h == image.height()))
        return image;
    QImage padded = image.copy(0, 0, w, h).convertToFormat(QImage::Format_RGB888);
    const QImage source = image.convertToFormat(QImage::Format_RGB888);
    const int lastX = image.width() - 1;
    const int lastY = image.height() - 1;
    for (int y = 0; y < h; ++y) {
        // A row past the end reads the last real row, so the added corner pixel repeats the last
        // column and the last row at once.
        const uchar* from = source.constScanLine(qMin(y, lastY));
        uchar* to = padded.scanLine(y);
        if (y > lastY)
            std::memcpy(to, from, size_t(image.width()) * 3);
        for (int x = image.width(); x < w; ++x)
            std::memcpy(to + x * 3, from + lastX * 3, 3);
    }
    return padded;
}

void CVideoWriter::Rgb2NV12(const unsigned char* rgb, int w, int h, unsigned char* out)
{
    // Each step reads a 2 x 2 block, so an odd size would run past the last row or column.
    if (!rgb || !out || w <= 0 || h <= 0 || (w & 1) || (h & 1))
        return;
    const size_t stride = size_t(w) * 3;
    unsigned char* luma = out;
    // The chroma plane follows w x h luma bytes: a 4 x 2 image has 8 luma bytes, then two Cb, Cr
    // pairs, 12 bytes in all.
    unsigned char* chroma = out + size_t(w) * size_t(h);
    // The 0.5 rounds before the cut to an integer: black gives 16, and white reaches 235.545 and
    // becomes 235.
    auto y = [](const unsigned char* p) {
        return static_cast<unsigned char>(
            int(float(p[2]) * 0.098f + (float(p[1]) * 0.504f + float(p[0]) * 0.257f) + 16.0f + 0.5f));
    };
    auto u = [](const unsigned char* p) {
        return -0.148f * float(p[0]) - 0.291f * float(p[1]) + 0.439f * float(p[2]) + 128.0f;
    };
    auto v = [](const unsigned char* p) {
        return 0.439f * float(p[0]) - 0.368f * float(p[1]) - 0.071f * float(p[2]) + 128.0f;
    };
    for (int row = 0; row < h; row += 2) {
        const unsigned char* top = rgb + size_t(row) * stride;
        const unsigned char* bottom = top + stride;
        for (int col = 0; col < w; col += 2) {
            const unsigned char* a = top + col * 3;
            const unsigned char* b = a + 3;
            const unsigned char* c = bottom + col * 3;
            const unsigned char* d = c + 3;
            // Each pixel keeps its own luma, while the chroma of the four is averaged and rounded:
            // an all-red block gives luma 82, Cb 90 and Cr 240.
            luma[size_t(row) * w + col] = y(a);
            luma[size_t(row) * w + col + 1] = y(b);
            luma[size_t(row + 1) * w + col] = y(c);
            luma[size_t(row + 1) * w + col + 1] = y(d);
            *chroma++ = static_cast<unsigned char>(int((u(a) + u(b) + u(c) + u(d)) * 0.25f + 0.5f));
            *chroma++ = static_cast<unsigned char>(int((v(a) + v(b) + v(c) + v(d)) * 0.25f + 0.5f));
        }
    }
}

QByteArray CVideoWriter::convertRgbToNV12(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    const QImage rgb = padToEven(image, true).convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    // The image's rows may be padded: hand them over packed.
    QByteArray packed(w * 3 * h, Qt::Uninitialized);
    // QImage aligns rows to 4 bytes: 6 pixels fill 18 bytes but take 20, while Rgb2NV12() steps by
    // exactly 18.
    for (int row = 0; row < h; ++row)
        std::memcpy(packed.data() + size_t(row) * w * 3, rgb.constScanLine(row), size_t(w) * 3);
    QByteArray out(int(qint64(w) * h * 3 / 2), Qt::Uninitialized);
    Rgb2NV12(reinterpret_cast<const unsigned char*>(packed.constData()), w, h,
             reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

QByteArray CVideoWriter::convertRGBtoYVYV(const QImage& image)
{
    if (image.isNull() || image.height() == 0)
        return QByteArray();
    const QImage rgb = padToEven(image, false).convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    out.resize(rgb.width() * rgb.height() * 2);
    char* to = out.data();
    for (int row = 0; row < rgb.height(); ++row) {
        const uchar* p = rgb.constScanLine(row);
        for (int col = 0; col < rgb.width(); col += 2, p += 6) {
            // Two pixels make 4 bytes: the first one's luma and Cr, then the second one's luma and
            // Cb. Chroma is sampled, not averaged, and values are truncated.
            const double ra = p[0], ga = p[1], ba = p[2];
            const double rb = p[3], gb = p[4], bb = p[5];
            *to++ = char(int(0.299 * ra + 0.587 * ga + 0.114 * ba));
            *to++ = char(int(0.439 * ra - 0.368 * ga - 0.071 * ba + 128.0));
            *to++ = char(int(0.299 * rb + 0.587 * gb + 0.114 * bb));
            *to++ = char(int(-0.148 * rb - 0.291 * gb + 0.439 * bb + 128.0));
        }
    }
    return out;
}

// Reads only members fixed by the constructor, which is what lets several threads run it at once;
// largestFrameSize changes during writing and must stay out of here.
QByteArray CVideoWriter::encodeFrame(const QImage& frame) const
{
    // Every frame is held to the page's size, so its bytes are exactly the
    // declared frame size whatever the caller hands over.
    const QImage image = frame.size() == QSize(pageWidth, pageHeight) ? frame : frame.copy(0, 0, pageWidth, pageHeight);
    if (codec != CVeluminaSettings::CodecMJpegLossless)
        return codec == CVeluminaSettings::CodecRawNV12 ? convertRgbToNV12(image) : convertRGBtoYVYV(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "jpg", quality);
    return bytes;
}

bool CVideoWriter::addFrame(const QImage& frame)
{
    // The handle is tested first so that no frame is converted once the file is closed.
    return handle && addEncodedFrame(encodeFrame(frame));
}

bool CVideoWriter::addEncodedFrame(const QByteArray& bytes)
{
    if (!handle)
        return false;
    if (codec == CVeluminaSettings::CodecMJpegLossless) {
        const quint32 n = quint32(bytes.size());
        // The declared size has to cover the largest frame. The extra 100 bytes save a new
        // declaration for small increases: 5000 bytes declare 5100, 5050 then changes nothing and
        // 5101 declares 5201.
        if (n > largestFrameSize) {
            largestFrameSize = n + 100;
            aviwriter_set_video_props(handle, 0, width, height, duraro::fourcc("MJPG"), largestFrameSize,
                                      double(frameRate), false);
        }
    } else if (quint32(bytes.size()) != largestFrameSize) {
        error = tr("The video frame could not be converted.");
        return false;
    }
    if (!aviwriter_write_chunk(handle, 0, bytes.constData(), quint32(bytes.size()))) {
        error = tr("The video frame could not be written to %1: %2")
                    .arg(QDir::toNativeSeparators(temporaryPath), systemReason());
        return false;
    }
    return true;
}

int CVideoWriter::getAudioChunkSize() const
{
    if (!handle || audioBlockAlign <= 0 || audioSampleRate <= 0)
        return 0;
    // Rounding the running total instead of each chunk keeps errors from adding up. At 44100 Hz
    // and 24 fps a frame spans 1837.5 samples: chunk 0 gets 1838 and chunk 1 gets 3675 - 1838 =
    // 1837.
    const double framesPerVideoFrame = double(audioSampleRate) / double(frameRate);
    const qint64 k = audioChunksWritten;
    const qint64 frames = std::llround(double(k + 1) * framesPerVideoFrame) - std::llround(double(k) * framesPerVideoFrame);
    return int(frames * audioBlockAlign);
}

bool CVideoWriter::addAudio(const unsigned char* data, int length)
{
    if (!handle || length < 0 || audioBlockAlign <= 0)
        return false;
    if (!aviwriter_write_chunk(handle, 1, data, quint32(length))) {
        error = tr("The sound could not be written to %1: %2")
                    .arg(QDir::toNativeSeparators(temporaryPath), systemReason());
        return false;
    }
    // Counted only after a successful write, since the count selects the next chunk's size.
    ++audioChunksWritten;
    return true;
}

bool CVideoWriter::close()
{
    if (!handle)
        return false;
    const bool closed = aviwriter_close(handle);
    // Read before the handle is destroyed, because systemReason() asks the handle.
    const QString reason = systemReason();
    aviwriter_destroy(handle);
    handle = nullptr;
    if (!closed) {
        error = tr("The video %1 could not be completed: %2").arg(QDir::toNativeSeparators(targetPath), reason);
        QFile::remove(temporaryPath);
        return false;
    }
    // rename() replaces the target in one step: an older file stays whole
    // until the new one takes its place.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(targetPath).constData()) != 0) {
        error = tr("The video could not be moved to %1: %2")
                    .arg(QDir::toNativeSeparators(targetPath), CPlatform::WriteFailureReason(QString(), errno));
        QFile::remove(temporaryPath);
        return false;
    }
    return true;
}

QString CVideoWriter::systemReason() const
{
    return CPlatform::WriteFailureReason(QString(), handle ? aviwriter_system_error(handle) : 0);
}

void CVideoWriter::abandon()
{
    if (!handle)
        return;
    aviwriter_destroy(handle);
    handle = nullptr;
    QFile::remove(temporaryPath);
}
