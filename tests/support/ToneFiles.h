#pragma once

#include <QFile>
#include <QString>

#include <sndfile.h>

#include <cmath>
#include <vector>

// The value of a test tone at a frame: a sine of the given frequency, at
// half amplitude, with the right channel in opposite phase so that the two
// channels can be told apart.
inline float toneValue(int frame, int channel, int rate, double frequency)
{
    const double value = 0.5 * std::sin(2.0 * 3.14159265358979323846 * frequency * double(frame) / double(rate));
    return float(channel == 1 ? -value : value);
}

// Writes a WAV file of the test tone; float samples keep the values exact.
inline bool writeToneWav(const QString& path, int rate, int channels, double seconds, double frequency = 441.0,
                         int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const int frames = int(std::lround(seconds * rate));
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[size_t(f) * size_t(channels) + size_t(c)] = toneValue(f, c, rate, frequency);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}
