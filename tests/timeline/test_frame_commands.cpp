// The main window's frame commands: copy marks, copy, reverse, move and
// stretch of a frame range, inserting and removing frames, showing and
// hiding the selection over frames, and in-betweening.
#include "TimelineFixture.h"

#include <cmath>

namespace {

// Runs the window's frame commands on small animated objects and compares the stored keyframes,
// the markers, the undo snapshots and the status text with worked values. The helper object has
// its frame number as x, so a stored x tells which source frame a copy came from. A test sets the
// range through the copy marks in the document or a selection on the ruler, goes to the target
// frame, and then calls the command. Range and current frame must be in place before that call,
// since the commands read both.
std::vector<int> span(int from, int to)
{
    std::vector<int> frames;
    for (int f = from; f <= to; ++f)
        frames.push_back(f);
    return frames;
}

class FrameCommands : public TimelineTest
{
protected:
    // One selected object of two points whose x is the frame number on
    // frames 0..60.
    C2DMesh* selectedObject(int frames = 61)
    {
        // Two points are enough for a stroke and make the status texts that count points say 2.
        C2DMesh* object = addAnimated(2, frames, [](int f) { return float(f); });
        selectAll(object);
        return object;
    }

    // Writes the marks straight into the document, so a test can give them backwards or leave one
    // at -1, meaning not set.
    void marks(long long in, long long out)
    {
        drawn()->frameIn = in;
        drawn()->frameOut = out;
    }

    // The first vertex stands for the whole object. The frame must lie inside its keyframe array,
    // because at() does not accept an index past the end.
    bool absent(const C2DMesh* object, int frame) const
    {
        return object->vertices[0]->keyframes.at(frame).invalid;
    }

    // The frames of [from, to] where the object is absent.
    std::vector<int> absentFrames(const C2DMesh* object, int from, int to) const
    {
        std::vector<int> frames;
        for (int f = from; f <= to; ++f)
            if (absent(object, f))
                frames.push_back(f);
        return frames;
    }

