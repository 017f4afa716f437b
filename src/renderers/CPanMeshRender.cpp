#include "renderers/CPanMeshRender.h"

#include "canvas/CRenderArea.h"

CPanMeshRender::CPanMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = -1;
    icon = new QImage(QStringLiteral(":images/panIco.png"));
    setDefaultStatusMessage(tr("Drag with the left mouse button to move your drawing document"));
}

QImage* CPanMeshRender::getToolIcon()
{
    return loadToolIcon(":images/panHighIco.png");
}

QString CPanMeshRender::getDescription()
{
    return tr("Moves the position of your drawing document");
}

void CPanMeshRender::mouseDown(int x, int y, int button)
{
    if (button == LeftButton)
        lastDragPoint = QPoint(x, y);
}

void CPanMeshRender::mouseMove(int x, int y, int button)
{
    if (button != LeftButton || !renderArea)
        return;
    const QPoint step = QPoint(x, y) - lastDragPoint;
    lastDragPoint = QPoint(x, y);
    renderArea->panViewBy(step.x(), step.y());
}
