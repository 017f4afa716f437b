// Frame insertion and removal for the selected points, and showing or
// hiding the selection on back frames, the current frame, front frames or
// the ruler's frame selection.
#include "shell/CRenderWindow.h"

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CKeyFrameMarkers.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// The frames insert and remove work on: the ruler's selection ordered, the
// current frame without one; n <= 0 when there is nothing to do.
struct FrameSpan
{
    long long s = -1;
    long long e = -1;
    // Both ends are included, so 4 to 6 counts as 3. The default span of -1 to -1 counts as 1,
    // which is why beginFrameEdit() tests s as well as the count.
    long long count() const { return e - s + 1; }
};

// Needs a non-null document, while a null ruler simply counts as having no selection. A negative
// first bound falls back to the current frame alone.
FrameSpan insertionSpan(const CDrawn* document, const CTimelineWidget* ruler)
{
    const auto selection = ruler ? ruler->getSelection() : std::make_pair(-1LL, -1LL);
    if (selection.first < 0)
        return {document->currentFrame, document->currentFrame};
    // A selection dragged backwards, such as (8, 5), is turned into 5 to 8. A negative second
    // bound is left as it stands: (5, -1) has a count of -5, which beginFrameEdit() turns down.
    if (selection.second >= 0 && selection.second < selection.first)
        return {selection.second, selection.first};
    return {selection.first, selection.second};
}

// The ruler's selection, ordered, when there is one.
struct Selection
{
    bool present = false;
    long long lo = -1;
    long long hi = -1;
};

// Unlike insertionSpan() this has no fallback to the current frame. The callers get present ==
// false and choose their own frames, so lo and hi may be read only when present is true.
Selection selectionOf(const CTimelineWidget* ruler)
{
    if (!ruler || !ruler->hasSelection())
        return {};
    const auto s = ruler->getSelection();
    return {true, std::min(s.first, s.second), std::max(s.first, s.second)};
}

// Going from frame `from` down (backwards) or up to frame `to`, the first
// frame at which one of the object's vertices, taken in order, is visible;
// -1 when none is.
long long firstVisibleFrame(const C2DMesh* object, long long from, long long to, bool backwards)
{
    // The order of the vertices decides before the distance in frames. Going back from frame 9, if
    // the first vertex is visible only at 3 and the second at 8, the answer is 3.
    for (const C2DVertex* v : object->vertices) {
        // The walk is clamped to the keyframes this vertex really has. With no keyframes last is
        // -1, so neither direction enters the loop. A backward search from -1, as happens when the
        // current frame is 0, also finds nothing.
        const long long last = v->keyframes.size() - 1;
        const long long first = backwards ? std::min(from, last) : std::max(from, 0LL);
        const long long end = backwards ? std::max(to, 0LL) : std::min(to, last);
        for (long long f = first; backwards ? f >= end : f <= end; f += backwards ? -1 : 1)
            if (!v->keyframes.at(int(f)).invalid)
                return f;
    }
    return -1;
}

// Insert and remove: the snapshot comes first, then the frames to work on;
// false when there are none.
bool beginFrameEdit(CRenderArea* area, CTimelineWidget* ruler, FrameSpan& span)
{
    // When this returns true, renderArea and its document are both known to be non-null, and the
    // two callers use them without testing again. The ruler may still be null.
    CDrawn* document = area ? area->getDrawn() : nullptr;
    if (!document)
        return false;
    document->commit();
    span = insertionSpan(document, ruler);
    return span.s >= 0 && span.count() > 0;
}

// Show to back and show to front start alike: a document with a current
// frame and selected points (otherwise the status bar says there are none to
// show), then the undo snapshot and the ruler's selection.
struct ShowingStart
{
    CDrawn* document = nullptr;
    C2DMesh* selection = nullptr;
    Selection range;
    unsigned long points = 0;
};

