// The ruler's pointer protocol (seek, frame selection, dragging the
// selection's animation, the easing picker, marker toggling, zoom and pan)
// and its "Animation" menu.
#include "timeline/CTimelineWidget.h"

#include <QAction>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "shell/CMenu.h"
#include "shell/CRenderWindow.h"
#include "shell/CWidgetUtils.h"
#include "timeline/CInterpolationTypeWidget.h"
#include "timeline/CTimelinePanel.h"

namespace {

// Pointer coordinates are rounded to the nearest integer, halves upward.
QPoint roundedPos(const QPointF& p)
{
    // Flooring first keeps negative positions consistent: -0.7 becomes floor(-0.2) = -1, where a
    // bare cast would give 0 and place the pointer just inside the widget.
    return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
}

// Can be null while no main window exists, so each caller tests the result before using it.
CRenderWindow* mainWindow()
{
    return CRenderWindow::instance;
}

// A missing canvas or selection store counts as no selected points. The answer only chooses the
// status text during a drag; it does not block the gesture.
bool hasSelectedPoints()
{
    CRenderArea* area = CTimelinePanel::CurrentCanvas();
    return area && area->selectionStore && area->selectionStore->getCount() > 0;
}

} // namespace

// Press, move and release reach the main window's current frame through here. A press passes
// commit as true and a running drag passes false, so that intermediate frames are told apart from
// the one the user settles on. Without a main window nothing happens.
void CTimelineWidget::seek(long long frame, bool commit, bool scrub)
{
    if (CRenderWindow* w = mainWindow())
        w->goToFrame(frame, commit, true, true, scrub);
}

void CTimelineWidget::wheelEvent(QWheelEvent* event)
{
    // Qt reports one ordinary wheel notch as 120. A larger delta still gives a single zoom step,
    // and anything strictly between -120 and 120 leaves the zoom alone. Zooming out moves by 0.1,
    // twice the step for zooming in.
    const int delta = event->angleDelta().y();
    if (delta >= 120)
        setZoomInOrOut(zoom + 0.05f);
    else if (delta <= -120)
        setZoomInOrOut(zoom - 0.1f);
    // An accepted event is not passed on to the parent widget, so the wheel does not also scroll
    // whatever contains the ruler.
    event->accept();
}

// The button and modifiers held at the press decide the gesture: Shift or Alt without Ctrl starts
// a copy or move drag, Ctrl anchors a frame selection, a plain left press seeks, the right button
// opens the menu and the middle one starts a pan. The state left here (action, frameSelection,
// pressedKeyFrame, pan start) is what the move and release handlers continue from.
void CTimelineWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = roundedPos(event->localPos());
    const double f = frameAt(pos.x());
    // A frame covers the positions from its number up to the next one, so the cast picks the frame
    // under the pointer: 12.7 is frame 12.
    const long long n = (long long)f;
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    // Forgets any marker from an earlier press, so that a later release cannot open the picker for
    // it.
    pressedKeyFrame = -1;

    if (buttons.testFlag(Qt::LeftButton)) {
        bool startsDrag = false;
        if (!ctrl && (shift || alt)) {
            // With no selection yet, the clicked frame becomes a selection of one frame and can be
            // dragged at once.
            if (!hasSelection()) {
                frameSelection = {n, n};
                startsDrag = true;
            } else {
                const long long lo = std::min(frameSelection.first, frameSelection.second);
                const long long hi = std::max(frameSelection.first, frameSelection.second);
                // The selection may have been made right to left, hence min and max. The last
                // frame counts over its full width: for frames 10 to 12 the drag starts with f
                // anywhere from 10.0 to 13.0.
                startsDrag = double(lo) <= f && f <= double(hi + 1);
            }
        } else {
            CDrawn* drawn = document();
            // Marker handles are in the upper half of the ruler. The marker is only remembered
            // here; the picker opens on release, if the pointer is still on the same frame.
            if (pos.y() <= height() / 2 && drawn && drawn->containKeyFrame(n))
                pressedKeyFrame = int(n);
        }
        if (startsDrag) {
            // mouseReleaseEvent completes the copy or move only if it finds this action set. The
            // early return also keeps the dragged selection from being re-anchored and skips
            // onSeekToFrame.
            setAction(CopyReverseOrMove);
            seek(n, true, false);
            return;
        }
        if (ctrl) {
            // The second end must be worked out before the first is overwritten, or the comparison
            // would hold every time. From {3, 5}, Ctrl and a click on 7 gives {7, 7}; another
            // click on 7 gives {7, -1}.
            frameSelection.second = frameSelection.first == n ? -1 : n;
            frameSelection.first = n;
        }
        seek(n, true, false);
        // Listeners get the fractional position, while the seek above used the whole frame.
        emit onSeekToFrame(f);
    } else if (buttons.testFlag(Qt::RightButton)) {
        // The seek comes before the menu because its commands work from the current frame; this
        // makes that the frame under the pointer.
        seek(n, true, false);
        emit onSeekToFrame(f);
        buildContextMenuAtPos(pos, nullptr);
    } else if (buttons.testFlag(Qt::MiddleButton)) {
        // Pointer position and scroll are recorded once, when the middle button goes down; the
        // moves that follow only hand their x to pan().
        panStartX = float(pos.x());
        panStartScroll = scroll;
    }
}

