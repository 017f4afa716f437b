// The player and frame navigation: the play timer and its clock, visits of
// frames, the start and end frame, keyframe markers and the animation
// controls that follow the document.
#include "shell/CRenderWindow.h"

#include <algorithm>
#include <functional>

#include "audio/CAudioSampleViewer.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CSpinBox.h"
#include "shell/Timer.h"
#include "timeline/CAnimationTabWidget.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

// The player's wall clock: milliseconds since play started or was last
// re-based, and the animation time (frame x interval) at that moment.
Timer fpsMeasure;
float fpsMeasureCurrentTimeAtStart = 0;

namespace {

// Frames per second as a divisor: a document never plays at fewer than 1.
double frameRateOf(const CDrawn* drawn)
{
    return drawn && drawn->frameRate > 0 ? double(drawn->frameRate) : 1.0;
}

bool isSynchedToFps()
{
    return CVeluminaSettings::Instance && CVeluminaSettings::Instance->getPlayIsSynchedToFps();
}

// The user-interface refresh after a visit: when the objects changed, the
// canvas redraws without its frozen layer (the objects below the edited one
// moved too); a frame where nothing moved (a still drawing) keeps the layer
// and draws only the live objects over it. The panel shows the frame and
// the selection tool reloads the look of the selected points.
void refreshAfterVisit(CRenderArea* area, CTimelinePanel* panel, bool objectsChanged)
{
    if (area) {
        if (objectsChanged) {
            area->refresh(true);
        } else {
            area->settleView();
            area->refresh(false);
        }
        if (area->isInEditMode())
            if (CSelectionMeshRender* selector = area->getSelector())
                selector->loadSelectedPointsSettings();
    }
    if (panel)
        panel->updateUI();
}

// A one-frame step: the same visit as goToFrame, with the step's own rule
// for the next frame and no clamp into the range.
void stepFrame(CRenderArea* area, CTimelinePanel* panel, bool commit,
               const std::function<long long(const CDrawn*)>& nextFrame)
{
    CDrawn* document = area ? area->getDrawn() : nullptr;
    CFrame* objects = document ? area->getKeyFrame() : nullptr;
    if (!objects)
        return;
    if (commit)
        document->commit();
    const long long next = nextFrame(document);
    const bool changed = C2DMesh::visitKeyFrame(objects->meshes, document->currentFrame, next);
    document->currentFrame = next;
    refreshAfterVisit(area, panel, changed);
}

void showRangeChange(CDrawn* document, CTimelinePanel* panel)
{
    if (!panel)
        return;
    panel->getTimeline()->update();
    panel->getViewer()->setDuration(float(double(document->frameEnd) / frameRateOf(document)));
}

} // namespace

void CRenderWindow::goToFrame(long long frameIndex, bool shouldCommitChanges, bool updateUI, bool updateAudioPosition,
                              bool scrubbingAudio)
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    CFrame* objects = document ? renderArea->getKeyFrame() : nullptr;
    if (!objects)
        return;
    if (shouldCommitChanges)
        document->commit();
    long long target = std::min<long long>(frameIndex, document->frameEnd);
    target = std::max<long long>(target, document->frameStart);
    const bool changed = C2DMesh::visitKeyFrame(objects->meshes, document->currentFrame, target);
    document->currentFrame = target;

    if (CAudioSampleViewer* viewer = timelinePanel ? timelinePanel->getViewer() : nullptr) {
        const float seconds = float(double(target) / frameRateOf(document));
        if (updateAudioPosition)
            viewer->setCurrentPosition(seconds, scrubbingAudio);
        else
            viewer->adjustPosition(seconds);
    }
    if (updateUI)
        refreshAfterVisit(renderArea, timelinePanel, changed);
}

void CRenderWindow::goToNextKeyFrame(bool shouldCommitChanges)
{
    // Past the end a step wraps to frame 0, and unsynced play to the start.
    const bool playingUnsynced = isPlaying() && !isSynchedToFps();
    stepFrame(renderArea, timelinePanel, shouldCommitChanges && !isPlaying(), [playingUnsynced](const CDrawn* d) {
        long long next = d->currentFrame < d->frameEnd ? d->currentFrame + 1 : 0;
        if (playingUnsynced && next < d->frameStart)
            next = d->frameStart;
        return next;
    });
}

