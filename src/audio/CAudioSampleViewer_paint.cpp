// The audio row's painting: the cached background and waveform, the play
// cursor and the alert. Redrawing the waveform also records which audio
// frames the visible row covers.
#include "audio/CAudioSampleViewer.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "audio/CAudioSample.h"

namespace {

// Vertical blue gradient over the row's height. darkerFactor is QColor::darker's percentage, so
// the 240 used for the background is dimmer than the 140 used for the stretch that holds audio.
QLinearGradient rowGradient(int height, int darkerFactor)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, height));
    gradient.setColorAt(0, QColor(126, 162, 211).darker(darkerFactor));
    gradient.setColorAt(1, QColor(66, 112, 177).darker(darkerFactor));
    return gradient;
}

} // namespace

void CAudioSampleViewer::redrawWaveform()
{
    const int W = width();
    const int H = height();
    // Cleared before the early returns below, so a row with no drawable audio also counts as drawn
    // and is not redrawn at each paint.
    dirty = false;
    if (waveform.isNull() || waveform.size() != size())
        waveform = QImage(std::max(W, 1), std::max(H, 1), QImage::Format_ARGB32);

    const float fps = framesPerSecond();
    const float P = pixelsPerSecond();
    const double leftSeconds = double(scrollX / fps + offset);
    double sampleDuration = 0;
    if (sample)
        sampleDuration = sample->getDurationInSeconds();
    // The audio's end in pixels from the left edge: at 100 pixels per second with 2 s scrolled
    // away, 5 s of audio end at 300.
    const double endPx = sample ? double(P) * (sampleDuration - leftSeconds) : 0.0;

    QPainter painter(&waveform);
    painter.fillRect(waveform.rect(), rowGradient(H, 240));
    const double leftPx = leftSeconds * double(P);
    // Starts at the audio's beginning, which may lie off screen, and is as long as the audio plus
    // one pixel: in that example x is -200 and the width 501.
    if (endPx + 1 + leftPx > 0)
        painter.fillRect(QRectF(std::trunc(-leftPx), 0, std::trunc(endPx + 1 + leftPx), H), rowGradient(H, 140));

    // Reset before the returns, so that a row without a drawn waveform reports no covered frames.
    audioFrameStartIndex = -1;
    audioFrameStopIndex = -1;
    if (!sample || P <= 0)
        return;
    const int channels = std::max(1, sample->getChannelCount());
    const int bytesPerValue = sample->getSampleSizeInBytes();
    if (bytesPerValue != int(sizeof(float)))
        return;
    const QByteArray& data = sample->getData();
    const float* values = reinterpret_cast<const float*>(data.constData());
    const long long total = data.size() / bytesPerValue;

    const double framesPerColumn = std::max(1.0, double(sample->getSampleRate()) / double(P));
    // Values are interleaved, so pos counts values, not frames. At 48000 Hz and 240 pixels per
    // second a column is 200 frames, or 400 stereo values; half a second in, leftPx is 120, pos
    // 48000 and the frame 24000.
    const double valuesPerColumn = double(channels) * framesPerColumn;
    double pos = leftPx * valuesPerColumn;
    timelinePositionInAudioFrames = (long long)(pos / channels);
    const double mid = H * 0.5;
    painter.setPen(Qt::white);
    double x = 0;
    // Columns left of the audio draw nothing; skip them at once.
    if (pos < 0 && pos + framesPerColumn < double(total)) {
        // Audio starting one second late at 240 pixels per second skips 240 columns, so x starts
        // at 240.
        const double skipped = std::ceil(-pos / valuesPerColumn);
        pos += skipped * valuesPerColumn;
        x += skipped;
    }
    while (pos + framesPerColumn < double(total)) {
        if (pos >= 0) {
            const long long frame = (long long)(pos / channels);
            if (audioFrameStartIndex == -1)
                audioFrameStartIndex = frame;
            // Set before the edge test, so audio running past the right edge leaves the frame of
            // the first column beyond the width here.
            audioFrameStopIndex = frame;
            if (x > W)
                break;
            const long long first = (long long)pos;
            const long long end = std::min<long long>(first + (long long)valuesPerColumn, total);
            float highest = -2147483648.0f;
            float lowest = 2147483648.0f;
            float peak = 0;
            for (long long i = first; i < end; i += channels) {
                const float v = values[i];
                highest = std::max(highest, v);
                lowest = std::min(lowest, v);
                peak = std::max(peak, std::fabs(v));
            }
            const int column = int(x);
            // With a height of 40, extremes of 0.5 and -0.25 draw from y 10 to 25; a peak of 0.5
            // as a bar draws from 40 up to 20.
            if (viewerType == DefaultViewer) {
                if (end > first)
                    painter.drawLine(column, int(mid - highest * mid), column, int(mid - lowest * mid));
            } else {
                painter.drawLine(column, H, column, int(H - 2 * peak * mid));
            }
        }
        x += 1;
        pos += valuesPerColumn;
    }
}

void CAudioSampleViewer::paintEvent(QPaintEvent*)
{
    if (dirty || waveform.isNull() || waveform.size() != size())
        redrawWaveform();
    QPainter painter(this);
    painter.drawImage(0, 0, waveform);
    if (!sample)
        return;
    const float P = pixelsPerSecond();
    // The cursor is in timeline seconds, so only the scroll is subtracted, not the audio offset.
    const int c = int((cursor - scrollX / framesPerSecond()) * P);
    painter.setPen(Qt::white);
    painter.drawLine(c, 0, c, height());
    if (alert) {
        painter.fillRect(rect(), QColor(0, 0, 0, 100));
        painter.drawPixmap(2, 2, alertIcon);
    }
}
