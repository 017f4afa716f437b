#include "audio/CAudioSample.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

#include <samplerate.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * int(sizeof(float));
// The byte array and the 32-bit play position cannot address more.
constexpr qint64 kMaxDataBytes = std::numeric_limits<int>::max();

// Folds any channel layout into stereo: mono is doubled, more than two
// channels keep the first two.
void appendAsStereo(std::vector<float>& out, const float* in, sf_count_t frames, int channels)
{
    for (sf_count_t f = 0; f < frames; ++f) {
        const float* frame = in + f * channels;
        out.push_back(frame[0]);
        out.push_back(channels > 1 ? frame[1] : frame[0]);
    }
}

} // namespace

CAudioSample::CAudioSample(QString fileName, int decodeRate)
    : decodeRate(decodeRate), fileName(std::move(fileName))
{
    isError = !load();
}

int CAudioSample::getSampleSizeInBytes() const
{
    if (sampleSize == 32)
        return 4;
    if (sampleSize == 24)
        return 3;
    return 2;
}

double CAudioSample::getDurationInSeconds()
{
    QMutexLocker locker(&mutex);
    return duration;
}

void CAudioSample::setCurrentPositionInSeconds(float seconds, bool)
{
    QMutexLocker locker(&mutex);
    double frames = std::round(double(seconds) * double(sampleRate));
    double bytes = frames * kBytesPerFrame;
    if (bytes > double(std::numeric_limits<int>::max()))
        bytes = double(std::numeric_limits<int>::max() / kBytesPerFrame * kBytesPerFrame);
    if (bytes < double(std::numeric_limits<int>::min()))
        bytes = double(std::numeric_limits<int>::min() / kBytesPerFrame * kBytesPerFrame);
    position = int(bytes);
}

float CAudioSample::getCurrentPositionInSeconds()
{
    QMutexLocker locker(&mutex);
    if (sampleRate <= 0 || channelCount <= 0)
        return 0.0f;
    return float(position) / float(getSampleSizeInBytes()) / float(channelCount) / float(sampleRate);
}

bool CAudioSample::load()
{
    qDebug("CAudioSample::load() [%s][%d hz]", qPrintable(fileName), decodeRate);
    if (decodeRate <= 0) {
        qDebug("An error occurred %d", -1);
        return false;
    }

    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info);
    if (!file || info.channels <= 0 || info.samplerate <= 0) {
        qDebug("An error occurred %d", file ? -1 : sf_error(nullptr));
        if (file)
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
        if (qint64(stereo.size()) * qint64(sizeof(float)) > kMaxDataBytes) {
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
        long inFrames = long(stereo.size() / kChannels);
        double outEstimate = double(inFrames) * ratio + 16;
        if (outEstimate * kBytesPerFrame > double(kMaxDataBytes)) {
            qDebug("An error occurred %d", -2);
            return false;
        }
        std::vector<float> resampled(size_t(outEstimate) * kChannels);
        SRC_DATA conversion;
        std::memset(&conversion, 0, sizeof(conversion));
        conversion.data_in = stereo.data();
        conversion.input_frames = inFrames;
        conversion.data_out = resampled.data();
        conversion.output_frames = long(resampled.size() / kChannels);
        conversion.src_ratio = ratio;
        int result = src_simple(&conversion, SRC_LINEAR, kChannels);
        if (result != 0) {
            qDebug("An error occurred %d", result);
            return false;
        }
        resampled.resize(size_t(conversion.output_frames_gen) * kChannels);
        stereo.swap(resampled);
    }

    QMutexLocker locker(&mutex);
    data = QByteArray(reinterpret_cast<const char*>(stereo.data()), int(stereo.size() * sizeof(float)));
    sampleRate = decodeRate;
    sampleSize = 32;
    channelCount = kChannels;
    duration = double(float(data.size() / kBytesPerFrame) / float(sampleRate));
    return true;
}