    QString status() const { return window->getStatusMessage(); }
};

// ---------------------------------------------------------------------------
// Copy, reverse, move, stretch

TEST_F(FrameCommands, F9F10ThenF11RepeatsTheRangeAtTheCurrentFrameWithItsMarkers)
{
    // Frames 10..20 land on 40..50, an offset of 30. The markers at 12 and 15 therefore reappear
    // at 42 and 45 with their own easing.
    C2DMesh* object = selectedObject();
    addMarker(12, 1);
    addMarker(15, 3);
    window->goToFrame(10, false, false, false, false);
    window->defineSelectedToFrameIn();
    window->goToFrame(20, false, false, false, false);
    window->defineSelectedToFrameOut();
    EXPECT_EQ(ruler->getSelection(), std::make_pair(10LL, 20LL));
    window->goToFrame(40, false, false, false, false);

    window->copyFrameInAndFrameOutToCurrentFrame(false);
    for (int f = 40; f <= 50; ++f)
        EXPECT_FLOAT_EQ(storedX(object, f), float(f - 30)) << f;
    // Frame 51 is the first one after the copy and keeps its own content.
    EXPECT_FLOAT_EQ(storedX(object, 51), 51);
    // The live vertex must follow as well: the window stands on frame 40, which now holds the
    // state of frame 10.
    EXPECT_FLOAT_EQ(object->vertices[0]->x, 10);
    EXPECT_EQ(markerFrames(), (QVector<qint64>{12, 15, 42, 45}));
    EXPECT_EQ(drawn()->keyFrames[3].interpolationType, 3);
    EXPECT_EQ(drawn()->frameIn, -1);
    EXPECT_EQ(drawn()->frameOut, -1);
    EXPECT_FALSE(ruler->hasSelection());
    // Object frames and markers change under a single snapshot, so one undo step covers the whole
    // copy.
    EXPECT_EQ(drawn()->getChanges().size(), 1);
}

TEST_F(FrameCommands, MarksGivenBackwardsAreSwapped)
{
    C2DMesh* object = selectedObject();
    // The in mark lies after the out mark, so the range has to be put in order as 10..20 before it
    // is reversed.
    marks(20, 10);
    window->goToFrame(40, false, false, false, false);
    window->reverseCopyFrameInAndFrameOutToCurrentFrame(false);
    // Reverse: frame 20 lands on 40 and frame 10 on 50.
    EXPECT_FLOAT_EQ(storedX(object, 40), 20);
    EXPECT_FLOAT_EQ(storedX(object, 50), 10);
    EXPECT_FLOAT_EQ(storedX(object, 45), 15);
}

TEST_F(FrameCommands, AnIncompleteRangeCostsOneSnapshotAndClearsTheMark)
{
    C2DMesh* object = selectedObject();
    // With no out mark there is no range to copy. Frame 40 keeps its value, but the snapshot is
    // still taken and the lone mark is cleared.
    marks(10, -1);
    window->goToFrame(40, false, false, false, false);
    window->copyFrameInAndFrameOutToCurrentFrame(false);
    EXPECT_FLOAT_EQ(storedX(object, 40), 40);
    EXPECT_EQ(drawn()->getChanges().size(), 1);
    EXPECT_EQ(drawn()->frameIn, -1);
    EXPECT_EQ(drawn()->frameOut, -1);
}

// One target frame for moving the range 10..20, with the source frames that must be hidden
// afterwards. Target 15 covers 15..25 and leaves 10..14 uncovered; target 5 covers 5..15 and
// leaves 16..20.
struct MoveCase {
    long long target;
    std::vector<int> hidden;   // within 0..40
};

class MoveRange : public FrameCommands, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveRange, HidesTheSourceFramesTheTargetDoesNotCover)
{
    C2DMesh* object = selectedObject();
    // The range comes from the ruler selection here; the copy marks are not set by the test.
    ruler->setSelection(10, 20);
    window->goToFrame(GetParam().target, false, false, false, false);
    window->moveFrameInAndFrameOutToCurrentFrame(false);
    EXPECT_EQ(absentFrames(object, 0, 40), GetParam().hidden);
    EXPECT_FLOAT_EQ(storedX(object, int(GetParam().target)), 10);
    // Guards overlapping moves. With target 15, frame 25 must receive the old frame 20. Copying
    // upwards in place would already have replaced frame 20 with frame 15, itself overwritten by
    // frame 10, and x would be 10 instead of 20.
    EXPECT_FLOAT_EQ(storedX(object, int(GetParam().target) + 10), 20);
}

INSTANTIATE_TEST_SUITE_P(Targets, MoveRange,
                         ::testing::Values(MoveCase{40, span(10, 20)},
                                           MoveCase{15, span(10, 14)},
                                           MoveCase{21, span(10, 20)},
                                           MoveCase{5, span(16, 20)}, MoveCase{10, {}}));

TEST_F(FrameCommands, MovedMarkersFollowTheFrames)
{
    selectedObject();
    addMarker(10);
    addMarker(30, 2);
    marks(10, 20);
    window->goToFrame(40, false, false, false, false);
    window->moveFrameInAndFrameOutToCurrentFrame(false);
    // The marker at 10 moves by 30 to 40 and leaves nothing behind. The one at 30 lies outside
    // both ranges and stays first in the list.
    EXPECT_EQ(markerFrames(), (QVector<qint64>{30, 40}));

    drawn()->keyFrames.clear();
    addMarker(10);
    addMarker(15);
    marks(10, 20);
    window->goToFrame(15, false, false, false, false);
    window->moveFrameInAndFrameOutToCurrentFrame(false);
    // Both markers move by 5. The one from 10 lands on 15, where the other one stood, so old and
    // moved markers must not be mixed up: neither may be lost or doubled.
    EXPECT_EQ(markerFrames(), (QVector<qint64>{15, 20}));

    // Onto itself the range keeps its markers.
    marks(15, 20);
    // The current frame is still 15, so source and target are the same and the clearing of source
    // markers must not take them away.
    window->moveFrameInAndFrameOutToCurrentFrame(false);
    EXPECT_EQ(markerFrames(), (QVector<qint64>{15, 20}));
}