void CRenderWindow::goToPriorKeyFrame(bool shouldCommitChanges)
{
    stepFrame(renderArea, timelinePanel, shouldCommitChanges,
              [](const CDrawn* d) { return std::max<long long>(0, d->currentFrame - 1); });
}

void CRenderWindow::onNextFrame()
{
    goToNextKeyFrame(false);
}

void CRenderWindow::onPriorFrame()
{
    goToPriorKeyFrame(false);
}

void CRenderWindow::onNextKeyFrame()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    long long best = -1;
    for (const CKeyFrame& marker : document->keyFrames)
        if (marker.frame > document->currentFrame && marker.frame < 2147483647 && (best < 0 || marker.frame < best))
            best = marker.frame;
    if (best >= 0)
        goToFrame(best, true, true, true, true);
}

void CRenderWindow::onPriorKeyFrame()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    bool found = false;
    long long best = 0;
    for (const CKeyFrame& marker : document->keyFrames)
        if (marker.frame < document->currentFrame && marker.frame > -2147483648LL && (!found || marker.frame > best)) {
            best = marker.frame;
            found = true;
        }
    if (found)
        goToFrame(best, true, true, true, true);
}

// ---------------------------------------------------------------------------
// Playing

void CRenderWindow::play(double ms)
{
    if (isPlaying())
        return;
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    const int interval = std::max(1, int(ms));
    playTimer.start(interval);
    // A play that starts before the range visits the range's start: the live
    // state of the frame left is stored where it belongs, and the first
    // tick stores the start frame's own state.
    if (document && document->currentFrame < document->frameStart)
        goToFrame(document->frameStart, false, true, false, false);
    const long long current = document ? document->currentFrame : 0;
    fpsMeasureCurrentTimeAtStart = float(double(current) * double(interval));
    fpsMeasure.stop();
    fpsMeasure.start();
    if (renderArea)
        renderArea->setEnabled(false);
    if (CAudioSampleViewer* viewer = timelinePanel ? timelinePanel->getViewer() : nullptr) {
        viewer->setCurrentPosition(float(double(current) / frameRateOf(document)), true);
        viewer->play();
    }
}

void CRenderWindow::stop()
{
    if (CSelectionMeshRender* selector = renderArea ? renderArea->getSelector() : nullptr)
        if (selector->isMoving)
            selector->confirm();
    fpsMeasureCurrentTimeAtStart = 0;
    fpsMeasure.stop();
    playTimer.stop();
    playedFrameFallback.stop();
    playedFrameShowing = false;
    playTickWaiting = false;
    if (CAudioSampleViewer* viewer = timelinePanel ? timelinePanel->getViewer() : nullptr)
        viewer->stop();
    if (renderArea)
        renderArea->setEnabled(true);
}

void CRenderWindow::playOrStop()
{
    if (isPlaying()) {
        stop();
        return;
    }
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    play(double(int(1000.0f / float(frameRateOf(document)))));
}

void CRenderWindow::goToBeginning()
{
    stop();
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    goToFrame(document->currentFrame == document->frameStart ? 0 : document->frameStart);
}

void CRenderWindow::goToEnd()
{
    stop();
    if (CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr)
        goToFrame(document->frameEnd);
}

void CRenderWindow::onAnimationNextFrame()
{
    // A large drawing takes longer to visit and draw a frame than the
    // interval: the ticks would follow one another with the frames, and
    // keys and clicks would wait for both. The next tick waits for the
    // frame to be drawn and for what came meanwhile.
    if (playedFrameShowing) {
        playTickWaiting = true;
        return;
    }
    playedFrameShowing = true;
    ++playedFrameSerial;
    playNextFrame();
    if (isPlaying())
        playedFrameFallback.start(qBound(1, playTimer.interval(), PlayedFrameFallbackMs));
}

void CRenderWindow::playNextFrame()
{
    if (!isSynchedToFps()) {
        goToNextKeyFrame(true);
        return;
    }
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    const double interval = std::max(1, playTimer.interval());
    const float frame = float((double(fpsMeasureCurrentTimeAtStart) + fpsMeasure.getElapsedTimeInMilliSec()) / interval);
    if (frame <= float(document->frameEnd)) {
        goToFrame((long long)frame, false, true, false, true);
        return;
    }
    const long long target = document->frameStart > 0 ? document->frameStart : 0;
    fpsMeasureCurrentTimeAtStart = target > 0 ? float(interval * double(target)) : 0.0f;
    fpsMeasure.stop();
    fpsMeasure.start();
    goToFrame(target, false, true, true, true);
}

