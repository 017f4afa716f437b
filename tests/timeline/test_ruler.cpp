// The frame ruler: its mapping between pixels and frames, zoom, pan and fit,
// the pointer protocol with Ctrl, Alt and Shift, the easing picker, marker
// toggling, its "Animation" menu and pictures of its painting.
#include "TimelineFixture.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <utility>

#include "audio/CAudioSampleViewer.h"
#include "shell/CMenu.h"
#include "timeline/CInterpolationTypeWidget.h"

namespace {

using Ruler = TimelineTest;

// Builds one mouse event and delivers it synchronously, so its effects can be checked on the next
// line. `button` is the one that changed, `held` the set that is down after the event. The
// position goes in twice, local to the widget and mapped to the screen.
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(widget, &event);
}

// The pressed button also counts as held, as Qt reports it for a real press.
void press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    mouse(w, QEvent::MouseButtonPress, at, button, button, mods);
}

// A move names no changed button, only those held. Passing Qt::NoButton as `held` turns it into a
// plain hover, which some tests use to end a pan or a drag preview.
void drag(QWidget* w, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers mods = {})
{
    mouse(w, QEvent::MouseMove, at, Qt::NoButton, held, mods);
}

// The held set is empty because the released button no longer belongs to it. A test that skips
// this call leaves the gesture open.
void release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
}

// Press and release at the same point with no move between them, so any seek or selection it
// causes comes from those two events alone.
void click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = {})
{
    press(w, at, Qt::LeftButton, mods);
    release(w, at, Qt::LeftButton, mods);
}