// Continues what the press began: with the left button it scrubs and may extend the selection,
// with the middle one it pans. Otherwise the pointer is hovering, and only the hint, the cursor
// and the preview are brought up to date.
void CTimelineWidget::mouseMoveEvent(QMouseEvent* event)
{
    lastMousePos = roundedPos(event->localPos());
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    CDrawn* drawn = document();
    const QString selectingText = tr("You are selecting frames on timeline... when it's done, release mouse button "
                                     "and then release [Ctrl] key");

    if (buttons.testFlag(Qt::LeftButton)) {
        double f = frameAt(lastMousePos.x());
        // Dragging past the end stays on the last frame: with frameEnd 50, position 63.4 becomes
        // 50. If the range is inverted, with its end before its start, frameStart is used instead.
        if (drawn && f > double(drawn->frameEnd))
            f = double(drawn->frameEnd < drawn->frameStart ? drawn->frameStart : drawn->frameEnd);
        const long long n = (long long)f;
        if (!shift && !alt) {
            if (ctrl) {
                // Only the second end follows the pointer; the first stays where the press
                // anchored it. Dragging left therefore leaves second below first, which is why
                // readers of frameSelection take min and max.
                frameSelection.second = n;
                seek(n, false, false);
                emit onUpdateStatus(selectingText);
            } else {
                seek(n, false, false);
            }
            return;
        }
        // With Shift or Alt held the drag only moves the current frame, showing the target.
        // Nothing is copied or moved until the button is released.
        seek(n, false, false);
        if (ctrl) {
            emit onUpdateStatus(selectingText);
        } else if (alt) {
            const bool points = hasSelectedPoints();
            if (shift)
                emit onUpdateStatus(points ? tr("You are moving your drawing selected points on timeline selection "
                                                "time to another time position...")
                                           : tr("Wait... you are trying to move timeline selection to other "
                                                "position, but you have no points or objects selected on your "
                                                "drawing"));
            else
                emit onUpdateStatus(points ? tr("You are copying your drawing selected points on timeline selection "
                                                "time to another time position...")
                                           : tr("Wait... you are trying to copy timeline selection to other "
                                                "position, but you have no points or objects selected on your "
                                                "drawing"));
        }
        return;
    }
    if (buttons.testFlag(Qt::MiddleButton)) {
        pan(lastMousePos.x());
        return;
    }

    // Moving without the left or middle button ends any gesture, so the preview of a finished copy
    // or move disappears at the first such move.
    setAction(None);
    if (hasSelection())
        emit onUpdateStatus(tr("If you want to copy timeline selection to other position, hold [Alt] key, click in "
                               "selected area and move to where you want it to and release [Alt] key"));
    else
        emit onUpdateStatus(tr("If you want to select a range of frames on timeline, hold [Ctrl] key, select range "
                               "with mouse inside Timeline and release [Ctrl] key"));
    // The same test as in mousePressEvent, so the hand cursor appears exactly where a press would
    // pick up a marker.
    const long long under = (long long)frameAt(lastMousePos.x());
    const bool overMarker = lastMousePos.y() <= height() / 2 && drawn && drawn->containKeyFrame(under);
    setCursor(overMarker ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Finishes a copy or move drag, then opens the easing picker if the press and the release fell on
// the same marker.
void CTimelineWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = roundedPos(event->localPos());
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    CDrawn* drawn = document();

    // The modifiers are read again at release: letting go of them before the button drops the
    // gesture without copying. Alt alone copies and Alt with Shift moves, while Shift alone just
    // seeks.
    if (!ctrl && (shift || alt) && action == CopyReverseOrMove) {
        double f = frameAt(pos.x());
        if (drawn && f > double(drawn->frameEnd))
            f = double(drawn->frameEnd);
        // The seek must come first, since the copy and move calls take no target and work to the
        // current frame.
        seek((long long)f, true, true);
        if (CRenderWindow* w = mainWindow()) {
            if (alt && !shift)
                w->copyFrameInAndFrameOutToCurrentFrame(false);
            else if (alt && shift)
                w->moveFrameInAndFrameOutToCurrentFrame(false);
        }
        emit onUpdateStatus(QString());
    }

    // Sliding off the marker cancels the click. Pressed on frame 12, a release at 12.9 opens the
    // picker and one at 13.1 does not; nor does one in the lower half.
    if (pressedKeyFrame >= 0 && pos.y() <= height() / 2 && int(frameAt(pos.x())) == pressedKeyFrame) {
        // The picker is placed from a point six pixels above the ruler's top edge, at the
        // pointer's x.
        auto* picker = new CInterpolationTypeWidget(mapToGlobal(QPoint(pos.x(), -6)), pressedKeyFrame, nullptr);
        picker->show();
        picker->activateWindow();
        picker->setFocus();
    }
    pressedKeyFrame = -1;
}

// Puts a keyframe on the double-clicked frame. Qt delivers this event in place of the second
// press, so mousePressEvent does not run again and the following release finds no remembered
// marker.
void CTimelineWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    CDrawn* drawn = document();
    const double f = frameAt(roundedPos(event->localPos()).x());
    // The last frame reaches up to frameEnd + 1, so with frameEnd 50 a click at 50.9 still counts
    // as frame 50. Clicks beyond that are ignored.
    if (!drawn || f < 0 || f > double(drawn->frameEnd + 1))
        return;
    CRenderWindow* w = mainWindow();
    if (!w)
        return;
    // A visit (store, clamp into the range, load) rather than a bare change
    // of the current frame: the live state of the objects must never land
    // in a frame it does not belong to.
    w->goToFrame((long long)f, false, true, true, false);
    // Takes no frame and works on the current one, so the visit above has to be done by now.
    w->insertKeyFrame();
}

