#pragma once

#include <QWidget>

class CAudioSampleViewer;
class CDrawn;
class CKeyFrameTrack;
class CRenderArea;
class CSlider;
class CSpinBox;
class CTimelineWidget;
class QCheckBox;
class QMenu;
class QPushButton;
class QTabWidget;

// The timeline strip under the canvas: keyframe track tabs, the audio row,
// the frame ruler, audio volume and mute, play, stop, rewind and
// interpolate buttons, the current-frame box and the track buttons. Its
// commands are the main window's; it manages which keyframe track is
// current and moves the working keyframe markers in and out of the tracks.
//
// Implementation by concern: CTimelinePanel.cpp (construction, layout,
// player and audio controls), CTimelinePanel_tracks.cpp (tracks).
class CTimelinePanel : public QWidget
{
    Q_OBJECT

public:
    explicit CTimelinePanel(QWidget* parent = nullptr);
    ~CTimelinePanel() override = default;

    // The canvas and document the timeline works on: the main window's,
    // else the program's canvas (either may be null).
    static CRenderArea* CurrentCanvas();
    static CDrawn* CurrentDocument();
    // Whether the main window has a command (a slot signature such as
    // "onImportAudioFile()"), and runs it when it has.
    static bool HasWindowCommand(const char* slot);
    static bool InvokeWindowCommand(const char* slot);

    CAudioSampleViewer* getViewer() const { return viewer; }
    // The frame ruler with the frame selection.
    CTimelineWidget* getTimeline() const { return timeline; }
    CSpinBox* getCurrentFrameSpinBox() const { return currentFrameSpinBox; }
    void setCurrentFrameSpinBox(CSpinBox* box) { currentFrameSpinBox = box; }
    QTabWidget* getTracksTabs() const { return tracksTabs; }
    CSlider* getVolumeSlider() const { return volumeSlider; }
    QCheckBox* getMuteBox() const { return muteBox; }
    QPushButton* getPlayButton() const { return playButton; }
    QPushButton* getStopButton() const { return stopButton; }
    QPushButton* getRewindButton() const { return rewindButton; }
    QPushButton* getInterpolateButton() const { return interpolateButton; }
    QPushButton* getAddTrackButton() const { return addTrackButton; }
    QPushButton* getAddToTrackButton() const { return addToTrackButton; }
    QPushButton* getRemoveFromTrackButton() const { return removeFromTrackButton; }
    QPushButton* getSelectFromTrackButton() const { return selectFromTrackButton; }
    QPushButton* getUnselectFromTrackButton() const { return unselectFromTrackButton; }
    QMenu* getTrackMenu() const { return trackMenu; }

    // Shows the document's current frame and repaints the panel.
    void updateUI();
    // Rebuilds the track tabs from the document, selects the current track
    // and makes its markers the working markers.
    void createTabsForTracksOnUI();
    // The working markers become a copy of the current track's markers.
    void loadCurrentTrack();
    // Copies the working markers into the current track, when there is one.
    void saveCurrentTrack();

    // The point group bound to the current track.
    void addSelectionToCurrentTrack(bool onlyCreateGroup);
    void removeSelectionFromCurrentTrack();
    void selectCurrentTrackVertices();
    void unselectCurrentTrackVertices();
    void spotlightCurrentTrack();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onTimelineUpdateStatus(QString message);
    void onAudioViewerNewPosition(float seconds);
    void onAudioViewerMouseDown(Qt::MouseButtons buttons);
    void onAudioViewerMouseUp(Qt::MouseButtons buttons);
    void onAudioSamplePositionChange(float oldSeconds, float newSeconds);
    void onMenuImportAudio();
    void onMenuClearAudio();
    void onAudioVolumeSliderChange(int value);
    void onAudioOnOffStateChanged(int state);
    void onPlayButtonClick(bool);
    void onStopButtonClick(bool);
    void onRewindButtonClick(bool);
    void onInterpolateButtonClick(bool);
    void onCurrentFrameSpinBoxChanged(int value);
    void onTabTacksCurrentChanged(int index);
    void onTabTacksClicked(int index);
    void onTabTacksCloseRequested(int index);
    void onTabCustomContextMenuRequested(const QPoint& pos);
    void onTabBarDoubleClicked(int index);
    void onTabTrackRenameActionTriggered(bool);
    void onAddTrackButtonClick(bool);
    void onAddToTrackGroupButtonClick(bool);
    void onRemoveFromTrackGroupButtonClick(bool);
    void onSelectFromTrackButtonClick(bool);
    void onUnselectFromTrackButtonClick(bool);

private:
    // The current track of the document, or null when it names none.
    CKeyFrameTrack* currentTrack() const;
    // Switches the document to track index (saving the working markers into
    // the one left) and loads its markers.
    void changeToTrack(int index);
    QPushButton* makeButton(const QString& icon, int iconSize, const QString& tip);

    QMenu* trackMenu = nullptr;
    QTabWidget* tracksTabs = nullptr;
    CAudioSampleViewer* viewer = nullptr;
    CTimelineWidget* timeline = nullptr;
    CSlider* volumeSlider = nullptr;
    QCheckBox* muteBox = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* rewindButton = nullptr;
    CSpinBox* currentFrameSpinBox = nullptr;
    QPushButton* interpolateButton = nullptr;
    QPushButton* addTrackButton = nullptr;
    QPushButton* addToTrackButton = nullptr;
    QPushButton* removeFromTrackButton = nullptr;
    QPushButton* selectFromTrackButton = nullptr;
    QPushButton* unselectFromTrackButton = nullptr;
    Qt::MouseButtons audioRowButtons = Qt::NoButton;
};