// Fills start step by step, so after a false result it may be only partly set and must not be
// used. The document and selection pointers are borrowed from the render area and are not to be
// deleted.
bool beginShowing(CRenderWindow* window, CTimelinePanel* timeline, const QString& nothingToShow, ShowingStart& start)
{
    CRenderArea* area = window->getRenderArea();
    start.document = area ? area->getDrawn() : nullptr;
    if (!start.document || !area->getKeyFrame())
        return false;
    start.selection = area->selectionStore;
    if (start.selection->getCount() == 0) {
        window->setStatusMessage(nothingToShow, 0, false);
        return false;
    }
    // The snapshot is taken after the test for an empty selection, so a request that shows nothing
    // leaves no undo step, and before any keyframe is written, so undo returns to the state before
    // the command.
    start.document->commit();
    start.range = selectionOf(timeline ? timeline->getTimeline() : nullptr);
    start.points = (unsigned long)start.selection->getCount();
    return true;
}

} // namespace

void CRenderWindow::insertFrameOnCurrentFrameIndex()
{
    CTimelineWidget* ruler = timelinePanel ? timelinePanel->getTimeline() : nullptr;
    FrameSpan span;
    if (!beginFrameEdit(renderArea, ruler, span))
        return;
    CDrawn* document = renderArea->getDrawn();

    // Only the selected points get new frames. A point is reloaded from the current frame when
    // insertFrames() reports success; otherwise its live state is left alone.
    for (C2DVertex* v : renderArea->selectionStore->vertices)
        if (v->insertFrames(span.s, span.e))
            v->loadFromKeyFrame(document->currentFrame);
    // The document's own key frame markers take the same span as the points, so that the two stay
    // in step.
    CKeyFrameMarkers::insertFrames(document->keyFrames, span.s, span.e);
    // The reset comes after both edits. They work from span, which is a copy of the bounds, so
    // clearing the ruler cannot change the frames they used.
    if (ruler)
        ruler->resetSelection();
    renderArea->refresh(true);
}

void CRenderWindow::removeFrameOnCurrentFrameIndex()
{
    CTimelineWidget* ruler = timelinePanel ? timelinePanel->getTimeline() : nullptr;
    FrameSpan span;
    if (!beginFrameEdit(renderArea, ruler, span))
        return;
    CDrawn* document = renderArea->getDrawn();

    for (C2DVertex* v : renderArea->selectionStore->vertices) {
        v->removeFrames(span.s, span.e);
        // The frame number stays the same but may now stand for different content, so each point's
        // live state is read again from its keyframes.
        v->loadFromKeyFrame(document->currentFrame);
    }
    CKeyFrameMarkers::removeFrames(document->keyFrames, span.s, span.e);
    if (ruler)
        ruler->resetSelection();
    renderArea->refresh(true);
}

// ---------------------------------------------------------------------------
// Showing

void CRenderWindow::fixSelectedToBack()
{
    fixSelectedToBackFrames(false);
}

void CRenderWindow::fixSelectedToFront()
{
    // With clearTo set and no ruler selection, this takes the branch that drops the later
    // keyframes instead of writing every later frame.
    fixSelectedToFrontFrames(true, false);
}

void CRenderWindow::fixSelectedToBackFrames(bool onlyObjectsFullySelect)
{
    ShowingStart start;
    if (!beginShowing(this, timelinePanel, tr("Show objects to back: There is no selected points to be show"), start))
        return;
    CDrawn* document = start.document;
    C2DMesh* selection = start.selection;
    const Selection& range = start.range;
    const unsigned long points = start.points;
    // Earlier frames down to the first now show the selection.
    const auto showShownBackTo = [this, points](long long from) {
        // The arguments go through C varargs, so each must have exactly the type its format names:
        // unsigned long for %lu, long for %ld and a plain int 0 for %d. The casts must change
        // together with the translated format.
        setStatusMessage(QString::asprintf(qPrintable(tr("Show objects to back: %lu points now are shown from frame "
                                                         "%ld to %d")),
                                           points, long(from), 0),
                         0, false);
    };
    // Here whole objects take precedence over the ruler: its selection is ignored in this branch.
    // In fixSelectedToFrontFrames() it is the other way round.
    if (onlyObjectsFullySelect) {
        // Whole selected objects: each keeps its current look on every
        // earlier frame.
        const long long current = document->currentFrame;
        for (C2DMesh* object : renderArea->getSelectedObjects(true, false))
            for (long long f = current; f >= 0; --f)
                object->saveKeyFrame(f);
        showShownBackTo(current);
    } else if (!range.present) {
        const long long current = document->currentFrame;
        // Writes the same live state into each frame, the current one and frame 0 included: from
        // frame 3 it saves 3, 2, 1 and 0. The index is signed, so the loop ends after 0.
        for (long long f = current; f >= 0; --f)
            selection->saveKeyFrame(f);
        showShownBackTo(current);
    } else {
        // The live state is stored in the current frame before the window moves to another one.
        // The upper end of the range is then the model for the rest, so it is saved first and
        // keyframes are made up to it before the copying starts.
        selection->saveKeyFrame(document->currentFrame);
        goToFrame(range.hi, true, true, true, true);
        selection->saveKeyFrame(range.hi);
        selection->createNecessaryKeyFramesFor(range.hi);
        // With a range of 4 to 7, frames 6, 5 and 4 each receive a copy of frame 7. Frames outside
        // the range are not copied to.
        for (long long f = range.hi - 1; f >= range.lo; --f)
            selection->copyKeyFrame(range.hi, f);
        setStatusMessage(QString::asprintf(qPrintable(tr("Show objects to back: %lu points now are shown from frame "
                                                         "%lld to %lld")),
                                           points, range.hi, range.lo),
                         0, false);
    }
    renderArea->refresh(true);
    if (timelinePanel)
        timelinePanel->updateUI();
}

