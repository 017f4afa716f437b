// The canvas context menu, rebuilt at every opening from edit mode and the
// selection, and the commands of its items. The menu is a child of the
// canvas and is released at the next opening; its items belong to it.
#include "canvas/CRenderArea.h"

#include <QAction>
#include <QMenu>

#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"
#include "shell/CWidgetUtils.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// Accepts a member function or a lambda as the command. The action is a child of the menu and is
// freed with it; the canvas is the connection's context, so the command is disconnected if the
// canvas is destroyed.
template <typename Command>
QAction* addItem(QMenu* menu, const QString& text, const QString& key, CRenderArea* area, Command command)
{
    QAction* action = new QAction(text, menu);
    CWidgetUtils::SetContextMenuActionShortCut(action, key);
    QObject::connect(action, &QAction::triggered, area, command);
    menu->addAction(action);
    return action;
}

} // namespace

void CRenderArea::showContextMenu(QPoint pos)
{
    // The menu opens at a global position, while the search for a vertex below needs the canvas
    // position, so both are kept.
    const QPoint global = mapToGlobal(pos);
    // The submenu is a child of the old context menu and would go with it. Its pointer must be
    // cleared here, because only the branch with a selection fills it again and a stale one would
    // be used at the next opening.
    if (layerMenu) {
        layerMenu->deleteLater();
        layerMenu = nullptr;
    }
    if (contextMenu) {
        // Deletion waits for the event loop, so a menu that is still handling an event is not
        // freed under it.
        contextMenu->deleteLater();
        contextMenu = nullptr;
    }

    C2DVertex* underPointer = isThereAPointAtMouseCoord(float(pos.x()), float(pos.y()), false, 15.0f);

    contextMenu = new QMenu(this);
    contextMenu->setObjectName("canvasContextMenu");

    // Three forms of the menu: outside edit mode, in edit mode with nothing selected, and in edit
    // mode with a selection. Export is appended to all three.
    if (!editMode) {
        createColorHarmonizationContextMenu();
        contextMenu->addSeparator();
        addItem(contextMenu, tr("&Switch to edition mode"), "Tab", this, &CRenderArea::onEnterEditModeActionTriggered);
    } else if (selectionStore->getCount() == 0) {
        addItem(contextMenu, tr("&Select all"), "Ctrl+A", this, &CRenderArea::onSelectAllActionTriggered);
        addItem(contextMenu, tr("Select all(Even hided objects)"), "Ctrl+Shift+A", this,
                &CRenderArea::onSelectAllEvenHidedActionTriggered);
        createColorHarmonizationContextMenu();
        createObjectSelectionContextMenu(underPointer);
    } else {
        addItem(contextMenu, tr("&Move"), "G", this, &CRenderArea::onStartMoveActionTriggered);
        addItem(contextMenu, tr("&Rotate"), "R", this, &CRenderArea::onStartRotateActionTriggered);
        addItem(contextMenu, tr("&Scale"), "S", this, &CRenderArea::onStartScaleActionTriggered);
        addItem(contextMenu, tr("Scale &Horizontally"), "X", this, &CRenderArea::onStartScaleHActionTriggered);
        addItem(contextMenu, tr("Scale &Vertically"), "Y", this, &CRenderArea::onStartScaleVActionTriggered);
        // Builds the command for one pair of axes. The inner lambda takes both flags by value,
        // since the outer call is long finished when the item is triggered. The last argument of
        // setScale is false here and true in the ordinary scale commands.
        auto scaleKeepingPens = [this](bool vertical, bool horizontal) {
            return [this, vertical, horizontal]() {
                if (CSelectionMeshRender* selector = startTransformStep())
                    selector->setScale(vertical, horizontal, false);
            };
        };
        addItem(contextMenu, tr("&Scale(keeping pen size)"), "Shift+S", this, scaleKeepingPens(true, true));
        // The flags are in the order vertical, horizontal, so scaling horizontally is (false,
        // true).
        addItem(contextMenu, tr("Scale Horizontally(keeping pen size)"), "Shift+X", this,
                scaleKeepingPens(false, true));
        addItem(contextMenu, tr("Scale Vertically(keeping pen size)"), "Shift+Y", this,
                scaleKeepingPens(true, false));
        // The settings object may not exist; the fixed shortcuts then stand in for the configured
        // ones.
        CVeluminaSettings* settings = CVeluminaSettings::Instance;
        addItem(contextMenu, tr("&Group"), settings ? settings->getShortcutForGroup() : QString("Ctrl+G"), this,
                &CRenderArea::onGroupActionTriggered);
        // Needs a lambda because the locking variant passes true, while onGroupActionTriggered
        // passes false.
        addItem(contextMenu, tr("Group and Lock"),
                settings ? settings->getShortcutForGroupAndLock() : QString("Ctrl+Shift+G"), this,
                [this]() { createGroupWithSelectedPoints(true); });
        addItem(contextMenu, tr("&Join"), "Ctrl+J", this, &CRenderArea::onJoinActionTriggered);
        addItem(contextMenu, tr("Turn into line"), "Shift+L", this, &CRenderArea::onTurnIntoLineActionTriggered);
        addItem(contextMenu, tr("Linef&y"), "L", this, &CRenderArea::onLinefyActionTriggered);
        addItem(contextMenu, tr("&Delete"), "Del", this, &CRenderArea::onDeleteActionTriggered);
        addItem(contextMenu, tr("S&mooth"), "Ctrl+L", this, &CRenderArea::onSmoothActionTriggered);
        addItem(contextMenu, tr("E&dit control points"), "Ctrl+K", this,
                &CRenderArea::onEditControlPointsActionTriggered);
        addItem(contextMenu, tr("&Invert selection"), "Ctrl+I", this, &CRenderArea::onInvertSelectionActionTriggered);

        // Parented to the context menu, so both are released together.
        layerMenu = new QMenu(contextMenu);
        layerMenu->setTitle(tr("Layer"));
        layerMenu->setIcon(layerMenuIcon);
        contextMenu->addMenu(layerMenu);
        addItem(layerMenu, tr("&Send to back"), "PgDown", this, &CRenderArea::onSendToBackActionTriggered);
        addItem(layerMenu, tr("&Bring to front"), "PgUp", this, &CRenderArea::onBringToFrontActionTriggered);
        addItem(layerMenu, tr("S&end to back of all others"), "Ctrl+PgDown", this,
                &CRenderArea::onSendToBackOfAllOthersActionTriggered);
        addItem(layerMenu, tr("B&ring to front of all others"), "Ctrl+PgUp", this,
                &CRenderArea::onBringToFrontOfAllOthersActionTriggered);
        addItem(layerMenu, tr("Se&nd to back of last selected object"), "Shift+PgDown", this,
                &CRenderArea::onSendToBackOfLastActionTriggered);
        addItem(layerMenu, tr("Brin&g to front of last selected object"), "Shift+PgUp", this,
                &CRenderArea::onBringToFrontOfLastActionTriggered);

        // The timeline adds its own items to this same menu. They are left out when the window,
        // its panel or the timeline is absent.
        CTimelinePanel* panel = renderWindow ? renderWindow->getTimelinePanel() : nullptr;
        if (CTimelineWidget* ruler = panel ? panel->getTimeline() : nullptr)
            ruler->buildContextMenuAtPos(QPoint(0, 0), contextMenu);
        createObjectSelectionContextMenu(underPointer);
        createColorHarmonizationContextMenu();
        addItem(contextMenu, tr("E&xit edition mode"), "Tab", this, &CRenderArea::onExitEditModeActionTriggered);
    }
    addItem(contextMenu, tr("&Export"), "Ctrl+F12", this, &CRenderArea::onExportActionTriggered);

    // Returns at once instead of waiting for a choice, so the menu has to stay alive in a member
    // after this method ends.
    contextMenu->popup(global);
}

