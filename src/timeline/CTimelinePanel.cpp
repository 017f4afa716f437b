#include "timeline/CTimelinePanel.h"

#include <QIcon>
#include <QTabBar>
#include <QVBoxLayout>

#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "timeline/CTimelineWidget.h"

CTimelinePanel::CTimelinePanel(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tracksTabBar = new QTabBar(this);
    viewer = new CAudioSampleViewer(this);
    timeline = new CTimelineWidget(this);
    layout->addWidget(tracksTabBar);
    layout->addWidget(timeline);
    layout->addWidget(viewer);
}

CDrawn* CTimelinePanel::document() const
{
    return CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
}

void CTimelinePanel::saveCurrentTrack()
{
    CDrawn* drawn = document();
    if (!drawn || drawn->tracks.isEmpty())
        return;
    if (drawn->currentTrackIndex < 0 || drawn->currentTrackIndex >= drawn->tracks.size())
        return;
    drawn->tracks[drawn->currentTrackIndex].keyframes = drawn->keyFrames;
}

void CTimelinePanel::createTabsForTracksOnUI()
{
    CDrawn* drawn = document();
    bool wasBlocked = tracksTabBar->blockSignals(true);
    while (tracksTabBar->count() > 0)
        tracksTabBar->removeTab(0);
    if (drawn) {
        for (const CKeyFrameTrack& track : drawn->tracks)
            tracksTabBar->addTab(QIcon(":images/groupTrack.png"), track.name);
        if (drawn->currentTrackIndex >= 0 && drawn->currentTrackIndex < drawn->tracks.size()) {
            tracksTabBar->setCurrentIndex(drawn->currentTrackIndex);
            drawn->keyFrames = drawn->tracks[drawn->currentTrackIndex].keyframes;
        }
    }
    tracksTabBar->blockSignals(wasBlocked);
}