void CRenderWindow::fixSelectedToFrontFrames(bool clearTo, bool onlyObjectsFullySelect)
{
    ShowingStart start;
    if (!beginShowing(this, timelinePanel, tr("Show objects to front: There is no selected points to be show"), start))
        return;
    CDrawn* document = start.document;
    C2DMesh* selection = start.selection;
    const Selection& range = start.range;
    const unsigned long points = start.points;
    const long long current = document->currentFrame;
    // Done before the cases split, because each of them either moves to another frame, drops later
    // keyframes or starts from the current look.
    selection->saveKeyFrame(current);

    // A ruler selection overrides both flags and leads to the last branch. Without one, (clearTo,
    // onlyObjectsFullySelect) of (true, false) drops later keyframes, and the other three
    // combinations write forward.
    if (!range.present && (!clearTo || onlyObjectsFullySelect)) {
        // The state is written forward into the later frames (of the whole
        // selected objects when asked) instead of the later keyframes being
        // dropped.
        std::vector<C2DMesh*> targets;
        if (onlyObjectsFullySelect)
            targets = renderArea->getSelectedObjects(true, false);
        else
            targets.push_back(selection);
        // Runs up to and including frameEnd. With the current frame 10 and frameEnd 12, frames 10,
        // 11 and 12 are saved for each target.
        for (C2DMesh* target : targets)
            for (long long f = current; f <= document->frameEnd; ++f)
                target->saveKeyFrame(f);
        setStatusMessage(QString::asprintf(qPrintable(tr("Show objects to front: %lu points now are shown from frame "
                                                         "%ld to %ld")),
                                           points, long(current), long(document->frameEnd)),
                         0, false);
    } else if (!range.present) {
        // Frames past a point's last keyframe repeat that keyframe. Dropping what follows the
        // current frame therefore carries its look on to the end, which is why the message names
        // frameEnd.
        for (C2DVertex* v : selection->vertices)
            v->destroyUnecessaryFramesFor(current);
        setStatusMessage(QString::asprintf(qPrintable(tr("Show objects to front: %lu points now are shown until "
                                                         "frame %ld")),
                                           points, long(document->frameEnd)),
                         0, false);
    } else {
        // The lower end is the model here, the mirror image of showing to back. Keyframes must
        // exist up to range.hi before the loop copies into them: for 4 to 7, frame 4 is copied to
        // 5, 6 and 7.
        goToFrame(range.lo, true, true, true, true);
        selection->saveKeyFrame(range.lo);
        selection->createNecessaryKeyFramesFor(range.hi);
        for (long long f = range.lo + 1; f <= range.hi; ++f)
            selection->copyKeyFrame(range.lo, f);
        // Visiting range.lo was only needed to save its state, so the window returns to the frame
        // the user was on.
        goToFrame(current, true, true, true, true);
        setStatusMessage(QString::asprintf(qPrintable(tr("Show objects to front: %lu points now are shown from frame "
                                                         "%lld to %lld")),
                                           points, range.lo, range.hi),
                         0, false);
    }
    renderArea->refresh(true);
    if (timelinePanel)
        timelinePanel->updateUI();
}

