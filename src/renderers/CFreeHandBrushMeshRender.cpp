/*
 * Sets the brush renderer up for free-hand drawing under its own icon.
 */
#include "renderers/CFreeHandBrushMeshRender.h"

CFreeHandBrushMeshRender::CFreeHandBrushMeshRender(CRenderArea* area)
    : CBrushMeshRender(area)
{
    drawingMode = 1;
    liveSimplifyCycle = 2;
    // The base has already made an icon, which must be freed before its pointer is replaced.
    delete icon;
    icon = new QImage(QStringLiteral(":images/freeHandBrushRenderIcon.png"));
    generateMiniIcon();
}

QImage* CFreeHandBrushMeshRender::getToolIcon()
{
    return loadToolIcon(":images/freeHandBrushRenderIcon.png");
}