TEST_F(FrameCommands, AStrokeThatAppearsInsideTheRangeMovesAsAWhole)
{
    C2DMesh* object = addAnimated(3, 61, [](int f) { return float(f); });
    // Makes the object absent on frame 10, the first frame of the range, so it appears on frame
    // 11.
    object->invalidateFrameRange(10, 10, -1, nullptr);
    // Selects just the middle point; the command has to widen this to all three, or the stroke
    // would be torn apart at the target.
    area->addVertexToSelection(object->vertices[1], false);
    ruler->setSelection(10, 20);
    window->goToFrame(40, false, false, false, false);
    window->copyFrameInAndFrameOutToCurrentFrame(false);
    EXPECT_EQ(area->selectionStore->getCount(), 3);
    for (C2DVertex* v : object->vertices) {
        // Absence is copied like any other state: frame 10 lands on 40 as absent, and frame 11 on
        // 41 with x 11 plus the vertex index.
        EXPECT_TRUE(v->keyframes.at(40).invalid);
        EXPECT_FLOAT_EQ(v->keyframes.at(41).x, 11 + float(v->getIndex()));
    }
}

TEST_F(FrameCommands, ASourceBeyondAPointsKeyframesReadsItsLastKeyframe)
{
    // A point with 15 keyframes and a range reaching frame 30: the pre-pass
    // reads nothing past the array, and the copy extends it first.
    C2DMesh* object = selectedObject(15);
    ruler->setSelection(10, 30);
    window->goToFrame(40, false, false, false, false);
    window->copyFrameInAndFrameOutToCurrentFrame(false);
    ASSERT_GE(object->vertices[0]->keyframes.size(), 61);
    // The last keyframe is frame 14, which lands on 44. Sources 15..30 repeat it, so frame 60 also
    // holds 14.
    EXPECT_FLOAT_EQ(storedX(object, 44), 14);
    EXPECT_FLOAT_EQ(storedX(object, 60), 14);
}

TEST_F(FrameCommands, StretchDoublesTheRangeWithFramesBetween)
{
    C2DMesh* object = selectedObject();
    marks(0, 4);
    window->goToFrame(20, false, false, false, false);
    window->strechInterpolateToCurrentFrame();
    // From here each frame advances by half a source frame: 1 at frame 21, 1.5 at 22, and 1 + 6 x
    // 0.5 = 4 at 27. Frame 28 lies after the stretched range and keeps its own value.
    EXPECT_FLOAT_EQ(storedX(object, 21), 1);
    EXPECT_FLOAT_EQ(storedX(object, 22), 1.5f);
    EXPECT_FLOAT_EQ(storedX(object, 27), 4);
    EXPECT_FLOAT_EQ(storedX(object, 28), 28);
    EXPECT_EQ(drawn()->frameIn, -1);
}

// ---------------------------------------------------------------------------
// Insert and remove frames

TEST_F(FrameCommands, InsertingAtTheCurrentFrameRepeatsItAndShiftsLaterMarkers)
{
    C2DMesh* object = selectedObject(21);
    addMarker(10);
    // Added after the marker at 10 although it is earlier, so the test also shows that the list
    // order is kept.
    addMarker(9);
    window->goToFrame(10, false, false, false, false);
    window->insertFrameOnCurrentFrameIndex();
    EXPECT_EQ(object->vertices[0]->keyframes.size(), 22);
    EXPECT_FLOAT_EQ(storedX(object, 10), 10);
    // Frame 10 now exists twice and everything behind it moves one up, so old frame 20 ends at 21.
    EXPECT_FLOAT_EQ(storedX(object, 11), 10);
    EXPECT_FLOAT_EQ(storedX(object, 12), 11);
    EXPECT_FLOAT_EQ(storedX(object, 21), 20);
    // A marker on the insertion frame itself shifts too, from 10 to 11, while the one before it
    // stays.
    EXPECT_EQ(markerFrames(), (QVector<qint64>{11, 9}));
}