// ---------------------------------------------------------------------------
// The "Animation" menu

void CTimelineWidget::buildContextMenuAtPos(QPoint pos, QMenu* parentMenu)
{
    // The old menu is deleted later, from the event loop. Were it still connected, its destroyed
    // signal would arrive after the new menu is built and onContextMenuDestroyed would clear the
    // new menu's pointers.
    if (contextMenu) {
        contextMenu->disconnect(this);
        contextMenu->deleteLater();
        contextMenu = nullptr;
    }
    // Serves two uses: a submenu of parentMenu when one is given, otherwise a popup owned by the
    // ruler.
    auto* menu = new CMenu(parentMenu ? static_cast<QWidget*>(parentMenu) : this);
    contextMenu = menu;
    // Hovering sets the action whose preview is painted on the ruler, and hiding the menu takes it
    // away again.
    connect(menu, &CMenu::onActionHover, this, &CTimelineWidget::onMenuActionHover);
    connect(menu, &QMenu::aboutToHide, this, &CTimelineWidget::onMenuHide);
    connect(menu, &QObject::destroyed, this, &CTimelineWidget::onContextMenuDestroyed);

    // The actions are children of the menu and go with it.
    auto add = [menu](const QString& text, const QString& keys, const QIcon& icon) {
        QAction* item = menu->addAction(icon, text);
        if (!keys.isEmpty())
            CWidgetUtils::SetContextMenuActionShortCut(item, keys);
        return item;
    };
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    // Without a settings object the two frame commands fall back to fixed shortcuts.
    const QString insertKeys = settings ? settings->getShortcutForInsertFrames() : QString("Shift+Right");
    const QString removeKeys = settings ? settings->getShortcutForRemoveFrames() : QString("Shift+Left");

    // Actions that a handler must recognise later are kept in members, because onMenuActionHover
    // and onInterpolateTypeAction compare pointers. The others stay local variables.
    copyAction = add(tr("Copy To"), "F11", QIcon());
    connect(copyAction, &QAction::triggered, this, &CTimelineWidget::onCopyAction);
    reverseAction = add(tr("Reverse Copy To"), "CTRL+F3", QIcon());
    connect(reverseAction, &QAction::triggered, this, &CTimelineWidget::onReverseAction);
    moveAction = add(tr("Move To"), "CTRL+F4", QIcon());
    connect(moveAction, &QAction::triggered, this, &CTimelineWidget::onMoveAction);
    QAction* keyFrame = add(tr("Add/Remove Keyframe"), "Ctrl+F2", QIcon());
    connect(keyFrame, &QAction::triggered, this, &CTimelineWidget::onSetAsKeyFrameAction);
    QAction* insertFrame = add(tr("Insert frame"), insertKeys, QIcon());
    // The lambda captures nothing and looks the window up when triggered, so it holds no stale
    // pointer. Passing this as context ends the connection together with the ruler.
    connect(insertFrame, &QAction::triggered, this, [] {
        if (CRenderWindow* w = mainWindow())
            w->insertFrameOnCurrentFrameIndex();
    });
    QAction* removeFrame = add(tr("Remove frame"), removeKeys, QIcon());
    connect(removeFrame, &QAction::triggered, this, [] {
        if (CRenderWindow* w = mainWindow())
            w->removeFrameOnCurrentFrameIndex();
    });
    interpolateAction = add(tr("Interpolate"), "F2", QIcon());
    connect(interpolateAction, &QAction::triggered, this, &CTimelineWidget::onInterpolateAction);

    QMenu* types = menu->addMenu(tr("Interpolation Type"));
    linearAction = types->addAction(QIcon(":images/linearIcon.png"), tr("Linear"));
    easeInAction = types->addAction(QIcon(":images/easeInIcon.png"), tr("Ease In"));
    easeOutAction = types->addAction(QIcon(":images/easeOutIcon.png"), tr("Ease Out"));
    easeInOutAction = types->addAction(QIcon(":images/easeInEaseOutIcon.png"), tr("Ease In Out"));
    // The four types share one slot, which tells them apart by the sender.
    for (QAction* type : {linearAction, easeInAction, easeOutAction, easeInOutAction})
        connect(type, &QAction::triggered, this, &CTimelineWidget::onInterpolateTypeAction);
    menu->addSeparator();

    // These are the same images that paintHoverPreview draws on the ruler, so an item and its
    // preview match.
    const auto icon = [](const QImage& image) { return QIcon(QPixmap::fromImage(image)); };
    invalidateToBackAction = add(tr("Hide all selected objects on back frames"), "Ctrl+F6", icon(invalidateToBackImage));
    connect(invalidateToBackAction, &QAction::triggered, this, &CTimelineWidget::onInvalidadeCurrentFrameToBackAction);
    fixToBackAction = add(tr("Show all selected objects on back frames"), "F6", icon(fixToBackImage));
    connect(fixToBackAction, &QAction::triggered, this, &CTimelineWidget::onFixCurrentFrameToBackAction);
    fixToCurrentAction = add(tr("Show selected objects on current frame"), "F7", icon(fixToCurrentImage));
    connect(fixToCurrentAction, &QAction::triggered, this, &CTimelineWidget::onFixCurrentFrameToCurrentAction);
    invalidateCurrentAction =
        add(tr("Hide all selected objects on current frame"), "Ctrl+F7", icon(invalidateCurrentImage));
    connect(invalidateCurrentAction, &QAction::triggered, this, &CTimelineWidget::onInvalidateCurrentFrameAction);
    fixToFrontAction = add(tr("Show all selected objects on front frames"), "F8", icon(fixToFrontImage));
    connect(fixToFrontAction, &QAction::triggered, this, &CTimelineWidget::onFixCurrentFrameToFrontAction);
    invalidateToFrontAction =
        add(tr("Hide all selected objects on front frames"), "Ctrl+F8", icon(invalidateToFrontImage));
    connect(invalidateToFrontAction, &QAction::triggered, this,
            &CTimelineWidget::onInvalidadeCurrentFrameToFrontAction);
    followLastSegmentAction = add(tr("Follow last segment"), "Shift+F5", QIcon());
    connect(followLastSegmentAction, &QAction::triggered, this, &CTimelineWidget::onFollowLastSegmentAction);
    QAction* followParents = add(tr("Follow parent objects"), "Shift+Ctrl+F5", QIcon());
    connect(followParents, &QAction::triggered, this, &CTimelineWidget::onFollowParentObjects);
    // The follow commands belong to the canvas; the main window offers them
    // only once the canvas has them.
    followLastSegmentAction->setEnabled(CTimelinePanel::HasWindowCommand("hookSelectedObjectsToAnimatedSegment()"));
    followParents->setEnabled(CTimelinePanel::HasWindowCommand("makeSelectedBrushesFollowParentObjects()"));
    menu->addSeparator();

    QAction* clearSelection = menu->addAction(tr("Clear selection"));
    connect(clearSelection, &QAction::triggered, this, &CTimelineWidget::onClearSelectionAction);
    QAction* clearKeyFrames = menu->addAction(tr("Clear keyframes"));
    connect(clearKeyFrames, &QAction::triggered, this, &CTimelineWidget::onClearKeyFrames);

    // As a submenu it is opened by its parent and pos is not used. As a popup, pos is converted
    // from ruler to screen coordinates; popup() returns at once, so the menu has to live on after
    // this method.
    if (parentMenu) {
        menu->setTitle(tr("Animation"));
        menu->setIcon(animationIcon);
        parentMenu->addMenu(menu);
    } else {
        menu->popup(mapToGlobal(pos));
    }
}