// ---------------------------------------------------------------------------
// Item commands. Transformations and layer moves take an undo point first;
// group, join, turn into line and linefy take their own.

CSelectionMeshRender* CRenderArea::startTransformStep()
{
    // The undo point is taken by the selector when there is one, otherwise by the canvas. The null
    // returned in the second case tells the callers to start no transformation, although the undo
    // point has been taken.
    CSelectionMeshRender* selector = getSelector();
    if (selector)
        selector->commitTransform();
    else
        commitDrawn();
    return selector;
}

void CRenderArea::onStartMoveActionTriggered()
{
    if (CSelectionMeshRender* selector = startTransformStep())
        selector->setMove(false);
}

void CRenderArea::onStartRotateActionTriggered()
{
    if (CSelectionMeshRender* selector = startTransformStep())
        selector->setRotate();
}

void CRenderArea::onStartScaleActionTriggered()
{
    // The first two arguments choose the axes, vertical then horizontal; both are on here.
    if (CSelectionMeshRender* selector = startTransformStep())
        selector->setScale(true, true, true);
}

void CRenderArea::onStartScaleHActionTriggered()
{
    // Vertical off and horizontal on, so only the width changes.
    if (CSelectionMeshRender* selector = startTransformStep())
        selector->setScale(false, true, true);
}

