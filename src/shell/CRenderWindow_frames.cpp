// Frame-range commands: the copy marks, and copying, reverse copying,
// moving and stretching the selected points' animation of a range of frames
// to the current frame.
#include "shell/CRenderWindow.h"

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// Chooses both the frame mapping and the follow-up work in runRangeCommand. Reverse mirrors the
// source, Move also hides the source frames and shifts markers, and Stretch takes its own branch
// that ignores the whole-object flag.
enum class RangeCommand { Copy, Reverse, Move, Stretch };

// The source range: the ruler's frame selection (written into the copy
// marks) or else the copy marks, ordered. Both ends are -1 or more.
struct SourceRange
{
    // -1 stands for a mark that is not set, the same value the commands write back into the
    // document when they finish.
    long long in = -1;
    long long out = -1;
    // One missing end is enough to make the range unusable: with only F9 pressed the command
    // changes no keyframes, yet still clears the marks.
    bool usable() const { return in >= 0 && out >= 0; }
};

// The ruler's selection wins over the marks and overwrites them; otherwise the marks are put in
// order in place. The document is dereferenced without a check, so the caller must have one.
SourceRange resolveRange(CDrawn* document, CTimelineWidget* ruler)
{
    if (ruler && ruler->hasSelection()) {
        const auto selection = ruler->getSelection();
        document->frameIn = std::min(selection.first, selection.second);
        document->frameOut = std::max(selection.first, selection.second);
    } else if (document->frameOut < document->frameIn) {
        // Marks set back to front, such as 20 and 5, become 5 and 20. A start of 7 with no end
        // becomes -1 and 7, which usable() then rejects.
        std::swap(document->frameIn, document->frameOut);
    }
    return {document->frameIn, document->frameOut};
}

// Whether a vertex is absent at a frame, reading a frame beyond its
// keyframes as the last one (which is what the frame becomes once the array
// is extended).
bool absentAt(const C2DVertex* v, long long frame)
{
    const int count = v->keyframes.size();
    // Without keyframes there is no last one to fall back on, and count - 1 would give index -1,
    // so such a vertex counts as present.
    if (count == 0)
        return false;
    // The minimum is taken as long long before narrowing to int, so a large frame cannot wrap.
    // With 10 keyframes, frame 25 reads index 9.
    return v->keyframes.at(int(std::min<long long>(frame, count - 1))).invalid;
}

// A stroke that appears or disappears inside the range moves as a whole:
// the object of every selected vertex whose presence differs between a
// source frame and its target joins the selection.
void selectObjectsChangingPresence(CRenderArea* area, const SourceRange& range, long long current,
                                   RangeCommand command)
{
    C2DMesh* selection = area->selectionStore;
    // Walks by index and reads the size again on each pass, because addMeshToSelection below may
    // lengthen this same list, and that would invalidate iterators.
    for (size_t i = 0; i < selection->vertices.size(); ++i) {
        C2DVertex* v = selection->vertices[i];
        if (!v || !v->owner)
            continue;
        const long long count = v->keyframes.size();
        for (long long f = range.in; f <= range.out; ++f) {
            // For a source of 10 to 12 and current frame 20, Reverse maps 10 to 22 and 12 to 20,
            // while the other commands map 10 to 20 and 12 to 22. The copy must use the same
            // mapping, or the wrong frames are compared here.
            const long long t =
                command == RangeCommand::Reverse ? current + (range.out - f) : current + (f - range.in);
            // Targets past the vertex's last keyframe are not compared. For a move, source frames
            // past it are skipped as well; for the copies absentAt reads them as the last
            // keyframe.
            if (t >= count || (command == RangeCommand::Move && f >= count))
                continue;
            // One differing frame settles the matter for the object, so the scan of this vertex
            // stops after adding its owner.
            if (absentAt(v, f) != absentAt(v, t)) {
                area->addMeshToSelection(v->owner, false, false, false);
                break;
            }
        }
    }
}

// Brings the objects back in line with their keyframes after a command has rewritten them. Null
// entries in the list are allowed and skipped.
void loadAll(CFrame* objects, long long frame)
{
    for (C2DMesh* object : objects->meshes)
        if (object)
            object->loadKeyFrame(frame, false);
}

