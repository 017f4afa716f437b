// The main window's audio output: the device built from the audio settings,
// rebuilt only when the device name or rate change, the document's track
// brought to the new rate, and the audio row's warning about playback that
// does not follow the frame rate.
#include "ShellFixture.h"

#include <QTemporaryDir>

#include "audio/CAudio.h"
#include "audio/CAudioDevice.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "support/ToneFiles.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Runs a real main window over SDL's silent driver and checks that the audio device, the loaded
// track and the viewer row stay in step. The fixture writes a generated tone, loads it through
// CAudio::LoadNewAudioFile and reads the track back from the canvas's document. The tests then
// call applyAudioSettingsChange with a name and a rate and look at the device and the track. The
// settings sit behind a static instance, so SetUp copies four of them and TearDown writes them
// back.
const char* const NotSynchedText = "Exhibition is not synched to your project FPS. You must enable it otherwise audio "
                                   "synch with video can be inaccurate";

class WindowAudioTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // No real sound card: SDL's dummy driver offers one silent device.
        qputenv("SDL_AUDIODRIVER", "dummy");
        ASSERT_TRUE(dir.isValid());
        // SDL reads the driver name when its audio starts, so the variable has to be set before
        // the base class brings up the window and its device.
        MainWindowTest::SetUp();
        settings = CVeluminaSettings::Instance;
        ASSERT_TRUE(settings);
        saved = {settings->getAudioDeviceName(), settings->getAudioSampleRate(), settings->getUseAudioScrubbing(),
                 settings->getPlayIsSynchedToFps()};
        CRenderArea* canvas = window->getRenderArea();
        if (!canvas->getDrawn())
            canvas->setDrawn(new CDrawn(canvas));
        viewer = window->getTimelinePanel()->getViewer();
    }

    void TearDown() override
    {
        // These undo what a test wrote straight into the shared settings, and come before the base
        // class takes the window down.
        settings->setAudioDeviceName(saved.name);
        settings->setAudioSampleRate(saved.rate);
        settings->setUseAudioScrubbing(saved.scrubbing);
        settings->setPlayIsSynchedToFps(saved.synched);
        MainWindowTest::TearDown();
    }

    CDrawn* document() const { return window->getRenderArea()->getDrawn(); }

    // Loads a two-second stereo tone at the given file rate as the
    // document's track.
    CAudioSample* loadTrack(int fileRate, const QString& name = "track.wav")
    {
        // Null means that the write or the load failed, so callers assert on the result before
        // using the track.
        const QString file = dir.filePath(name);
        if (!writeToneWav(file, fileRate, 2, 2.0) || !CAudio::LoadNewAudioFile(file))
            return nullptr;
        return document()->audioSample;
    }

    static bool registered(CAudioDevice* device, CAudioSample* sample)
    {
        // The whole list is compared, so a sample left over from an earlier track fails just as a
        // missing one does.
        return device && device->getSamples() == std::vector<CAudioSample*>{sample};
    }

    struct Saved {
        QString name;
        int rate;
        bool scrubbing;
        bool synched;
    };
    QTemporaryDir dir;
    CVeluminaSettings* settings = nullptr;
    Saved saved;
    CAudioSampleViewer* viewer = nullptr;
};

TEST_F(WindowAudioTest, TheWindowOwnsTheDeviceBuiltFromTheSettings)
{
    CAudioDevice* device = window->getAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(CAudioDevice::Device, device);
    // No device is named by default: the program runs silent.
    if (saved.name.isEmpty()) {
        EXPECT_FALSE(device->isStarted());
    }
    EXPECT_EQ(device->getUseAudioScrubbing(), saved.scrubbing);
    EXPECT_EQ(viewer->hasAlert(), !saved.synched);

    // The static pointer must be cleared along with the window, or it would still point at a
    // destroyed device.
    window.reset();
    EXPECT_EQ(CAudioDevice::Device, nullptr);
}

