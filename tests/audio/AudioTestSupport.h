#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

#include "audio/CAudioSample.h"
#include "support/ToneFiles.h"

// Audio tests never reach a real sound card: SDL's dummy driver stands in,
// set before anything takes the audio subsystem.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        ASSERT_TRUE(dir.isValid());
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A decoded test tone (see toneValue).
    std::unique_ptr<CAudioSample> tone(int fileRate, int channels, double seconds, int decodeRate,
                                       const QString& name = "tone.wav")
    {
        if (!writeToneWav(path(name), fileRate, channels, seconds))
            return nullptr;
        return std::make_unique<CAudioSample>(path(name), decodeRate);
    }

    QTemporaryDir dir;
};

// The float at a value index of a sample's interleaved data.
inline float valueAt(const CAudioSample& sample, int index)
{
    float value = 0.0f;
    std::memcpy(&value, sample.getData().constData() + index * 4, 4);
    return value;
}

// One callback's worth of output, filled with a marker first so that
// untouched bytes show.
inline QByteArray fill(CAudioSample& sample, int length)
{
    QByteArray buffer(length, '\x5a');
    sample.onAudioNeeded(buffer.data(), length);
    return buffer;
}

inline bool isSilent(const QByteArray& buffer)
{
    for (char byte : buffer)
        if (byte != 0)
            return false;
    return true;
}
