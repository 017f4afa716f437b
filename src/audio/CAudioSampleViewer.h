#pragma once

#include <QWidget>

class CAudioSample;

// The audio row of the timeline panel: shows the document's audio sample
// along the timeline's frames and keeps where the audio starts on the
// timeline (its offset) and the play cursor. It does not own the sample.
class CAudioSampleViewer : public QWidget
{
    Q_OBJECT

public:
    explicit CAudioSampleViewer(QWidget* parent = nullptr);
    ~CAudioSampleViewer() override = default;

    void setSample(CAudioSample* sample);
    CAudioSample* getSample() const { return sample; }
    void setDuration(float seconds);
    float getDuration() const { return duration; }
    void setSampleStartPosition(float seconds);
    float getSampleStartPosition() const { return offset; }

    // Forgets the shown sample (without deleting it), resets the duration and
    // offset and repaints. The owner calls it before deleting the sample.
    void clear();

    // Moves the play cursor to a timeline time in seconds; the sample's own
    // position follows (time + offset).
    void setCurrentPosition(float seconds, bool scrub);
    // Moves the play cursor only.
    void adjustPosition(float seconds);
    float getCurrentPosition() const { return cursor; }

    void updateToolTip();

private:
    float cursor = 0.0f;
    bool dirty = false;
    float duration = 10.0f;
    CAudioSample* sample = nullptr;
    float offset = 0.0f;
};
