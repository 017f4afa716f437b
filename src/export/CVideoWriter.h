#pragma once

#include "document/CVeluminaSettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

// One AVI export: converts each rendered frame to the chosen codec (raw
// NV12, raw YVYU or one JPEG per frame), writes it as a chunk of video
// stream 0 through the AVI writer and writes PCM audio chunks to stream 1.
//
// The file is written under a temporary name beside the target and renamed
// over it only by a successful close(); abandon() (a cancelled export) or a
// failed write leaves any older file at the target as it was. The raw codecs
// need even sizes: an odd page is padded by repeating its last column or row
// and the padded size is the one declared.
class CVideoWriter
{
public:
    CVideoWriter(const QString& path, CVeluminaSettings::EAnimationCodec codec, int width, int height,
                 float frameRate, int audioSampleRate, int audioBitsPerSample, int audioChannels,
                 qint64 frameCount, int quality);
    ~CVideoWriter();

    CVideoWriter(const CVideoWriter&) = delete;
    CVideoWriter& operator=(const CVideoWriter&) = delete;

    // Converts and writes one frame; false when it could not be written.
    bool addFrame(const QImage& frame);
    // The two halves of addFrame: the frame's bytes in the codec (safe to
    // call on several threads at once), and writing them as the next frame,
    // in order, on the thread that owns the writer.
    QByteArray encodeFrame(const QImage& frame) const;
    bool addEncodedFrame(const QByteArray& bytes);
    // Writes `length` bytes as one audio chunk.
    bool addAudio(const unsigned char* data, int length);
    // The bytes of the next audio chunk: whole sample frames, so that chunk k
    // holds round((k + 1) x rate / fps) - round(k x rate / fps) of them and
    // the audio keeps step with the video. 0 without an audio stream.
    int getAudioChunkSize() const;
    // Finishes the file and moves it to the target; false (and the target
    // untouched) when anything failed on the way.
    bool close();
    // Drops the file being written; the target stays as it was.
    void abandon();

    // True while a file is being written.
    bool isOpen() const { return handle != nullptr; }
    // Why the export failed, for the user; empty while all is well.
    QString errorString() const { return error; }
    // The size of the video frames (the page, padded to even for raw codecs).
    int videoWidth() const { return width; }
    int videoHeight() const { return height; }

    // The frame as 12-bit NV12 (a luma plane, then interleaved Cb and Cr per
    // 2 x 2 block), padded to even sizes.
    static QByteArray convertRgbToNV12(const QImage& image);
    // Fills `out` (width x height x 3 / 2 bytes) from packed 24-bit RGB rows;
    // width and height must be even (nothing is written otherwise).
    static void Rgb2NV12(const unsigned char* rgb, int width, int height, unsigned char* out);
    // The frame as packed YVYU 4:2:2, padded to an even width.
    static QByteArray convertRGBtoYVYV(const QImage& image);
    // The image with its last column and row repeated up to even sizes.
    static QImage padToEven(const QImage& image, bool evenHeight);

private:
    int quality = 100;
    int pageWidth = 0;
    int pageHeight = 0;
    int width = 0;
    int height = 0;
    float frameRate = 1;
    CVeluminaSettings::EAnimationCodec codec = CVeluminaSettings::CodecMJpegLossless;
    quint32 largestFrameSize = 10;
    int audioBlockAlign = 0;
    int audioSampleRate = 0;
    qint64 audioChunksWritten = 0;
    void* handle = nullptr;
    QString targetPath;
    QString temporaryPath;
    // Why the last write of the file failed, in the system's words.
    QString systemReason() const;

    QString error;
};