void CRenderWindow::playedFrameShown()
{
    // Queued: it comes after the events posted while the frame was drawn,
    // and ends the wait of this frame only.
    if (!playedFrameShowing)
        return;
    const quint64 serial = playedFrameSerial;
    QMetaObject::invokeMethod(
        this, [this, serial] { endPlayedFrameWait(serial); }, Qt::QueuedConnection);
}

void CRenderWindow::endPlayedFrameWait(quint64 serial)
{
    if (!playedFrameShowing || serial != playedFrameSerial)
        return;
    playedFrameShowing = false;
    playedFrameFallback.stop();
    if (playTickWaiting && isPlaying()) {
        playTickWaiting = false;
        onAnimationNextFrame();
    }
}

void CRenderWindow::onTimelineSeekToFrame(double)
{
    if (!isPlaying() || !isSynchedToFps())
        return;
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    // The seek has already visited its frame (clamped into the range); the
    // clock continues from the frame the document now shows, so no later
    // tick stores that state into another frame.
    fpsMeasureCurrentTimeAtStart = float(double(playTimer.interval()) * double(document->currentFrame));
    fpsMeasure.stop();
    fpsMeasure.start();
}

// ---------------------------------------------------------------------------
// Markers, range and the animation controls

void CRenderWindow::insertKeyFrame()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    const qint64 frame = document->currentFrame;
    if (document->containKeyFrame(frame)) {
        document->keyFrames.erase(std::remove_if(document->keyFrames.begin(), document->keyFrames.end(),
                                                 [frame](const CKeyFrame& k) { return k.frame == frame; }),
                                  document->keyFrames.end());
    } else {
        CKeyFrame marker;
        marker.frame = frame;
        marker.interpolationType = CMathCommon::Linear;
        document->keyFrames.append(marker);
    }
    if (timelinePanel)
        timelinePanel->getTimeline()->update();
}

bool CRenderWindow::setCurrentFrameStart(int frameIndex)
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document || frameIndex < 0 || frameIndex > document->frameEnd)
        return false;
    document->frameStart = frameIndex;
    showRangeChange(document, timelinePanel);
    return true;
}

bool CRenderWindow::setCurrentFrameEnd(int frameIndex)
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document || frameIndex < document->frameStart)
        return false;
    document->frameEnd = frameIndex;
    showRangeChange(document, timelinePanel);
    return true;
}

int CRenderWindow::getCurrentFrameStart() const
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    return document ? int(document->frameStart) : 0;
}

int CRenderWindow::getCurrentFrameEnd() const
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    return document ? int(document->frameEnd) : 0;
}

void CRenderWindow::resetAnimationUI()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (CAnimationTabWidget* tab = CAnimationTabWidget::Instance; tab && document) {
        tab->getFrameStartSpinBox()->setValue(int(document->frameStart));
        tab->getFrameStopSpinBox()->setValue(int(document->frameEnd));
        // A rate beyond the box's usual range is shown as it is rather than
        // cut to the box's maximum and written back into the document.
        QSpinBox* rate = tab->getFrameRateSpinBox();
        if (document->frameRate > rate->maximum())
            rate->setMaximum(int(std::min<qint64>(document->frameRate, 2147483647)));
        rate->setValue(int(std::max<qint64>(1, document->frameRate)));
    }
    if (!timelinePanel)
        return;
    timelinePanel->getTimeline()->resetSelection();
    timelinePanel->getTimeline()->encompass();
}

void CRenderWindow::updateAnimationUI()
{
    if (timelinePanel)
        timelinePanel->updateUI();
}

void CRenderWindow::loadSelectedKeyFrame(long frameIndex)
{
    if (!renderArea || !renderArea->getKeyFrame())
        return;
    for (C2DMesh* object : renderArea->getSelectedObjects(true, false)) {
        object->createNecessaryKeyFramesFor(frameIndex);
        object->loadKeyFrame(frameIndex, false);
    }
}

void CRenderWindow::saveSelectedKeyFrame(long frameIndex)
{
    if (!renderArea || !renderArea->getKeyFrame())
        return;
    for (C2DMesh* object : renderArea->getSelectedObjects(true, false))
        object->saveKeyFrame(frameIndex);
}
