// The Drawing menu's Resize and Grid dialogs and the preferences.
#include "shell/CRenderWindow.h"

#include <QPushButton>
#include <QSignalBlocker>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "prompt/CPromptService.h"
#include "shell/CGridSettingsDialog.h"
#include "shell/CMainToolBar.h"
#include "shell/CPreferencesDialog.h"
#include "shell/CResizeDialog.h"

void CRenderWindow::showResizeDialog()
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!drawn)
        return;
    CResizeDialog dialog(drawn->width, drawn->height, this);
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;
    const QSize size = dialog.getResolution();
    renderArea->resizeDrawing(size.width(), size.height(), dialog.shouldResizeMeshesToo());
}

void CRenderWindow::showGridSettingsDialog()
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!drawn)
        return;
    CGridSettingsDialog dialog(drawn->gridColor, drawn->gridTileSize.width(), drawn->gridTileSize.height(),
                               drawn->isGridEnabled, drawn->gridLineThickness, drawn->snapDivisor, this);
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;

    renderArea->commitDrawn();
    drawn->gridColor = dialog.gridColor();
    drawn->gridTileSize = QSize(dialog.tileWidth(), dialog.tileHeight());
    drawn->isGridEnabled = dialog.isGridEnabled();
    drawn->gridLineThickness = dialog.lineThickness();
    drawn->snapDivisor = dialog.getSnapDivisor();

    // The button shows the new state; its own command must not run.
    if (QPushButton* grid = mainToolBar ? mainToolBar->getGridButton() : nullptr) {
        const QSignalBlocker blocker(grid);
        grid->setChecked(drawn->isGridEnabled);
    }
    renderArea->refresh(true);
    updateMouseSatusBar(renderArea->mousePos.x(), renderArea->mousePos.y());
}

void CRenderWindow::onPreferencesActionTriggered()
{
    CPreferencesDialog dialog(this);
    CPromptService::instance().run(&dialog);
    // Whatever the answer: strokes kept in the frozen layer are drawn again
    // with the quality settings now in force.
    if (renderArea)
        renderArea->refresh(true);
}