void CRenderWindow::fixSelectedToCurrentFrame()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document || !renderArea->getKeyFrame())
        return;
    // Works on whole objects, not on the selected points. The list is fetched before commit(), so
    // an empty one ends the command without an undo snapshot.
    const std::vector<C2DMesh*> objects = renderArea->getSelectedObjects(true, false);
    if (objects.empty()) {
        setStatusMessage(tr("Show on current frame: there is no selected objects to show"), 0, false);
        return;
    }
    document->commit();
    const long long current = document->currentFrame;
    // All objects store their live state before the search for a visible frame begins, so the
    // keyframes it reads are up to date and the later loadKeyFrame() does not bring back an older
    // state.
    for (C2DMesh* object : objects)
        object->saveKeyFrame(current);
    const Selection range = selectionOf(timelinePanel ? timelinePanel->getTimeline() : nullptr);
    for (C2DMesh* object : objects) {
        if (!range.present) {
            // The last visible state before the current frame.
            const long long source = firstVisibleFrame(object, current - 1, 0, true);
            // No earlier frame has a visible vertex, which is also the result when the current
            // frame is 0. The object then keeps what saveKeyFrame() stored.
            if (source < 0)
                continue;
            // One source frame serves all vertices, although it was found through a single visible
            // one. This keeps the vertices of an object together in the same pose.
            for (C2DVertex* v : object->vertices)
                v->copyKeyFrameFromTo(source, current);
        } else {
            // The frame at the start of the range or the nearest one before it is preferred, and
            // the inside of the range is searched only when that fails. With a range of 4 to 7 the
            // order is 4, 3, 2, 1, 0 and then 5, 6, 7.
            long long source = firstVisibleFrame(object, range.lo, 0, true);
            if (source < 0)
                source = firstVisibleFrame(object, range.lo + 1, range.hi, false);
            if (source < 0)
                continue;
            // Every vertex is extended over the range first: no frame of it
            // is read or written beyond its keyframes.
            for (C2DVertex* v : object->vertices) {
                // A vertex whose keyframes could not be extended is skipped, since the raw
                // indexing below has no bounds check of its own.
                if (!v->createNecessaryKeyFramesFor(std::max(source, range.hi), false))
                    continue;
                // Fetched only after the extension, because growing the container may move its
                // elements and leave an earlier pointer dangling.
                C2DVertexKeyFrame* data = v->keyframes.data();
                // Taken by value with the hidden mark cleared: the source frame was visible for
                // some vertex, but it may be hidden for this one, and copying the mark would leave
                // the range hidden.
                C2DVertexKeyFrame shown = data[source];
                shown.invalid = false;
                // Only hidden frames are filled. If frame 5 of a range 4 to 7 is already visible,
                // it keeps its own position while 4, 6 and 7 take the source's.
                for (long long f = range.lo; f <= range.hi; ++f)
                    if (data[f].invalid)
                        data[f] = shown;
            }
        }
        object->loadKeyFrame(current, false);
    }

    const long count = long(objects.size());
    if (!range.present)
        setStatusMessage(QString::asprintf(qPrintable(tr("Show on current frame: %ld objects are now shown on frame "
                                                         "%ld")),
                                           count, long(current)),
                         0, false);
    else
        setStatusMessage(QString::asprintf(qPrintable(tr("Show on current frame: %ld objects are now shown from frame "
                                                         "%lld to %lld")),
                                           count, range.lo, range.hi),
                         0, false);
    renderArea->refresh(true);
}

// ---------------------------------------------------------------------------
// Hiding

