#include "renderers/C2DMeshRender.h"

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "shell/CRenderWindow.h"

C2DMeshRender::C2DMeshRender(CRenderArea* area)
    : QObject(nullptr), renderArea(area)
{
    pen = new CPen();
    if (renderArea && renderArea->drawn)
        pen->texture = renderArea->drawn->findTexture(QStringLiteral("brush"));
}

C2DMeshRender::~C2DMeshRender()
{
    delete pen;
}

C2DMesh* C2DMeshRender::createMesh()
{
    auto* mesh = new C2DMesh(this);
    mesh->kind = kind;
    mesh->isOpaque = false;
    if (CRenderWindow::instance)
        CRenderWindow::instance->applySettingsToObject(mesh);
    mesh->fillColor = (kind == KindPen) ? fillColor : pen->color;
    mesh->hasBrushCorrection = true;
    mesh->foregroundColor = foregroundColor;
    return mesh;
}

void C2DMeshRender::prepareMeshForDistruction(C2DMesh*)
{
}

void C2DMeshRender::cancel()
{
}

void C2DMeshRender::render(C2DMesh*)
{
}

void C2DMeshRender::reset()
{
}

float C2DMeshRender::getScale() const
{
    return renderArea ? renderArea->scale : 1.0f;
}

void C2DMeshRender::getMeshTransformedPoint(C2DMesh* mesh, int index, C2DVertex* out) const
{
    const C2DVertex* v = mesh->get(index);
    const float s = getScale();
    const float ox = renderArea ? renderArea->offsetX : 0.0f;
    const float oy = renderArea ? renderArea->offsetY : 0.0f;
    out->x = v->x * s + ox;
    out->y = v->y * s + oy;
}