// The frames of the move's source that its target does not cover.
std::pair<long long, long long> uncoveredSource(const SourceRange& range, long long current)
{
    // This is the distance between the ends, one less than the number of frames: 10 to 14 gives 4,
    // and the target then runs from current to current + 4.
    const long long length = range.out - range.in;
    // The target starts inside the source or right behind it. For 10 to 14 moved to 12, the target
    // is 12 to 16 and frames 10 to 11 remain; moved to 15, all of 10 to 14 remains.
    if (range.in <= current && current <= range.out + 1)
        return {range.in, current - 1};
    // The target starts earlier and reaches into the source or up to its edge. For 10 to 14 moved
    // to 7, the target ends at 11 and frames 12 to 14 remain.
    if (current < range.in && range.in <= current + length + 1 && current + length + 1 <= range.out + 1)
        return {current + length + 1, range.out};
    // Source and target are apart, so the whole source is left over.
    return {range.in, range.out};
}

// The body shared by the range commands: snapshot, range, pre-pass, the
// keyframe operation, markers, redraw and the ending that clears the marks.
void runRangeCommand(CRenderArea* area, CTimelinePanel* panel, RangeCommand command, bool onlyObjectsFullySelect)
{
    CDrawn* document = area ? area->getDrawn() : nullptr;
    if (!document)
        return;
    // Comes before resolveRange and the keyframe work, so the snapshot holds the document as it
    // was before the command touched marks or frames.
    document->commit();
    CTimelineWidget* ruler = panel ? panel->getTimeline() : nullptr;
    const SourceRange range = resolveRange(document, ruler);
    CFrame* objects = area->getKeyFrame();
    if (!objects)
        return;

    // An unusable range skips the work but still falls through to the clearing of the marks at the
    // end.
    if (range.usable()) {
        const long long current = document->currentFrame;
        C2DMesh* selection = area->selectionStore;
        // The instance may be null; each option tested below then counts as switched on.
        CVeluminaSettings* settings = CVeluminaSettings::Instance;
        if (onlyObjectsFullySelect && command != RangeCommand::Stretch) {
            // Whole selected objects, frame by frame, without markers.
            const std::vector<C2DMesh*> chosen = area->getSelectedObjects(true, false);
            // The current frame is saved before the loop because it is the first target and may
            // also lie inside the source; the reload at the end reads it again.
            for (C2DMesh* object : chosen)
                object->saveKeyFrame(current);
            for (long long f = range.in; f <= range.out; ++f) {
                const long long t = command == RangeCommand::Reverse ? current + (range.out - f)
                                                                     : current + (f - range.in);
                for (C2DMesh* object : chosen) {
                    // Both the frame read and the frame written must exist before the copy, hence
                    // the larger of the two. For 10 copied to 30 the keyframes are created as far
                    // as 30.
                    object->createNecessaryKeyFramesFor(std::max(f, t));
                    object->copyKeyFrame(f, t);
                    if (command == RangeCommand::Move)
                        object->invalidateFrame(f, -1, nullptr);
                }
            }
            loadAll(objects, current);
            area->refresh(true);
        } else if (command == RangeCommand::Stretch) {
            // Stretch works on the selected points directly, without the presence pre-pass, and
            // leaves the drawn markers alone.
            selection->saveKeyFrame(current);
            selection->stretchKeyFrameRangeTo(range.in, range.out, current, 2);
            loadAll(objects, current);
            area->refresh(true);
        } else {
            // Has to run before the copy: it compares the presence stored now, and the points it
            // adds must be in the selection when that is saved and copied.
            selectObjectsChangingPresence(area, range, current, command);
            selection->saveKeyFrame(current);
            selection->copyKeyFrameRangeTo(range.in, range.out, current, false, command == RangeCommand::Reverse);
            // Held as a separate list, so removing markers from the document below does not
            // disturb the ones still to be placed.
            const QVector<CKeyFrame> markers = document->getKeyframesInOrder();
            if (command == RangeCommand::Move) {
                const long long length = range.out - range.in;
                if (!settings || settings->getHideObjectsAtSourceWhenMoveThemToNewPositionOnTimeline()) {
                    const auto hidden = uncoveredSource(range, current);
                    selection->invalidateFrameRange(hidden.first, hidden.second, -1, nullptr);
                }
                loadAll(objects, current);
                if (!settings || settings->getAlsoMoveDrawnKeyFramesWhenMoveFrames()) {
                    // Markers in the target and in the source are cleared first, then the
                    // remembered ones are appended at their shifted frames. With a source of 10 to
                    // 14 moved to 30, a marker at 12 reappears at 32. Appending before the removal
                    // would lose markers wherever both ranges overlap.
                    document->removeKeyFrameRange(current, current + length);
                    document->removeKeyFrameRange(range.in, range.out);
                    for (const CKeyFrame& marker : markers)
                        if (marker.frame >= range.in && marker.frame <= range.out)
                            document->keyFrames.append({marker.frame - range.in + current, marker.interpolationType});
                }
            } else {
                loadAll(objects, current);
                // Only the forward copy takes markers along; a reverse copy leaves them as they
                // are.
                if (command == RangeCommand::Copy && (!settings || settings->getAlsoCopyDrawnKeyFramesWhenCopyFrames()))
                    for (const CKeyFrame& marker : markers) {
                        if (marker.frame < range.in || marker.frame > range.out)
                            continue;
                        const qint64 target = marker.frame - range.in + current;
                        // A marker already on the target frame takes over the interpolation type
                        // instead of gaining a twin, so the copy adds no second marker to a frame.
                        if (CKeyFrame* existing = document->getKeyframesByFrameIndex(quint64(target)))
                            existing->interpolationType = marker.interpolationType;
                        else
                            document->keyFrames.append({target, marker.interpolationType});
                    }
            }
            area->refresh(true);
        }
    }

    // The marks are used up by each run that gets this far, usable range or not. The ruler's ends
    // are reset too, since resolveRange would otherwise prefer the old selection next time.
    document->frameIn = -1;
    document->frameOut = -1;
    if (ruler) {
        ruler->setSelectionStart(-1);
        ruler->setSelectionEnd(-1);
    }
}

} // namespace

