/*
 * Zooms around the clicked point: a press rescales the canvas, then shifts its offset so that the
 * point under the pointer stays put. The click asks for the Alt modifier itself, so the mode kept
 * by the key handlers decides only the cursor.
 */
#include "renderers/CZoomMeshRender.h"

#include <QGuiApplication>
#include <QPixmap>

#include <algorithm>

#include "canvas/CRenderArea.h"
#include "model/C2DVertex.h"

CZoomMeshRender::CZoomMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = -1;
    icon = new QImage(QStringLiteral(":images/zoomIco.png"));
    zoomInCursor = QCursor(QPixmap(QStringLiteral(":/images/zoomIco.png")), 0, 0);
    zoomOutCursor = QCursor(QPixmap(QStringLiteral(":/images/zoomOutIco.png")), 0, 5);
    setDefaultStatusMessage(tr("Click to zoom in where you click; hold Alt down and click to zoom out"));
}

QImage* CZoomMeshRender::getToolIcon()
{
    return loadToolIcon(":images/zoomHighIco.png");
}

QString CZoomMeshRender::getDescription()
{
    return tr("Zoom in and out");
}

void CZoomMeshRender::mouseDown(int x, int y, int button)
{
    if (button != LeftButton || !renderArea)
        return;
    const bool out = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    const float factor = out ? ZoomOutFactor : ZoomInFactor;

    // The point under the pointer is read before and after the rescale, and its drift, in screen
    // units, goes into the offset. From scale 1 and offset 0, a click at x = 100 reads 100, then
    // 83.3; -16.7 * 1.2 moves the offset by -20, and 100 * 1.2 - 20 is 100 again.
    const C2DVertex before = renderArea->stow(float(x), float(y));
    const float newScale = std::clamp(renderArea->scale * factor, MinScale, MaxScale);
    renderArea->setMainScale(newScale, true);
    const C2DVertex after = renderArea->stow(float(x), float(y));
    renderArea->offsetX += (after.x - before.x) * newScale;
    renderArea->offsetY += (after.y - before.y) * newScale;
    renderArea->update();
}

void CZoomMeshRender::keyDown(int key)
{
    zoomOutMode = key == Qt::Key_Alt || key == Qt::Key_AltGr;
    updateCursor();
}

void CZoomMeshRender::keyUp(int)
{
    zoomOutMode = false;
    updateCursor();
}

void CZoomMeshRender::updateCursor()
{
    if (!cursor)
        cursor = new QCursor(Qt::ArrowCursor);
    if (renderArea)
        renderArea->setCursor(zoomOutMode ? zoomOutCursor : zoomInCursor);
}

void CZoomMeshRender::onActivated()
{
    // The base class goes first, so that the zoom cursor is the one set last.
    C2DMeshRender::onActivated();
    if (cursor && renderArea)
        renderArea->setCursor(zoomInCursor);
}