void CRenderWindow::invalidateSelectedAtCurrentFrame()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document)
        return;
    const std::vector<C2DMesh*> objects = renderArea->getSelectedObjects(true, false);
    if (objects.empty()) {
        setStatusMessage(tr("Hide on current frame: there is no selected objects to hide"), 0, false);
        return;
    }
    document->commit();
    CTimelineWidget* ruler = timelinePanel ? timelinePanel->getTimeline() : nullptr;
    const Selection range = selectionOf(ruler);
    const long long current = document->currentFrame;
    // The keyframes are marked first and the current one is loaded afterwards, so the live object
    // agrees with its stored state even if the current frame lies inside the hidden range.
    for (C2DMesh* object : objects) {
        if (range.present)
            object->invalidateFrameRange(range.lo, range.hi, -1, nullptr);
        else
            object->invalidateFrame(current, -1, nullptr);
        object->loadKeyFrame(current, false);
    }
    const long count = long(objects.size());
    if (!range.present) {
        setStatusMessage(QString::asprintf(qPrintable(tr("Hide on current frame: %ld objects was hided on frame %ld")),
                                           count, long(current)),
                         0, false);
    } else {
        // No null test is needed here: selectionOf() reports a selection only for a non-null
        // ruler.
        ruler->resetSelection();
        setStatusMessage(QString::asprintf(qPrintable(tr("Hide on current frame: %ld objects was hided from frame %ld "
                                                         "to %ld")),
                                           count, long(range.lo), long(range.hi)),
                         0, false);
    }
    renderArea->refresh(true);
}

void CRenderWindow::invalidateSelectedToFrontFrames()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document || !renderArea->getKeyFrame())
        return;
    const QString nothing = tr("Hide to front: there is no selected objects to hide");
    if (renderArea->selectionStore->getCount() == 0) {
        setStatusMessage(nothing, 0, false);
        return;
    }
    document->commit();
    const std::vector<C2DMesh*> objects = renderArea->getSelectedObjects(true, false);
    if (objects.empty()) {
        setStatusMessage(nothing, 0, false);
        return;
    }
    const long long current = document->currentFrame;
    // Unsaved live changes go into the current keyframe before anything is hidden, since the
    // loadKeyFrame() at the end would otherwise discard them.
    for (C2DMesh* object : objects)
        object->saveKeyFrame(current);
    const Selection range = selectionOf(timelinePanel ? timelinePanel->getTimeline() : nullptr);
    for (C2DMesh* object : objects) {
        // A ruler selection replaces the direction altogether: exactly lo to hi is hidden,
        // wherever the current frame is. Without one, a frame count of 5 and current frame 3 give
        // the range 3 to 5.
        if (range.present)
            object->invalidateFrameRange(range.lo, range.hi, -1, nullptr);
        else if (current <= object->getFrameCount())
            // One past the last keyframe too: every later frame, repeating
            // the last one, stays hidden.
            object->invalidateFrameRange(current, object->getFrameCount(), -1, nullptr);
    }
    setStatusMessage(QString::asprintf(qPrintable(tr("Hide to front: %lu objects was hided from frame %lld to %lld")),
                                       (unsigned long)objects.size(), range.present ? range.lo : current,
                                       range.present ? range.hi : (long long)document->frameEnd),
                     0, false);
    for (C2DMesh* object : objects)
        object->loadKeyFrame(current, false);
    renderArea->update();
}

void CRenderWindow::invalidateSelectedToBackFrames()
{
    CDrawn* document = renderArea ? renderArea->getDrawn() : nullptr;
    if (!document || !renderArea->getKeyFrame())
        return;
    document->commit();
    const std::vector<C2DMesh*> objects = renderArea->getSelectedObjects(true, false);
    if (objects.empty()) {
        setStatusMessage(tr("Hide to back: There was no selected objects to hide"), 0, false);
        return;
    }
    const long long current = document->currentFrame;
    for (C2DMesh* object : objects)
        object->saveKeyFrame(current);
    const Selection range = selectionOf(timelinePanel ? timelinePanel->getTimeline() : nullptr);
    for (C2DMesh* object : objects) {
        // Without a ruler selection the current frame is hidden too: at frame 3 the range is 0 to
        // 3. The message names the same bounds from the higher to the lower.
        if (range.present)
            object->invalidateFrameRange(range.lo, range.hi, -1, nullptr);
        else
            object->invalidateFrameRange(0, current, -1, nullptr);
    }
    setStatusMessage(QString::asprintf(qPrintable(tr("Hide to back: %lu objects was hided from frame %lld to %lld")),
                                       (unsigned long)objects.size(), range.present ? range.hi : current,
                                       range.present ? range.lo : 0LL),
                     0, false);
    for (C2DMesh* object : objects)
        object->loadKeyFrame(current, false);
    renderArea->update();
}