void CRenderWindow::defineSelectedToFrameIn()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    // Sets one end of the range in both the document and the ruler, so that they agree. The order
    // of the two ends does not matter yet, as resolveRange sorts them.
    document->frameIn = document->currentFrame;
    if (timelinePanel)
        timelinePanel->getTimeline()->setSelectionStart(document->currentFrame);
}

void CRenderWindow::defineSelectedToFrameOut()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    // The counterpart for the other end; an end before the start is accepted here and sorted when
    // a command runs.
    document->frameOut = document->currentFrame;
    if (timelinePanel)
        timelinePanel->getTimeline()->setSelectionEnd(document->currentFrame);
}

void CRenderWindow::clearKeyFrameSelection()
{
    // Document and ruler are cleared independently, so a missing canvas does not keep the ruler's
    // selection alive.
    if (CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr) {
        document->frameIn = -1;
        document->frameOut = -1;
    }
    if (timelinePanel) {
        timelinePanel->getTimeline()->setSelectionStart(-1);
        timelinePanel->getTimeline()->setSelectionEnd(-1);
    }
}

void CRenderWindow::copyFrameInAndFrameOutToCurrentFrame(bool onlyObjectsFullySelect)
{
    runRangeCommand(renderArea, timelinePanel, RangeCommand::Copy, onlyObjectsFullySelect);
}

void CRenderWindow::reverseCopyFrameInAndFrameOutToCurrentFrame(bool onlyObjectsFullySelect)
{
    runRangeCommand(renderArea, timelinePanel, RangeCommand::Reverse, onlyObjectsFullySelect);
}

void CRenderWindow::moveFrameInAndFrameOutToCurrentFrame(bool onlyObjectsFullySelect)
{
    runRangeCommand(renderArea, timelinePanel, RangeCommand::Move, onlyObjectsFullySelect);
}

void CRenderWindow::strechInterpolateToCurrentFrame()
{
    // The flag is passed as false but has no influence, because the stretch branch is chosen
    // whatever its value.
    runRangeCommand(renderArea, timelinePanel, RangeCommand::Stretch, false);
}
