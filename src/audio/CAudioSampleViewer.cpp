#include "audio/CAudioSampleViewer.h"

#include "audio/CAudioSample.h"

CAudioSampleViewer::CAudioSampleViewer(QWidget* parent)
    : QWidget(parent)
{
    updateToolTip();
}

void CAudioSampleViewer::setSample(CAudioSample* value)
{
    sample = value;
    dirty = true;
    updateToolTip();
}

void CAudioSampleViewer::setDuration(float seconds)
{
    duration = seconds;
    dirty = true;
    update();
}

void CAudioSampleViewer::setSampleStartPosition(float seconds)
{
    offset = seconds;
    dirty = true;
    update();
}

void CAudioSampleViewer::clear()
{
    sample = nullptr;
    duration = 0.0f;
    offset = 0.0f;
    dirty = true;
    updateToolTip();
}

void CAudioSampleViewer::setCurrentPosition(float seconds, bool scrub)
{
    cursor = seconds;
    if (sample)
        sample->setCurrentPositionInSeconds(seconds + offset, scrub);
    update();
}

void CAudioSampleViewer::adjustPosition(float seconds)
{
    cursor = seconds;
}

void CAudioSampleViewer::updateToolTip()
{
    if (!sample || sample->error())
        setToolTip(tr("No audio loaded"));
    else
        setToolTip(tr("Audio from: ") + sample->getFilename());
    update();
}
