// In-betweening of the selected points between keyframe markers or over a
// frame range, and freezing the texture stamps of the selected objects.
#include "shell/CRenderWindow.h"

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

void CRenderWindow::interpolateToCurrentFrame()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    // Taken before duplicates are removed and joints are added, so the snapshot precedes each
    // change this command makes.
    document->commit();
    // Done before the count, so the test for an empty selection and the interpolation work on the
    // reduced list.
    renderArea->removeSelectionDuplicateds();
    C2DMesh* selection = renderArea->selectionStore;
    if (selection->getCount() == 0) {
        setStatusMessage(tr("Iterpolation: There is no selected objects to interpolate"), 0, false);
        return;
    }

    // The range, written into the copy marks.
    CTimelineWidget* ruler = timelinePanel ? timelinePanel->getTimeline() : nullptr;
    long long in = -1;
    long long out = -1;
    // A ruler selection is final: neither the marks nor the markers are looked at for the range
    // then.
    if (ruler && ruler->hasSelection()) {
        const auto range = ruler->getSelection();
        in = std::min(range.first, range.second);
        out = std::max(range.first, range.second);
    } else {
        if (document->frameOut < document->frameIn)
            std::swap(document->frameIn, document->frameOut);
        in = document->frameIn;
        out = document->frameOut;
        // With neither mark set the whole animation is meant, from 0 to frameEnd. A single set
        // mark leaves the other at -1, and the range is skipped below unless markers replace it.
        if (in < 0 && out < 0) {
            in = 0;
            out = document->frameEnd;
        }
        // Two or more markers override the marks and the default: markers at 5, 12 and 30 give the
        // range 5 to 30. A lone marker does not define a range.
        const QVector<CKeyFrame> markers = document->getKeyframesInOrder();
        if (markers.size() >= 2) {
            in = markers.first().frame;
            out = markers.last().frame;
        }
    }
    document->frameIn = in;
    document->frameOut = out;

    // Skeletons take part whole: the joints of the skeletons whose skins
    // hold selected points, and of skeletons hung on selected joints, join
    // the selection for the command, and every skeleton with selected
    // joints fixes its skins at the current frame first.
    std::vector<C2DVertex*> skinAddedJoints;
    std::vector<C2DVertex*> chainAddedJoints;
    // Both lists are filled with the joints added here, so that exactly those can be taken out
    // again at the end and joints the user selected stay.
    addSkeletonJointsForInterpolation(skinAddedJoints, chainAddedJoints);

    CFrame* objects = renderArea->getKeyFrame();
    if (!objects)
        return;
    C2DMesh::InterpolationResult result;
    if (in >= 0 && out >= 0 && in <= out) {
        // The current frame is saved first, since it may supply one of the shapes to interpolate
        // between, and is reloaded for each object afterwards.
        selection->saveKeyFrame(document->currentFrame);
        result = selection->interpolateKeyFrameRangeWithMarkers(in, out, 0, document->getKeyframesInOrder(),
                                                                 skinAddedJoints, CMathCommon::Linear);
        for (C2DMesh* object : objects->meshes)
            if (object)
                object->loadKeyFrame(document->currentFrame, false);
        renderArea->refresh(true);
    }
    // Must stay ahead of the steps below: it still finds the marks set and the added joints
    // selected.
    interpolateBones(skinAddedJoints, CMathCommon::Linear);

    if (CVeluminaSettings::Instance && CVeluminaSettings::Instance->getClearDrawnKeyFramesAfterTimelineOperations()) {
        // An option turns the markers and marks into single-use input. Without it they remain for
        // another run over the same range.
        document->keyFrames.clear();
        document->frameIn = -1;
        document->frameOut = -1;
        if (ruler) {
            ruler->setSelectionStart(-1);
            ruler->setSelectionEnd(-1);
        }
    }

    // The result keeps its initial state if the range was rejected, and the message then reports
    // that nothing was made.
    if (result.count > 0)
        setStatusMessage((result.usedMarkers ? tr("Iterpolation: Keyframed interpolation was made on ")
                                             : tr("Iterpolation: Free interpolation was made on "))
                             + QString::number(selection->getCount()) + tr(" vertices from frame ")
                             + QString::number(in) + tr(" to ") + QString::number(out),
                         0, false);
    else
        setStatusMessage(tr("Iterpolation: No interpolation was made"), 0, false);

    // The joints added for the bone pass leave the selection again.
    for (C2DVertex* joint : skinAddedJoints)
        selection->remove(joint);
    // Joints reached through a skeleton hung on another were recorded separately and need their
    // own pass.
    for (C2DVertex* joint : chainAddedJoints)
        selection->remove(joint);
}

void CRenderWindow::freezeSelectedMeshesBrushes()
{
    if (!renderArea)
        return;
    const std::vector<C2DMesh*> objects = renderArea->getSelectedObjects(true, true);
    if (objects.empty()) {
        setStatusMessage(tr("Freeze/Unfreeze textures: There is no selected objects to freeze line textures"), 0,
                         false);
        return;
    }
    for (C2DMesh* object : objects)
        for (C2DVertex* v : object->vertices) {
            // Toggles each vertex on its own: a frozen one is released, an unfrozen one is marked
            // for recording. This line must come before the flag is cleared, or each vertex would
            // look unfrozen and be marked.
            v->isTextureFreezePending = !v->isTextureFrozen;
            v->isTextureFrozen = false;
            // Editable access is requested only where there are counts to drop.
            if (!v->frozenStampCounts().isEmpty())
                v->editFrozenStampCounts().clear();
        }
    // The counts are recorded while painting, so the flag must enclose the paint. repaint() draws
    // at once; update() would draw later, after the flag is already off.
    renderArea->isRecordingFrozenTextures = true;
    renderArea->repaint();
    renderArea->isRecordingFrozenTextures = false;
    renderArea->refresh(true);
    // The text goes through printf formatting, so a translation must keep %ld, which matches the
    // cast to long.
    setStatusMessage(QString::asprintf(qPrintable(tr("Freeze/Unfreeze textures: %ld objects had textures "
                                                     "freezed/unfreezed")),
                                       long(objects.size())),
                     0, false);
}

void CRenderWindow::onFreezeTexturesActionTriggered()
{
    freezeSelectedMeshesBrushes();
}
