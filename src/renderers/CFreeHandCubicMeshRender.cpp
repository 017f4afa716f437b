/*
 * Configures the pen tool it inherits for drawing while the button is held, and supplies its own
 * icon and description.
 */
#include "renderers/CFreeHandCubicMeshRender.h"

CFreeHandCubicMeshRender::CFreeHandCubicMeshRender(CRenderArea* area)
    : CCubicMeshRender(area)
{
    drawingMode = 1;
    liveSimplifyCycle = 2;
    // Frees the icon the base constructor may have set; overwriting the pointer alone would leak
    // it.
    delete icon;
    icon = new QImage(QStringLiteral(":images/freeHandCubicRenderIcon.png"));
}

QImage* CFreeHandCubicMeshRender::getToolIcon()
{
    return loadToolIcon(":images/freeHandCubicRenderIcon.png");
}

QString CFreeHandCubicMeshRender::getDescription()
{
    return tr("Free hand pen drawing tool");
}