TEST_F(WindowAudioTest, SameDeviceAndRateOnlyUpdateScrubbing)
{
    CAudioSample* track = loadTrack(48000);
    ASSERT_NE(track, nullptr);
    CAudioDevice* device = window->getAudioDevice();
    ASSERT_TRUE(registered(device, track));
    device->setVolume(0.3f); // a rebuilt device would start at 1.0
    // EXPECT_EQ on two char pointers compares addresses, not contents, so an unchanged address
    // below shows that the buffer was not replaced.
    const char* data = track->getData().constData();

    // With both values tried, one of the passes has to change the flag, whatever it was before.
    for (bool scrubbing : {false, true}) {
        settings->setUseAudioScrubbing(scrubbing);
        window->applyAudioSettingsChange(saved.name, saved.rate);
        EXPECT_EQ(window->getAudioDevice(), device);
        EXPECT_EQ(device->getVolume(), 0.3f);
        EXPECT_EQ(device->getUseAudioScrubbing(), scrubbing);
        EXPECT_EQ(track->getData().constData(), data); // not resampled
        EXPECT_TRUE(registered(device, track));
    }
}

TEST_F(WindowAudioTest, ANewRateStopsTheRowAndResamplesTheTrackForTheNewDevice)
{
    ASSERT_EQ(saved.rate, 48000);
    CAudioSample* track = loadTrack(48000);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->getSampleRate(), 48000);
    window->getAudioDevice()->setVolume(0.3f);
    // Written to the settings alone: the rebuilt device has to pick it up from there.
    settings->setUseAudioScrubbing(false);
    viewer->play();
    ASSERT_TRUE(track->getIsPlaying());

    window->applyAudioSettingsChange(saved.name, 44100);
    EXPECT_FALSE(viewer->isPlaying());
    EXPECT_FALSE(track->getIsPlaying());
    EXPECT_EQ(track->getSampleRate(), 44100);
    // 2 seconds at 44100 give 88200 frames; 705600 / 88200 is 8 bytes a frame, or 4 bytes for each
    // of the two channels.
    EXPECT_EQ(track->getData().size(), 705600);
    EXPECT_DOUBLE_EQ(track->getDurationInSeconds(), 2.0);

    CAudioDevice* device = window->getAudioDevice();
    EXPECT_EQ(CAudioDevice::Device, device);
    // The 0.3 set above is gone, which shows that this is a new device.
    EXPECT_EQ(device->getVolume(), 1.0f);
    EXPECT_FALSE(device->getUseAudioScrubbing());
    EXPECT_TRUE(registered(device, track));

    // Naming a device opens it; a name no device has runs silent.
    const QString name = CAudioDevice::GetDeviceList().value(0);
    // The rate stays the same here, so the name alone must cause the rebuild, and the track must
    // be handed over without another change of rate.
    window->applyAudioSettingsChange(name, 44100);
    EXPECT_TRUE(window->getAudioDevice()->isStarted());
    EXPECT_EQ(window->getAudioDevice()->getDeviceName(), name);
    EXPECT_TRUE(registered(window->getAudioDevice(), track));
    EXPECT_EQ(track->getSampleRate(), 44100);
    window->applyAudioSettingsChange("No such device", 44100);
    EXPECT_FALSE(window->getAudioDevice()->isStarted());
    EXPECT_TRUE(registered(window->getAudioDevice(), track));
}

TEST_F(WindowAudioTest, TheDeviceFeedsOnlyTheDocumentsCurrentTrack)
{
    CAudioSample* first = loadTrack(48000, "first.wav");
    ASSERT_NE(first, nullptr);
    CAudioSample* second = loadTrack(44100, "second.wav");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(registered(window->getAudioDevice(), second));

    ASSERT_TRUE(CAudio::Unload());
    EXPECT_TRUE(window->getAudioDevice()->getSamples().empty());

    ASSERT_NE(loadTrack(48000), nullptr);
    // Replacing the document with a track still loaded must empty the list too, not just an
    // explicit unload.
    window->getRenderArea()->setDrawn(new CDrawn(window->getRenderArea()));
    EXPECT_TRUE(window->getAudioDevice()->getSamples().empty());
}

TEST_F(WindowAudioTest, TheRowWarnsWhilePlaybackIsNotSynchedToTheFrameRate)
{
    settings->setPlayIsSynchedToFps(false);
    window->updateAlertOnAudioViewer();
    EXPECT_TRUE(viewer->hasAlert());
    EXPECT_EQ(viewer->alertText(), NotSynchedText);
    EXPECT_EQ(viewer->toolTip(), NotSynchedText);

    settings->setPlayIsSynchedToFps(true);
    window->updateAlertOnAudioViewer();
    EXPECT_FALSE(viewer->hasAlert());
    EXPECT_NE(viewer->toolTip(), NotSynchedText);
}

} // namespace
