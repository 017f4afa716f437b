/*
 * Maps between screen and document positions and keeps the view's scale and offset. A screen
 * position is the document position times scale plus offset; the stow functions undo this, and the
 * Metrics variants convert lengths, so they leave the offset out. Fitting and zooming change that
 * shared state, and grid snapping passes through it to the document and back.
 */
#include "canvas/CRenderArea.h"

#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>
#include <QSpinBox>

#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "shell/CRenderWindow.h"

// Screen values become document values through c = 100 / (scale x 100),
// computed in single precision in exactly that form.

namespace {

// The scale must not be zero. At scale 2 the factor is 100 / 200 = 0.5, so 10 screen pixels cover
// 5 document units.
inline float screenToDocumentFactor(float scale)
{
    return 100.0f / (scale * 100.0f);
}

} // namespace

C2DVertex CRenderArea::wtos(C2DVertex* v) const
{
    // Only the position is transformed; the control point values are copied without scale or
    // offset.
    C2DVertex p(v->x * scale + offsetX, v->y * scale + offsetY);
    p.isLine = v->isLine;
    p.isControlPointsEditables = v->isControlPointsEditables;
    p.cp1x = v->cp1x;
    p.cp1y = v->cp1y;
    p.cp2x = v->cp2x;
    p.cp2y = v->cp2y;
    return p;
}

C2DVertex CRenderArea::wtos(float x, float y) const
{
    return C2DVertex(x * scale + offsetX, y * scale + offsetY);
}

C2DVertex CRenderArea::stow(float x, float y) const
{
    const float c = screenToDocumentFactor(scale);
    return C2DVertex((x - offsetX) * c, (y - offsetY) * c);
}

C2DVertex CRenderArea::stow(C2DVertex v) const
{
    return stow(v.x, v.y);
}

C2DVertex CRenderArea::wtosMetrics(float w, float h) const
{
    return C2DVertex(w * scale, h * scale);
}

float CRenderArea::stowMetrics(float length) const
{
    return length * screenToDocumentFactor(scale);
}

C2DVertex CRenderArea::stowMetrics(float w, float h) const
{
    const float c = screenToDocumentFactor(scale);
    return C2DVertex(w * c, h * c);
}

// Sets the scale alone: the offset stays and no repaint is requested here.
void CRenderArea::setMainScale(float newScale, bool show)
{
    scale = newScale;
    if (show)
        updateZoomWidget();
}

void CRenderArea::updateZoomWidget()
{
    QSpinBox* box = renderWindow ? renderWindow->getZoomSpin() : nullptr;
    if (!box)
        return;
    // Without the blocker, setValue could emit valueChanged for a change that came from the view
    // itself. The percentage is truncated: a scale of 0.456 shows as 45.
    const QSignalBlocker blocker(box);
    box->setValue(int(scale * 100));
}

void CRenderArea::centerDrawn()
{
    if (!drawn)
        return;
    // A page without area cannot be fitted; the view keeps its scale and
    // centres the page's corner instead of dividing by zero.
    const float pageWidth = float(drawn->width);
    const float pageHeight = float(drawn->height);
    if (pageWidth > 0) {
        scale = float(width()) * 0.9f / pageWidth;
        updateZoomWidget();
    }
    if (pageHeight > 0) {
        // The smaller of the two fits wins, so the whole page stays visible. A 2000 x 1000 page in
        // a 1000 x 800 view gives 0.45 by width and 0.72 by height; 0.45 stays, with offsets 50
        // and 175.
        const float s2 = float(height()) * 0.9f / pageHeight;
        if (pageWidth <= 0 || scale > s2) {
            scale = s2;
            updateZoomWidget();
        }
    }
    // Written as a negation so that NaN is caught too. A scale of zero, as from a view without
    // width, would make stow divide by zero.
    if (!(scale > 0))
        scale = 1.0f;
    offsetX = (float(width()) - pageWidth * scale) * 0.5f;
    offsetY = (float(height()) - pageHeight * scale) * 0.5f;
}

void CRenderArea::resizeGL(int w, int h)
{
    settleView();
    // While an off-screen rendering draws, the framebuffers keep its size;
    // the canvas's size returns when it ends.
    if (!isOffScreenRendering)
        resizeFramebuffers(canvasBackSize());
    glViewport(0, 0, w, h);
    // Refits the page, so a resize discards the zoom and pan set before it.
    centerDrawn();
}

void CRenderArea::setZoomInOrOut(float newScale, bool aboutCentre)
{
    const bool atPointer = !aboutCentre && CVeluminaSettings::Instance
                           && CVeluminaSettings::Instance->getZoomMethod() == CVeluminaSettings::ZoomAtMousePosition;
    const QPoint pivot = atPointer ? mousePos : QPoint(width() / 2, height() / 2);

    const C2DVertex before = stow(float(pivot.x()), float(pivot.y()));
    scale = newScale;
    updateZoomWidget();
    const C2DVertex after = stow(float(pivot.x()), float(pivot.y()));
    // Keeps the document point under the pivot in place. From scale 1 to 2 with offset 0 and pivot
    // 100, before is 100 and after is 50, so the offset becomes -100 and 100 * 2 - 100 is 100
    // again.
    offsetX += (after.x - before.x) * newScale;
    offsetY += (after.y - before.y) * newScale;
    update();
}

C2DVertex CRenderArea::snapToGridOnWorld(float x, float y, float divisor) const
{
    const C2DVertex p = stow(x, y);
    if (!drawn)
        return p;
    // A lattice needs cells of some size: a zero or negative spacing or
    // divisor leaves the point where it is.
    const double cellX = double(drawn->gridTileSize.width()) / double(divisor);
    const double cellY = double(drawn->gridTileSize.height()) / double(divisor);
    C2DVertex snapped = p;
    // Each axis snaps on its own. A tile of 32 with divisor 2 has cells of 16, so 25 rounds to 2
    // cells and becomes 32.
    if (cellX > 0 && std::isfinite(cellX))
        snapped.x = float(cellX * qRound(double(p.x) / cellX));
    if (cellY > 0 && std::isfinite(cellY))
        snapped.y = float(cellY * qRound(double(p.y) / cellY));
    return snapped;
}

void CRenderArea::snapToGrid(QPoint& point, float divisor) const
{
    const C2DVertex world = snapToGridOnWorld(float(point.x()), float(point.y()), divisor);
    const C2DVertex screen = wtos(world.x, world.y);
    // The cast drops the fraction, so 12.7 becomes 12; the float overload keeps it.
    point = QPoint(int(screen.x), int(screen.y));
}

void CRenderArea::snapToGrid(float* x, float* y, float divisor) const
{
    if (!x || !y)
        return;
    const C2DVertex world = snapToGridOnWorld(*x, *y, divisor);
    const C2DVertex screen = wtos(world.x, world.y);
    *x = screen.x;
    *y = screen.y;
}
