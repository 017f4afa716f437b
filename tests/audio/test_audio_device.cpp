// The output device: the device list, opening and closing, the callback
// that the samples feed, mute and master gain, and what is heard through
// SDL's disk driver, which writes the played audio to a file.
#include "AudioTestSupport.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <limits>

#include "audio/CAudioDevice.h"

namespace {

using AudioDeviceTest = AudioTest;

TEST_F(AudioDeviceTest, FindsDevicesByTheirExactName)
{
    const QHash<int, QString> list = CAudioDevice::GetDeviceList();
    ASSERT_FALSE(list.isEmpty()); // the dummy driver offers one device
    const QString name = list.value(0);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(CAudioDevice::GetDeviceIdFromName(name), 0);
    EXPECT_EQ(CAudioDevice::GetDeviceIdFromName(name.toUpper()), -1);
    EXPECT_EQ(CAudioDevice::GetDeviceIdFromName(QString()), -1);
    EXPECT_EQ(CAudioDevice::GetDeviceIdFromName("No such device"), -1);
}

TEST_F(AudioDeviceTest, LeavesTheTerminatingSignalsToTheirDefaultAction)
{
    // Ctrl+C in a terminal and kill end the program while audio is open.
    const int terminating[] = {SIGINT, SIGTERM};
    for (int number : terminating)
        std::signal(number, SIG_DFL);
    {
        CAudioDevice device(0, 48000);
        for (int number : terminating) {
            struct sigaction action {};
            ASSERT_EQ(sigaction(number, nullptr, &action), 0);
            EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << number;
        }
    }
}

TEST_F(AudioDeviceTest, OpensTheDeviceAtItsIndexAndIsAlwaysReachable)
{
    const QString name = CAudioDevice::GetDeviceList().value(0);
    EXPECT_EQ(CAudioDevice::Device, nullptr);

    for (int index : {-1, 5}) {
        CAudioDevice none(index, 48000);
        EXPECT_EQ(CAudioDevice::Device, &none);
        EXPECT_FALSE(none.isStarted()) << index;
        // Still usable without output.
        none.setUseAudioScrubbing(true);
        EXPECT_TRUE(none.getUseAudioScrubbing());
    }
    EXPECT_EQ(CAudioDevice::Device, nullptr);

    auto first = std::make_unique<CAudioDevice>(0, 44100);
    EXPECT_TRUE(first->isStarted());
    EXPECT_EQ(first->getDeviceName(), name);
    EXPECT_EQ(first->getSampleRate(), 44100);
    EXPECT_FALSE(first->getUseAudioScrubbing());
    EXPECT_EQ(first->getVolume(), 1.0f);
    EXPECT_FALSE(first->isMuted());

    // The newest device stays reachable when an older one goes. (The
    // dummy driver opens one output at a time.)
    auto second = std::make_unique<CAudioDevice>(-1, 48000);
    EXPECT_EQ(CAudioDevice::Device, second.get());
    first.reset();
    EXPECT_EQ(CAudioDevice::Device, second.get());
    second.reset();
    EXPECT_EQ(CAudioDevice::Device, nullptr);
}

class AudioCallbackTest : public AudioTest
{
protected:
    // One callback of 1024 frames over a buffer holding garbage.
    void call(void* userData)
    {
        std::fill(buffer.begin(), buffer.end(), 7.0f);
        data_callback(userData, reinterpret_cast<Uint8*>(buffer.data()), int(buffer.size() * sizeof(float)));
    }

    bool bufferIs(const CAudioSample& sample, int byteOffset, float gain) const
    {
        for (size_t i = 0; i < buffer.size(); ++i)
            if (buffer[i] != valueAt(sample, byteOffset / 4 + int(i)) * gain)
                return false;
        return true;
    }

    bool bufferSilent() const
    {
        return std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == 0.0f; });
    }

    static constexpr int kBufferBytes = 1024 * 8;
    std::vector<float> buffer = std::vector<float>(1024 * 2);
};

TEST_F(AudioCallbackTest, SamplesFillTheBufferUnlessMuted)
{
    CAudioDevice device(-1, 48000);
    auto sample = tone(48000, 2, 1.0, 48000);
    ASSERT_TRUE(sample);
    sample->play(0.0f);

    call(nullptr);
    EXPECT_TRUE(bufferSilent());
    call(&device);
    EXPECT_TRUE(bufferSilent());

    device.addSample(sample.get());
    call(&device);
    EXPECT_TRUE(bufferIs(*sample, 0, 1.0f));

    // Muted: silence, and the sample does not move on.
    device.mute(true);
    call(&device);
    EXPECT_TRUE(bufferSilent());
    EXPECT_FLOAT_EQ(sample->getCurrentPositionInSeconds(), 1024.0f / 48000.0f);
    device.mute(false);

    device.setVolume(0.5f);
    call(&device);
    EXPECT_TRUE(bufferIs(*sample, kBufferBytes, 0.5f));

    // A negative volume is stored but leaves the gain as it was.
    device.setVolume(-1.0f);
    EXPECT_EQ(device.getVolume(), -1.0f);
    EXPECT_EQ(device.getMasterVolume(), 0.5f);
    call(&device);
    EXPECT_TRUE(bufferIs(*sample, 2 * kBufferBytes, 0.5f));
}

