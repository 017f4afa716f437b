#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class CAudioSample;
class QAction;
class QCursor;
class QMenu;

// The audio row of the timeline panel: draws the document's audio sample as
// a waveform aligned frame for frame with the frame ruler (it mirrors the
// ruler's zoom and scroll), draws the play cursor, seeks on a click, drags
// the audio along the timeline (its offset) and offers a small menu. It
// keeps where the audio starts on the timeline and the play cursor; it does
// not own the sample.
//
// Implementation by concern: CAudioSampleViewer.cpp (state, playback,
// pointer, menu), CAudioSampleViewer_paint.cpp (the waveform).
class CAudioSampleViewer : public QWidget
{
    Q_OBJECT

public:
    enum EViewerType {
        // Min-max waveform around the middle ("Default").
        DefaultViewer = 0,
        // Peak bars standing on the bottom edge ("Phased").
        PhasedViewer = 1
    };

    explicit CAudioSampleViewer(QWidget* parent = nullptr);
    ~CAudioSampleViewer() override;

    void setSample(CAudioSample* sample);
    CAudioSample* getSample() const { return sample; }
    void setDuration(float seconds);
    float getDuration() const { return duration; }
    // The audio time that lies at timeline time 0.
    void setSampleStartPosition(float seconds);
    float getSampleStartPosition() const { return offset; }
    // The ruler's zoom (10 x scale pixels per frame) and scroll (the frame
    // at the left edge).
    void setScale(float zoom);
    void setScrollX(float scroll);
    void setScaleAndScrollX(float zoom, float scroll);
    float getScale() const { return scale; }
    float getScrollX() const { return scrollX; }
    EViewerType getViewerType() const { return viewerType; }
    void setViewerType(const EViewerType& type);
    QMenu* getContextMenu() const { return contextMenu; }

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
    void setIsScrubingCursor(bool on);

    void updateToolTip();
    void updateViewerTypeMenu();

    // The audio frames the visible row covered at its last waveform redraw
    // (-1 when none), and the audio frame at its left edge; the video
    // export reads them.
    long long getAudioFrameStartIndex() const { return audioFrameStartIndex; }
    long long getAudioFrameStopIndex() const { return audioFrameStopIndex; }
    long long getTimelinePositionInAudioFrames() const { return timelinePositionInAudioFrames; }

signals:
    void onNewPosition(float seconds);
    void onNewSamplePosition(float oldSeconds, float newSeconds);
    void onMenuImportAudio();
    void onMenuClearAudio();
    void onMouseDown(Qt::MouseButtons buttons);
    void onMouseUp(Qt::MouseButtons buttons);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onAnimationUpdate();
    void onImportAudioSampleAction(bool);
    void onClearAudioSampleAction(bool);
    void onChangeViewerTypeAction(bool);

private:
    // Frames per second of the document (at least 1), pixels per second and
    // the timeline time under a widget x.
    float framesPerSecond() const;
    float pixelsPerSecond() const;
    float timeAt(int x) const;
    void markDirty();
    void redrawWaveform();

    EViewerType viewerType = DefaultViewer;
    QMenu* contextMenu = nullptr;
    bool alert = false;
    QString alertMessage;
    QPixmap alertIcon;
    float cursor = 0.0f;
    long long timelinePositionInAudioFrames = 0;
    long long audioFrameStartIndex = -1;
    long long audioFrameStopIndex = -1;
    int dragAnchor = 0;
    QPoint pressPoint;
    bool dirty = false;
    float duration = 10.0f;
    QImage waveform;
    CAudioSample* sample = nullptr;
    QTimer repaintTimer;
    float offset = 0.0f;
    float scale = 1.0f;
    float scrollX = 1.0f;
    QAction* phasedAction = nullptr;
    QAction* defaultAction = nullptr;
    QCursor* scrubbingCursor = nullptr;
};
