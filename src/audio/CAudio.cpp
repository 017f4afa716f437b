/*
 * Swaps the audio sample of the document on the current canvas. The replacement is decoded first,
 * then the old audio is cleared, and the new sample goes to the document, its timeline viewer and
 * finally the playback device. Without a canvas or document, loading fails before any decoding.
 */
#include "audio/CAudio.h"

#include <QCoreApplication>
#include <QDebug>

#include "audio/CAudioDevice.h"
#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "shell/CRenderWindow.h"

namespace {

CDrawn* document()
{
    return CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
}

void showStatus(const QString& text)
{
    if (CRenderWindow::instance)
        CRenderWindow::instance->setStatusMessage(text, 0, true);
}

} // namespace

bool CAudio::LoadNewAudioFile(QString path)
{
    CDrawn* drawn = document();
    if (!drawn)
        return false;
    showStatus(QCoreApplication::translate("CAudio", "Loading audio..."));
    // Lets the status text paint before decoding blocks this thread; user input stays queued so
    // that no click or key is handled halfway through the load.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The new file is decoded whole before the track is touched: a file that
    // cannot be decoded leaves the current audio as it was.
    int rate = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getAudioSampleRate() : 48000;
    auto* sample = new CAudioSample(path, rate);
    if (sample->error()) {
        qDebug("CAudio::LoadNewAudioFile: [%s] could not be decoded", qPrintable(path));
        delete sample;
        showStatus(QString());
        return false;
    }
    drawn->clearAudio();
    drawn->audioSample = sample;
    if (CAudioSampleViewer* viewer = drawn->getAudioViewer()) {
        viewer->setSample(sample);
        // The viewer takes seconds: frameEnd 240 at 24 frames per second gives 10. A frame rate of
        // zero or less counts as 1, which avoids dividing by zero.
        float fps = drawn->frameRate > 0 ? float(drawn->frameRate) : 1.0f;
        viewer->setDuration(float(drawn->frameEnd) / fps);
        viewer->setSampleStartPosition(0.0f);
    }
    if (CAudioDevice::Device)
        CAudioDevice::Device->addSample(sample);
    showStatus(QString());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

// Having no document counts as success, since there is then no audio to remove.
bool CAudio::Unload()
{
    CDrawn* drawn = document();
    if (drawn)
        drawn->clearAudio();
    return true;
}
