// Canvas keys and drops. The canvas widget has no key handlers of its own:
// the main window (and the few widgets that pass keys on) hand every key
// here. Drops of text recolour what lies under the drop point.
#include "canvas/CRenderArea.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>

#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// QT_TRANSLATE_NOOP only marks the text for translation and leaves it a plain literal. dokeyDown()
// translates it through tr(), so the context named here must stay the class name or the lookup
// finds nothing.
const char* const SaveBeforeOpenQuestion =
    QT_TRANSLATE_NOOP("CRenderArea", "It seems that your drawing was modified and not saved until this moment. "
                                     "Would you like to save it before create open another drawing project?");

// Control and Shift come from the main window's flags, which its key
// handlers keep; a canvas without a window reads the event.
struct Modifiers
{
    bool ctrl = false;
    bool shift = false;
};

Modifiers modifiersFor(const CRenderWindow* window, const QKeyEvent* event)
{
    if (window)
        return {window->isCtrlDown, window->isShiftDown};
    return {event->modifiers().testFlag(Qt::ControlModifier), event->modifiers().testFlag(Qt::ShiftModifier)};
}

// A fill on a brush object goes to the pens of its vertices as well as to the object; on any other
// object it sets the fill colour and makes the object opaque. A stroke colours the pens of a brush
// object, but the vertices themselves of any other. Vertices without a pen are passed over.
void recolorObject(C2DMesh* object, const QColor& color, bool stroke, bool keyFrameRange)
{
    const bool brush = object->renderer && object->renderer->hasBrushNature();
    // Key frames take over only the alpha of the colour, and only in key frame range mode.
    // Dropping #80ff0000 there sets every key of the vertex to 128/255, about 0.5. The fill of an
    // object without brush nature does not come through here, so its keys keep their alpha.
    auto recolored = [&](C2DVertex* v) {
        if (!keyFrameRange)
            return;
        for (C2DVertexKeyFrame& key : v->keyframes)
            key.alpha = float(color.alphaF());
    };
    if (!stroke) {
        object->setFillColor(color);
        if (brush) {
            for (C2DVertex* v : object->vertices) {
                if (v->pen)
                    v->pen->color = color;
                recolored(v);
            }
        } else {
            object->isOpaque = true;
        }
        return;
    }
    for (C2DVertex* v : object->vertices) {
        if (brush) {
            if (v->pen)
                v->pen->color = color;
        } else {
            v->color = color;
        }
        recolored(v);
    }
}

} // namespace

// A key runs through three stages: file and mode keys, pen adjustments, then the current tool.
// Only the branches that return keep it from the later stages; Ctrl+O, Ctrl+Z and Tab go on and
// reach the tool's keyDown() too.
void CRenderArea::dokeyDown(QKeyEvent* event)
{
    if (!event)
        return;
    // Any interim view ends before the key acts, so a redraw still owed to the wheel is requested
    // now and not when its timer fires.
    settleView();
    const int k = event->key();
    const Modifiers mods = modifiersFor(renderWindow, event);

    // File and mode keys.
    if (mods.ctrl && (k == Qt::Key_G || k == Qt::Key_F12)) {
        showExportDrawnDialog();
        return;
    }
    if (mods.ctrl && k == Qt::Key_O) {
        // Unsaved work is asked about here too, as on every other open road.
        if (askToSaveChanges(tr(SaveBeforeOpenQuestion)))
            loadDrawn();
    } else if (mods.ctrl && k == Qt::Key_S) {
        saveDrawn();
        return;
    } else if (mods.ctrl && k == Qt::Key_Z) {
        rollbackDrawn();
    } else if (k == Qt::Key_Tab) {
        swapEditMode();
        loadRenderSettings();
    }

    // Pen adjustments of the selection.
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        commitDrawn();
        // Left passes +1 and Right -1. The key still goes on to the tool below.
        increasePenSpacementOfSelectedObjects(key == Qt::Key_Left ? 1.0f : -1.0f);
        if (currentMeshRender)
            currentMeshRender->updateSettingsPannel();
        update();
    } else if (key == Qt::Key_Asterisk) {
        if (editMode)
            commitDrawn();
        increasePenRotationOfSelectedObjects(mods.ctrl ? -10.0f : 10.0f);
    } else if (key == Qt::Key_K && mods.ctrl) {
        if (editMode)
            commitDrawn();
        // Shift must be up for the next branch, so a plus typed with Shift changes neither width
        // nor alpha, while the keypad's plus does.
        swapSelectedPointsControlPointsMode();
    } else if ((key == Qt::Key_Equal || key == Qt::Key_Plus || key == Qt::Key_Minus) && !mods.shift) {
        const float sign = key == Qt::Key_Minus ? -1.0f : 1.0f;
        if (mods.ctrl) {
            commitDrawn();
            // With Ctrl the step is 0.01 of alpha, negative for minus. When the call returns true
            // the key ends here; otherwise the tool gets it as well, as it does after a width step
            // of 0.4.
            if (increasePenAlphaOfSelectedObjects(sign * 0.01f))
                return;
        } else {
            if (editMode)
                commitDrawn();
            increasePenWidthOfSelectedObjects(sign * 0.4f);
        }
    }

    // The tool.
    if (!currentMeshRender)
        return;
    currentMeshRender->keyDown(k);
    if (currentMeshRender == selectionMeshRender)
        if (CSelectionMeshRender* selector = getSelector())
            selector->loadSelectedPointsSettings();
    if (k == Qt::Key_Shift || k == Qt::Key_Control) {
        // The tool redraws its guide for the new modifier at once.
        if (currentMeshRender->getStage() == 1) {
            const QPoint last = currentMeshRender->getLastMouseMovePos();
            currentMeshRender->mouseMove(last.x(), last.y(), C2DMeshRender::NoButton);
        }
        update();
    }
}