TEST_F(FrameCommands, InsertingASelectionRepeatsItsFirstFrame)
{
    C2DMesh* object = selectedObject(30);
    // The selection is given backwards, and 20 still has to be taken as its first frame.
    ruler->setSelection(24, 20);
    window->insertFrameOnCurrentFrameIndex();
    for (int f = 20; f <= 24; ++f)
        EXPECT_FLOAT_EQ(storedX(object, f), 20) << f;
    // Five frames are inserted at 20..24, so frame 25 is the original frame 20 and frame 34 the
    // original 29.
    EXPECT_FLOAT_EQ(storedX(object, 25), 20);
    EXPECT_FLOAT_EQ(storedX(object, 34), 29);
    EXPECT_FALSE(ruler->hasSelection());
}

TEST_F(FrameCommands, InsertingPastAShortArrayGrowsItOverTheWholeRange)
{
    // The keyframes end at frame 4, well before the selection starts at 10, so the gap in between
    // has to be filled as well.
    C2DMesh* object = selectedObject(5);
    ruler->setSelection(10, 14);
    window->insertFrameOnCurrentFrameIndex();
    // The array covers the inserted range; every frame there repeats the
    // last state.
    ASSERT_GE(object->vertices[0]->keyframes.size(), 15);
    for (int f = 4; f <= 14; ++f)
        EXPECT_FLOAT_EQ(storedX(object, f), 4) << f;
}

TEST_F(FrameCommands, RemovingFramesPullsLaterFramesAndMarkersBack)
{
    C2DMesh* object = selectedObject(21);
    // Three markers inside the removed range, one after it and one before it.
    for (qint64 f : {5, 6, 7, 12, 2})
        addMarker(f);
    ruler->setSelection(5, 7);
    window->removeFrameOnCurrentFrameIndex();
    // Three frames go, so frame 8 moves to 5 and frame 20 to 17.
    EXPECT_FLOAT_EQ(storedX(object, 5), 8);
    EXPECT_FLOAT_EQ(storedX(object, 17), 20);
    // The array keeps its length of 21, and its last three entries, 18..20, keep what they held.
    EXPECT_FLOAT_EQ(storedX(object, 18), 18);
    EXPECT_FLOAT_EQ(storedX(object, 20), 20);
    EXPECT_EQ(object->vertices[0]->keyframes.size(), 21);
    // The markers at 5, 6 and 7 vanish with their frames, 12 moves back to 9, and 2 stays.
    EXPECT_EQ(markerFrames(), (QVector<qint64>{9, 2}));
    EXPECT_FALSE(ruler->hasSelection());
}

TEST_F(FrameCommands, InsertAndRemoveTakeTheirSnapshotEvenWithNothingToDo)
{
    // The selection has no valid end and no object is selected, yet each of the two commands
    // records its own snapshot.
    ruler->setSelection(5, -1);
    window->insertFrameOnCurrentFrameIndex();
    window->removeFrameOnCurrentFrameIndex();
    EXPECT_EQ(drawn()->getChanges().size(), 2);
}

// ---------------------------------------------------------------------------
// Show and hide

struct EmptyCase {
    // A pointer to a window method without arguments, so one test body can run all the listed
    // commands.
    void (CRenderWindow::*command)();
    const char* text;
};

