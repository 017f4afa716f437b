/*
 * Decodes a whole audio file into interleaved 32-bit float stereo for playback and export. The
 * constructor runs load, which opens the file, folds its channels, converts the rate and stores
 * the result under the mutex. Playback works on a byte position into that data: play, stop and the
 * position setter move it, and onAudioNeeded copies from there and advances it on the audio
 * thread. Both sides hold the mutex, so a new position and play state are seen together.
 * resampleTo replaces the data, while copy leaves it alone and writes integer samples elsewhere.
 */
#include "audio/CAudioSample.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QtEndian>

#include <samplerate.h>
#include <sndfile.h>

#include "audio/CAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int Channels = 2;
constexpr int BytesPerFrame = Channels * int(sizeof(float));
// The byte array and the 32-bit play position cannot address more than
// 2^31 - 1 bytes; the byte array also needs room for its own header.
constexpr qint64 MaxDataBytes = (qint64(std::numeric_limits<int>::max()) - 4096) / BytesPerFrame * BytesPerFrame;
// Frames converted at a time by copy when the rate changes.
constexpr long CopyChunkFrames = 4096;

// The file kinds a track is read from, told by the file's content (the
// decoder reads the header), never by its name: WAV (plain, extensible or
// 64-bit RIFF), FLAC and MP3.
bool isTrackFormat(int format)
{
    // The format word also carries the sample encoding in its low bits. The mask drops them, so
    // 16-bit and float WAV files both match SF_FORMAT_WAV.
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_FLAC:
    case SF_FORMAT_MPEG:
        return true;
    default:
        return false;
    }
}

// Folds any channel layout into stereo: mono is doubled, more than two
// channels keep the first two.
void appendAsStereo(std::vector<float>& out, const float* in, sf_count_t frames, int channels)
{
    for (sf_count_t f = 0; f < frames; ++f) {
        // The step is the file's own channel count: with 6 channels, frame 2 starts at in[12] and
        // yields in[12] and in[13].
        const float* frame = in + f * channels;
        out.push_back(frame[0]);
        out.push_back(channels > 1 ? frame[1] : frame[0]);
    }
}

// Float samples outside [-1, 1] are clipped; invalid ones are silence.
float clipped(float value)
{
    // NaN must be caught first: std::min(1.0f, NaN) returns 1.0f, so an invalid sample would come
    // out at full scale.
    if (std::isnan(value))
        return 0.0f;
    return std::max(-1.0f, std::min(1.0f, value));
}

qint16 toInt16(float value)
{
    // The scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767, so -32768 is not produced.
    return qint16(std::lrint(double(clipped(value)) * 32767.0));
}

qint32 toInt32(float value)
{
    // The product needs double: as a float, 2147483647 rounds up to 2147483648, which no longer
    // fits a qint32.
    return qint32(std::llrint(double(clipped(value)) * 2147483647.0));
}

// Writes one frame of float samples with inChannels channels as
// outChannels integer samples: mono takes the average of the first two
// channels, a mono input feeds both sides of a stereo output, and channels
// the input does not have stay silent.
void writeFrame(char* out, const float* in, int inChannels, int outChannels, int outBytes)
{
    for (int c = 0; c < outChannels; ++c) {
        float value = 0.0f;
        if (outChannels == 1)
            value = inChannels > 1 ? (in[0] + in[1]) * 0.5f : in[0];
        else if (c < inChannels)
            value = in[c];
        else if (inChannels == 1 && c < 2)
            value = in[0];
        // The bytes are little-endian on every host. Callers advance out by outChannels * outBytes
        // per frame, which has to agree with the offsets used here.
        if (outBytes == 4)
            qToLittleEndian<qint32>(toInt32(value), out + c * 4);
        else
            qToLittleEndian<qint16>(toInt16(value), out + c * 2);
    }
}

} // namespace

CAudioSample::CAudioSample(QString fileName, int decodeRate)
    : decodeRate(decodeRate), fileName(std::move(fileName))
{
    // After a failed load the data is empty and the rate and channel count are still zero, which
    // the methods below check for or tolerate.
    isError = !load();
}

int CAudioSample::getSampleSizeInBytes() const
{
    if (sampleSize == 32)
        return 4;
    if (sampleSize == 24)
        return 3;
    // Other sizes, including the 0 left by a failed load, count as two bytes, so the result can be
    // used as a divisor.
    return 2;
}

double CAudioSample::getDurationInSeconds()
{
    QMutexLocker locker(&mutex);
    return duration;
}

