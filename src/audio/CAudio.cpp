#include "audio/CAudio.h"

#include <QCoreApplication>

#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"

namespace {

CDrawn* document()
{
    return CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
}

} // namespace

bool CAudio::LoadNewAudioFile(QString path)
{
    CDrawn* drawn = document();
    if (!drawn)
        return false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    CAudioSampleViewer* viewer = drawn->getAudioViewer();
    if (viewer)
        viewer->clear();
    delete drawn->audioSample;
    drawn->audioSample = nullptr;

    int rate = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getAudioSampleRate() : 48000;
    auto* sample = new CAudioSample(path, rate);
    if (sample->error()) {
        delete sample;
        return false;
    }
    drawn->audioSample = sample;
    if (viewer) {
        viewer->setSample(sample);
        float fps = drawn->frameRate > 0 ? float(drawn->frameRate) : 1.0f;
        viewer->setDuration(float(drawn->frameEnd) / fps);
        viewer->setSampleStartPosition(0.0f);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

bool CAudio::Unload()
{
    CDrawn* drawn = document();
    if (!drawn)
        return true;
    if (CAudioSampleViewer* viewer = drawn->getAudioViewer())
        viewer->clear();
    delete drawn->audioSample;
    drawn->audioSample = nullptr;
    return true;
}