void CRenderArea::onStartScaleVActionTriggered()
{
    // Vertical on and horizontal off, the reverse of the command above.
    if (CSelectionMeshRender* selector = startTransformStep())
        selector->setScale(true, false, true);
}

void CRenderArea::onGroupActionTriggered()
{
    createGroupWithSelectedPoints(false);
}

void CRenderArea::onJoinActionTriggered()
{
    joinSelection();
}

void CRenderArea::onTurnIntoLineActionTriggered()
{
    turnSelectionPairsToLine();
}

void CRenderArea::onLinefyActionTriggered()
{
    // The amount is a percentage of each control point's distance to the middle of the segment.
    // For two points both 50 units away, one call moves each by 50 * 2 / 100 = 1 unit, so
    // repeating the command straightens the curve gradually.
    linefySelection(2.0f);
}

void CRenderArea::onDeleteActionTriggered()
{
    // The undo point has to precede the deletion, or undoing would return to a document already
    // without the objects.
    commitDrawn();
    deleteSelectedObjects();
}

void CRenderArea::onSmoothActionTriggered()
{
    // Taken before smoothing so that undo restores the unsmoothed shape.
    commitDrawn();
    smoothSelectedObjects(SmoothFactorEdit);
}

void CRenderArea::onEditControlPointsActionTriggered()
{
    commitDrawn();
    swapSelectedPointsControlPointsMode();
}

void CRenderArea::onInvertSelectionActionTriggered()
{
    // Inverting takes an undo point here, whereas the select-all commands below call straight
    // through.
    commitDrawn();
    invertSelection(true);
}

void CRenderArea::onSendToBackActionTriggered()
{
    // In the six layer commands the undo point comes before the selector is asked for, so one is
    // taken even when there is no selector and nothing moves.
    commitDrawn();
    if (CSelectionMeshRender* selector = getSelector())
        selector->bringSelectedMeshToBack();
}

void CRenderArea::onBringToFrontActionTriggered()
{
    commitDrawn();
    if (CSelectionMeshRender* selector = getSelector())
        selector->bringSelectedMeshToFront();
}

void CRenderArea::onSendToBackOfAllOthersActionTriggered()
{
    // Same order as the one-step moves: record the old stacking, then change it.
    commitDrawn();
    if (CSelectionMeshRender* selector = getSelector())
        selector->bringToTotalBackSelectedMesh();
}

void CRenderArea::onBringToFrontOfAllOthersActionTriggered()
{
    commitDrawn();
    if (CSelectionMeshRender* selector = getSelector())
        selector->bringToTotalFrontSelectedMesh();
}

void CRenderArea::onSendToBackOfLastActionTriggered()
{
    // The old order is committed before the selection is moved relative to the last selected
    // object.
    commitDrawn();
    if (CSelectionMeshRender* selector = getSelector())
        selector->bringToBackOfLastSelectedMesh();
}

void CRenderArea::onBringToFrontOfLastActionTriggered()
{
    commitDrawn();
    if (CSelectionMeshRender* selector = getSelector())
        selector->bringToFrontOfLastSelectedMesh();
}

void CRenderArea::onExitEditModeActionTriggered()
{
    // Leaving and entering share one toggle. The direction is right because the menu offers this
    // item only while edit mode is on.
    swapEditMode();
}

void CRenderArea::onEnterEditModeActionTriggered()
{
    // Offered only outside edit mode, so the toggle turns it on.
    swapEditMode();
}

void CRenderArea::onSelectAllActionTriggered()
{
    selectAllObjects(false);
}

void CRenderArea::onSelectAllEvenHidedActionTriggered()
{
    // True extends the selection to hidden objects, which the plain command leaves out.
    selectAllObjects(true);
}

void CRenderArea::onExportActionTriggered()
{
    showExportDrawnDialog();
}
