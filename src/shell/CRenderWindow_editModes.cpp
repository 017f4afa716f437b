// The Edit menu's edit-mode commands: each enters edit mode when the canvas
// is not in it (it never leaves it) and gives the selection tool a working
// mode, some also a selection mode.
#include "shell/CRenderWindow.h"

#include "canvas/CRenderArea.h"
#include "selection/CSelectionMeshRender.h"

void CRenderWindow::switchToEditMode(int mode, int selectionMode)
{
    if (!renderArea)
        return;
    if (!renderArea->isInEditMode()) {
        renderArea->swapEditMode();
        renderArea->loadRenderSettings();
    }
    CSelectionMeshRender* selector = renderArea->getSelector();
    if (!selector)
        return;
    selector->setMode(CSelectionMeshRender::Mode(mode));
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
