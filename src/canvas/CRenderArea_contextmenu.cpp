// The canvas context menu, rebuilt at every opening from edit mode and the
// selection. It holds the items whose commands the canvas has; the menu is a
// child of the canvas and is released at the next opening.
#include "canvas/CRenderArea.h"

#include <QAction>
#include <QMenu>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"
#include "shell/CWidgetUtils.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

template <typename Command>
QAction* addItem(QMenu* menu, const QString& text, const QString& key, Command command)
{
    QAction* action = menu->addAction(text);
    CWidgetUtils::SetContextMenuActionShortCut(action, key);
    QObject::connect(action, &QAction::triggered, menu, command);
    return action;
}

} // namespace

void CRenderArea::showContextMenu(QPoint pos)
{
    const QPoint global = mapToGlobal(pos);
    if (layerMenu) {
        layerMenu->deleteLater();
        layerMenu = nullptr;
    }
    if (contextMenu) {
        contextMenu->deleteLater();
        contextMenu = nullptr;
    }

    contextMenu = new QMenu(this);
    contextMenu->setObjectName("canvasContextMenu");
    CSelectionMeshRender* selector = getSelector();
    auto transform = [this, selector](auto start) {
        return [this, selector, start]() {
            commitDrawn();
            if (selector)
                start(selector);
        };
    };

    if (!editMode) {
        contextMenu->addSeparator();
        addItem(contextMenu, tr("&Switch to edition mode"), "Tab", [this]() { swapEditMode(); });
    } else if (selectionStore->getCount() == 0) {
        addItem(contextMenu, tr("&Select all"), "Ctrl+A", [this]() { selectAllObjects(false); });
        addItem(contextMenu, tr("Select all(Even hided objects)"), "Ctrl+Shift+A",
                [this]() { selectAllObjects(true); });
    } else {
        addItem(contextMenu, tr("&Move"), "G", transform([](CSelectionMeshRender* s) { s->setMove(false); }));
        addItem(contextMenu, tr("&Rotate"), "R", transform([](CSelectionMeshRender* s) { s->setRotate(); }));
        addItem(contextMenu, tr("&Scale"), "S",
                transform([](CSelectionMeshRender* s) { s->setScale(true, true, true); }));
        addItem(contextMenu, tr("Scale &Horizontally"), "X",
                transform([](CSelectionMeshRender* s) { s->setScale(false, true, true); }));
        addItem(contextMenu, tr("Scale &Vertically"), "Y",
                transform([](CSelectionMeshRender* s) { s->setScale(true, false, true); }));
        addItem(contextMenu, tr("&Scale(keeping pen size)"), "Shift+S",
                transform([](CSelectionMeshRender* s) { s->setScale(true, true, false); }));
        addItem(contextMenu, tr("Scale Horizontally(keeping pen size)"), "Shift+X",
                transform([](CSelectionMeshRender* s) { s->setScale(false, true, false); }));
        addItem(contextMenu, tr("Scale Vertically(keeping pen size)"), "Shift+Y",
                transform([](CSelectionMeshRender* s) { s->setScale(true, false, false); }));
        addItem(contextMenu, tr("E&dit control points"), "Ctrl+K", [this]() {
            commitDrawn();
            swapSelectedPointsControlPointsMode();
        });
        addItem(contextMenu, tr("&Invert selection"), "Ctrl+I", [this]() {
            commitDrawn();
            invertSelection(true);
        });
        if (CTimelinePanel* timeline = renderWindow ? renderWindow->getTimelinePanel() : nullptr)
            timeline->getTimeline()->buildContextMenuAtPos(QPoint(0, 0), contextMenu);
        addItem(contextMenu, tr("E&xit edition mode"), "Tab", [this]() { swapEditMode(); });
    }
    addItem(contextMenu, tr("&Export"), "Ctrl+F12", [this]() { showExportDrawnDialog(); });

    contextMenu->popup(global);
}

void CRenderArea::showExportDrawnDialog()
{
    // The still-image export dialog belongs to the export subsystem, which
    // this build does not have yet.
    qWarning("CRenderArea::showExportDrawnDialog() - still-image export is not available in this build");
    if (renderWindow)
        renderWindow->setStatusMessage(tr("Export is not available in this build"), 3000, false);
}