// Turns the wheel over the middle of the 1000 x 50 ruler. `delta` is the angle delta, where 120 is
// one notch of an ordinary wheel and the sign gives the direction. The pixel delta stays empty.
void wheel(QWidget* w, int delta)
{
    QWheelEvent event(QPointF(500, 25), QPointF(w->mapToGlobal(QPoint(500, 25))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// Finds the easing pickers among the application's top-level widgets, since the ruler is not asked
// for them. Hidden ones are skipped, because a closed picker may still exist until it is deleted.
std::vector<CInterpolationTypeWidget*> openPickers()
{
    std::vector<CInterpolationTypeWidget*> pickers;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* picker = qobject_cast<CInterpolationTypeWidget*>(top))
            if (picker->isVisible())
                pickers.push_back(picker);
    return pickers;
}

// Walks the copy that openPickers() returns, so closing one cannot disturb the loop.
void closePickers()
{
    for (CInterpolationTypeWidget* picker : openPickers())
        picker->close();
    // Deferred deletions normally wait for the event loop, which does not run between the steps of
    // a test. Delivering them here keeps a closed picker from lingering into the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------------------
// View

TEST_F(Ruler, StartsAtTwentyPixelsPerFrameWithFrameZeroAtTheLeftEdge)
{
    // Asserted rather than expected, as the pixel positions used throughout rest on this size:
    // 1000 px hold 50 frames at the starting zoom, and y = 25 parts the upper half from the lower.
    ASSERT_EQ(ruler->size(), QSize(1000, 50));
    // The starting zoom is 2, so one unit of zoom is 10 px a frame. Frame 5 then starts at 5 * 20
    // = 100, and pixel 248 is 248 / 20 = 12.4 frames in. The fraction is kept.
    EXPECT_FLOAT_EQ(ruler->getPixelsPerFrame(), 20);
    EXPECT_DOUBLE_EQ(ruler->convertFrameIndexToPixel(5), 100);
    EXPECT_DOUBLE_EQ(ruler->convertPixelToFrameIndex(248), 12.4);
    // The audio row starts aligned with it.
    EXPECT_FLOAT_EQ(panel->getViewer()->getScale(), 2);
    EXPECT_FLOAT_EQ(panel->getViewer()->getScrollX(), 0);
}

TEST_F(Ruler, WheelNotchesZoomInAndOutAndSmallDeltasDoNothing)
{
    // One notch up adds 0.05 to the starting zoom of 2.
    wheel(ruler, 120);
    EXPECT_FLOAT_EQ(ruler->getZoom(), 2.05f);
    // The two downward events together take off 0.2, from 2.05 to 1.85, so the way down is not the
    // mirror image of the way up. Keep this in mind before changing the step size.
    wheel(ruler, -120);
    wheel(ruler, -240);
    EXPECT_NEAR(ruler->getZoom(), 1.85f, 1e-5);
    // Less than a full notch is ignored in either direction. The two deltas are not added up
    // either: the zoom stays at 1.85.
    wheel(ruler, 60);
    wheel(ruler, -119);
    EXPECT_NEAR(ruler->getZoom(), 1.85f, 1e-5);
    // Far more notches than are needed to get down from 1.85, so the zoom ends on its lower limit
    // of 0.1. The audio row has to stop at the same value.
    for (int i = 0; i < 40; ++i)
        wheel(ruler, -120);
    EXPECT_FLOAT_EQ(ruler->getZoom(), 0.1f);
    EXPECT_FLOAT_EQ(panel->getViewer()->getScale(), 0.1f);
}

TEST_F(Ruler, PanningKeepsTwoHundredPixelsOfFramesInSight)
{
    // With the end at frame 40 and 20 px a frame, a pan of 600 px to the left scrolls by 30 frames
    // and leaves the end frame at (40 - 30) * 20 = 200 px, the last position that is accepted.
    drawn()->frameEnd = 40;
    press(ruler, QPoint(700, 40), Qt::MiddleButton);
    drag(ruler, QPoint(100, 40), Qt::MiddleButton);
    EXPECT_FLOAT_EQ(ruler->getScroll(), 30);
    EXPECT_FLOAT_EQ(panel->getViewer()->getScrollX(), 30);
    // The end frame would start 180 px from the left edge: refused.
    drag(ruler, QPoint(80, 40), Qt::MiddleButton);
    // A refused move leaves the scroll where it was; it is not brought to the nearest allowed
    // value.
    EXPECT_FLOAT_EQ(ruler->getScroll(), 30);
    release(ruler, QPoint(80, 40), Qt::MiddleButton);

    // The new pan starts from the kept scroll of 30. Moving 1100 px to the right is 55 frames, and
    // 30 - 55 = -25 puts frame 0 at 500 px. A negative scroll is therefore valid.
    press(ruler, QPoint(100, 40), Qt::MiddleButton);
    drag(ruler, QPoint(1200, 40), Qt::MiddleButton);
    EXPECT_FLOAT_EQ(ruler->getScroll(), -25);
    // Frame 0 would start 800 px (width - 200) from the left: refused.
    drag(ruler, QPoint(1500, 40), Qt::MiddleButton);
    EXPECT_FLOAT_EQ(ruler->getScroll(), -25);
}

TEST_F(Ruler, ZoomingOutUntilTheEndIsNearTheLeftEdgeResetsTheScroll)
{
    press(ruler, QPoint(700, 40), Qt::MiddleButton);
    drag(ruler, QPoint(100, 40), Qt::MiddleButton);
    ASSERT_FLOAT_EQ(ruler->getScroll(), 30);
    // A move without any held button ends the pan, so the zoom below is not mixed with a gesture
    // still under way.
    drag(ruler, QPoint(0, 40), Qt::NoButton);
    // At zoom 0.1 a frame is 1 px wide. With the scroll still at 30, an end at frame 100 would sit
    // only 70 px from the left edge, so the scroll goes back to 0.
    ruler->setZoomInOrOut(0.1f);
    EXPECT_FLOAT_EQ(ruler->getScroll(), 0);
    EXPECT_FLOAT_EQ(ruler->getZoom(), 0.1f);
}

TEST_F(Ruler, FittingTheRangeKeepsFrameZeroAtTheLeft)
{
    // Both ends of the range count: 0 to 99 are 100 frames, which fill 1000 px at 10 px each,
    // hence zoom 1.
    drawn()->frameEnd = 99;
    ruler->encompass();
    EXPECT_FLOAT_EQ(ruler->getZoom(), 1.0f);
    // Again 100 frames, so the zoom comes out the same. It depends on the length of the range,
    // while the scroll stays 0 wherever the range starts.
    drawn()->frameStart = 50;
    drawn()->frameEnd = 149;
    ruler->encompass();
    EXPECT_FLOAT_EQ(ruler->getZoom(), 1.0f);
    EXPECT_FLOAT_EQ(ruler->getScroll(), 0);
    EXPECT_FLOAT_EQ(panel->getViewer()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(panel->getViewer()->getScrollX(), 0);
}

// ---------------------------------------------------------------------------
// Pointer protocol

TEST_F(Ruler, APlainClickSeeksAndReportsTheFractionalFrame)
{
    // The spy has to exist before the click, as it records only signals emitted after its
    // creation.
    QSignalSpy seeks(ruler, &CTimelineWidget::onSeekToFrame);
    click(ruler, QPoint(248, 40));
    // One click yields two values: the current frame becomes the whole number 12, while the signal
    // carries the exact 12.4, which a listener can use for positions inside a frame.
    EXPECT_EQ(drawn()->currentFrame, 12);
    ASSERT_EQ(seeks.size(), 1);
    EXPECT_DOUBLE_EQ(seeks.at(0).at(0).toDouble(), 12.4);
    // The pair -1, -1 stands for no selection; a plain click must not start one.
    EXPECT_EQ(ruler->getSelection(), std::make_pair(-1LL, -1LL));
    EXPECT_TRUE(drawn()->hasChanges());

    // The range clamps the seek.
    drawn()->frameStart = 20;
    click(ruler, QPoint(248, 40));
    EXPECT_EQ(drawn()->currentFrame, 20);
}

TEST_F(Ruler, CtrlSelectsFramesAsDraggedAndCtrlClickOnTheStartClearsThem)
{
    // Pixel 210 lies in frame 10 (10.5) and pixel 90 in frame 4 (4.5). The selection keeps the
    // order of the drag, 10 then 4, and getFixedSelection() gives the same frames in ascending
    // order.
    press(ruler, QPoint(210, 40), Qt::LeftButton, Qt::ControlModifier);
    drag(ruler, QPoint(90, 40), Qt::LeftButton, Qt::ControlModifier);
    release(ruler, QPoint(90, 40), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(ruler->getSelection(), std::make_pair(10LL, 4LL));
    EXPECT_EQ(ruler->getFixedSelection(), std::make_pair(4LL, 10LL));
    EXPECT_EQ(drawn()->currentFrame, 4);
    EXPECT_EQ(window->getStatusMessage(), "You are selecting frames on timeline... when it's done, release mouse "
                                          "button and then release [Ctrl] key");

    // Dragging past the end frame selects up to the end frame.
    drawn()->frameEnd = 20;
    // Pixel 310 is frame 15. Pixel 900 would be frame 45, which is cut to the end frame, 20.
    press(ruler, QPoint(310, 40), Qt::LeftButton, Qt::ControlModifier);
    drag(ruler, QPoint(900, 40), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(ruler->getSelection(), std::make_pair(15LL, 20LL));

    // The click lands on frame 15, where the selection starts, and so clears it. With no
    // selection, getFixedSelection() falls back to the whole range, here 0 to 20, so callers that
    // need to know the difference must ask hasSelection().
    click(ruler, QPoint(310, 40), Qt::ControlModifier);
    EXPECT_FALSE(ruler->hasSelection());
    EXPECT_EQ(ruler->getFixedSelection(), std::make_pair(0LL, 20LL));
}

// `start` and `end` are passed to setSelection() as they stand, in either order and with -1 for
// unset. `keyframes` is the number of keys of the vertex, so its last frame is `keyframes` - 1.
struct VertexRangeCase {
    long long start;
    long long end;
    int keyframes;
    std::pair<long long, long long> expected;
};

class RulerVertexRange : public TimelineTest, public ::testing::WithParamInterface<VertexRangeCase> {};

TEST_P(RulerVertexRange, LimitsTheSelectionToTheVertexKeyframes)
{
    // The values of the keys play no part here; only their number limits the result.
    C2DMesh* object = addAnimated(1, GetParam().keyframes, [](int f) { return float(f); });
    ruler->setSelection(GetParam().start, GetParam().end);
    EXPECT_EQ(ruler->getSelectionForVertex(object->vertices[0]), GetParam().expected);
}

// Without a selection the whole vertex counts, 0 to 11 for 12 keys. 5 to 30 over 20 keys is cut to
// 5 to 19, in either order. A selection starting past the last key gives -1, -1: with 3 keys the
// last is frame 2. When one end is -1 the selection counts as unset, so 5, -1 gives 0 to 19.
INSTANTIATE_TEST_SUITE_P(Cases, RulerVertexRange,
                         ::testing::Values(VertexRangeCase{-1, -1, 12, {0, 11}}, VertexRangeCase{5, 30, 20, {5, 19}},
                                           VertexRangeCase{30, 5, 20, {5, 19}}, VertexRangeCase{5, 30, 3, {-1, -1}},
                                           VertexRangeCase{5, 8, 20, {5, 8}}, VertexRangeCase{5, -1, 20, {0, 19}}));

class RulerDrag : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        // Keys for frames 0 to 60 with x equal to the frame number, so a stored x tells which
        // frame it was copied from. The 61 keys leave room for the target, frames 40 to 50.
        object = addAnimated(2, 61, [](int f) { return float(f); });
        selectAll(object);
        ruler->setSelection(10, 20);
    }

    // Alt (and Shift) press inside the selection, drag to frame 40, release.
    void dragSelection(Qt::KeyboardModifiers mods)
    {
        // Pixel 310 is frame 15, inside the selection of 10 to 20; pixel 810 is frame 40. Grabbing
        // in the middle matters, as it shows that the start of the selection, not the grabbed
        // frame, lands where the drag ends.
        press(ruler, QPoint(310, 40), Qt::LeftButton, mods);
        EXPECT_EQ(ruler->getAction(), CTimelineWidget::CopyReverseOrMove);
        drag(ruler, QPoint(810, 40), Qt::LeftButton, mods);
        // Read before the release, because the release may empty the status bar, as it does after
        // a copy.
        status = window->getStatusMessage();
        release(ruler, QPoint(810, 40), Qt::LeftButton, mods);
    }

    // Where the first point is and whether it is absent, frame by frame.
    std::vector<std::pair<float, bool>> timeline() const
    {
        std::vector<std::pair<float, bool>> states;
        for (const C2DVertexKeyFrame& key : object->vertices[0]->keyframes)
            states.emplace_back(key.x, key.invalid);
        return states;
    }

    C2DMesh* object = nullptr;
    QString status;
};

TEST_F(RulerDrag, AltCopiesTheSelectedPointsAnimationToWhereItIsReleased)
{
    dragSelection(Qt::AltModifier);
    EXPECT_EQ(status, "You are copying your drawing selected points on timeline selection time to another time "
                      "position...");
    EXPECT_EQ(drawn()->currentFrame, 40);
    // Frames 10 to 20 land on 40 to 50, so frame 40 now holds x = 10 and frame 50 holds x = 20.
    // Frame 15 keeps its own value, which tells a copy from a move.
    EXPECT_FLOAT_EQ(storedX(object, 40), 10);
    EXPECT_FLOAT_EQ(storedX(object, 50), 20);
    EXPECT_FLOAT_EQ(storedX(object, 15), 15);
    EXPECT_FALSE(ruler->hasSelection());
    EXPECT_EQ(window->getStatusMessage(), QString());
}

TEST_F(RulerDrag, AltShiftMovesItAndShiftAloneOnlyMovesTheCurrentFrame)
{
    dragSelection(Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(status, "You are moving your drawing selected points on timeline selection time to another time "
                      "position...");
    EXPECT_FLOAT_EQ(storedX(object, 45), 15);
    // A move leaves its source keys in the list but marks them invalid, so the number of keys and
    // the index of each frame stay the same.
    EXPECT_TRUE(object->vertices[0]->keyframes.at(15).invalid);

    // Selects the range again, so that the second drag starts from a known selection.
    ruler->setSelection(10, 20);
    const auto before = timeline();
    // Shift alone goes through the same action as a copy, but the release writes no keys and,
    // unlike the Alt drag, keeps the selection.
    dragSelection(Qt::ShiftModifier);
    EXPECT_EQ(drawn()->currentFrame, 40);
    EXPECT_EQ(timeline(), before);
    EXPECT_TRUE(ruler->hasSelection());
}

TEST_F(RulerDrag, AnAltDragWithNothingSelectedSaysSo)
{
    // Clears the selected points on the canvas, not the frames on the ruler. Both are needed for a
    // copy, and the drag still starts with just the frames, so the user can be told what is
    // missing.
    area->clearSelection();
    dragSelection(Qt::AltModifier);
    EXPECT_EQ(status, "Wait... you are trying to copy timeline selection to other position, but you have no points "
                      "or objects selected on your drawing");
}

TEST_F(RulerDrag, AnAltPressOutsideTheSelectionOnlySeeks)
{
    const auto before = timeline();
    // Pixel 610 is frame 30, outside 10 to 20, so the press falls through to an ordinary seek and
    // the selection survives it.
    press(ruler, QPoint(610, 40), Qt::LeftButton, Qt::AltModifier);
    EXPECT_NE(ruler->getAction(), CTimelineWidget::CopyReverseOrMove);
    EXPECT_EQ(drawn()->currentFrame, 30);
    release(ruler, QPoint(610, 40), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(timeline(), before);
    EXPECT_EQ(ruler->getSelection(), std::make_pair(10LL, 20LL));

    // Shift without a selection makes a one-frame selection and drags it.
    ruler->resetSelection();
    press(ruler, QPoint(170, 40), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(ruler->getSelection(), std::make_pair(8LL, 8LL));
    EXPECT_EQ(ruler->getAction(), CTimelineWidget::CopyReverseOrMove);
    release(ruler, QPoint(170, 40), Qt::LeftButton, Qt::ShiftModifier);
    // The next plain move ends the drag's preview.
    drag(ruler, QPoint(180, 40), Qt::NoButton);
    EXPECT_EQ(ruler->getAction(), CTimelineWidget::None);
}

TEST_F(Ruler, PressAndReleaseOnAMarkerHandleOpensTheEasingPicker)
{
    // At 20 px a frame, marker 12 covers pixels 240 to 259. Press and release at 250 and 252
    // differ by 2 px but stay in one frame, which is what counts for a click on the handle.
    addMarker(12);
    press(ruler, QPoint(250, 10));
    EXPECT_EQ(ruler->getPressedKeyFrame(), 12);
    release(ruler, QPoint(252, 10));
    ASSERT_EQ(openPickers().size(), 1u);
    EXPECT_EQ(openPickers().front()->getFrame(), 12);
    closePickers();

    // Released on another frame, or pressed in the lower half: no picker.
    press(ruler, QPoint(250, 10));
    release(ruler, QPoint(290, 10));
    press(ruler, QPoint(250, 40));
    release(ruler, QPoint(250, 40));
    EXPECT_TRUE(openPickers().empty());
}

TEST_F(Ruler, DoubleClickTogglesTheMarkerOfTheFrameItVisits)
{
    ruler->encompass();   // 0..100 in 1000 px
    // 101 frames in 1000 px are about 9.9 px each, so pixel 999 lies in frame 100, the last one.
    QTest::mouseDClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(999, 40));
    EXPECT_EQ(drawn()->currentFrame, 100);
    EXPECT_EQ(markerFrames(), QVector<qint64>{100});

    // Beyond end + 1 nothing happens.
    drawn()->frameEnd = 10;
    // The zoom has not changed, so pixel 990 is still around frame 99, far past the new end of 10.
    // The marker at 100 stays although it now lies outside the range.
    QTest::mouseDClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(990, 40));
    EXPECT_EQ(markerFrames(), QVector<qint64>{100});
}

TEST_F(Ruler, ADoubleClickBeforeTheRangeNeverWritesIntoTheFrameUnderThePointer)
{
    C2DMesh* object = addAnimated(1, 30, [](int f) { return float(f); });
    drawn()->frameStart = 10;
    // The vertex is then changed on frame 12 without its key being written, so the 777 is a
    // pending edit that must be stored under the frame being left.
    window->goToFrame(12, false, false, false, false);
    object->vertices[0]->x = 777;
    // Pixel 70 is frame 3, before the start of the range, so the visit is clamped to 10. The
    // pending 777 has to go to frame 12, and the marker to frame 10; writing either to frame 3, or
    // the edit to frame 10, would damage the animation.
    QTest::mouseDClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(70, 40));
    EXPECT_EQ(drawn()->currentFrame, 10);
    EXPECT_EQ(markerFrames(), QVector<qint64>{10});
    EXPECT_FLOAT_EQ(storedX(object, 3), 3);
    EXPECT_FLOAT_EQ(storedX(object, 10), 10);
    EXPECT_FLOAT_EQ(storedX(object, 12), 777);
}

// ---------------------------------------------------------------------------
// Menu

class RulerMenu : public TimelineTest
{
protected:
    // Lets the ruler add its menu to `parent` and returns that inner menu. A second call replaces
    // the inner menu, so pointers from an earlier call must not be used afterwards.
    QMenu* build()
    {
        ruler->buildContextMenuAtPos(QPoint(0, 0), &parent);
        return ruler->getContextMenu();
    }

    // Looks through the menu and, depth first, its submenus, which is how the easing entries are
    // reached. Shortcuts follow a tab in the text, so a name matches either whole or up to the
    // tab: "Interpolate" finds "Interpolate\tF2" but not "Interpolation Type". Returns null when
    // nothing matches.
    QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == text || action->text().startsWith(text + "\t"))
                return action;
            if (action->menu())
                if (QAction* inner = item(action->menu(), text))
                    return inner;
        }
        return nullptr;
    }

    QMenu parent;
};

TEST_F(RulerMenu, IsASubmenuWithTheCommandsAndTheirKeys)
{
    QMenu* menu = build();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(parent.actions().size(), 1);
    EXPECT_EQ(parent.actions().front()->text(), "Animation");
    EXPECT_FALSE(parent.actions().front()->icon().isNull());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    // The order and the shortcut texts are both part of the check. An entry added to the menu has
    // to be added here at the same place.
    EXPECT_EQ(texts, (QStringList{"Copy To\tF11", "Reverse Copy To\tCTRL+F3", "Move To\tCTRL+F4",
                                  "Add/Remove Keyframe\tCtrl+F2", "Insert frame\tShift+Right",
                                  "Remove frame\tShift+Left", "Interpolate\tF2", "Interpolation Type", "-",
                                  "Hide all selected objects on back frames\tCtrl+F6",
                                  "Show all selected objects on back frames\tF6",
                                  "Show selected objects on current frame\tF7",
                                  "Hide all selected objects on current frame\tCtrl+F7",
                                  "Show all selected objects on front frames\tF8",
                                  "Hide all selected objects on front frames\tCtrl+F8",
                                  "Follow last segment\tShift+F5", "Follow parent objects\tShift+Ctrl+F5", "-",
                                  "Clear selection", "Clear keyframes"}));
    EXPECT_FALSE(item(menu, "Hide all selected objects on back frames")->icon().isNull());

    // Building again replaces the menu.
    QPointer<CMenu> first = ruler->getContextMenu();
    build();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(RulerMenu, TheCanvasMenuOffersItWithASelection)
{
    C2DMesh* object = addAnimated(2, 2, [](int f) { return float(f); });
    area->isEditMode = true;
    selectAll(object);
    area->showContextMenu(QPoint(10, 10));
    ASSERT_NE(area->contextMenu, nullptr);
    QStringList texts;
    for (QAction* action : area->contextMenu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains("Animation"));
    // The canvas menu is the parent of the ruler's menu, so Qt destroys the inner one together
    // with it.
    EXPECT_EQ(ruler->getContextMenu()->parent(), area->contextMenu);
    area->contextMenu->hide();
    area->isEditMode = false;
}

TEST_F(RulerMenu, HoveredItemsPreviewTheirCommandOnTheRuler)
{
    // build() returns the Qt base class, while the hover signal belongs to CMenu. Emitting it
    // directly stands in for moving the pointer over an open menu.
    CMenu* menu = static_cast<CMenu*>(build());
    // The three copy and move entries share one action. "Clear keyframes" comes last on purpose
    // for the reader of a failure: it follows an entry with a preview, so None shows that the old
    // preview was dropped.
    const std::pair<const char*, CTimelineWidget::ETimelineAction> cases[] = {
        {"Copy To", CTimelineWidget::CopyReverseOrMove},
        {"Reverse Copy To", CTimelineWidget::CopyReverseOrMove},
        {"Move To", CTimelineWidget::CopyReverseOrMove},
        {"Interpolate", CTimelineWidget::Interpolate},
        {"Hide all selected objects on back frames", CTimelineWidget::InvalidateToBack},
        {"Show all selected objects on back frames", CTimelineWidget::FixToBack},
        {"Show selected objects on current frame", CTimelineWidget::FixToCurrent},
        {"Hide all selected objects on current frame", CTimelineWidget::InvalidateCurrent},
        {"Show all selected objects on front frames", CTimelineWidget::FixToFront},
        {"Hide all selected objects on front frames", CTimelineWidget::InvalidateToFront},
        {"Follow last segment", CTimelineWidget::FollowLastSegment},
        {"Clear keyframes", CTimelineWidget::None},
    };
    for (const auto& c : cases) {
        emit menu->onActionHover(item(menu, c.first));
        EXPECT_EQ(ruler->getAction(), c.second) << c.first;
    }
    // Sets a preview again first, as the loop ends on None and hiding the menu would otherwise
    // have nothing to reset.
    emit menu->onActionHover(item(menu, "Interpolate"));
    emit menu->aboutToHide();
    EXPECT_EQ(ruler->getAction(), CTimelineWidget::None);
}

TEST_F(RulerMenu, EasingOfTheSelectedMarkersTakesOneSnapshot)
{
    for (qint64 f : {0, 30, 60})
        addMarker(f);
    QMenu* menu = build();
    // Given backwards, the selection still covers frames 0 to 50. It takes in the markers at 0 and
    // 30 but not the one at 60, whose type stays 0. Two markers change, yet one undo snapshot is
    // taken.
    ruler->setSelection(50, 0);
    item(menu, "Ease Out")->trigger();
    EXPECT_EQ(drawn()->getChanges().size(), 1);
    EXPECT_EQ(drawn()->keyFrames[0].interpolationType, 2);
    EXPECT_EQ(drawn()->keyFrames[1].interpolationType, 2);
    EXPECT_EQ(drawn()->keyFrames[2].interpolationType, 0);

    // Without a selection only the marker of the current frame; none there,
    // no snapshot.
    ruler->resetSelection();
    // One frame off the marker at 60: the nearest marker is not used, and a command that changes
    // nothing must not add an undo step.
    drawn()->currentFrame = 59;
    item(menu, "Ease In Out")->trigger();
    EXPECT_EQ(drawn()->getChanges().size(), 1);
    drawn()->currentFrame = 60;
    item(menu, "Ease In Out")->trigger();
    EXPECT_EQ(drawn()->keyFrames[2].interpolationType, 3);

    item(menu, "Clear keyframes")->trigger();
    EXPECT_TRUE(drawn()->keyFrames.isEmpty());
    // Easing marker 60 and clearing all markers add a single snapshot between them, from 1 to 2.
    EXPECT_EQ(drawn()->getChanges().size(), 2);

    ruler->setSelection(1, 2);
    item(menu, "Clear selection")->trigger();
    EXPECT_FALSE(ruler->hasSelection());
}

TEST_F(RulerMenu, ItemsRunTheWindowsCommands)
{
    addAnimated(1, 5, [](int f) { return float(f); });
    QMenu* menu = build();
    drawn()->currentFrame = 3;
    item(menu, "Add/Remove Keyframe")->trigger();
    EXPECT_EQ(markerFrames(), QVector<qint64>{3});
    // No object is selected, so the command changes nothing and explains itself in the status bar.
    // That message shows the entry reached the window.
    item(menu, "Hide all selected objects on current frame")->trigger();
    EXPECT_EQ(window->getStatusMessage(), "Hide on current frame: there is no selected objects to hide");
    // Inserting at the current frame, 3, pushes the marker there on to 4, and removing a frame
    // brings it back to 3.
    item(menu, "Insert frame")->trigger();
    EXPECT_EQ(markerFrames(), QVector<qint64>{4});
    item(menu, "Remove frame")->trigger();
    EXPECT_EQ(markerFrames(), QVector<qint64>{3});
}

// ---------------------------------------------------------------------------
// Painting

class RulerPicture : public TimelineTest
{
protected:
    // Grabbing renders the widget into an image and so runs its painting at once. Each call is one
    // paint, which the tests of the kept strip rely on.
    QImage picture() { return ruler->grab().toImage(); }

    // Leaves some slack below 255, so smoothed edges still count as white.
    static bool isWhite(QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

    // An object of `early` vertices present on frames 0-19 and one of
    // `middle` vertices on frames 20-29.
    std::pair<C2DMesh*, C2DMesh*> addEarlyAndMiddle(int early, int middle)
    {
        // Keys exist for frames 0 to 100 and the hidden ranges include both ends: hiding 20 to 100
        // leaves 0 to 19, and hiding 0 to 19 and 30 to 100 leaves 20 to 29. No object is present
        // at 35.
        C2DMesh* first = addAnimated(early, 101, [](int f) { return float(f); });
        first->invalidateFrameRange(20, 100, -1, nullptr);
        C2DMesh* second = addAnimated(middle, 101, [](int f) { return float(f); });
        second->invalidateFrameRange(0, 19, -1, nullptr);
        second->invalidateFrameRange(30, 100, -1, nullptr);
        return {first, second};
    }

    // Whether the strip shows something present on frames 10, 25 and 35.
    static void expectPresence(const QImage& image, bool at10, bool at25, bool at35)
    {
        // Samples near the middle of the cells, as pixel 210 is 10.5 frames in, and at y = 37,
        // halfway down the lower half. The colour is compared exactly, so nothing else may be
        // painted over these three points.
        const QColor present(128, 128, 0);
        EXPECT_EQ(image.pixelColor(210, 37) == present, at10);
        EXPECT_EQ(image.pixelColor(510, 37) == present, at25);
        EXPECT_EQ(image.pixelColor(710, 37) == present, at35);
    }
};

TEST_F(RulerPicture, ShowsNumbersRangeAndThePresenceOfObjects)
{
    C2DMesh* object = addAnimated(2, 101, [](int f) { return float(f); });
    // Leaves a gap in the middle of one object's life, so the strip must end and begin again.
    // Pixel 510 is frame 25, inside the gap, and pixel 610 is frame 30, the first frame after it.
    object->invalidateFrameRange(20, 29, -1, nullptr);
    drawn()->currentFrame = 60;   // right of the visible width
    const QImage image = picture();
    ASSERT_EQ(image.size(), QSize(1000, 50));
    // Upper half dark; the first label is frame 5 at x = 100.
    EXPECT_EQ(image.pixelColor(50, 5), QColor(30, 30, 30));
    // Counts light pixels where the digit should be instead of comparing the glyph, since its
    // shape depends on the font and its smoothing.
    int light = 0;
    for (int x = 103; x < 115; ++x)
        for (int y = 5; y < 24; ++y)
            light += image.pixelColor(x, y).lightness() > 120;
    EXPECT_GT(light, 3);
    // No label for frame 0 at the left edge.
    for (int y = 5; y < 24; ++y)
        EXPECT_LT(image.pixelColor(4, y).lightness(), 60);
    // The presence strip: dark yellow where the object exists, not where it
    // is absent.
    EXPECT_EQ(image.pixelColor(210, 37), QColor(128, 128, 0));
    EXPECT_NE(image.pixelColor(510, 37), QColor(128, 128, 0));
    EXPECT_EQ(image.pixelColor(610, 37), QColor(128, 128, 0));
    // The current frame lies beyond the width: no white box anywhere below.
    for (int x = 0; x < 1000; x += 3)
        for (int y = 26; y < 50; ++y)
            ASSERT_FALSE(isWhite(image.pixelColor(x, y))) << x << "," << y;
}

TEST_F(RulerPicture, ThePresenceJoinsEveryObjectOrOnlyTheSelection)
{
    C2DMesh* middle = addEarlyAndMiddle(2, 3).second;
    // Frames 10, 25 and 35: the first object's, the second's, nobody's.
    expectPresence(picture(), true, true, false);
    // Once something is selected the strip narrows to it: the first object's frames, 0 to 19,
    // disappear although the object is still there.
    selectAll(middle);
    expectPresence(picture(), false, true, false);
}

// The strip is kept from one paint to the next while no keyframe changes:
// each change of the keys after a paint shows at the next.
struct PresenceEdit
{
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // Frames 10, 25 and 35 present (true) after the edit.
    bool at10, at25, at35;
    // `aside` is an object outside the frame, to keep what leaves it.
    std::function<void(C2DMesh* early, C2DMesh* late, CFrame* frame, C2DMesh* aside)> apply;
};

// Googletest finds this overload by the argument's type and prints the name in its messages.
// Without it the struct, which holds a std::function, would be printed as raw bytes.
void PrintTo(const PresenceEdit& edit, std::ostream* out)
{
    *out << edit.name;
}

class RulerPresenceEdits : public RulerPicture, public ::testing::WithParamInterface<PresenceEdit> {};

TEST_P(RulerPresenceEdits, ShowAtTheNextPaint)
{
    const auto [early, late] = addEarlyAndMiddle(1, 1);
    // This paint is needed for the check: it makes the ruler work out its strip, so the edit that
    // follows meets a kept one.
    expectPresence(picture(), true, true, false);
    const PresenceEdit& edit = GetParam();
    // Declared here so that a vertex moved into it stays alive through the second paint.
    C2DMesh aside(nullptr);
    edit.apply(early, late, frame(), &aside);
    expectPresence(picture(), edit.at10, edit.at25, edit.at35);
}

// The starting state is present, present, absent, and apart from "Nothing" each edit flips at
// least one of the three samples. A change missed by the kept strip therefore shows as a wrong
// value.
const PresenceEdit presenceEdits[] = {
    {"Nothing", true, true, false, [](C2DMesh*, C2DMesh*, CFrame*, C2DMesh*) {}},
    {"RangeHidden", true, false, false,
     [](C2DMesh*, C2DMesh* late, CFrame*, C2DMesh*) { late->invalidateFrameRange(20, 29, -1, nullptr); }},
    {"KeyWrittenInPlace", false, true, false,
     [](C2DMesh* early, C2DMesh*, CFrame*, C2DMesh*) {
         // Writes the flags straight into the keys without calling a method of the object, so the
         // ruler cannot depend on being told. Frames 5 to 15 include the sample at 10.
         for (int f = 5; f <= 15; ++f)
             early->vertices[0]->keyframes[f].invalid = true;
     }},
    {"KeysCopiedOn", true, true, true,
     [](C2DMesh*, C2DMesh* late, CFrame*, C2DMesh*) { late->copyKeyFrameRangeTo(20, 29, 30, false, false); }},
    {"VertexTakenOutAndKept", false, true, false,
     [](C2DMesh* early, C2DMesh*, CFrame*, C2DMesh* aside) {
         // The vertex keeps all its keys and changes only its owner. Nothing in the keys
         // themselves differs, so the strip has to follow which vertices belong to the frame.
         C2DVertex* v = early->vertices[0];
         early->remove(v);
         aside->vertices.push_back(v);
         v->owner = aside;
     }},
    {"ObjectAdded", true, true, true,
     [](C2DMesh*, C2DMesh*, CFrame* frame, C2DMesh*) {
         // A single point with keys up to frame 100 is present throughout, which fills the sample
         // at 35.
         auto* object = new C2DMesh(nullptr);
         object->addPoint(1, 1, nullptr, -1)->createNecessaryKeyFramesFor(100, false);
         frame->add(object);
     }},
    {"ObjectDeleted", false, true, false,
     [](C2DMesh* early, C2DMesh*, CFrame* frame, C2DMesh*) {
         // Taken out of the frame before it is deleted, as the frame would otherwise hold a
         // dangling pointer at the next paint.
         frame->remove(early);
         delete early;
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, RulerPresenceEdits, ::testing::ValuesIn(presenceEdits),
                         [](const ::testing::TestParamInfo<PresenceEdit>& info) { return std::string(info.param.name); });

// A frame of many objects has its strip worked out after the paint that
// found it out of date, in a turn of its own: that paint shows the last
// strip of the frame (none at first), the next one the new strip.
TEST_F(RulerPicture, ALargeFrameShowsItsPresenceATurnLater)
{
    const auto [early, late] = addEarlyAndMiddle(1, 1);
    // The objects are empty and add no presence of their own. Their number alone makes the frame
    // large enough for the strip to be worked out later.
    for (int i = 0; i < 60000; ++i)
        frame()->add(new C2DMesh(nullptr));
    expectPresence(picture(), false, false, false);
    // Runs the pending work. Without this turn of the event loop the next picture would still lack
    // the strip.
    QCoreApplication::processEvents();
    expectPresence(picture(), true, true, false);

    // Now there is an earlier strip, so the next paint shows that one, with frame 25 still
    // present, until the events have been processed.
    late->invalidateFrameRange(20, 29, -1, nullptr);
    expectPresence(picture(), true, true, false);
    QCoreApplication::processEvents();
    expectPresence(picture(), true, false, false);
}

TEST_F(RulerPicture, AFrameAtTheEndAloneShowsAOneFrameBar)
{
    // Keys run from 0 to 10 and all but the last are hidden. The bar starts on the end frame
    // itself, so it must still be one frame wide: pixels 200 to 219, with 190 and 230 outside.
    C2DMesh* object = addAnimated(1, 11, [](int f) { return float(f); });
    object->invalidateFrameRange(0, 9, -1, nullptr);
    drawn()->frameEnd = 10;
    const QImage image = picture();
    EXPECT_EQ(image.pixelColor(210, 37), QColor(128, 128, 0));
    EXPECT_NE(image.pixelColor(190, 37), QColor(128, 128, 0));
    EXPECT_NE(image.pixelColor(230, 37), QColor(128, 128, 0));
}

TEST_F(RulerPicture, ShowsTheCurrentFrameTheSelectionAndAMarker)
{
    // Frame 7 lies outside the selection of 2 to 4 and away from the marker at 40, so none of the
    // sampled pixels is covered by two of the three.
    drawn()->currentFrame = 7;
    addMarker(40);
    ruler->setSelection(2, 4);
    const QImage image = picture();
    // The current frame's white box starts at x(7) = 140.
    EXPECT_TRUE(isWhite(image.pixelColor(140, 40)));
    // The box is an outline: its edge at 140 is white, the middle of the cell is not.
    EXPECT_FALSE(isWhite(image.pixelColor(150, 40)));
    // The marker cell (grey) with its dot and its yellow handle above.
    EXPECT_EQ(image.pixelColor(803, 30), QColor(90, 90, 90));
    // Compared by range because the handle's exact shade is not fixed here: much red and little
    // blue is enough for yellow.
    const QColor handle = image.pixelColor(810, 15);
    EXPECT_GT(handle.red(), 150);
    EXPECT_LT(handle.blue(), 100);
    // The selection band is blue over the track.
    const QColor band = image.pixelColor(70, 40);
    EXPECT_GT(band.blue(), band.red() + 15);

    // Dragged the other way it covers the same frames.
    ruler->setSelection(4, 2);
    EXPECT_EQ(picture(), image);
}

TEST_F(RulerPicture, EasingCurvesFollowTheSpanType)
{
    addMarker(0);
    addMarker(10);
    // The span runs from frame 0 to 10, pixels 0 to 200, so x = 100 is its middle. A smoothed line
    // may fall on either of two rows, hence the lighter of the two is taken.
    const QImage linear = picture();
    // The arrow runs at y = 37 (hh + hh / 2).
    EXPECT_GT(std::max(linear.pixelColor(100, 36).lightness(), linear.pixelColor(100, 37).lightness()), 120);
    drawn()->keyFrames[0].interpolationType = CMathCommon::EaseIn;
    const QImage easeIn = picture();
    // The line has left the middle row and passes about 10 px higher, so the type changes the
    // drawing even though the markers have not moved.
    EXPECT_LT(easeIn.pixelColor(100, 37).lightness(), 100);
    EXPECT_GT(std::max(easeIn.pixelColor(100, 27).lightness(), easeIn.pixelColor(100, 28).lightness()), 120);

    // Markers 5 px apart: no arrow; ease in draws one curve.
    ruler->setZoomInOrOut(0.25f);   // 2.5 px a frame
    // Frame 3 starts at 7.5 px and the first marker's cell ends at 2.5, which leaves 5 px between
    // them. The loop below samples that gap, x from 3 to 6.
    drawn()->keyFrames[1].frame = 3;
    drawn()->keyFrames[0].interpolationType = CMathCommon::Linear;
    const QImage close = picture();
    int arrowPixels = 0;
    for (int x = 3; x < 7; ++x)
        arrowPixels += close.pixelColor(x, 31).lightness() > 150;
    EXPECT_EQ(arrowPixels, 0);
}

TEST_F(RulerPicture, HoveredCommandsOutlineTheFramesTheyTouch)
{
    drawn()->currentFrame = 5;
    const QImage plain = picture();
    ruler->setAction(CTimelineWidget::FixToFront);
    const QImage hovered = picture();
    // A yellow dashed edge at x(5) = 100 over the upper half.
    int yellow = 0;
    // The edge is dashed, so only some of the 25 rows are yellow; more than 4 is enough to prove
    // it.
    for (int y = 0; y < 25; ++y) {
        const QColor c = hovered.pixelColor(100, y);
        yellow += c.red() > 200 && c.green() > 200 && c.blue() < 80;
    }
    EXPECT_GT(yellow, 4);
    // Comparing whole pictures shows that the preview leaves nothing behind once the action is
    // reset.
    ruler->setAction(CTimelineWidget::None);
    EXPECT_EQ(picture(), plain);
    // Copy and interpolate preview nothing without a frame selection.
    ruler->setAction(CTimelineWidget::Interpolate);
    EXPECT_EQ(picture(), plain);
}

} // namespace