// Translates the hovered item into the preview to paint. Copy, reverse copy and move share one. An
// item not listed here, such as the keyframe or clear commands, gives None and so removes the
// preview of the item hovered before it.
void CTimelineWidget::onMenuActionHover(QAction* hovered)
{
    ETimelineAction value = None;
    if (hovered == copyAction || hovered == reverseAction || hovered == moveAction)
        value = CopyReverseOrMove;
    else if (hovered == interpolateAction)
        value = Interpolate;
    else if (hovered == invalidateToBackAction)
        value = InvalidateToBack;
    else if (hovered == fixToBackAction)
        value = FixToBack;
    else if (hovered == fixToCurrentAction)
        value = FixToCurrent;
    else if (hovered == invalidateCurrentAction)
        value = InvalidateCurrent;
    else if (hovered == fixToFrontAction)
        value = FixToFront;
    else if (hovered == invalidateToFrontAction)
        value = InvalidateToFront;
    else if (hovered == followLastSegmentAction)
        value = FollowLastSegment;
    setAction(value);
}

void CTimelineWidget::onMenuHide()
{
    setAction(None);
}

void CTimelineWidget::onContextMenuDestroyed(QObject*)
{
    // Only the current menu is still connected to the ruler.
    contextMenu = nullptr;
    // The actions died with the menu as its children. Clearing the pointers keeps later
    // comparisons and the next build from meeting dangling ones.
    copyAction = reverseAction = moveAction = interpolateAction = nullptr;
    linearAction = easeInAction = easeOutAction = easeInOutAction = nullptr;
    invalidateToBackAction = fixToBackAction = fixToCurrentAction = nullptr;
    invalidateCurrentAction = fixToFrontAction = invalidateToFrontAction = followLastSegmentAction = nullptr;
}

