// The program's audio output device and the audio row's playback warning.
#include "shell/CRenderWindow.h"

#include <QDebug>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"

#if __has_include("audio/CAudioDevice.h") && __has_include("audio/CAudioSample.h") \
    && __has_include("audio/CAudioSampleViewer.h") && __has_include("document/CDrawn.h")
#include "audio/CAudioDevice.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "document/CDrawn.h"
#define VELUMINA_HAS_AUDIO_DEVICE 1
#endif
#if __has_include("audio/CAudioSampleViewer.h") && __has_include("timeline/CTimelinePanel.h")
#include "audio/CAudioSampleViewer.h"
#include "timeline/CTimelinePanel.h"
#define VELUMINA_HAS_AUDIO_VIEWER 1
#endif

namespace {

#ifdef VELUMINA_HAS_AUDIO_VIEWER
// Sets the row's warning when the row can show one.
template <typename Viewer>
auto setViewerAlert(Viewer* viewer, bool on, const QString& text, int) -> decltype(viewer->setAlert(on, text), void())
{
    viewer->setAlert(on, text);
}

template <typename Viewer>
void setViewerAlert(Viewer*, bool, const QString&, long)
{
}
#endif

} // namespace

void CRenderWindow::applyAudioSettingsChange(QString deviceName, int sampleRate)
{
    if (deviceName != audioDeviceNameInForce || sampleRate != audioSampleRateInForce) {
#ifdef VELUMINA_HAS_AUDIO_DEVICE
        delete audioDevice;
        audioDevice = nullptr;

        const int index = CAudioDevice::GetDeviceIdFromName(deviceName);
        audioDevice = new CAudioDevice(index, sampleRate);
        qDebug("Audio device: %s %d hz", deviceName.toLatin1().constData(), sampleRate);

        CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
        if (drawn && drawn->audioSample) {
            CAudioSampleViewer* viewer = drawn->getAudioViewer();
            if (drawn->audioSample->getSampleRate() != sampleRate) {
                if (viewer)
                    viewer->stop();
                drawn->audioSample->resampleTo(sampleRate);
            }
            audioDevice->addSample(drawn->audioSample);
            if (viewer)
                viewer->update();
        }
#else
        qDebug("Audio device: %s %d hz (no audio output in this build)", deviceName.toLatin1().constData(),
               sampleRate);
#endif
        audioDeviceNameInForce = deviceName;
        audioSampleRateInForce = sampleRate;
    }

#ifdef VELUMINA_HAS_AUDIO_DEVICE
    if (audioDevice && CVeluminaSettings::Instance)
        audioDevice->setUseAudioScrubbing(CVeluminaSettings::Instance->getUseAudioScrubbing());
#endif
}

void CRenderWindow::updateAlertOnAudioViewer()
{
#ifdef VELUMINA_HAS_AUDIO_VIEWER
    CAudioSampleViewer* viewer = timelinePanel ? timelinePanel->getViewer() : nullptr;
    if (!viewer || !CVeluminaSettings::Instance)
        return;
    if (CVeluminaSettings::Instance->getPlayIsSynchedToFps())
        setViewerAlert(viewer, false, QString(), 0);
    else
        setViewerAlert(viewer, true,
                       tr("Exhibition is not synched to your project FPS. You must enable it otherwise audio synch "
                          "with video can be inaccurate"),
                       0);
#endif
}
