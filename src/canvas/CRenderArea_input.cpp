// Pointer, wheel and tablet input: the canvas turns the toolkit's events into
// calls of the current tool with integer widget coordinates and a small
// button code, and keeps the few gestures of its own (context menu, double
// press in edit mode, middle-button pan and Alt-zoom, wheel zoom and the
// wheel resizing of the circular brushes).
#include "canvas/CRenderArea.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "document/CVeluminaSettings.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CSpatulaMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// Presses in edit mode closer together than this are double presses.
constexpr double DoublePressMilliseconds = 350.0;
// One notch of a mouse wheel.
constexpr int WheelNotch = 120;

int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return C2DMeshRender::LeftButton;
    case Qt::MiddleButton:
        return C2DMeshRender::MiddleButton;
    case Qt::RightButton:
        return C2DMeshRender::RightButton;
    default:
        return int(button);
    }
}

int heldButtonsCode(Qt::MouseButtons buttons)
{
    if (buttons & Qt::LeftButton)
        return C2DMeshRender::LeftButton;
    if (buttons & Qt::MiddleButton)
        return C2DMeshRender::MiddleButton;
    if (buttons & Qt::RightButton)
        return C2DMeshRender::RightButton;
    return C2DMeshRender::NoButton;
}

// The tablet prefers the right button over the middle one.
int tabletButtonsCode(Qt::MouseButtons buttons)
{
    if (buttons & Qt::LeftButton)
        return C2DMeshRender::LeftButton;
    if (buttons & Qt::RightButton)
        return C2DMeshRender::RightButton;
    if (buttons & Qt::MiddleButton)
        return C2DMeshRender::MiddleButton;
    return C2DMeshRender::NoButton;
}

QPoint rounded(const QPointF& p)
{
    return QPoint(qRound(p.x()), qRound(p.y()));
}

bool altHeld(const CRenderWindow* window)
{
    if (window)
        return window->isAltDown();
    return QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
}

} // namespace

void CRenderArea::mousePressEvent(QMouseEvent* event)
{
    // Whatever the press starts works on the true frame.
    settleView();
    if (isMousePressed)
        return;
    isMousePressed = true;

    const QPoint p = rounded(event->localPos());
    if (event->button() == Qt::RightButton && currentMeshRender && currentMeshRender->getStage() == 0) {
        // The flag stays set until the release.
        showContextMenu(p);
        return;
    }

    if (editMode) {
        doubleClickTimer.stop();
        const double elapsed = doubleClickTimer.getElapsedTimeInMilliSec();
        doubleClickTimer.start();
        if (elapsed < DoublePressMilliseconds) {
            onMouseDoubleClickEvent(event);
            return;
        }
    }

    mouseButtonCode = buttonCode(event->button());
    if (currentMeshRender) {
        currentMeshRender->resetLiveSimplefying(float(p.x()), float(p.y()));
        if (!isPenRunning)
            currentMeshRender->mouseDown(p.x(), p.y(), mouseButtonCode);
    }
    mousePressPos = p;

    if (currentMeshRender && currentMeshRender == selectionMeshRender) {
        // A copy: a tool may change the registry while it reacts.
        const std::vector<C2DMeshRender*> tools = meshRenders;
        for (C2DMeshRender* tool : tools)
            if (tool && tool != selectionMeshRender)
                tool->afterSelectorMouseDown(p.x(), p.y(), mouseButtonCode);
    }
}

void CRenderArea::onMouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = rounded(event->localPos());
    const int code = buttonCode(event->button());
    if (!isPenRunning && currentMeshRender)
        currentMeshRender->mouseDoubleDown(p.x(), p.y(), code);
    mousePressPos = p;
}

void CRenderArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = rounded(event->localPos());
    const int previousX = isPenRunning ? previousTabletX : mousePos.x();
    mousePos = p;

    const int code = heldButtonsCode(event->buttons());
    if (!isPenRunning && currentMeshRender)
        currentMeshRender->mouseMove(p.x(), p.y(), code);

    if (mouseButtonCode == C2DMeshRender::MiddleButton) {
        if (altHeld(renderWindow)) {
            // The step follows where the pointer was across the widget, not
            // how far it moved.
            const float across = width() > 0 ? float(previousX) / float(width()) : 0.0f;
            if (previousX < p.x()) {
                setZoomInOrOut(scale + across * 0.02f, true);
                beginInterimView(false);
            } else if (p.x() < previousX && scale - 0.2f > 0.05f) {
                setZoomInOrOut(scale - across * 0.03f, true);
                beginInterimView(false);
            }
        } else {
            const QPoint step = p - mousePressPos;
            mousePressPos = p;
            panViewBy(step.x(), step.y());
        }
    }

    if (currentMeshRender && currentMeshRender == selectionMeshRender) {
        const std::vector<C2DMeshRender*> tools = meshRenders;
        for (C2DMeshRender* tool : tools)
            if (tool && tool != selectionMeshRender)
                tool->afterSelectorMouseMove(p.x(), p.y(), code);
    }

    if (renderWindow) {
        renderWindow->restoreMessage();
        renderWindow->updateMouseSatusBar(p.x(), p.y());
    }
}

