// The program's audio output device and the audio row's playback warning.
#include "shell/CRenderWindow.h"

#include <QDebug>

#include "audio/CAudioDevice.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "timeline/CTimelinePanel.h"

// Rebuilds the audio output when the device name or sample rate differs from the pair in force,
// then hands the document's track to the new device at that device's rate. A call with the same
// pair leaves the running device alone and just renews the scrubbing flag. A separate method sets
// or clears a warning on the timeline's audio viewer from the playback sync setting and touches no
// device.
void CRenderWindow::applyAudioSettingsChange(QString deviceName, int sampleRate)
{
    if (deviceName != audioDeviceNameInForce || sampleRate != audioSampleRateInForce) {
        // The old device's thread stops here, before the track is touched.
        delete audioDevice;
        audioDevice = nullptr;

        const int index = CAudioDevice::GetDeviceIdFromName(deviceName);
        audioDevice = new CAudioDevice(index, sampleRate);
        qDebug("Audio device: %s %d hz", deviceName.toLatin1().constData(), sampleRate);

        CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
        if (drawn && drawn->audioSample) {
            CAudioSampleViewer* viewer = drawn->getAudioViewer();
            // A 44100 Hz track meeting a 48000 Hz device is itself converted, not a copy of it, so
            // playback is stopped before the samples change.
            if (drawn->audioSample->getSampleRate() != sampleRate) {
                if (viewer)
                    viewer->stop();
                drawn->audioSample->resampleTo(sampleRate);
            }
            audioDevice->addSample(drawn->audioSample);
            if (viewer)
                viewer->update();
        }
        audioDeviceNameInForce = deviceName;
        audioSampleRateInForce = sampleRate;
    }

    // Outside the comparison above, so that switching scrubbing alone takes effect without
    // reopening the device.
    if (audioDevice && CVeluminaSettings::Instance)
        audioDevice->setUseAudioScrubbing(CVeluminaSettings::Instance->getUseAudioScrubbing());
}

void CRenderWindow::updateAlertOnAudioViewer()
{
    CAudioSampleViewer* viewer = timelinePanel ? timelinePanel->getViewer() : nullptr;
    if (!viewer || !CVeluminaSettings::Instance)
        return;
    if (CVeluminaSettings::Instance->getPlayIsSynchedToFps())
        viewer->setAlert(false, QString());
    else
        viewer->setAlert(true, tr("Exhibition is not synched to your project FPS. You must enable it otherwise audio "
                                  "synch with video can be inaccurate"));
}
