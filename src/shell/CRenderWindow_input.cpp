// Keys, window drag and the status bar's message area.
#include "shell/CRenderWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTextStream>
#include <cmath>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"

#include "document/CDrawn.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

void CRenderWindow::keyPressEvent(QKeyEvent* event)
{
    // Q works as a hold key: the option is on from press to release. Auto-repeat events are left
    // out, so a held key sets it once.
    if (!event->isAutoRepeat() && event->key() == Qt::Key_Q && CVeluminaSettings::Instance) {
        CVeluminaSettings::Instance->setSpotlightOnlyBones(true);
        if (renderArea)
            renderArea->update();
    }

    if (event->key() == Qt::Key_Shift)
        isShiftDown = true;
    else if (event->key() == Qt::Key_Control)
        isCtrlDown = true;

    // The canvas gets the key after the modifier flags are updated, so code it calls back into
    // sees the new state.
    if (renderArea)
        renderArea->dokeyDown(event);

    // Escape reaches the canvas first and clears a selection afterwards.
    if (event->key() == Qt::Key_Escape)
        onClearSelectionShortCut();
}

void CRenderWindow::keyReleaseEvent(QKeyEvent* event)
{
    // A held key also produces auto-repeat releases; without this test the option would flicker
    // off while Q is still down.
    if (!event->isAutoRepeat() && event->key() == Qt::Key_Q && CVeluminaSettings::Instance) {
        CVeluminaSettings::Instance->setSpotlightOnlyBones(false);
        if (renderArea)
            renderArea->update();
    }

    if (event->key() == Qt::Key_Shift)
        isShiftDown = false;
    else if (event->key() == Qt::Key_Control)
        isCtrlDown = false;

    if (renderArea)
        renderArea->dokeyUp(event);
}

void CRenderWindow::leaveEvent(QEvent*)
{
    // Once the pointer has left, the release of a modifier may go to another window, so both flags
    // are dropped rather than left stuck.
    isCtrlDown = false;
    isShiftDown = false;
}

bool CRenderWindow::isAltDown() const
{
    // Asked from Qt at the moment of the call, so unlike Shift and Ctrl it needs no tracking and
    // cannot go stale.
    return QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}

void CRenderWindow::onClearSelectionShortCut()
{
    if (timelinePanel) {
        CTimelineWidget* ruler = timelinePanel->getTimeline();
        // The pointer's place decides what is cleared: over the ruler a complete frame selection
        // goes first and the points survive. Otherwise, or when either end is -1, the canvas
        // selection is cleared, provided it is in edit mode.
        if (ruler && ruler->testAttribute(Qt::WA_UnderMouse)) {
            const auto selection = ruler->getSelection();
            if (selection.first >= 0 && selection.second >= 0) {
                ruler->resetSelection();
                return;
            }
        }
    }
    if (renderArea && renderArea->isEditMode) {
        renderArea->clearSelection();
        renderArea->update();
        setStatusMessage(1);
    }
}

void CRenderWindow::mousePressEvent(QMouseEvent* event)
{
    // Dragging starts in the top strip of the window. The position is rounded first, so 30.4 still
    // counts and 30.5 does not.
    if (event->button() == Qt::LeftButton && std::lround(event->localPos().y()) <= 30) {
        const QPoint global = event->globalPos();
        // Measured from the window frame, which is also what move() places. Grabbing at 500 with
        // the frame at 420 stores 80; a pointer at 510 then puts the frame at 430, so the grabbed
        // spot stays under the pointer.
        dragOffsetX = global.x() - frameGeometry().x();
        dragOffsetY = global.y() - frameGeometry().y();
        dragging = true;
    } else {
        dragging = false;
    }
}

void CRenderWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(event->globalPos().x() - dragOffsetX, event->globalPos().y() - dragOffsetY);
}

void CRenderWindow::mouseReleaseEvent(QMouseEvent*)
{
    dragging = false;
}

void CRenderWindow::onZoomSpingBoxChanged(int v)
{
    if (!renderArea)
        return;
    // The box holds percent: 150 becomes a factor of 1.5.
    renderArea->setZoomInOrOut(float(v) / 100.0f, false);
    renderArea->refresh(false);
}

void CRenderWindow::setStatusMessage(QString text, int timeout, bool repaint)
{
    statusMessageTimer.stop();
    // A free text replaces the hint on display, so -1 makes the next hint call write it again even
    // if its index has not changed.
    shownHintIndex = -1;
    if (!statusBar)
        return;
    statusBar->showMessage(text, timeout);
    if (repaint)
        statusBar->repaint();
}

void CRenderWindow::setStatusMessage(int hint)
{
    statusMessageTimer.stop();
    // Skips rewriting a hint that is already showing. The index in currentHintIndex survives free
    // texts and is what the timeout brings back.
    if (hint == shownHintIndex)
        return;
    currentHintIndex = hint;
    if (statusBar)
        statusBar->showMessage(ToolHintText(hint), 0);
    shownHintIndex = hint;
}

void CRenderWindow::restoreStatusMessageTimerTimeout()
{
    // A QTimer repeats unless told otherwise, so it is stopped before the hint returns.
    statusMessageTimer.stop();
    setStatusMessage(currentHintIndex);
}

void CRenderWindow::restoreMessage()
{
    statusMessageTimer.stop();
    // Stopping and starting again begins a full three seconds from the latest call.
    statusMessageTimer.start(3000);
}

QString CRenderWindow::getStatusMessage() const
{
    return statusBar ? statusBar->currentMessage() : QString();
}

QString CRenderWindow::getMouseStatusText() const
{
    return statusLabel ? statusLabel->text() : QString();
}

void CRenderWindow::updateMouseSatusBar(int x, int y)
{
    if (!renderArea || !statusLabel)
        return;
    const C2DVertex point = renderArea->stow(float(x), float(y));
    QString text;
    QTextStream stream(&text);
    stream.setRealNumberNotation(QTextStream::FixedNotation);
    stream.setRealNumberPrecision(2);
    CDrawn* drawn = renderArea->getDrawn();
    // Tiles below 1 are refused because the remainder below would divide by zero.
    if (drawn && drawn->isGridEnabled && drawn->gridTileSize.width() >= 1 && drawn->gridTileSize.height() >= 1) {
        // Gives the position within a tile, in whole units: x 105.7 with tiles of 20 gives 5. Left
        // of the origin the result is negative or zero.
        const int gx = int(point.x) % drawn->gridTileSize.width();
        const int gy = int(point.y) % drawn->gridTileSize.height();
        stream << "XY: " << point.x << "  " << point.y << " Grid: (" << gx << "  " << gy << ")";
    } else {
        stream << "XY: " << point.x << " " << point.y;
    }
    // The stream buffers its output, so it must be flushed before the string is read.
    stream.flush();
    statusLabel->setText(text);
}

void CRenderWindow::onSwitchToEditDrawingActionTriggered()
{
    if (!renderArea)
        return;
    renderArea->swapEditMode();
    renderArea->loadRenderSettings();
}
