// The main window's Edit, Drawing and Objects commands. Almost all of them
// forward to the canvas; Paste, Cut, Delete, Smooth and the grid switches
// take their undo point here first.
#include "shell/CRenderWindow.h"

#include <QPushButton>
#include <QShortcut>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CMainToolBar.h"

// Turns menu, shortcut and tool bar commands into calls on the canvas, and does nothing while
// there is no canvas. The edit-mode commands meet in switchToEditMode and the grid switches in
// applyGridButton, so the order of steps is kept in one place for each group. Where commitDrawn is
// called here it comes before the change, because the undo point must hold the state to go back
// to. The live shape shortcuts go to the current tool instead, chosen by their place in a list.
void CRenderWindow::onCopyDrawingActionTriggered()
{
    if (renderArea)
        renderArea->makeCopyOfSelectedObjects();
}

void CRenderWindow::onPastDrawingActionTriggered()
{
    // The memory check comes before the undo point, so a refused paste does not leave an undo step
    // that changes nothing.
    if (!renderArea || !renderArea->pasteFitsMemory())
        return;
    renderArea->commitDrawn();
    renderArea->makePastOfSelectedObjects();
}

void CRenderWindow::onCutDrawingActionTriggered()
{
    if (!renderArea)
        return;
    // Taken before the objects go, so that one undo brings them back.
    renderArea->commitDrawn();
    renderArea->makeCutSelectedObjects();
}

void CRenderWindow::onDeleteDrawingActionTriggered()
{
    if (!renderArea)
        return;
    renderArea->commitDrawn();
    renderArea->deleteSelectedObjects();
}

// ---------------------------------------------------------------------------
// Edit-mode commands: each enters edit mode when it is off and leaves it on.

void CRenderWindow::switchToEditMode(int mode, int selectionMode)
{
    if (!renderArea)
        return;
    // swapEditMode is a toggle: called while edit mode is on, it would switch it off. The test
    // makes repeated commands harmless to the mode.
    if (!renderArea->isInEditMode()) {
        renderArea->swapEditMode();
        renderArea->loadRenderSettings();
    }
    CSelectionMeshRender* selector = renderArea->getSelector();
    if (!selector)
        return;
    selector->setMode(CSelectionMeshRender::Mode(mode));
    // -1 means the selection mode stays as it is, so the eraser does not disturb a circular
    // selection chosen earlier. The test is >= 0 because 0 can be a real enum value.
    if (selectionMode >= 0) {
        selector->setSelectionMode(CSelectionMeshRender::SelectionMode(selectionMode));
        renderArea->update();
    }
}

void CRenderWindow::onSwitchToEditDrawingSelectorActionTriggered()
{
    switchToEditMode(CSelectionMeshRender::ModeSelection, -1);
}

void CRenderWindow::onSwitchToEditDrawingScissorActionTriggered()
{
    switchToEditMode(CSelectionMeshRender::ModeScissor, -1);
}

void CRenderWindow::onSwitchToEditDrawingEraserActionTriggered()
{
    switchToEditMode(CSelectionMeshRender::ModeEraser, -1);
}

void CRenderWindow::onSwitchToEditDrawingSelectorWithPointerActionTriggered()
{
    switchToEditMode(CSelectionMeshRender::ModeSelection, CSelectionMeshRender::SelectionModePointer);
}

void CRenderWindow::onSwitchToEditDrawingSelectorWithCircularActionTriggered()
{
    switchToEditMode(CSelectionMeshRender::ModeSelection, CSelectionMeshRender::SelectionModeCircularArea);
}

void CRenderWindow::onSwitchToEditDrawingSelectorWithCircularMoveActionTriggered()
{
    switchToEditMode(CSelectionMeshRender::ModeSelection, CSelectionMeshRender::SelectionModeCircularMove);
}

void CRenderWindow::onSwitchToEditDrawingKeyFrameRangeActionTriggered()
{
    switchToEditMode(CSelectionMeshRender::ModeKeyFrameRange, -1);
}

// ---------------------------------------------------------------------------
// Objects menu and tool bar.

void CRenderWindow::onOpenCloseObjectsActionTriggered()
{
    if (renderArea)
        renderArea->closeSelectedObjects();
}

void CRenderWindow::onHorizontalInvertionActionTriggered()
{
    // The first flag is for the horizontal inversion and the second for the vertical; each of the
    // two commands sets just one.
    if (renderArea)
        renderArea->invertAllSelectedPoints(true, false);
}

void CRenderWindow::onVerticalInvertionActionTriggered()
{
    if (renderArea)
        renderArea->invertAllSelectedPoints(false, true);
}

void CRenderWindow::onFillUnfillObjectsActionTriggered()
{
    // The tool's own Ctrl+T handling fills or empties the selected objects.
    if (C2DMeshRender* tool = renderArea ? renderArea->getCurrentMeshRender() : nullptr)
        tool->emulateKeyPress(Qt::Key_T, true);
}

void CRenderWindow::onSmoothActionTriggered()
{
    if (!renderArea)
        return;
    renderArea->commitDrawn();
    renderArea->smoothSelectedObjects(CRenderArea::SmoothFactorEdit);
}

