// The audio row's playback, its warning and its hand-over of the sample.
#include "AudioTestSupport.h"

#include <QImage>

#include "audio/CAudioDevice.h"
#include "audio/CAudioSampleViewer.h"

namespace {

using AudioViewerTest = AudioTest;

TEST_F(AudioViewerTest, PlayAndStopDriveTheSampleAndTheRepaints)
{
    auto sample = tone(48000, 2, 2.0, 48000);
    ASSERT_TRUE(sample);
    CAudioSampleViewer viewer;
    viewer.stop(); // harmless without a sample
    viewer.setSample(sample.get());
    viewer.setSampleStartPosition(0.5f);
    viewer.adjustPosition(0.25f);

    viewer.play();
    EXPECT_TRUE(viewer.isPlaying());
    EXPECT_TRUE(sample->getIsPlaying());
    EXPECT_FLOAT_EQ(sample->getCurrentPositionInSeconds(), 0.75f);

    viewer.stop();
    EXPECT_FALSE(viewer.isPlaying());
    EXPECT_FALSE(sample->getIsPlaying());
}

TEST_F(AudioViewerTest, WarningReplacesTheToolTipWhileShown)
{
    auto sample = tone(48000, 2, 0.5, 48000);
    ASSERT_TRUE(sample);
    CAudioSampleViewer viewer;
    viewer.resize(200, 40);
    viewer.setSample(sample.get());
    const QString audioTip = "Audio from: " + sample->getFilename();
    EXPECT_EQ(viewer.toolTip(), audioTip);
    const QImage plain = viewer.grab().toImage();

    viewer.setAlert(true, "Out of step");
    EXPECT_TRUE(viewer.hasAlert());
    EXPECT_EQ(viewer.alertText(), "Out of step");
    EXPECT_EQ(viewer.toolTip(), "Out of step");
    // The icon sits in the top left corner; the rest of the row is dimmed.
    const QImage warned = viewer.grab().toImage();
    const QColor icon = warned.pixelColor(7, 18);
    EXPECT_GT(icon.red(), 150);
    EXPECT_GT(icon.red(), icon.blue() + 80);
    EXPECT_LT(qGray(warned.pixel(150, 30)), qGray(plain.pixel(150, 30)));

    viewer.setAlert(false, QString());
    EXPECT_FALSE(viewer.hasAlert());
    EXPECT_EQ(viewer.toolTip(), audioTip);

    viewer.clear();
    viewer.setAlert(true, "Out of step");
    EXPECT_EQ(viewer.toolTip(), "Out of step");
}

TEST_F(AudioViewerTest, ClearTakesTheSampleOutOfTheDevice)
{
    auto sample = tone(48000, 2, 0.5, 48000);
    auto other = tone(48000, 2, 0.5, 48000, "other.wav");
    ASSERT_TRUE(sample && other);
    CAudioDevice device(-1, 48000);
    device.addSample(other.get());
    device.addSample(sample.get());

    CAudioSampleViewer viewer;
    viewer.setSample(sample.get());
    viewer.clear();
    EXPECT_EQ(viewer.getSample(), nullptr);
    EXPECT_EQ(device.getSamples(), std::vector<CAudioSample*>{other.get()});
}

} // namespace
