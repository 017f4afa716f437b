/*
 * Pushes selected vertices along with a dragged pointer. mouseDown starts a push and stores the
 * pointer position; each mouseMove takes its direction from that stored point, moves the vertices
 * of the render area's selectionStore in place, then stores the new position; mouseUp ends the
 * push. The pen width is the single source of the circle's size, for the pushing and for the
 * outline drawn around the pointer.
 */
#include "renderers/CSpatulaMeshRender.h"

#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanelForSpatula.h"
#include "renderers/CPainter.h"

namespace {

// The push circle's radius is the pen width times this factor, in pixels.
constexpr float PushRadiusPerWidth = 30.0f * 0.5f;

} // namespace

CSpatulaMeshRender::CSpatulaMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    liveSimplifyCycle = 2;
    drawingMode = 1;
    icon = new QImage(QStringLiteral(":images/espatulaRenderIcon.png"));
    // Gives a starting push radius of 6 * 15 = 90 screen pixels.
    if (pen)
        pen->width = 6;
    lastPushPoint = QPoint(0, 0);
    statusMessageID = 4;
}

QImage* CSpatulaMeshRender::getToolIcon()
{
    return loadToolIcon(":images/espatulaRenderHighIcon.png");
}

QString CSpatulaMeshRender::getDescription()
{
    return tr("Spatula drawing tool");
}

CRendererSettingsPanel* CSpatulaMeshRender::getSettingsPanel()
{
    if (!spatulaPanel)
        spatulaPanel = new CRendererSettingsPanelForSpatula(this, nullptr);
    settingsPanel = spatulaPanel;
    return spatulaPanel;
}

// This is the pen width, not a size in pixels; getPushRadius converts it. Without a pen it is 0,
// and then no vertex passes the radius test in mouseMove.
float CSpatulaMeshRender::getCircularRadius() const
{
    return pen ? pen->width : 0;
}

void CSpatulaMeshRender::setCircularRadius(float radius, bool updatePanel)
{
    if (pen)
        pen->width = radius;
    // The slider counts hundredths of the width, so 6 is shown as 600. Its signals are blocked so
    // that setting it here does not announce a change in turn.
    if (updatePanel && spatulaPanel && spatulaPanel->spatulaWidthSlider) {
        const QSignalBlocker blocker(spatulaPanel->spatulaWidthSlider);
        spatulaPanel->spatulaWidthSlider->setValue(int(radius * 100));
    }
}

float CSpatulaMeshRender::getPushRadius() const
{
    return getCircularRadius() * PushRadiusPerWidth;
}

void CSpatulaMeshRender::mouseDown(int x, int y, int button)
{
    if (button == NoButton)
        return;
    isPushing = true;
    lastPushPoint = QPoint(x, y);
}

void CSpatulaMeshRender::mouseUp(int, int, int)
{
    isPushing = false;
}

void CSpatulaMeshRender::mouseMove(int x, int y, int)
{
    if (!renderArea)
        return;
    if (isPushing) {
        const float dx = float(x - lastPushPoint.x());
        const float dy = float(y - lastPushPoint.y());
        const float len = std::sqrt(dx * dx + dy * dy);
        C2DMesh* store = renderArea->selectionStore;
        if (len > 0.001f && store && store->getCount() > 0) {
            const float ux = dx / len;
            const float uy = dy / len;
            const float radius = getPushRadius();
            for (C2DVertex* v : store->vertices) {
                if (!v)
                    continue;
                // The distance is measured on screen and the result converted back, which keeps
                // the circle the same size at every zoom.
                const C2DVertex screen = renderArea->wtos(v);
                const float dist = std::hypot(screen.x - float(x), screen.y - float(y));
                if (radius > dist) {
                    // Depends on the distance to the pointer, not on how far the pointer moved:
                    // with radius 90, a vertex 30 pixels away moves 61 pixels, one 89 away moves
                    // 2. The drag gives only the direction.
                    const float push = radius - dist + 1;
                    const C2DVertex moved = renderArea->stow(screen.x + ux * push, screen.y + uy * push);
                    v->x = moved.x;
                    v->y = moved.y;
                }
            }
        }
        // Stored even when nothing was pushed, so the next direction starts at this event and not
        // at the start of the drag.
        lastPushPoint = QPoint(x, y);
    }
    renderArea->update();
}

void CSpatulaMeshRender::drawPaintingInstructions(int x, int y)
{
    if (!renderArea || !renderArea->currentPainter)
        return;
    renderArea->currentPainter->drawEmptyCircle(float(x), float(y), getPushRadius(), 2, QColor(0, 0, 0), 32);
}
