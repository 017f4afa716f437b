#pragma once

#include <QWidget>

class CAudioSampleViewer;
class CDrawn;
class CTimelineWidget;
class QTabBar;

// The timeline panel: one tab per keyframe track of the document and the
// audio row. Switching tracks moves the working keyframe markers in and out
// of the tracks.
class CTimelinePanel : public QWidget
{
    Q_OBJECT

public:
    explicit CTimelinePanel(QWidget* parent = nullptr);
    ~CTimelinePanel() override = default;

    CAudioSampleViewer* getViewer() const { return viewer; }
    // The frame ruler with the frame selection.
    CTimelineWidget* getTimeline() const { return timeline; }
    QTabBar* getTracksTabBar() const { return tracksTabBar; }

    // Copies the working markers into the current track, when there is one.
    void saveCurrentTrack();
    // Rebuilds the track tabs from the document, selects the current track
    // and makes its markers the working markers.
    void createTabsForTracksOnUI();

private:
    CDrawn* document() const;

    QTabBar* tracksTabBar = nullptr;
    CAudioSampleViewer* viewer = nullptr;
    CTimelineWidget* timeline = nullptr;
};
