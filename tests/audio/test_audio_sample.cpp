// The decoded audio track: decoding, positions, the buffers it hands the
// device, scrubbing previews and the conversions for resampling and export.
#include "AudioTestSupport.h"

#include <QFile>

#include <cmath>
#include <limits>

#include "audio/CAudioDevice.h"

namespace {

using AudioSampleTest = AudioTest;

TEST_F(AudioSampleTest, DecodesIntoFloatStereoAtTheRequestedRate)
{
    auto stereo = tone(48000, 2, 2.0, 48000);
    ASSERT_TRUE(stereo && !stereo->error());
    EXPECT_EQ(stereo->getSampleRate(), 48000);
    EXPECT_EQ(stereo->getChannelCount(), 2);
    EXPECT_EQ(stereo->getSampleSizeInBits(), 32);
    EXPECT_EQ(stereo->getSampleSizeInBytes(), 4);
    EXPECT_DOUBLE_EQ(stereo->getDurationInSeconds(), 2.0);
    EXPECT_EQ(stereo->getData().size(), 2 * 48000 * 8);
    for (int frame : {0, 7, 1000, 95999}) {
        EXPECT_FLOAT_EQ(valueAt(*stereo, frame * 2), toneValue(frame, 0, 48000, 441.0)) << frame;
        EXPECT_FLOAT_EQ(valueAt(*stereo, frame * 2 + 1), toneValue(frame, 1, 48000, 441.0)) << frame;
    }

    // Mono feeds both sides; a file at another rate is converted on decoding.
    auto mono = tone(44100, 1, 1.0, 48000, "mono.wav");
    ASSERT_TRUE(mono && !mono->error());
    EXPECT_EQ(mono->getSampleRate(), 48000);
    EXPECT_NEAR(mono->getDurationInSeconds(), 1.0, 0.001);
    for (int frame : {0, 100, 20000})
        EXPECT_EQ(valueAt(*mono, frame * 2), valueAt(*mono, frame * 2 + 1));
}

struct BrokenFile {
    const char* name;
    QByteArray content; // empty: the file is not created
    int rate;
};

class AudioSampleBrokenFile : public AudioTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(AudioSampleBrokenFile, FailsWithoutData)
{
    QString file = path("broken.wav");
    if (!GetParam().content.isEmpty()) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(GetParam().content);
    }
    CAudioSample sample(file, GetParam().rate);
    EXPECT_TRUE(sample.error());
    EXPECT_TRUE(sample.getData().isEmpty());
    EXPECT_EQ(sample.getSampleRate(), 0);
    EXPECT_EQ(sample.getChannelCount(), 0);
    EXPECT_EQ(sample.getDurationInSeconds(), 0.0);

    // A failed sample is harmless to every command.
    sample.play(1.0f);
    EXPECT_TRUE(isSilent(fill(sample, 4096)));
    EXPECT_EQ(sample.getCurrentPositionInSeconds(), 0.0f);
    QByteArray out("kept");
    EXPECT_FALSE(sample.copy(out, 48000, 2, 16, -1, -1));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(sample.resampleTo(44100));
}

INSTANTIATE_TEST_SUITE_P(
    Files, AudioSampleBrokenFile,
    ::testing::Values(BrokenFile{"missing", QByteArray(), 48000},
                      BrokenFile{"garbage", QByteArray(5000, '\x7f'), 48000},
                      BrokenFile{"header cut short", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16), 48000},
                      BrokenFile{"zero rate", QByteArray(), 0}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) {
        return QString(info.param.name).replace(' ', '_').toStdString();
    });

struct FileKind {
    const char* name;
    const char* fileName; // names that say nothing true of the content
    int format;
    bool loads;
};

class AudioSampleFileKind : public AudioTest, public ::testing::WithParamInterface<FileKind> {};

