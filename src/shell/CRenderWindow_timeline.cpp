// Frames and the animation controls of the main window that follow the
// document.
#include "shell/CRenderWindow.h"

#include <algorithm>

#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

void CRenderWindow::goToFrame(qint64 frame, bool commit, bool refresh, bool moveAudio, bool scrub)
{
    CDrawn* document = renderArea ? renderArea->drawn : nullptr;
    if (!document)
        return;
    CFrame* objects = renderArea->getKeyFrame();
    if (!objects)
        return;
    if (commit)
        document->commit();
    document->saveFrameToCurrentKeyFrame();
    frame = qBound(document->frameStart, frame, std::max(document->frameStart, document->frameEnd));
    for (C2DMesh* object : objects->meshes)
        object->loadKeyFrame(frame, false);
    document->currentFrame = frame;

    CAudioSampleViewer* viewer = timelinePanel ? timelinePanel->getViewer() : nullptr;
    if (viewer && document->frameRate > 0) {
        const float seconds = float(frame) / float(document->frameRate);
        if (moveAudio)
            viewer->setCurrentPosition(seconds, scrub);
        else
            viewer->adjustPosition(seconds);
    }
    if (refresh) {
        renderArea->refresh(false);
        if (timelinePanel)
            timelinePanel->update();
    }
}

void CRenderWindow::resetAnimationUI()
{
    if (!timelinePanel)
        return;
    if (CTimelineWidget* ruler = timelinePanel->getTimeline())
        ruler->resetSelection();
    timelinePanel->update();
}

void CRenderWindow::updateAnimationUI()
{
    if (timelinePanel)
        timelinePanel->update();
}