// Expects the caller to hold the mutex, which is not recursive, so no locking getter may be called
// from here. At 48000 Hz, 0.5 s is 24000 frames of 8 bytes, or 192000; -0.25 s gives -96000, a
// delay.
int CAudioSample::bytePositionOf(float seconds) const
{
    const qint64 bytesPerFrame = qint64(getSampleSizeInBytes()) * qMax<qint64>(channelCount, 1);
    // The limit is itself a whole number of frames, 2147483640 for 8-byte frames, so a clamped
    // position still starts on a left sample.
    const double limit = double(std::numeric_limits<int>::max() / bytesPerFrame * bytesPerFrame);
    if (std::isnan(seconds))
        return 0;
    double bytes = std::round(double(seconds) * double(sampleRate)) * double(bytesPerFrame);
    // Clamping happens in double because converting an out-of-range double to int is undefined.
    bytes = std::max(-limit, std::min(limit, bytes));
    return int(bytes);
}

void CAudioSample::setCurrentPositionInSeconds(float seconds, bool scrub)
{
    QMutexLocker locker(&mutex);
    position = bytePositionOf(seconds);
    // The position has moved by now in every case; only the preview depends on these tests. Asking
    // the device for its flag while holding this mutex is allowed because the flag has its own
    // mutex. Taking the device mutex here would reverse the audio thread's lock order.
    if (playing || !scrub || !CAudioDevice::Device || !CAudioDevice::Device->getUseAudioScrubbing())
        return;
    const int frameBytes = sampleSize == 32 ? 8 : (sampleSize == 24 ? 6 : 4);
    // The preview lasts 0.15 s: 8 * 48000 * 0.15 is 57600 bytes.
    const float bytes = float(frameBytes) * float(sampleRate) * 0.15f;
    previewActive = true;
    previewBytesLeft = bytes >= float(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : std::max(0, int(bytes));
    previewOffset = 0;
}

float CAudioSample::getCurrentPositionInSeconds()
{
    QMutexLocker locker(&mutex);
    // Prevents a division by zero after a failed load. Otherwise this inverts bytePositionOf:
    // 192000 / 4 / 2 / 48000 is 0.5, and a pending delay reads as negative seconds.
    if (sampleRate <= 0 || channelCount <= 0)
        return 0.0f;
    return float(position) / float(getSampleSizeInBytes()) / float(channelCount) / float(sampleRate);
}

bool CAudioSample::getIsPlaying()
{
    QMutexLocker locker(&mutex);
    return playing;
}

bool CAudioSample::getIsEnded()
{
    QMutexLocker locker(&mutex);
    return ended;
}

bool CAudioSample::getIsLoop()
{
    QMutexLocker locker(&mutex);
    return loop;
}

void CAudioSample::setIsLoop(bool value)
{
    QMutexLocker locker(&mutex);
    loop = value;
}

void CAudioSample::play(float startPos)
{
    QMutexLocker locker(&mutex);
    // Position and flag change under one lock, so the audio thread cannot start from the old
    // place. A negative startPos makes playback begin with silence.
    position = bytePositionOf(startPos);
    ended = false;
    playing = true;
}

void CAudioSample::stop()
{
    QMutexLocker locker(&mutex);
    position = 0;
    ended = false;
    playing = false;
}

void CAudioSample::reset()
{
    QMutexLocker locker(&mutex);
    // Unlike stop, this keeps the playing flag, so a running sample carries on from its first
    // frame.
    position = 0;
    ended = false;
}

void CAudioSample::onAudioNeeded(char* output, int length)
{
    if (!output || length <= 0)
        return;
    // Held until return because pcm points into the data, which resampleTo may replace.
    QMutexLocker locker(&mutex);
    const qint64 size = data.size();
    // constData does not detach, so no copy of the array is allocated on the audio thread.
    const char* pcm = data.constData();

    if (playing) {
        if (position < 0) {
            // A delay still to be waited: it counts down in whole buffers.
            std::memset(output, 0, size_t(length));
            position += length;
        } else if (qint64(position) + length < size) {
            std::memcpy(output, pcm + position, size_t(length));
            position += length;
        } else {
            // The end: silence until stopped; the last partial buffer is
            // not played.
            std::memset(output, 0, size_t(length));
        }
        return;
    }

    // Silence goes in first, so each path below that copies nothing still leaves a defined buffer.
    std::memset(output, 0, size_t(length));
    if (!previewActive)
        return;
    if (position > 0) {
        previewOffset = int(std::min<qint64>(qint64(previewOffset) + length, std::numeric_limits<int>::max()));
        const qint64 at = qint64(position) + previewOffset;
        if (at + length < size)
            std::memcpy(output, pcm + at, size_t(length));
    }
    // The budget shrinks even when nothing was copied, so a preview ends in any case: 57600 bytes
    // with 4096-byte buffers take 15 calls.
    previewBytesLeft -= length;
    if (previewBytesLeft <= 0) {
        previewActive = false;
        previewBytesLeft = 0;
    }
}

bool CAudioSample::resampleTo(int newRate)
{
    if (isError || newRate <= 0 || decodeRate <= 0)
        return false;
    const double ratio = double(newRate) / double(decodeRate);
    // libsamplerate accepts ratios only from 1/256 to 256.
    if (!src_is_valid_ratio(ratio))
        return false;
    // The length comes from the duration, which therefore stays valid: 2 s at 44100 Hz is 88200
    // frames. Frames the converter does not produce remain zero.
    const double capacity = std::round(duration * double(newRate));
    // Written as a negated comparison so that NaN is refused too.
    if (!(capacity >= 0.0) || capacity * BytesPerFrame > double(MaxDataBytes))
        return false;

    QByteArray output(int(capacity) * BytesPerFrame, '\0');
    const long inputFrames = long(data.size() / BytesPerFrame);
    if (inputFrames > 0 && capacity > 0.0) {
        SRC_DATA conversion;
        std::memset(&conversion, 0, sizeof(conversion));
        conversion.data_in = reinterpret_cast<const float*>(data.constData());
        conversion.input_frames = inputFrames;
        conversion.data_out = reinterpret_cast<float*>(output.data());
        conversion.output_frames = long(capacity);
        conversion.src_ratio = ratio;
        if (src_simple(&conversion, SRC_LINEAR, Channels) != 0)
            return false;
    }

    // The conversion ran on a separate array, so the audio thread waits only for this exchange and
    // every failure above leaves the members unchanged. decodeRate changes as well, because the
    // next call takes its ratio from it.
    QMutexLocker locker(&mutex);
    data = output;
    decodeRate = newRate;
    sampleRate = newRate;
    return true;
}

bool CAudioSample::copy(QByteArray& out, int outRate, int outChannels, int outBits, long long startFrame,
                        long long stopFrame)
{
    if (outRate <= 0 || outChannels <= 0 || sampleRate <= 0 || channelCount <= 0 || sampleSize != 32)
        return false;
    // Any outBits other than 32 selects 16-bit output.
    const int outBytes = outBits == 32 ? 4 : 2;
    const int inChannels = channelCount;
    const qint64 totalFrames = data.size() / (qint64(getSampleSizeInBytes()) * inChannels);

    qint64 first = 0;
    qint64 count = totalFrames;
    double capacity = std::round(double(outRate) * duration);
    // Frames 48000 to 96000 of 48000 Hz data make 44100 output frames at 44100 Hz. Equal bounds
    // ask for an empty range, while a reversed range is refused.
    if (startFrame >= 0 && stopFrame >= 0) {
        if (stopFrame < startFrame)
            return false;
        first = startFrame;
        count = stopFrame - startFrame;
        capacity = std::round(double(outRate) * double(count) / double(sampleRate));
    }
    const qint64 frameOutBytes = qint64(outChannels) * outBytes;
    if (!(capacity >= 0.0) || capacity * double(frameOutBytes) > double(MaxDataBytes))
        return false;
    const qint64 outFrames = qint64(capacity);
    // Frames asked for past the end of the data stay silent.
    const qint64 available = first >= totalFrames ? 0 : std::min(count, totalFrames - first);
    // The offset is applied only when frames exist there, so no pointer far beyond the data is
    // formed. With 10000 frames and a range of 9000 to 12000, 1000 are read and the other 2000
    // stay zero.
    const float* in = reinterpret_cast<const float*>(data.constData()) + (available > 0 ? first * inChannels : 0);

    QByteArray result(int(outFrames * frameOutBytes), '\0');
    char* target = result.data();

    if (outRate == sampleRate) {
        // Both bounds matter: outFrames may come from the rounded duration and so differ slightly
        // from the frames actually stored.
        const qint64 frames = std::min(available, outFrames);
        for (qint64 f = 0; f < frames; ++f)
            writeFrame(target + f * frameOutBytes, in + f * inChannels, inChannels, outChannels, outBytes);
        out = result;
        return true;
    }

    const double ratio = double(outRate) / double(sampleRate);
    if (!src_is_valid_ratio(ratio))
        return false;
    int status = 0;
    // The state carries the interpolation from one chunk to the next, so chunk borders do not
    // click. It must be freed on every way out. Conversion keeps the input channels; writeFrame
    // maps them afterwards.
    SRC_STATE* state = src_new(SRC_LINEAR, inChannels, &status);
    if (!state)
        return false;
    std::vector<float> chunk(size_t(CopyChunkFrames) * size_t(inChannels));
    qint64 inputLeft = available;
    qint64 written = 0;
    while (written < outFrames) {
        SRC_DATA conversion;
        std::memset(&conversion, 0, sizeof(conversion));
        conversion.data_in = in;
        conversion.input_frames = long(std::min<qint64>(inputLeft, CopyChunkFrames));
        // Set once the rest fits in one chunk, which lets the converter flush its last frames.
        conversion.end_of_input = inputLeft <= CopyChunkFrames ? 1 : 0;
        conversion.data_out = chunk.data();
        // Capping the request at the frames still missing keeps writeFrame inside result.
        conversion.output_frames = long(std::min<qint64>(outFrames - written, CopyChunkFrames));
        conversion.src_ratio = ratio;
        if (src_process(state, &conversion) != 0) {
            src_delete(state);
            return false;
        }
        for (long f = 0; f < conversion.output_frames_gen; ++f)
            writeFrame(target + (written + f) * frameOutBytes, chunk.data() + f * inChannels, inChannels,
                       outChannels, outBytes);
        written += conversion.output_frames_gen;
        in += conversion.input_frames_used * inChannels;
        // The converter may use less input than offered, so only what it used is skipped and the
        // rest is offered again.
        inputLeft -= conversion.input_frames_used;
        // Without this exit the loop would spin forever when the input runs out before outFrames
        // is reached; the remaining frames stay silent.
        if (conversion.output_frames_gen == 0 && conversion.input_frames_used == 0)
            break;
    }
    src_delete(state);
    out = result;
    return true;
}

qint32 interpret24bitAsInt32(unsigned char* bytes)
{
    qint32 value = (qint32(bytes[0]) << 16) | (qint32(bytes[1]) << 8) | qint32(bytes[2]);
    // Bit 23 is the sign: FF FF FE reads as 16777214, and subtracting 16777216 gives -2.
    if (value & 0x800000)
        value -= 0x1000000;
    return value;
}

bool CAudioSample::load()
{
    qDebug("CAudioSample::load() [%s][%d hz]", qPrintable(fileName), decodeRate);
    if (decodeRate <= 0) {
        qDebug("An error occurred %d", -1);
        return false;
    }

    SF_INFO info;
    // libsndfile expects a zeroed format field when it opens a file for reading.
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
    if (!file || info.channels <= 0 || info.samplerate <= 0) {
        qDebug("An error occurred %d", file ? -1 : sf_error(nullptr));
        if (file)
            sf_close(file);
        return false;
    }
    if (!isTrackFormat(info.format)) {
        qDebug("CAudioSample::load() [%s] is not a WAV, FLAC or MP3 file", qPrintable(fileName));
        qDebug("An error occurred %d", -3);
        sf_close(file);
        return false;
    }

    std::vector<float> stereo;
    std::vector<float> block(size_t(100) * size_t(info.channels));
    bool tooLong = false;
    for (;;) {
        sf_count_t frames = sf_readf_float(file, block.data(), 100);
        if (frames <= 0)
            break;
        appendAsStereo(stereo, block.data(), frames, info.channels);
        // Checked after each block, so the vector passes the limit by at most one block of 800
        // bytes.
        if (qint64(stereo.size()) * qint64(sizeof(float)) > MaxDataBytes) {
            tooLong = true;
            break;
        }
    }
    sf_close(file);
    if (tooLong) {
        qDebug("An error occurred %d", -2);
        return false;
    }

    if (info.samplerate != decodeRate && !stereo.empty()) {
        double ratio = double(decodeRate) / double(info.samplerate);
        long inFrames = long(stereo.size() / Channels);
        // The 16 spare frames absorb rounding: one second at 44100 Hz going to 48000 gets room for
        // 48016 frames, and the resize below trims it to those generated.
        double outEstimate = double(inFrames) * ratio + 16;
        if (outEstimate * BytesPerFrame > double(MaxDataBytes)) {
            qDebug("An error occurred %d", -2);
            return false;
        }
        std::vector<float> resampled(size_t(outEstimate) * Channels);
        SRC_DATA conversion;
        std::memset(&conversion, 0, sizeof(conversion));
        conversion.data_in = stereo.data();
        conversion.input_frames = inFrames;
        conversion.data_out = resampled.data();
        conversion.output_frames = long(resampled.size() / Channels);
        conversion.src_ratio = ratio;
        int result = src_simple(&conversion, SRC_LINEAR, Channels);
        if (result != 0) {
            qDebug("An error occurred %d", result);
            return false;
        }
        resampled.resize(size_t(conversion.output_frames_gen) * Channels);
        stereo.swap(resampled);
    }

    // Decoding needed no lock; only the handover does. A file without frames still loads, with a
    // duration of zero.
    QMutexLocker locker(&mutex);
    data = QByteArray(reinterpret_cast<const char*>(stereo.data()), int(stereo.size() * sizeof(float)));
    sampleRate = decodeRate;
    sampleSize = 32;
    channelCount = Channels;
    duration = double(float(data.size() / BytesPerFrame) / float(sampleRate));
    return true;
}