TEST_P(AudioSampleFileKind, OnlyWavFlacAndMp3ContentLoads)
{
    ASSERT_TRUE(writeToneWav(path(GetParam().fileName), 48000, 2, 0.5, 441.0, GetParam().format));
    CAudioSample sample(path(GetParam().fileName), 48000);
    EXPECT_EQ(sample.error(), !GetParam().loads);
    if (GetParam().loads) {
        EXPECT_EQ(sample.getSampleRate(), 48000);
        // Lossy coding keeps the length within its frame padding.
        EXPECT_NEAR(sample.getDurationInSeconds(), 0.5, 0.1);
    } else {
        EXPECT_TRUE(sample.getData().isEmpty());
        EXPECT_EQ(sample.getDurationInSeconds(), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AudioSampleFileKind,
    ::testing::Values(FileKind{"Wav", "tone.ogg", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
                      FileKind{"WavExtensible", "tone.aiff", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, true},
                      FileKind{"Flac", "tone.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
                      FileKind{"Mp3", "tone.flac", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true},
                      FileKind{"OggVorbis", "tone.wav", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
                      FileKind{"Aiff", "tone.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, false},
                      FileKind{"SunAu", "tone.mp3", SF_FORMAT_AU | SF_FORMAT_FLOAT, false},
                      FileKind{"Caf", "tone.flac", SF_FORMAT_CAF | SF_FORMAT_PCM_16, false}),
    [](const ::testing::TestParamInfo<FileKind>& info) { return std::string(info.param.name); });

TEST_F(AudioSampleTest, TruncatedDataDecodesWhatIsThere)
{
    ASSERT_TRUE(writeToneWav(path("cut.wav"), 48000, 2, 1.0));
    QFile file(path("cut.wav"));
    ASSERT_TRUE(file.resize(file.size() / 2 + 3));
    CAudioSample sample(path("cut.wav"), 48000);
    EXPECT_LE(sample.getData().size(), 48000 * 8);
    EXPECT_EQ(sample.getData().size() % 8, 0);
}

TEST_F(AudioSampleTest, PositionsAreWholeFramesOfTheTime)
{
    auto sample = tone(44100, 2, 2.0, 44100);
    ASSERT_TRUE(sample);

    sample->play(1.0f);
    EXPECT_TRUE(sample->getIsPlaying());
    EXPECT_FLOAT_EQ(sample->getCurrentPositionInSeconds(), 1.0f);
    // Playing from 1.0 s reads byte 352800 on.
    QByteArray out = fill(*sample, 4096);
    EXPECT_EQ(std::memcmp(out.constData(), sample->getData().constData() + 352800, 4096), 0);

    sample->setCurrentPositionInSeconds(0.5f, false);
    EXPECT_FLOAT_EQ(sample->getCurrentPositionInSeconds(), 0.5f);

    sample->stop();
    EXPECT_FALSE(sample->getIsPlaying());
    EXPECT_FALSE(sample->getIsEnded());
    EXPECT_EQ(sample->getCurrentPositionInSeconds(), 0.0f);

    sample->play(1.0f);
    sample->reset();
    EXPECT_TRUE(sample->getIsPlaying());
    EXPECT_EQ(sample->getCurrentPositionInSeconds(), 0.0f);

    // Stored only.
    sample->setIsLoop(true);
    sample->setVolume(0.25f);
    EXPECT_TRUE(sample->getIsLoop());
    EXPECT_EQ(sample->getVolume(), 0.25f);
}

TEST_F(AudioSampleTest, TimesBeyondTheDataGiveSilenceNotAReadOutside)
{
    auto sample = tone(48000, 2, 0.5, 48000);
    ASSERT_TRUE(sample);
    for (float seconds : {1.0e9f, -1.0e9f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
        sample->play(seconds);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(isSilent(fill(*sample, 4096))) << seconds;
        EXPECT_TRUE(std::isfinite(sample->getCurrentPositionInSeconds())) << seconds;
    }
    // A time that is no number starts from the beginning.
    sample->play(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(sample->getCurrentPositionInSeconds(), 0.0f);
}

TEST_F(AudioSampleTest, NegativeStartIsADelayOfWholeBuffers)
{
    auto sample = tone(48000, 2, 1.0, 48000);
    ASSERT_TRUE(sample);
    sample->play(-0.25f); // -96000 bytes
    EXPECT_FLOAT_EQ(sample->getCurrentPositionInSeconds(), -0.25f);
    // 24 buffers of 4096 bytes wait the delay; the 25th plays from where
    // the countdown left the position, 2304 bytes into the data.
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(isSilent(fill(*sample, 4096))) << i;
    QByteArray out = fill(*sample, 4096);
    EXPECT_EQ(std::memcmp(out.constData(), sample->getData().constData() + 2304, 4096), 0);
}

TEST_F(AudioSampleTest, TheEndKeepsPlayingSilence)
{
    auto sample = tone(48000, 2, 2.0, 48000);
    ASSERT_TRUE(sample);
    const int frames = sample->getData().size() / 8;
    const float nearEnd = float(frames - 125) / 48000.0f; // 1000 bytes before the end
    sample->play(nearEnd);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(isSilent(fill(*sample, 4096)));
    EXPECT_FLOAT_EQ(sample->getCurrentPositionInSeconds(), nearEnd);
    EXPECT_TRUE(sample->getIsPlaying());
    EXPECT_FALSE(sample->getIsEnded());
}

TEST_F(AudioSampleTest, ScrubbingPreviewPlaysAShortStretchWhenTheDeviceAllowsIt)
{
    auto sample = tone(48000, 2, 2.0, 48000);
    ASSERT_TRUE(sample);
    // The preview a fresh sample starts with ends at its first buffer.
    EXPECT_TRUE(isSilent(fill(*sample, 4096)));

    // Without a device, or while it forbids scrubbing, there is no preview.
    sample->setCurrentPositionInSeconds(1.0f, true);
    EXPECT_TRUE(isSilent(fill(*sample, 4096)));
    CAudioDevice device(-1, 48000);
    sample->setCurrentPositionInSeconds(1.0f, true);
    EXPECT_TRUE(isSilent(fill(*sample, 4096)));

    // 0.15 s at 48000 Hz: 57600 bytes, fifteen buffers of 4096, the first
    // one a buffer past the position; the position itself stays.
    device.setUseAudioScrubbing(true);
    sample->setCurrentPositionInSeconds(1.0f, true);
    for (int i = 0; i < 15; ++i) {
        QByteArray out = fill(*sample, 4096);
        ASSERT_EQ(std::memcmp(out.constData(), sample->getData().constData() + 384000 + (i + 1) * 4096, 4096), 0)
            << i;
    }
    EXPECT_TRUE(isSilent(fill(*sample, 4096)));
    EXPECT_FLOAT_EQ(sample->getCurrentPositionInSeconds(), 1.0f);

    // A preview at position 0 is silent throughout.
    sample->setCurrentPositionInSeconds(0.0f, true);
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(isSilent(fill(*sample, 4096))) << i;

    // A seek while playing starts none.
    sample->play(0.0f);
    sample->setCurrentPositionInSeconds(1.0f, true);
    sample->stop();
    sample->setCurrentPositionInSeconds(1.0f, false);
    EXPECT_TRUE(isSilent(fill(*sample, 4096)));
}

TEST_F(AudioSampleTest, ResampleKeepsTheDurationAndTheSound)
{
    auto sample = tone(48000, 2, 2.0, 48000);
    ASSERT_TRUE(sample);
    ASSERT_TRUE(sample->resampleTo(44100));
    EXPECT_EQ(sample->getSampleRate(), 44100);
    EXPECT_EQ(sample->getData().size(), 705600);
    EXPECT_DOUBLE_EQ(sample->getDurationInSeconds(), 2.0);
    // Linear interpolation may lag by up to one source frame: 0.03 at most
    // on this tone; a wrong rate would be off by far more.
    for (int frame : {441, 10000, 44100, 80000}) {
        EXPECT_NEAR(valueAt(*sample, frame * 2), toneValue(frame, 0, 44100, 441.0), 0.035) << frame;
        EXPECT_NEAR(valueAt(*sample, frame * 2 + 1), toneValue(frame, 1, 44100, 441.0), 0.035) << frame;
    }
    // Playing positions now count at the new rate.
    sample->play(1.0f);
    EXPECT_FLOAT_EQ(sample->getCurrentPositionInSeconds(), 1.0f);

    for (int rate : {0, -48000, 44100 * 1000}) {
        EXPECT_FALSE(sample->resampleTo(rate)) << rate;
        EXPECT_EQ(sample->getSampleRate(), 44100);
        EXPECT_EQ(sample->getData().size(), 705600);
    }
}

struct CopyCase {
    const char* name;
    int outRate;
    int outChannels;
    int bits;
    long long start;
    long long stop;
    int expectedBytes;
};

class AudioSampleCopy : public AudioTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(AudioSampleCopy, ConvertsToIntegerPcm)
{
    auto sample = tone(48000, 2, 2.0, 48000);
    ASSERT_TRUE(sample);
    const CopyCase c = GetParam();
    QByteArray out;
    ASSERT_TRUE(sample->copy(out, c.outRate, c.outChannels, c.bits, c.start, c.stop));
    ASSERT_EQ(out.size(), c.expectedBytes);

    const int bytes = c.bits == 32 ? 4 : 2;
    const double full = c.bits == 32 ? 2147483647.0 : 32767.0;
    const long long first = c.start < 0 ? 0 : c.start;
    auto outValue = [&](int frame, int channel) {
        const char* at = out.constData() + (qint64(frame) * c.outChannels + channel) * bytes;
        if (bytes == 4) {
            qint32 v;
            std::memcpy(&v, at, 4);
            return double(v) / full;
        }
        qint16 v;
        std::memcpy(&v, at, 2);
        return double(v) / full;
    };
    // At another rate, linear interpolation may lag by one source frame.
    const double tolerance = c.outRate == 48000 ? 2.0 / 32767.0 : 0.035;
    const int outFrames = c.expectedBytes / (bytes * c.outChannels);
    for (int frame : {3, 100, outFrames / 2, outFrames - 1}) {
        // The tone at this output frame's time, counted in source frames.
        const double at = double(first) + double(frame) * 48000.0 / c.outRate;
        const double expected = 0.5 * std::sin(2.0 * 3.14159265358979323846 * 441.0 * at / 48000.0);
        if (c.outChannels == 1) {
            EXPECT_NEAR(outValue(frame, 0), 0.0, tolerance); // the two sides cancel
        } else {
            EXPECT_NEAR(outValue(frame, 0), expected, tolerance) << frame;
            EXPECT_NEAR(outValue(frame, 1), -expected, tolerance) << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioSampleCopy,
    ::testing::Values(CopyCase{"range16", 48000, 2, 16, 0, 48000, 192000},
                      CopyCase{"range32", 48000, 2, 32, 0, 48000, 384000},
                      CopyCase{"inner_range", 48000, 2, 16, 1000, 2000, 4000},
                      CopyCase{"whole", 48000, 2, 16, -1, 48000, 384000},
                      CopyCase{"mono", 48000, 1, 16, 0, 48000, 96000},
                      CopyCase{"to44100", 44100, 2, 16, -1, -1, 352800},
                      CopyCase{"range_to24000", 24000, 2, 32, 4800, 52800, 192000}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSampleTest, CopyNeverReadsPastTheData)
{
    auto sample = tone(48000, 2, 1.0, 48000);
    ASSERT_TRUE(sample);
    QByteArray out;
    // Frames past the end come out silent; the output has the asked size.
    ASSERT_TRUE(sample->copy(out, 48000, 2, 16, 47000, 50000));
    ASSERT_EQ(out.size(), 3000 * 4);
    EXPECT_TRUE(isSilent(out.mid(1000 * 4)));
    EXPECT_FALSE(isSilent(out.left(1000 * 4)));
    ASSERT_TRUE(sample->copy(out, 44100, 2, 16, 60000, 70000));
    EXPECT_TRUE(isSilent(out));

    out = "kept";
    EXPECT_FALSE(sample->copy(out, 48000, 2, 16, 2000, 1000));
    EXPECT_FALSE(sample->copy(out, 0, 2, 16, -1, -1));
    EXPECT_FALSE(sample->copy(out, 48000, 0, 16, -1, -1));
    EXPECT_EQ(out, "kept");
}

TEST(Interpret24bit, IsBigEndianAndSigned)
{
    struct Case {
        unsigned char bytes[3];
        qint32 value;
    } cases[] = {
        {{0x00, 0x00, 0x01}, 1},         {{0x12, 0x34, 0x56}, 0x123456}, {{0x7f, 0xff, 0xff}, 8388607},
        {{0x80, 0x00, 0x00}, -8388608}, {{0xff, 0xff, 0xff}, -1},
    };
    for (Case& c : cases)
        EXPECT_EQ(interpret24bitAsInt32(c.bytes), c.value);
}

} // namespace