TEST_F(AudioCallbackTest, EachEntryFillsTheWholeBufferInTurn)
{
    CAudioDevice device(-1, 48000);
    auto first = tone(48000, 2, 1.0, 48000, "first.wav");
    auto second = tone(44100, 1, 1.0, 48000, "second.wav");
    ASSERT_TRUE(first && second);
    first->play(0.0f);
    second->play(0.0f);

    // The same sample twice moves on twice per callback.
    device.addSample(first.get());
    device.addSample(first.get());
    call(&device);
    EXPECT_TRUE(bufferIs(*first, kBufferBytes, 1.0f));
    EXPECT_FLOAT_EQ(first->getCurrentPositionInSeconds(), 2048.0f / 48000.0f);

    // A later sample replaces an earlier one's output.
    device.addSample(second.get());
    call(&device);
    EXPECT_TRUE(bufferIs(*second, 0, 1.0f));

    device.removeSample(first.get());
    EXPECT_EQ(device.getSamples(), std::vector<CAudioSample*>{second.get()});
    device.removeSample(second.get());
    call(&device);
    EXPECT_TRUE(bufferSilent());
}

struct HeardCase {
    const char* name;
    bool muted;
    float volume;
};

class AudioDeviceHeard : public AudioTest, public ::testing::WithParamInterface<HeardCase>
{
protected:
    void TearDown() override
    {
        qunsetenv("SDL_DISKAUDIOFILE");
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
};

TEST_P(AudioDeviceHeard, ThroughTheDiskDriver)
{
    const HeardCase c = GetParam();
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path("played.raw")));
    auto sample = tone(48000, 2, 2.0, 48000);
    ASSERT_TRUE(sample);
    {
        CAudioDevice device(0, 48000);
        ASSERT_TRUE(device.isStarted());
        device.mute(c.muted);
        device.setVolume(c.volume);
        sample->play(0.0f);
        device.addSample(sample.get());
        QThread::msleep(400);
        device.removeSample(sample.get());
    }

    QFile file(path("played.raw"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray played = file.readAll();
    ASSERT_GE(played.size(), 4096);
    const int values = played.size() / 4;
    std::vector<float> heard(static_cast<size_t>(values));
    std::memcpy(heard.data(), played.constData(), size_t(values) * 4);

    if (c.muted) {
        EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](float v) { return v == 0.0f; }));
        EXPECT_EQ(sample->getCurrentPositionInSeconds(), 0.0f);
        return;
    }
    // The start of the sample, scaled by the gain, appears at a frame
    // boundary of what was played.
    const int probe = 1024;
    bool found = false;
    for (int start = 0; start + probe <= values && !found; start += 2) {
        found = true;
        for (int i = 0; i < probe && found; ++i)
            found = heard[size_t(start + i)] == valueAt(*sample, i) * c.volume;
    }
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Output, AudioDeviceHeard,
                         ::testing::Values(HeardCase{"full", false, 1.0f}, HeardCase{"muted", true, 1.0f},
                                           HeardCase{"half", false, 0.5f}),
                         [](const ::testing::TestParamInfo<HeardCase>& info) { return std::string(info.param.name); });

TEST(AudioMix, CombinesSixteenBitSamples)
{
    struct Case {
        qint16 first, second;
        float firstVolume, secondVolume;
        qint16 mixed;
    } cases[] = {
        {1000, 2000, 1.0f, 1.0f, 2939},    // both positive: a + b - ab/32767
        {-1000, -2000, 1.0f, 1.0f, -2939}, // both negative: a + b + ab/32768
        {1000, -2000, 1.0f, 1.0f, -1000},  // opposite signs add
        {1001, 0, 0.5f, 1.0f, 500},        // scaled values are truncated
        {20000, -1000, 2.0f, 1.0f, 32767}, // loud results clip instead of wrapping
        {-20000, 1000, 2.0f, 1.0f, -32768},
    };
    for (const Case& c : cases) {
        qint16 first = c.first;
        qint16 second = c.second;
        CAudioDevice::mixAudio(reinterpret_cast<unsigned char*>(&first), reinterpret_cast<unsigned char*>(&second),
                               c.firstVolume, c.secondVolume, 2);
        EXPECT_EQ(first, c.mixed) << c.first << " " << c.second;
    }
}

TEST(AudioVolume, LogarithmicCurveOverTheSliderRange)
{
    EXPECT_FLOAT_EQ(volumeLogarithm(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(volumeLogarithm(3.0f), 3.0f);
    EXPECT_NEAR(volumeLogarithm(1.5f), std::log10(5.5f) * 3.0f, 1e-6);
    for (float outside : {-0.1f, 3.1f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(volumeLogarithm(outside), 0.0f) << outside;
}

} // namespace