// The same call that ends an Alt drag, here with the current frame as the target.
void CTimelineWidget::onCopyAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->copyFrameInAndFrameOutToCurrentFrame(false);
}

void CTimelineWidget::onReverseAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->reverseCopyFrameInAndFrameOutToCurrentFrame(false);
}

void CTimelineWidget::onMoveAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->moveFrameInAndFrameOutToCurrentFrame(false);
}

void CTimelineWidget::onSetAsKeyFrameAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->insertKeyFrame();
}

void CTimelineWidget::onInterpolateAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->interpolateToCurrentFrame();
}

// Gives the chosen easing to the markers inside the frame selection or, when there is none, to the
// marker on the current frame.
void CTimelineWidget::onInterpolateTypeAction(bool)
{
    CDrawn* drawn = document();
    if (!drawn)
        return;
    const QVector<CKeyFrame> ordered = drawn->getKeyframesInOrder();
    QVector<long long> chosen;
    for (const CKeyFrame& marker : ordered) {
        // The ends are inclusive and may be reversed: with selection {20, 5} and markers at 0, 10,
        // 20 and 30, frames 10 and 20 are chosen.
        if (hasSelection()) {
            const long long lo = std::min(frameSelection.first, frameSelection.second);
            const long long hi = std::max(frameSelection.first, frameSelection.second);
            if (marker.frame >= lo && marker.frame <= hi)
                chosen.append(marker.frame);
        } else if (marker.frame == drawn->currentFrame) {
            chosen.append(marker.frame);
        }
    }
    // Leaving here means that commitDrawn() is not called when no marker would change.
    if (chosen.isEmpty())
        return;

    // Linear is the starting value, so its action needs no comparison of its own.
    int type = CMathCommon::Linear;
    const QObject* item = sender();
    if (item == easeInAction)
        type = CMathCommon::EaseIn;
    else if (item == easeOutAction)
        type = CMathCommon::EaseOut;
    else if (item == easeInOutAction)
        type = CMathCommon::EaseInOut;
    // Runs once for the whole group and before the first marker is changed, so the document is
    // committed with its old types.
    if (CRenderArea* area = CTimelinePanel::CurrentCanvas())
        area->commitDrawn();
    // The ordered list is a local copy, and writing to it would not reach the document. Each
    // marker is looked up again by frame, and one that is not found is skipped.
    for (long long frame : chosen)
        if (CKeyFrame* marker = drawn->getKeyframesByFrameIndex(quint64(frame)))
            marker->interpolationType = type;
    update();
}