void CRenderArea::dokeyUp(QKeyEvent* event)
{
    if (!event || !currentMeshRender)
        return;
    const int k = event->key();
    // The tool hears of the release first, so that the move replayed below comes after it has
    // dropped the modifier.
    currentMeshRender->keyUp(k);
    if (k == Qt::Key_Shift || k == Qt::Key_Control) {
        if (currentMeshRender->getStage() == 1) {
            const QPoint last = currentMeshRender->getLastMouseMovePos();
            currentMeshRender->mouseMove(last.x(), last.y(), C2DMeshRender::NoButton);
        }
        update();
    }
}

// ---------------------------------------------------------------------------
// Drops

void CRenderArea::dragEnterEvent(QDragEnterEvent* event)
{
    // Any text is let in here; whether it names a colour is decided only in dropEvent().
    if (event->mimeData() && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void CRenderArea::dragMoveEvent(QDragMoveEvent* event)
{
    // A tool other than the selection one that does not always show its instructions accepts the
    // drag without a repaint. For the others the mouse position follows the drag, since no
    // ordinary mouse moves arrive meanwhile.
    if (currentMeshRender && currentMeshRender != selectionMeshRender
        && !currentMeshRender->shouldAlwaysShowDrawInstructionOnMouseMove()) {
        event->accept();
        return;
    }
    const QPoint p(qRound(event->posF().x()), qRound(event->posF().y()));
    if (currentMeshRender) {
        mousePos = p;
        paintingInstructionsRequested = true;
        update();
    }
    event->accept();
}

void CRenderArea::dropEvent(QDropEvent* event)
{
    if (!event->mimeData())
        return;
    QColor color;
    // Names such as "red" and forms such as "#ff0000" are understood. Trimming keeps a trailing
    // line break from spoiling them; other text gives an invalid colour and the drop changes
    // nothing.
    color.setNamedColor(event->mimeData()->text().trimmed());
    if (!color.isValid())
        return;
    const QPoint p(qRound(event->posF().x()), qRound(event->posF().y()));
    qDebug("ColorA drop on %d %d", p.x(), p.y());
    dropColorAtMousePos(p, color, false);
    event->acceptProposedAction();
}

void CRenderArea::dropColorAtMousePos(QPoint point, QColor color, bool stroke)
{
    if (!drawn)
        return;
    commitDrawn();
    qDebug("dropColorAtMousePos %d %d", point.x(), point.y());

    // No key event is at hand here, so Shift is read from the application. It turns a drop, which
    // passes stroke as false, into a stroke change.
    const bool strokeMode = stroke || QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    CSelectionMeshRender* selector = getSelector();
    const bool keyFrameRange = selector && selector->getMode() == CSelectionMeshRender::ModeKeyFrameRange;
    const std::vector<C2DMesh*> selected = getSelectedObjects(true, true);
    const CSelectionMeshRender::MeshQueryResult hit =
        selector ? selector->queryForMeshAtMouseCoord(point.x(), point.y(), -1, !selected.empty())
                 : CSelectionMeshRender::MeshQueryResult();

    if (!hit.found || !hit.mesh) {
        // While objects are selected the query sees only them: an unselected
        // object under the point is no empty page, and is left alone.
        if (!selected.empty() && selector && selector->queryForMeshAtMouseCoord(point.x(), point.y(), -1, false).found)
            return;
        // The page has no stroke, so only a fill reaches the background.
        if (strokeMode)
            return;
        drawn->backgroundColor = color;
        setMeshForcedRenderingIndex(0);
        invalidateFrozenLayer();
        update();
        return;
    }

    C2DMesh* object = hit.mesh;
    if (selected.empty()) {
        recolorObject(object, color, strokeMode, keyFrameRange);
        // Drawing must restart at the lowest of the brush object and the surfaces it is attached
        // to. With the object at 7 and surfaces at 3 and 9 the index becomes 3. A null surface
        // counts as -1 and is skipped, and a negative index gives way to the first valid one.
        long long index = object->getIndex();
        if (object->renderer && object->renderer->hasBrushNature()) {
            for (C2DMesh* surface : object->surfaces()) {
                const long long at = surface ? surface->getIndex() : -1;
                if (at >= 0 && (index < 0 || at < index))
                    index = at;
            }
        }
        setMeshForcedRenderingIndex(index);
        // The panel shows the object's pen; the selection ends as it was.
        addMeshToSelection(object, false, false, false);
        if (selector)
            selector->loadSelectedPointsSettings();
        // This must follow the loading of the settings, which needs the object selected. Nothing
        // of the user's is lost, as this branch runs only when the selection was empty.
        selectionStore->removeAll();
        update();
        return;
    }

    if (std::find(selected.begin(), selected.end(), object) == selected.end())
        return;
    // A hit on one selected object recolours the whole selection. Forcing index 0 afterwards
    // covers them all without looking for the lowest.
    for (C2DMesh* each : selected)
        recolorObject(each, color, strokeMode, keyFrameRange);
    setMeshForcedRenderingIndex(0);
    update();
    if (selector)
        selector->loadSelectedPointsSettings();
}
