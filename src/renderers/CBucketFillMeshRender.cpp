/*
 * Colours an object or the page on a left press. The press and the pointer hint both find their
 * object through queryForMeshAtMouseCoord, so the green outline and the fill agree on the target.
 * The colour comes from the settings panel's fill widget, with the tool's own fillColor as
 * fallback, and commitDrawn runs before either the object or the background is changed.
 */
#include "renderers/CBucketFillMeshRender.h"

#include "canvas/CRenderArea.h"
#include "colour/CHSVColorWidget.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanelForBucket.h"
#include "renderers/CPainter.h"
#include "selection/CSelectionMeshRender.h"

CBucketFillMeshRender::CBucketFillMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    liveSimplifyCycle = 2;
    drawingMode = 1;
    icon = new QImage(QStringLiteral(":images/bucketFillIco.png"));
    if (pen)
        pen->width = 6;
    // None of the main window's numbered hints speaks of this tool.
    defaultStatusMessage = tr("Click an object to fill it with the Fill colour, or the empty page to set the "
                              "background colour.");
}

CBucketFillMeshRender::~CBucketFillMeshRender() = default;

QString CBucketFillMeshRender::getDescription()
{
    return tr("Bucket Fill Tool");
}

// Built on the first call and kept in bucketPanel for later ones. mouseDown calls this too, so a
// press can create the panel before anything else has asked for it.
CRendererSettingsPanel* CBucketFillMeshRender::getSettingsPanel()
{
    if (!bucketPanel)
        bucketPanel = new CRendererSettingsPanelForBucket(this, nullptr);
    settingsPanel = bucketPanel;
    return bucketPanel;
}

CBucketFillMeshRender::MeshQueryResult CBucketFillMeshRender::queryForMeshAtMouseCoord(int x, int y)
{
    MeshQueryResult answer;
    if (!renderArea || !renderArea->getKeyFrame())
        return answer;
    CSelectionMeshRender* selector = renderArea->getSelector();
    if (!selector)
        return answer;
    const bool restricted = !renderArea->getSelectedObjects(true, true).empty();
    const auto hit = selector->queryForMeshAtMouseCoord(x, y, -1, restricted);
    answer.found = hit.found;
    answer.polygon = hit.polygon;
    answer.mesh = hit.mesh;
    return answer;
}

void CBucketFillMeshRender::mouseDown(int x, int y, int button)
{
    if (button != LeftButton || !renderArea || updateColorDropper(x, y))
        return;
    CRendererSettingsPanel* panel = getSettingsPanel();
    const QColor chosen = panel && panel->fillColorWidget ? panel->fillColorWidget->getColor() : fillColor;

    const MeshQueryResult hit = queryForMeshAtMouseCoord(x, y);
    if (hit.found && hit.mesh) {
        renderArea->commitDrawn();
        hit.mesh->setFillColor(chosen);
        // The pen renderer fills an object without brushes only when isOpaque is set, so the
        // colour alone would not show there.
        hit.mesh->isOpaque = true;
        renderArea->setMeshForcedRenderingIndex(hit.mesh->getRenderingIndex());
        renderArea->refresh(false);
        return;
    }

    QColor background = chosen;
    // An alpha of 254 out of 255 is already below 1 and gives the fully clear background; the
    // chosen red, green and blue are dropped with it.
    if (background.alphaF() < 1)
        background = QColor(0, 0, 0, 0);
    renderArea->commitDrawn();
    if (CDrawn* drawn = renderArea->drawn) {
        drawn->backgroundColor = background;
        drawn->updateWidgets();
    }
    renderArea->refresh(true);
}

void CBucketFillMeshRender::mouseMove(int x, int y, int button)
{
    C2DMeshRender::mouseMove(x, y, button);
    if (renderArea)
        renderArea->update();
}

void CBucketFillMeshRender::drawPaintingInstructions(int x, int y)
{
    if (!renderArea || !renderArea->currentPainter)
        return;
    const MeshQueryResult hit = queryForMeshAtMouseCoord(x, y);
    if (!hit.found)
        return;
    CPainter* painter = renderArea->currentPainter;
    painter->beginLines();
    // Joins neighbouring points, so 5 points give 4 lines and an empty or one-point polygon gives
    // none. No line is added from the last point back to the first.
    for (int i = 1; i < hit.polygon.size(); ++i) {
        const QPointF& a = hit.polygon[i - 1];
        const QPointF& b = hit.polygon[i];
        painter->drawLine(float(a.x()), float(a.y()), float(b.x()), float(b.y()), 2, QColor(0, 255, 0, 255));
    }
    painter->endLines(false);
}