// This slot and the five after it only forward to the main window. The hide and show commands get
// no frame range from the ruler, even though the hover preview outlines one.
void CTimelineWidget::onInvalidadeCurrentFrameToBackAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->invalidateSelectedToBackFrames();
}

void CTimelineWidget::onFixCurrentFrameToBackAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->fixSelectedToBackFrames(false);
}

void CTimelineWidget::onFixCurrentFrameToCurrentAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->fixSelectedToCurrentFrame();
}

void CTimelineWidget::onInvalidateCurrentFrameAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->invalidateSelectedAtCurrentFrame();
}

void CTimelineWidget::onFixCurrentFrameToFrontAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->fixSelectedToFrontFrames(true, false);
}

void CTimelineWidget::onInvalidadeCurrentFrameToFrontAction(bool)
{
    if (CRenderWindow* w = mainWindow())
        w->invalidateSelectedToFrontFrames();
}

void CTimelineWidget::onFollowLastSegmentAction(bool)
{
    // The command is called by its text signature, which has to stay identical to the one tested
    // in buildContextMenuAtPos; otherwise the item's enabled state would describe another command.
    CTimelinePanel::InvokeWindowCommand("hookSelectedObjectsToAnimatedSegment()");
}

void CTimelineWidget::onFollowParentObjects(bool)
{
    CTimelinePanel::InvokeWindowCommand("makeSelectedBrushesFollowParentObjects()");
}

void CTimelineWidget::onClearSelectionAction(bool)
{
    resetSelection();
}

void CTimelineWidget::onClearKeyFrames(bool)
{
    // Removes every marker of the document, inside the frame selection or not.
    if (CDrawn* drawn = document())
        drawn->keyFrames.clear();
    update();
}
