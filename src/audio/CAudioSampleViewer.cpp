#include "audio/CAudioSampleViewer.h"

#include <QPainter>

#include "audio/CAudioDevice.h"
#include "audio/CAudioSample.h"

CAudioSampleViewer::CAudioSampleViewer(QWidget* parent)
    : QWidget(parent)
{
    alertIcon = QPixmap(":images/alertIcon.png").scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    connect(&repaintTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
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
    if (CAudioDevice::Device && sample)
        CAudioDevice::Device->removeSample(sample);
    sample = nullptr;
    duration = 0.0f;
    offset = 0.0f;
    dirty = true;
    updateToolTip();
}

void CAudioSampleViewer::play()
{
    repaintTimer.start(100);
    if (sample) {
        sample->stop();
        sample->play(offset + cursor);
    }
}

void CAudioSampleViewer::stop()
{
    repaintTimer.stop();
    if (sample)
        sample->stop();
}

void CAudioSampleViewer::setAlert(bool on, QString text)
{
    alert = on;
    alertMessage = std::move(text);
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
    if (alert)
        setToolTip(alertMessage);
    else if (!sample || sample->error())
        setToolTip(tr("No audio loaded"));
    else
        setToolTip(tr("Audio from: ") + sample->getFilename());
    update();
}

void CAudioSampleViewer::paintEvent(QPaintEvent*)
{
    if (!sample || !alert)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 100));
    painter.drawPixmap(2, 2, alertIcon);
}
