#pragma once

#include <QPixmap>
#include <QTimer>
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

    // Forgets the shown sample (without deleting it) and takes it out of the
    // audio device, resets the duration and offset and repaints. The owner
    // calls it before deleting the sample.
    void clear();

    // Plays the sample from the cursor (timeline time + offset) and repaints
    // the row every 100 ms until stop.
    void play();
    // Stops the repaint timer and the sample.
    void stop();
    bool isPlaying() const { return repaintTimer.isActive(); }

    // Shows or hides the warning icon; while it is shown the text is the
    // row's tool tip.
    void setAlert(bool on, QString text);
    bool hasAlert() const { return alert; }
    QString alertText() const { return alertMessage; }

    // Moves the play cursor to a timeline time in seconds; the sample's own
    // position follows (time + offset).
    void setCurrentPosition(float seconds, bool scrub);
    // Moves the play cursor only.
    void adjustPosition(float seconds);
    float getCurrentPosition() const { return cursor; }

    void updateToolTip();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool alert = false;
    QString alertMessage;
    QPixmap alertIcon;
    float cursor = 0.0f;
    bool dirty = false;
    float duration = 10.0f;
    CAudioSample* sample = nullptr;
    QTimer repaintTimer;
    float offset = 0.0f;
};