class NothingSelected : public FrameCommands, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(NothingSelected, SaysSoInTheStatusBar)
{
    // An object exists but is not selected, so the message must come from the empty selection and
    // not from an empty frame.
    addAnimated(2, 10, [](int f) { return float(f); });
    (window.get()->*GetParam().command)();
    // The text is compared letter for letter, so the spelling in the table has to match the
    // window's messages exactly.
    EXPECT_EQ(status(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NothingSelected,
    ::testing::Values(
        EmptyCase{&CRenderWindow::fixSelectedToBack, "Show objects to back: There is no selected points to be show"},
        EmptyCase{&CRenderWindow::fixSelectedToFront, "Show objects to front: There is no selected points to be show"},
        EmptyCase{&CRenderWindow::fixSelectedToCurrentFrame,
                  "Show on current frame: there is no selected objects to show"},
        EmptyCase{&CRenderWindow::invalidateSelectedAtCurrentFrame,
                  "Hide on current frame: there is no selected objects to hide"},
        EmptyCase{&CRenderWindow::invalidateSelectedToFrontFrames, "Hide to front: there is no selected objects to hide"},
        EmptyCase{&CRenderWindow::invalidateSelectedToBackFrames, "Hide to back: There was no selected objects to hide"},
        EmptyCase{&CRenderWindow::interpolateToCurrentFrame,
                  "Iterpolation: There is no selected objects to interpolate"}));

TEST_F(FrameCommands, F6WithoutASelectionShowsTheCurrentLookOnEveryEarlierFrame)
{
    C2DMesh* object = selectedObject();
    window->goToFrame(30, false, false, false, false);
    // Hides some early frames first: the command must bring them back as well as overwrite the
    // visible ones.
    object->invalidateFrameRange(0, 5, -1, nullptr);
    window->fixSelectedToBack();
    for (int f = 0; f <= 30; ++f)
        EXPECT_FLOAT_EQ(storedX(object, f), 30) << f;
    EXPECT_FALSE(absent(object, 3));
    // The current frame is the last one written; the next keeps its own content.
    EXPECT_FLOAT_EQ(storedX(object, 31), 31);
    EXPECT_EQ(status(), "Show objects to back: 2 points now are shown from frame 30 to 0");
}

TEST_F(FrameCommands, F6WithASelectionRepeatsItsLastFrameAndStaysThere)
{
    C2DMesh* object = selectedObject();
    window->goToFrame(30, false, false, false, false);
    // The selection lies away from the current frame 30, so the look has to come from frame 45 and
    // not from where the window stands.
    ruler->setSelection(40, 45);
    window->fixSelectedToBack();
    for (int f = 40; f <= 45; ++f)
        EXPECT_FLOAT_EQ(storedX(object, f), 45) << f;
    EXPECT_FLOAT_EQ(storedX(object, 39), 39);
    EXPECT_EQ(drawn()->currentFrame, 45);
    EXPECT_EQ(status(), "Show objects to back: 2 points now are shown from frame 45 to 40");
}

TEST_F(FrameCommands, F8WithoutASelectionKeepsTheCurrentLookOnEveryLaterFrame)
{
    C2DMesh* object = selectedObject();
    window->goToFrame(30, false, false, false, false);
    window->fixSelectedToFront();
    // The 61 keyframes are cut after frame 30. Later frames then show the last stored one, which
    // is why frame 50 gives x 30 without any keyframe of its own.
    EXPECT_EQ(object->vertices[0]->keyframes.size(), 31);
    window->goToFrame(50, false, false, false, false);
    EXPECT_FLOAT_EQ(object->vertices[0]->x, 30);
    EXPECT_EQ(status(), "Show objects to front: 2 points now are shown until frame 100");
}

TEST_F(FrameCommands, F8WithASelectionRepeatsItsFirstFrameAndComesBack)
{
    C2DMesh* object = selectedObject();
    window->goToFrame(30, false, false, false, false);
    // Given backwards; the command still takes 40 as the first frame and repeats it up to 45.
    ruler->setSelection(45, 40);
    window->fixSelectedToFront();
    for (int f = 40; f <= 45; ++f)
        EXPECT_FLOAT_EQ(storedX(object, f), 40) << f;
    EXPECT_FLOAT_EQ(storedX(object, 46), 46);
    // Unlike the command for earlier frames, this one leaves the window on the frame where it was.
    EXPECT_EQ(drawn()->currentFrame, 30);
    EXPECT_EQ(status(), "Show objects to front: 2 points now are shown from frame 40 to 45");
}

TEST_F(FrameCommands, F7CopiesTheLastVisibleStateIntoTheCurrentFrame)
{
    C2DMesh* object = selectedObject();
    object->invalidateFrameRange(6, 10, -1, nullptr);
    window->goToFrame(10, false, false, false, false);
    window->fixSelectedToCurrentFrame();
    EXPECT_FALSE(absent(object, 10));
    // Frames 6..10 are hidden, so the last visible state before frame 10 is that of frame 5.
    EXPECT_FLOAT_EQ(storedX(object, 10), 5);
    // Just the current frame is filled; the hidden frames before it stay hidden.
    EXPECT_TRUE(absent(object, 9));
    // The live object has to be shown again too, not just its stored keyframe.
    EXPECT_FALSE(object->isInvalid);
    EXPECT_EQ(status(), "Show on current frame: 1 objects are now shown on frame 10");
}

TEST_F(FrameCommands, F7WithASelectionFillsItsAbsentFrames)
{
    C2DMesh* object = selectedObject(12);
    object->invalidateFrameRange(3, 11, -1, nullptr);
    ruler->setSelection(5, 20);
    window->fixSelectedToCurrentFrame();
    // The arrays reach the selection's end; every absent frame of it shows
    // frame 2, the last visible one before it.
    ASSERT_GE(object->vertices[0]->keyframes.size(), 21);
    for (int f = 5; f <= 20; ++f) {
        EXPECT_FALSE(absent(object, f)) << f;
        EXPECT_FLOAT_EQ(storedX(object, f), 2) << f;
    }
    // Frame 4 is hidden as well, but lies before the selection and is left alone.
    EXPECT_TRUE(absent(object, 4));
    EXPECT_EQ(status(), "Show on current frame: 1 objects are now shown from frame 5 to 20");
}

TEST_F(FrameCommands, F7WithNothingVisibleBeforeTheSelectionTakesItsFirstVisibleFrame)
{
    C2DMesh* object = selectedObject(12);
    window->goToFrame(9, false, false, false, false);
    // Frames 0..7 are hidden, so nothing visible lies before the selection and frame 8 is the
    // first visible one inside it.
    object->invalidateFrameRange(0, 7, -1, nullptr);
    ruler->setSelection(5, 20);
    window->fixSelectedToCurrentFrame();
    for (int f = 5; f <= 7; ++f) {
        EXPECT_FALSE(absent(object, f)) << f;
        EXPECT_FLOAT_EQ(storedX(object, f), 8) << f;
    }
    // Frames that were already visible keep their content. Frame 15 lies past the 12 stored
    // keyframes and repeats the last of them, frame 11.
    EXPECT_FLOAT_EQ(storedX(object, 9), 9);
    EXPECT_FLOAT_EQ(storedX(object, 15), 11);
    EXPECT_TRUE(absent(object, 4));
}

TEST_F(FrameCommands, CtrlF7HidesTheSelectionOfFramesAndClearsIt)
{
    C2DMesh* object = selectedObject();
    ruler->setSelection(3, 8);
    window->invalidateSelectedAtCurrentFrame();
    EXPECT_EQ(absentFrames(object, 0, 60), span(3, 8));
    EXPECT_FALSE(ruler->hasSelection());
    EXPECT_EQ(status(), "Hide on current frame: 1 objects was hided from frame 3 to 8");

    // The selection was cleared by the first call, so the second hides just the current frame.
    window->goToFrame(20, false, false, false, false);
    window->invalidateSelectedAtCurrentFrame();
    EXPECT_TRUE(absent(object, 20));
    EXPECT_TRUE(object->isInvalid);
    EXPECT_EQ(status(), "Hide on current frame: 1 objects was hided on frame 20");
}

TEST_F(FrameCommands, CtrlF6AndCtrlF8HideTheSelectionOfFramesAndKeepIt)
{
    C2DMesh* object = selectedObject();
    ruler->setSelection(3, 8);
    window->invalidateSelectedToFrontFrames();
    EXPECT_EQ(absentFrames(object, 0, 60), span(3, 8));
    EXPECT_EQ(status(), "Hide to front: 1 objects was hided from frame 3 to 8");
    C2DMesh* other = addAnimated(2, 61, [](int f) { return float(f); });
    // Swaps the selected object but not the frame selection, which the next command uses again.
    // Its status names the same range from the other end, 8 to 3.
    area->clearSelection();
    selectAll(other);
    window->invalidateSelectedToBackFrames();
    EXPECT_EQ(absentFrames(other, 0, 60), span(3, 8));
    EXPECT_EQ(status(), "Hide to back: 1 objects was hided from frame 8 to 3");
    EXPECT_TRUE(ruler->hasSelection());
}

TEST_F(FrameCommands, CtrlF8WithoutASelectionHidesEveryLaterFrame)
{
    C2DMesh* object = selectedObject(50);
    window->goToFrame(20, false, false, false, false);
    window->invalidateSelectedToFrontFrames();
    // Frame 50 can be read here because the command extends the array: the object began with 50
    // keyframes, 0..49.
    EXPECT_EQ(absentFrames(object, 0, 50), span(20, 50));
    window->goToFrame(80, false, false, false, false);
    // Frame 80 has no keyframe of its own and takes the absent state of the last one.
    EXPECT_TRUE(object->isInvalid);
    EXPECT_EQ(status(), "Hide to front: 1 objects was hided from frame 20 to 100");

    C2DMesh* other = selectedObject();
    area->clearSelection();
    selectAll(other);
    window->goToFrame(20, false, false, false, false);
    window->invalidateSelectedToBackFrames();
    // The current frame is included in both directions: 20 is hidden here and was hidden by the
    // command towards later frames.
    EXPECT_EQ(absentFrames(other, 0, 60), span(0, 20));
    EXPECT_EQ(status(), "Hide to back: 1 objects was hided from frame 20 to 0");
}

// ---------------------------------------------------------------------------
// Interpolation

TEST_F(FrameCommands, F2InBetweensTheMarkersWithTheirEasing)
{
    C2DMesh* object = selectedObject(21);
    // Keys at 0 (x 0) and 20 (x 100), everything between to be redone.
    for (C2DVertex* v : object->vertices)
        v->keyframes[20].x = 100;
    // The easing of a marker applies to the stretch that starts at it, so the one at 20 needs
    // none.
    addMarker(0, CMathCommon::EaseIn);
    addMarker(20);
    window->interpolateToCurrentFrame();
    EXPECT_FLOAT_EQ(storedX(object, 10), 25);   // 100 x 0.5 squared
    EXPECT_FLOAT_EQ(storedX(object, 20), 100);
    for (int f = 0; f <= 20; ++f)
        ASSERT_FALSE(std::isnan(storedX(object, f)));
    EXPECT_EQ(status(), "Iterpolation: Keyframed interpolation was made on 2 vertices from frame 0 to 20");
    // The range between the markers is left behind in the copy marks.
    EXPECT_EQ(drawn()->frameIn, 0);
    EXPECT_EQ(drawn()->frameOut, 20);
}

TEST_F(FrameCommands, F2WithoutMarkersRampsFreelyOverTheWholeRange)
{
    // The value jumps from 0 to 100 at frame 50.
    C2DMesh* object = addAnimated(1, 101, [](int f) { return f < 50 ? 0.0f : 100.0f; });
    selectAll(object);
    window->interpolateToCurrentFrame();
    // The ramp reaches 100 at frame 50, where the stored value changes: 25 / 50 x 100 = 50. A ramp
    // between the ends of the whole range would give 25 here.
    EXPECT_FLOAT_EQ(storedX(object, 25), 50);
    EXPECT_EQ(status(), "Iterpolation: Free interpolation was made on 1 vertices from frame 0 to 100");
}

TEST_F(FrameCommands, F2WithASelectionKeepsToItAndCanClearTheMarkers)
{
    C2DMesh* object = selectedObject(31);
    // A step after frame 5, so a frame that was rewritten can be told from one left alone.
    for (C2DVertex* v : object->vertices)
        for (int f = 0; f <= 30; ++f)
            v->keyframes[f].x = f <= 5 ? 0 : 100;
    addMarker(0);
    addMarker(30);
    ruler->setSelection(5, 10);
    settings->setClearDrawnKeyFramesAfterTimelineOperations(true);
    window->interpolateToCurrentFrame();
    EXPECT_FLOAT_EQ(storedX(object, 4), 0);
    // The ramp is computed between the markers at 0 and 30, about 26.67 at frame 8, but written
    // just inside 5..10. Frames 4 and 11 keep their 0 and 100.
    EXPECT_FLOAT_EQ(storedX(object, 8), 100.0f * 8 / 30);
    EXPECT_FLOAT_EQ(storedX(object, 11), 100);
    EXPECT_TRUE(drawn()->keyFrames.isEmpty());
    EXPECT_FALSE(ruler->hasSelection());
    EXPECT_EQ(drawn()->frameIn, -1);
    EXPECT_EQ(status(), "Iterpolation: Keyframed interpolation was made on 2 vertices from frame 5 to 10");
}

TEST_F(FrameCommands, F2WithAMarkerBeyondThePointsKeyframesReadsNothingPastThem)
{
    C2DMesh* object = selectedObject(11);
    addMarker(0);
    // The marker lies 30 frames past the last keyframe, so the arrays must grow to frame 40 before
    // that end of the ramp is read.
    addMarker(40);
    window->interpolateToCurrentFrame();
    ASSERT_GE(object->vertices[0]->keyframes.size(), 41);
    for (int f = 0; f <= 40; ++f)
        ASSERT_TRUE(std::isfinite(storedX(object, f))) << f;
}

TEST_F(FrameCommands, F2WithAnUnusableRangeSaysNothingWasMade)
{
    selectedObject();
    // No ruler selection is made, so the half-set marks are the range, and -1 cannot serve as its
    // end.
    marks(10, -1);
    window->interpolateToCurrentFrame();
    EXPECT_EQ(status(), "Iterpolation: No interpolation was made");
}

TEST_F(FrameCommands, FreezingTexturesTogglesThePointsOfWholeObjects)
{
    // Called before anything is selected, to get the message for an empty selection.
    window->onFreezeTexturesActionTriggered();
    EXPECT_EQ(status(), "Freeze/Unfreeze textures: There is no selected objects to freeze line textures");
    C2DMesh* object = selectedObject(2);
    // The second point starts out frozen with stored stamp counts and the first does not, so one
    // call has to take the two in opposite directions.
    object->vertices[1]->isTextureFrozen = true;
    object->vertices[1]->editFrozenStampCounts() = {3, 4};
    window->onFreezeTexturesActionTriggered();
    // Freezing is only requested at this point, while unfreezing takes effect at once and drops
    // the stored counts.
    EXPECT_TRUE(object->vertices[0]->isTextureFreezePending);
    EXPECT_FALSE(object->vertices[1]->isTextureFreezePending);
    EXPECT_FALSE(object->vertices[1]->isTextureFrozen);
    EXPECT_TRUE(object->vertices[1]->frozenStampCounts().isEmpty());
    EXPECT_FALSE(area->isRecordingFrozenTextures);
    EXPECT_FALSE(drawn()->hasChanges());
    EXPECT_EQ(status(), "Freeze/Unfreeze textures: 1 objects had textures freezed/unfreezed");
}

} // namespace
