#include "renderers/CFreeHandBrushMeshRender.h"

CFreeHandBrushMeshRender::CFreeHandBrushMeshRender(CRenderArea* area)
    : CBrushMeshRender(area)
{
    drawingMode = 1;
    liveSimplifyCycle = 2;
    delete icon;
    icon = new QImage(QStringLiteral(":images/freeHandBrushRenderIcon.png"));
    generateMiniIcon();
}

CFreeHandBrushMeshRender::~CFreeHandBrushMeshRender()
{
    delete freeHandToolIcon;
}

QImage* CFreeHandBrushMeshRender::getToolIcon()
{
    if (!freeHandToolIcon)
        freeHandToolIcon = new QImage(QStringLiteral(":images/freeHandBrushRenderIcon.png"));
    return freeHandToolIcon;
}