void CRenderArea::mouseReleaseEvent(QMouseEvent* event)
{
    // A pan or Alt-zoom drag ends here.
    settleView();
    isMousePressed = false;
    const int code = buttonCode(event->button());
    mouseButtonCode = -1;

    const QPoint p = rounded(event->localPos());
    if (!isPenRunning && currentMeshRender)
        currentMeshRender->mouseUp(p.x(), p.y(), code);

    if (currentMeshRender && currentMeshRender == selectionMeshRender) {
        const std::vector<C2DMeshRender*> tools = meshRenders;
        for (C2DMeshRender* tool : tools)
            if (tool && tool != selectionMeshRender)
                tool->afterSelectorMouseUp(p.x(), p.y(), code);
    }

    CTimelinePanel* panel = renderWindow ? renderWindow->getTimelinePanel() : nullptr;
    if (panel && panel->getTimeline())
        panel->getTimeline()->update();
}

void CRenderArea::leaveEvent(QEvent* event)
{
    isMousePressed = false;
    QGLWidget::leaveEvent(event);
    // The tool's hint at the pointer (the pen's dot) goes with the pointer.
    update();
}

bool CRenderArea::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Timer:
        break;
    default:
        ++eventsHad;
    }
    return QGLWidget::event(event);
}

void CRenderArea::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // The radius steps use the larger of the two components, the zoom the
    // vertical one.
    const int single = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    const int vertical = angle.y();
    const bool alt = altHeld(renderWindow);

    if (editMode) {
        auto* selector = getSelector();
        if (selector && (selector->isMoving || selector->isRotating || selector->isScaling))
            return;
        if (alt && selector
            && (selector->getSelectionMode() == CSelectionMeshRender::SelectionModeCircularArea
                || selector->getSelectionMode() == CSelectionMeshRender::SelectionModeCircularMove)) {
            const float radius = selector->getSelectionModeCircularRadius();
            if (single >= WheelNotch)
                selector->setSelectionModeCircularRadius(radius * 1.1f, true);
            else if (single <= -WheelNotch && radius >= 40.0f)
                selector->setSelectionModeCircularRadius(radius * 0.9f, true);
            update();
            return;
        }
    } else if (alt && currentMeshRender && currentMeshRender == spatulaMeshRender) {
        auto* spatula = static_cast<CSpatulaMeshRender*>(spatulaMeshRender);
        float radius = spatula->getCircularRadius();
        if (single >= WheelNotch) {
            spatula->setCircularRadius(radius * 1.1f, true);
        } else if (single <= -WheelNotch) {
            radius *= 0.9f;
            if (radius <= 1.0f)
                radius = 1.0f;
            spatula->setCircularRadius(radius, true);
        }
        update();
        return;
    }

    if (vertical >= WheelNotch)
        setZoomInOrOut(scale * 1.15f, false);
    else if (vertical <= -WheelNotch && scale / 1.15f > 0.01f)
        setZoomInOrOut(scale / 1.15f, false);

    // Also when the step was too small to zoom (trackpads), every object is
    // drawn anew at the new view: once the wheel pauses, the moved picture
    // of the last frame standing in until then, or at once when there is
    // none.
    if (!beginInterimView(true)) {
        setMeshForcedRenderingIndex(0);
        invalidateFrozenLayer();
    }
    update();
}

void CRenderArea::tabletEvent(QTabletEvent* event)
{
    const QPoint p = rounded(event->posF());
    const int code = tabletButtonsCode(event->buttons());

    switch (event->type()) {
    case QEvent::TabletPress: {
        settleView();
        bool doublePress = false;
        if (editMode) {
            // The stopwatch is the one of the mouse presses.
            doubleClickTimer.stop();
            const double elapsed = doubleClickTimer.getElapsedTimeInMilliSec();
            doubleClickTimer.start();
            doublePress = elapsed < DoublePressMilliseconds;
        }
        if (doublePress) {
            if (currentMeshRender)
                currentMeshRender->mouseDoubleDown(p.x(), p.y(), code);
        } else {
            isPenRunning = true;
            penPressure = event->pressure();
            penPos = p;
            mouseButtonCode = code;
            if (currentMeshRender) {
                currentMeshRender->resetLiveSimplefying(float(p.x()), float(p.y()));
                currentMeshRender->mouseDown(p.x(), p.y(), code);
            }
        }
        mousePressPos = p;
        break;
    }
    case QEvent::TabletMove:
        isPenRunning = true;
        penPressure = event->pressure();
        penPos = p;
        previousTabletX = mousePos.x();
        mousePos = p;
        if (currentMeshRender)
            currentMeshRender->mouseMove(p.x(), p.y(), code);
        break;
    case QEvent::TabletRelease:
        // A pan drag with the pen ends here.
        settleView();
        isPenRunning = false;
        penPressure = event->pressure();
        penPos = p;
        // The stored button code keeps the press's; a mouse release resets it.
        if (currentMeshRender)
            currentMeshRender->mouseUp(p.x(), p.y(), code);
        break;
    default:
        break;
    }
}

CPen* CRenderArea::createPenFromTabletPen(CPen* pen) const
{
    auto* copy = new CPen();
    if (pen)
        pen->copyTo(copy);
    const CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings || !settings->getEnableTabletPen())
        return copy;
    const double factor = settings->getConsiderPenWidthAsMinimum() ? penPressure + 1.0 : penPressure;
    if (settings->getEnableTabletPenOnWidth())
        copy->width = float(double(copy->width) * factor);
    if (settings->getEnableTabletPenOnAlpha()) {
        const double alpha = std::max(0.0, std::min(1.0, copy->color.alphaF() * factor));
        copy->color.setAlphaF(alpha);
        copy->alphaV = float(double(copy->alphaV) * alpha);
    }
    return copy;
}
