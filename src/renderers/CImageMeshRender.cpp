/*
 * Draws a four-cornered picture object as one textured quad. The corners are transformed once,
 * then serve for the visibility test, the recorded outline and the draw call. The picture comes
 * from the first vertex's pen, and opacity changes are copied from that pen to the others.
 */
#include "renderers/CImageMeshRender.h"

#include <QDebug>
#include <QRect>

#include <algorithm>
#include <cmath>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "model/CTexture.h"
#include "renderers/CPainter.h"

CImageMeshRender::CImageMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    // The plain name means this class's constant, which hides the inherited field; only the
    // qualified name reaches the field.
    C2DMeshRender::kind = kind;
}

CImageMeshRender::~CImageMeshRender() = default;

CRendererSettingsPanel* CImageMeshRender::getSettingsPanel()
{
    settingsPanel = nullptr;
    return nullptr;
}

void CImageMeshRender::render(C2DMesh* mesh)
{
    if (!mesh || !renderArea)
        return;
    // Cleared before any early return, so that an object that is not drawn keeps no outline from
    // an earlier pass.
    mesh->resetRenderedPolygon();
    if (mesh->getCount() != 4)
        return;

    C2DVertex corners[4];
    for (int i = 0; i < 4; ++i)
        getMeshTransformedPoint(mesh, i, &corners[i]);
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const C2DVertex& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    if (!renderArea->isExporting) {
        // QRect counts its bottom-right point as inside, hence the subtraction: a right edge at
        // 100 gives 99 as the last covered column. The test is limited to screen drawing because
        // an export is not bounded by the widget.
        const QRect bounds(QPoint(int(minX), int(minY)), QPoint(int(maxX) - 1, int(maxY) - 1));
        const QRect widget(0, 0, renderArea->width(), renderArea->height());
        if (!bounds.intersects(widget))
            return;
    }

    beginRendering(mesh);
    C2DVertex* first = mesh->get(0);
    CTexture* picture = first->pen ? first->pen->texture : nullptr;
    if (!picture) {
        qDebug() << "Image NULL";
        return;
    }
    // The first corner is repeated to close the outline, giving five points. They are recorded
    // even when there is no painter to draw with.
    for (int i : {0, 1, 2, 3, 0})
        mesh->addRenderedPolygonVertex(corners[i].x, corners[i].y, mesh->get(i));

    CPainter* painter = renderArea->currentPainter;
    if (!painter)
        return;
    // The texture is created at the first draw that needs it, when a GL context must be current,
    // and reused afterwards.
    if (picture->glTexture == 0 && !picture->isNull())
        picture->generateGLTexture();
    painter->drawImage(corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y,
                       corners[3].x, corners[3].y, picture->glTexture, float(mesh->fillColor().alphaF()));
    endRendering(mesh);
}

void CImageMeshRender::CopyFirstPenAlphaToAll(C2DMesh* mesh)
{
    if (!mesh || mesh->getCount() < 2 || !mesh->get(0)->pen)
        return;
    const float alpha = mesh->get(0)->pen->alphaV;
    // Vertices without a pen are skipped.
    for (int i = 1; i < mesh->getCount(); ++i)
        if (CPen* pen = mesh->get(i)->pen)
            pen->alphaV = alpha;
}

void CImageMeshRender::applyEntireChange(C2DMesh* mesh, EntireSelectionChangeKind change)
{
    if (change == PenAlpha)
        CopyFirstPenAlphaToAll(mesh);
}
