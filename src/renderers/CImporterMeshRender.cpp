/*
 * Places a library shape on the canvas with one click. A plain press imports the chosen file,
 * switches to edit mode, and moves the selected vertices so that their centre lies under the
 * pointer. If the pointer then moves before the release, the selection tool is set to scaling and
 * takes over the drag. A Shift press asks for merge options first and does not start such a drag.
 * The flag justPlaced links the press to the move that follows it.
 */
#include "renderers/CImporterMeshRender.h"

#include <QTableWidget>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "panels/CRendererSettingsPanelForImporter.h"
#include "prompt/CPromptService.h"
#include "renderers/CShapeThumbWidgetItem.h"
#include "selection/CMergedImportingDialog.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"

CImporterMeshRender::CImporterMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = -1;
    icon = new QImage(QStringLiteral(":images/importerRenderIcon.png"));
}

QImage* CImporterMeshRender::getToolIcon()
{
    return loadToolIcon(":images/importerRenderHighIcon.png");
}

QString CImporterMeshRender::getDescription()
{
    return tr("Insert predefined shapes");
}

CRendererSettingsPanel* CImporterMeshRender::getSettingsPanel()
{
    // The panel is built on first request and reused, so the table selection read by mouseDown()
    // is the one the user made.
    if (!importerPanel)
        importerPanel = new CRendererSettingsPanelForImporter(this, nullptr);
    settingsPanel = importerPanel;
    return importerPanel;
}

void CImporterMeshRender::mouseDown(int x, int y, int button)
{
    if (button != LeftButton || !renderArea)
        return;
    auto* panel = static_cast<CRendererSettingsPanelForImporter*>(getSettingsPanel());
    QTableWidget* table = panel ? panel->getTableWidget() : nullptr;
    // The cast gives null for an empty cell or another kind of widget, so a press with no shape
    // chosen imports nothing.
    auto* cell = table ? qobject_cast<CShapeThumbWidgetItem*>(table->cellWidget(table->currentRow(),
                                                                                  table->currentColumn()))
                       : nullptr;
    if (!cell) {
        justPlaced = false;
        return;
    }
    const QString path = cell->getPath();

    if (!isShiftDown()) {
        renderArea->importDrawn(path, false, -1, false, false, true);
        // The import may already have left the canvas in edit mode with the
        // imported objects selected; swapping again would leave it.
        if (!renderArea->isInEditMode())
            renderArea->swapEditMode();
        // This press was delivered to the importer, so the selection tool is given its position by
        // hand as the starting point of a possible drag.
        if (CSelectionMeshRender* selector = renderArea->getSelector()) {
            selector->pressPos = QPoint(x, y);
            selector->lastPos = QPoint(x, y);
        }
        // Measured only now, because the centre depends on the import having selected the new
        // objects.
        const C2DVertex centre = renderArea->getScreenMiddlePointOfSelectedMeshes(false);
        C2DMesh* store = renderArea->selectionStore;
        if (store && store->getCount() > 0) {
            // This is 1 / scale, turning screen pixels into document units: at scale 2, a centre
            // 100 pixels left of the pointer moves the vertices 50 units right.
            const float k = 100 / (renderArea->scale * 100);
            const float dx = (float(x) - centre.x) * k;
            const float dy = (float(y) - centre.y) * k;
            for (C2DVertex* v : store->vertices) {
                if (!v)
                    continue;
                v->x += dx;
                v->y += dy;
                v->updateFollowingPoints();
            }
        }
        renderArea->refresh(false);
        justPlaced = true;
        return;
    }

    CMergedImportingDialog dialog(0, 2147483647u, CRenderWindow::instance);
    const int answer = CPromptService::instance().run(&dialog);
    // Dismissing the dialog leaves the canvas untouched.
    if (answer == QDialog::Accepted) {
        renderArea->importDrawn(path, true, dialog.getFrame(), dialog.getShouldInvalidateOldSkins(),
                                dialog.getShouldInvalidateOldObjects(), dialog.shouldMorph());
        if (!renderArea->isInEditMode())
            renderArea->swapEditMode();
        renderArea->refresh(true);
    }
    justPlaced = false;
}

void CImporterMeshRender::mouseMove(int, int, int)
{
    // Only a move between a plain press and its release gets past this test. The flag is cleared
    // below, so the handover happens once per placed shape.
    if (!justPlaced || !renderArea)
        return;
    cancel();
    renderArea->swapEditMode();
    renderArea->loadRenderSettings();
    if (CSelectionMeshRender* selector = renderArea->getSelector())
        selector->setScale(true, true, true);
    justPlaced = false;
}

void CImporterMeshRender::mouseUp(int, int, int)
{
    justPlaced = false;
}