void CRenderWindow::onSimpliflyActionTriggered()
{
    // Works in edit mode only and, unlike the mode commands above, does not enter it.
    if (!renderArea || !renderArea->isInEditMode())
        return;
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    // Without a settings object the smoothing before simplifying is left out, and the
    // simplification still runs.
    renderArea->simplify(settings && settings->getShouldSmoothBeforeSimplify(), 1);
}

void CRenderWindow::onDivideActionTriggered()
{
    if (renderArea)
        renderArea->divideSelectedPoints();
}

void CRenderWindow::onSpotlightActionTriggered()
{
    if (renderArea)
        renderArea->swapSpotlightState(true);
}

void CRenderWindow::onSendToBackActionTriggered()
{
    if (renderArea)
        renderArea->onSendToBackActionTriggered();
}

void CRenderWindow::onBringToFrontActionTriggered()
{
    if (renderArea)
        renderArea->onBringToFrontActionTriggered();
}

void CRenderWindow::onSendToBackOfAllOthersActionTriggered()
{
    if (renderArea)
        renderArea->onSendToBackOfAllOthersActionTriggered();
}

void CRenderWindow::onBringToFrontOfAllOthersActionTriggered()
{
    if (renderArea)
        renderArea->onBringToFrontOfAllOthersActionTriggered();
}

void CRenderWindow::onSendToBackOfLastActionTriggered()
{
    if (renderArea)
        renderArea->onSendToBackOfLastActionTriggered();
}

void CRenderWindow::onSendToFrontOfLastActionTriggered()
{
    // The canvas calls this command BringToFront where the window says SendToFront; a search for
    // one name does not find the other.
    if (renderArea)
        renderArea->onBringToFrontOfLastActionTriggered();
}

// ---------------------------------------------------------------------------
// Window shortcuts and the grid buttons.

void CRenderWindow::onLinefy()
{
    if (renderArea)
        renderArea->linefySelection(2.0f);
}

void CRenderWindow::onJoin()
{
    if (renderArea)
        renderArea->joinSelection();
}

void CRenderWindow::onUnjoin()
{
    if (renderArea)
        renderArea->unjoinSelection();
}

void CRenderWindow::hookSelectedObjectsToAnimatedSegment()
{
    if (renderArea)
        renderArea->hookSelectedObjectsToAnimatedSegment();
}

void CRenderWindow::makeSelectedBrushesFollowParentObjects()
{
    if (renderArea)
        renderArea->makeSelectedBrushesFollowParentObjects();
}

// One slot serves all the live shape shortcuts and tells them apart by the sender. It does nothing
// when called directly, since sender() is then null, or when the tool has no live shapes.
void CRenderWindow::onLiveShapeActivatorShortCut()
{
    C2DMeshRender* tool = renderArea ? renderArea->getCurrentMeshRender() : nullptr;
    auto* key = qobject_cast<QShortcut*>(sender());
    if (!tool || !key || !tool->hasSupportForLiveShape())
        return;
    // The position of the shortcut is the number of the live shape, so both lists must keep the
    // same order.
    const int index = liveShapeShortcuts.indexOf(key);
    // The third shortcut has index 2 and picks the third manager; for a tool with two managers it
    // is ignored. The test also covers -1, for a shortcut that is not in the list.
    if (index < 0 || index >= tool->liveShapeManagers.size())
        return;
    tool->setCurrentLiveShapeManger(tool->liveShapeManagers.at(index), true);
}

namespace {

// A grid switch of the tool bar: an undo point, then the document flag
// follows the button, and the pointer text shows or drops the grid cell.
void applyGridButton(CRenderWindow* window, QPushButton* (CMainToolBar::*button)() const, bool CDrawn::*flag)
{
    // The button getter and the document flag come in as member pointers, so both switches run the
    // same steps. Everything is looked up before the undo point, and a missing document or tool
    // bar leaves no trace.
    CRenderArea* area = window->getRenderArea();
    CDrawn* drawn = area ? area->getDrawn() : nullptr;
    CMainToolBar* toolBar = window->getMainToolBar();
    if (!drawn || !toolBar)
        return;
    // The flag is part of the document, so it must still have its old value when the undo point is
    // taken.
    area->commitDrawn();
    // The button has already changed when its signal arrives, so its state is copied. Flipping the
    // flag instead could leave the two out of step.
    drawn->*flag = (toolBar->*button)()->isChecked();
    area->refresh(true);
    // The pointer has not moved, so no mouse event would bring the text up to date; the last known
    // position is sent again.
    window->updateMouseSatusBar(area->mousePos.x(), area->mousePos.y());
}

} // namespace

void CRenderWindow::onEnableGridButtonActionTriggered()
{
    applyGridButton(this, &CMainToolBar::getGridButton, &CDrawn::isGridEnabled);
}

// Snapping has its own flag, so it can be switched without changing whether the grid is shown.
void CRenderWindow::onEnableSnapToGridButtonActionTriggered()
{
    applyGridButton(this, &CMainToolBar::getSnapButton, &CDrawn::isSnapToGridEnabled);
}
