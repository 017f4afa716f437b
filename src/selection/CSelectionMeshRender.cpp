/*
 * Turns pointer presses, drags and releases on the canvas into changes of the render area's
 * selection store and into moves, scalings and rotations of the points in it. mouseDown picks
 * points by click, circle or rubber band and may start a move, mouseMove advances whatever is
 * running, and mouseUp finishes it. The flags isMoving, isScaling, isRotating and isSelectingArea
 * choose the branch at each stage, while pressPos and lastPos hold the band's corners. The query
 * methods report what lies under a position and serve the picking code.
 */
#include "selection/CSelectionMeshRender.h"

#include <QPixmap>
#include <QSignalBlocker>
#include <cmath>
#include <unordered_set>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CMathFunctions.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanelForMeshEditor.h"
#include "renderers/CPainter.h"
#include "selection/CBonesMeshRender.h"
#include "shell/CSlider.h"
#include "shell/CRenderWindow.h"

namespace {

// The outline the object's last draw left, in canvas pixels.
QPolygonF outlineOf(const C2DMesh* object)
{
    const CRenderedPolygon& points = object->getRenderedPolygon();
    QPolygonF outline;
    outline.reserve(points.size());
    for (int k = 0; k < points.size(); ++k)
        outline.append(QPointF(points.x(k), points.y(k)));
    return outline;
}

QCursor cursorFrom(const char* resource, int hotX, int hotY)
{
    const QPixmap picture(QString::fromLatin1(resource));
    // A picture that cannot be loaded gives the plain arrow, and the hot spot is dropped with it.
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(picture, hotX, hotY);
}

bool isHandleObject(const C2DMesh* object)
{
    // A null object, or one without a renderer, counts as no handle, so callers can pass either.
    return object && object->renderer && object->renderer->hasDummyNature();
}

} // namespace

CSelectionMeshRender::CSelectionMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = 0;
    icon = new QImage(QStringLiteral(":images/editionRenderIcon.png"));
    arrowCursor = cursorFrom(":/images/arrowCursor.png", 0, 0);
    scissorCursor = cursorFrom(":/images/scissorCursor.png", 8, 5);
    eraserCursor = cursorFrom(":/images/eraserCursor.png", 0, 0);
    keyFrameArrowCursor = cursorFrom(":/images/arrowKeyFrameCursor.png", 0, 0);
}

CSelectionMeshRender::~CSelectionMeshRender() = default;

QImage* CSelectionMeshRender::getToolIcon()
{
    return loadToolIcon(":images/editionRenderHighIcon.png");
}

QString CSelectionMeshRender::getDescription()
{
    return tr("Swtich to edition mode Tab");
}

CRendererSettingsPanel* CSelectionMeshRender::getSettingsPanel()
{
    if (!settingsPanel) {
        // The field has to be assigned before setMode runs, because setMode reaches the panel
        // through it.
        settingsPanel = new CRendererSettingsPanelForMeshEditor(this, nullptr);
        // The new panel shows the mode the tool is in (selection at start).
        setMode(mode);
    }
    return settingsPanel;
}

// ---------------------------------------------------------------------------
// Modes

void CSelectionMeshRender::setMode(const Mode& value)
{
    mode = value;
    // The panel shows the four modes it offers; the interpolated keyframe
    // range has no button and leaves them as they are.
    auto* panel = qobject_cast<CRendererSettingsPanelForMeshEditor*>(settingsPanel);
    if (panel && value != ModeInterpolatedKeyFrameRange)
        panel->showMode(int(value));
    // Outside edit mode the cursor is left alone; the new mode is stored all the same.
    if (renderArea && renderArea->editMode)
        updateCursor();
}

void CSelectionMeshRender::setSelectionMode(const SelectionMode& value)
{
    selectionMode = value;
    auto* panel = qobject_cast<CRendererSettingsPanelForMeshEditor*>(settingsPanel);
    // A value outside this range is stored too, but the panel goes on showing the earlier one.
    if (panel && value >= SelectionModePointer && value <= SelectionModeCircularMove)
        panel->showSelectionMode(int(value));
}

void CSelectionMeshRender::setSelectionModeCircularRadius(float radius, bool updatePanel)
{
    circularRadius = radius;
    auto* panel = qobject_cast<CRendererSettingsPanelForMeshEditor*>(settingsPanel);
    if (updatePanel && panel && panel->getSelectionModeCirclarAreaSlider()) {
        CSlider* slider = panel->getSelectionModeCirclarAreaSlider();
        // The slider holds whole numbers, so 12.7 shows as 12. With its signals blocked, that cut
        // value cannot come back as a new radius, and circularRadius keeps 12.7.
        const QSignalBlocker blocker(slider);
        slider->setValue(int(radius));
    }
}

void CSelectionMeshRender::onActivated()
{
    if (!renderArea)
        return;
    renderArea->swapEditMode();
    // editMode is read after the swap, so the flag is reset when edit mode is on as a result of
    // this call.
    if (renderArea->editMode && settingsPanel)
        settingsPanel->isSelectingForegroundColor = false;
    renderArea->loadRenderSettings();
}

// ---------------------------------------------------------------------------
// Helpers

bool CSelectionMeshRender::isEligible(const C2DVertex* v)
{
    // A point without an owner is refused as well, so code that has passed this test may use
    // v->owner without checking it.
    return v && !v->isLocked && v->owner && !v->owner->isInvalid;
}

float CSelectionMeshRender::screenDistance(const C2DVertex* v, float x, float y) const
{
    // The point is converted to screen coordinates first, so pick limits are in the same units as
    // the mouse position. A point 3 to the right and 4 down is at distance 5.
    const QPointF p = documentToScreen(v->x, v->y);
    return float(std::hypot(p.x() - double(x), p.y() - double(y)));
}

bool CSelectionMeshRender::isSpotlightOnlyBones() const
{
    return CVeluminaSettings::Instance && CVeluminaSettings::Instance->getSpotlightOnlyBones();
}

bool CSelectionMeshRender::isBone(C2DVertex* v) const
{
    CBonesMeshRender* bones = renderArea ? renderArea->getBonesSelector() : nullptr;
    return bones && bones->isBone(v);
}

void CSelectionMeshRender::showSelectionCountStatus()
{
    CRenderWindow* window = renderArea ? renderArea->getRenderWindow() : nullptr;
    if (!window)
        return;
    const long count = renderArea->selectionStore->getCount();
    if (count > 0)
        window->setStatusMessage(tr("Selection: you have ") + QString::number(count)
                                     + tr(" points selected. To unselect them just press ESC"),
                                 0, false);
    else
        window->setStatusMessage(1);
}

// ---------------------------------------------------------------------------
// Queries

CSelectionMeshRender::MeshQueryResult CSelectionMeshRender::queryForMeshAtMouseCoord(int x, int y,
                                                                                     long long belowIndex,
                                                                                     bool onlySelected) const
{
    MeshQueryResult result;
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return result;

    // A point within PickDistance wins over the outlines, even where another object's outline
    // covers the position. Only the nearest point is considered: if it is locked or too far away,
    // the search goes on with the outlines, not with the next nearest point.
    C2DVertex* nearest = renderArea->getNearestPointFrom(float(x), float(y), false, nullptr, belowIndex);
    if (isEligible(nearest) && screenDistance(nearest, float(x), float(y)) <= PickDistance
        && (!onlySelected || renderArea->selectionStore->contains(nearest))) {
        result.found = true;
        result.mesh = nearest->owner;
        result.polygon = outlineOf(nearest->owner);
        return result;
    }

    // Objects are tried from the highest index down, so where outlines overlap the last one in the
    // frame is returned.
    for (int i = frame->getCount() - 1; i >= 0; --i) {
        C2DMesh* object = frame->get(i);
        if (!object || object->isInvalid)
            continue;
        if (onlySelected && !renderArea->isMeshInSelection(object))
            continue;
        if (!object->vertices.empty() && object->isPointsLocked(false))
            continue;
        QPolygonF outline = outlineOf(object);
        // The outline comes from the last draw, so an object that has not been drawn yet has too
        // few points to be hit. Fewer than three points enclose no area.
        if (outline.size() >= 3 && CMathFunctions::isPointInsidePolygon(QPointF(x, y), outline)) {
            result.found = true;
            result.polygon = outline;
            result.mesh = object;
            result.fromOutline = true;
            return result;
        }
    }
    return result;
}

CSelectionMeshRender::VertexQueryResult CSelectionMeshRender::queryForMeshVertexAtMouseCoord(int x, int y,
                                                                                             C2DMesh* onlyIn) const
{
    VertexQueryResult result;
    if (!renderArea)
        return result;
    C2DVertex* nearest = renderArea->getNearestPointFrom(float(x), float(y), false, onlyIn, -1);
    if (isEligible(nearest) && screenDistance(nearest, float(x), float(y)) <= PickDistance) {
        result.found = true;
        result.mesh = nearest->owner;
        result.vertex = nearest;
    }
    return result;
}

C2DVertex* CSelectionMeshRender::queryForBoneAtMouseCoord(int x, int y) const
{
    if (!renderArea)
        return nullptr;
    C2DVertex* nearest = renderArea->getNearestPointFrom(float(x), float(y), true, nullptr, -1);
    // No distance is tested here, unlike in the two queries above; the nearest point is returned
    // if it is a bone, and null otherwise.
    return isBone(nearest) ? nearest : nullptr;
}

// ---------------------------------------------------------------------------
// Selection operations

C2DMesh* CSelectionMeshRender::selectEntireObjetFromMouseCoord(int x, int y, bool withBrushes, bool spotlight,
                                                               long long belowIndex, bool onlyBrushes)
{
    if (!renderArea)
        return nullptr;
    // While a move is running the call ends that move and selects nothing.
    if (isMoving) {
        confirm();
        return nullptr;
    }
    pressPos = lastPos = QPoint(x, y);
    const MeshQueryResult hit = queryForMeshAtMouseCoord(x, y, belowIndex, false);
    if (!hit.found || !hit.mesh)
        return nullptr;

    C2DMesh* store = renderArea->selectionStore;
    // The contains test keeps a point from entering the store twice when objects are reached by
    // more than one path. Without checkLocks, locked points and invalid objects are taken too.
    auto addUnselected = [store](C2DMesh* object, bool checkLocks) {
        if (!object || (checkLocks && object->isInvalid))
            return;
        for (C2DVertex* v : object->vertices)
            if (v && (!checkLocks || !v->isLocked) && !store->contains(v))
                store->addPoint(v);
    };

    C2DMesh* target = hit.mesh;
    // A hit on a handle selects the handle's points and then goes on with the object that the
    // handle follows. The method still returns the mesh that was hit, not the followed one.
    if (isHandleObject(target) && !onlyBrushes) {
        addUnselected(target, true);
        target = target->getMeshFollowingMe();
        if (!target)
            return nullptr;
    }
    if (!onlyBrushes) {
        addUnselected(target, true);
        if (target->hasEditableControlPoints)
            for (C2DMesh* handle : target->dummies())
                addUnselected(handle, true);
    }
    if (withBrushes) {
        for (C2DMesh* brush : target->brushes()) {
            addUnselected(brush, true);
            if (brush && brush->hasEditableControlPoints)
                for (C2DMesh* handle : brush->dummies())
                    addUnselected(handle, false);
        }
    }
    if (spotlight) {
        // If a spotlight is already on, this first swap ends it, so that the second one starts it
        // again with the new selection. Without it, the single swap would turn the spotlight off.
        if (renderArea->isInSpotlightMode())
            renderArea->swapSpotlightState(false);
        renderArea->swapSpotlightState(false);
        if (!renderArea->editMode) {
            renderArea->swapEditMode();
            renderArea->loadRenderSettings();
        }
    }
    loadSelectedPointsSettings();
    repaint();
    return hit.mesh;
}

void CSelectionMeshRender::verifyClickAtSelectedPoint(int button, int x, int y)
{
    if (!renderArea)
        return;
    C2DMesh* store = renderArea->selectionStore;
    if (button == LeftButton) {
        C2DVertex* v = renderArea->getNearestPointFrom(float(x), float(y), true, nullptr, -1);
        if (isSpotlightOnlyBones()) {
            // Only bones answer: look further down until one is found.
            while (v && !isBone(v)) {
                const long long below = v->owner ? v->owner->getIndex() : -1;
                // Nothing lies below index 0, and -1 is the value used elsewhere for a search
                // without a limit, so passing it on could start again from the top. Both end the
                // search without a bone.
                if (below <= 0) {
                    v = nullptr;
                    break;
                }
                v = renderArea->getNearestPointFrom(float(x), float(y), true, nullptr, below);
            }
        }
        if (isEligible(v) && screenDistance(v, float(x), float(y)) <= PickDistance) {
            const bool selected = store->contains(v);
            // Without Ctrl, a press on a selected point keeps the whole selection, so that a drag
            // moves all of it. A press on an unselected point makes that point the only one
            // selected before the move starts.
            if (!isCtrlDownAtPress) {
                if (!selected) {
                    store->removeAll();
                    store->addPoint(v);
                    v->onSelected();
                }
                isSelectingArea = false;
                startMoveFromPress();
                repaint();
            } else if (selected) {
                // Duplicates go first, so that no second entry of the point can stay behind after
                // the removal. Deselecting starts no move.
                store->removeDuplicatedPoints();
                store->remove(v);
                v->onDeselected();
                isSelectingArea = false;
                repaint();
            } else {
                store->addPoint(v);
                store->removeDuplicatedPoints();
                v->onSelected();
                isSelectingArea = false;
                startMoveFromPress();
                repaint();
            }
            return;
        }

        // No point was close enough. In selection mode, a press inside an object whose renderer
        // supports it takes all of the object's points, and a drag then moves them together.
        if (mode == ModeSelection) {
            const MeshQueryResult hit = queryForMeshAtMouseCoord(x, y, -1, false);
            C2DMesh* object = hit.found ? hit.mesh : nullptr;
            if (object && object->renderer && C2DMeshRender::of(object)->isSelectionBasedOnCenterSupported(object)) {
                if (!isCtrlDownAtPress)
                    store->removeAll();
                for (C2DVertex* each : object->vertices) {
                    // Removing the point before adding it avoids a double entry when Ctrl has kept
                    // the earlier selection.
                    store->remove(each);
                    store->addPoint(each);
                    each->onSelected();
                }
                C2DMeshRender::of(object)->onSelectionBasedOnCenterApplied(object);
                isSelectingArea = false;
                startMoveFromPress();
                repaint();
                return;
            }
        }
    }
    // This is reached by a left press that hit nothing and by presses of other buttons.
    // isCtrlDownAtPress is set for the left button only, so Ctrl protects the selection from a
    // left press alone.
    if (!isCtrlDownAtPress && !isMoving && !isScaling && !isRotating)
        store->removeAll();
    repaint();
}

C2DVertex* CSelectionMeshRender::findVertexWithValidlPenInSelectedPoints() const
{
    if (!renderArea)
        return nullptr;
    // The first point in store order that has a pen decides, so the settings shown for a mixed
    // selection depend on the order in which the points were added.
    for (C2DVertex* v : renderArea->selectionStore->vertices)
        if (v && v->pen)
            return v;
    return nullptr;
}

void CSelectionMeshRender::loadSelectedPointsSettings()
{
    C2DVertex* v = findVertexWithValidlPenInSelectedPoints();
    if (!v)
        return;
    // The values are copied into the tool's own pen, so later changes of the tool's settings do
    // not write into the point's pen. The fill colour is set after the copy so that the object's
    // colour is the one that remains.
    v->pen->copyTo(pen);
    C2DMesh* object = v->owner;
    const bool penObject = object && object->renderer && object->renderer->kind == KindPen;
    // Only objects of the pen kind pass on the point's colour; for others the foreground falls
    // back to black.
    foregroundColor = penObject ? v->color : QColor(Qt::black);
    if (object) {
        pen->color = object->fillColor();
        fillColor = object->fillColor();
    }
    if (settingsPanel)
        settingsPanel->updateSettings();
}

// ---------------------------------------------------------------------------
// Pointer protocol

bool CSelectionMeshRender::circularPress(int x, int y, bool clearFirst)
{
    C2DMesh* store = renderArea->selectionStore;
    if (clearFirst) {
        store->removeAll();
        repaint();
    }
    // The count covers one whole gesture, from this press to the release, where mouseUp reads it.
    // Here, without Shift, just the newly added points count; with Shift, which removes points,
    // each eligible point under the circle does.
    circularPickCount = 0;
    const bool onlyBones = isSpotlightOnlyBones();
    const bool shift = isShiftDown();
    // circularRadius is used as the circle's full width: a value of 40 reaches 20 from the
    // pointer.
    for (C2DVertex* v : renderArea->getAllVerticesAtMouseCoord(float(x), float(y), circularRadius / 2.0f)) {
        if (!isEligible(v) || (onlyBones && !isBone(v)))
            continue;
        const bool selected = store->contains(v);
        if (!shift) {
            if (!selected) {
                store->addPoint(v);
                ++circularPickCount;
            }
        } else {
            if (selected)
                store->remove(v);
            ++circularPickCount;
        }
    }
    return circularPickCount > 0;
}

void CSelectionMeshRender::circularDrag(int x, int y)
{
    C2DMesh* store = renderArea->selectionStore;
    const bool shift = isShiftDown();
    for (C2DVertex* v : renderArea->getAllVerticesAtMouseCoord(float(x), float(y), circularRadius / 2.0f)) {
        if (!isEligible(v))
            continue;
        // Points that are already selected count here as well, so dragging over them keeps mouseUp
        // from clearing the selection.
        ++circularPickCount;
        const bool selected = store->contains(v);
        if (shift) {
            if (selected)
                store->remove(v);
        } else if (!selected) {
            store->addPoint(v);
        }
    }
    repaint();
}

void CSelectionMeshRender::startMoveFromPress()
{
    // On a large drawing the snapshot costs a good part of a second: a
    // click that selects a point does not pay it.
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    // With grid snapping on, the snapshot is taken before setMove begins. Otherwise
    // moveSnapshotOwed records that it is still to be taken.
    if (drawn && drawn->isSnapToGridEnabled)
        commitTransform();
    else
        moveSnapshotOwed = true;
    setMove(false);
}

void CSelectionMeshRender::mouseDown(int x, int y, int button)
{
    if (!renderArea || button == MiddleButton)
        return;
    if (updateColorDropper(x, y))
        return;
    // A press during a running move only confirms the move; it picks nothing and starts nothing
    // new.
    if (isMoving) {
        confirm();
        return;
    }

    pressPos = lastPos = QPoint(x, y);
    previousMousePos = QPointF(x, y);
    // A press without a move before it still anchors a move here.
    mousePos = QPoint(x, y);
    // isScaling and isRotating are not reset with these flags, because the press that ends such a
    // transform has to be recognised further down.
    isSelectingArea = false;
    isMoving = false;
    isCtrlDownAtPress = false;
    mousePosWhenStopMoving = QPointF(renderArea->mousePos);

    if (button == LeftButton) {
        // The eraser and the scissor return true when they have used the press. Otherwise it is
        // handled as an ordinary selection press.
        if (mode == ModeEraser && eraserPress(x, y))
            return;
        if (mode == ModeScissor && scissorPress(x, y))
            return;
        // A left press in pointer mode is taken for the start of a rubber band until
        // verifyClickAtSelectedPoint hits something and clears the flag.
        isSelectingArea = selectionMode == SelectionModePointer;
        isCtrlDownAtPress = isCtrlDown();
    }

    // A rotation or scale started by a key gets its snapshot from the press
    // that ends it; a move started by this press took its own.
    const bool wasTransforming = isMoving || isScaling || isRotating;
    if (!wasTransforming) {
        if (selectionMode == SelectionModeCircularMove) {
            // Without Ctrl the old selection is emptied first, and the move starts only if the
            // press counted at least one point.
            if (circularPress(x, y, !isCtrlDown())) {
                isSelectingArea = false;
                startMoveFromPress();
                repaint();
            }
            renderArea->refresh(false);
        } else if (selectionMode == SelectionModeCircularArea) {
            circularPress(x, y, false);
            renderArea->refresh(false);
        } else {
            verifyClickAtSelectedPoint(button, x, y);
        }
    }

    if (wasTransforming)
        commitTransform();
    loadSelectedPointsSettings();
}

void CSelectionMeshRender::mouseMove(int x, int y, int button)
{
    if (!renderArea || button == MiddleButton)
        return;
    // mousePos is set before the steps run and previousMousePos after them, so during a step the
    // two hold the new and the last position. The first flag that is set wins: scaling, then
    // rotating, moving and the band.
    mousePos = QPoint(x, y);
    if (isScaling) {
        scaleStep();
    } else if (isRotating) {
        // The start test of a direction-following rotation keeps the
        // previous position.
        if (!rotationStep())
            return;
    } else if (isMoving) {
        moveStep();
    } else if (isSelectingArea) {
        lastPos = QPoint(x, y);
        repaint();
    } else if (button == LeftButton && selectionMode != SelectionModePointer) {
        circularDrag(x, y);
    } else {
        // The hover feedback is drawn by the next frame.
        repaint();
    }
    previousMousePos = QPointF(x, y);
}

void CSelectionMeshRender::forEachFreeVertex(const std::unordered_set<C2DVertex*>& skip,
                                             const std::function<void(C2DVertex*)>& visit) const
{
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return;
    for (C2DMesh* object : frame->meshes) {
        if (!object || object->isInvalid)
            continue;
        // skip is looked up again for each vertex, so visit may add to that set during the walk,
        // as releaseRubberBand does.
        for (C2DVertex* v : object->vertices)
            if (v && !v->isLocked && !skip.count(v))
                visit(v);
    }
}

void CSelectionMeshRender::releaseRubberBand(int x, int y)
{
    isCtrlDownAtPress = false;
    C2DMesh* store = renderArea->selectionStore;
    // The set mirrors the store during the release. A point is added to the store only when its
    // insertion into the set succeeds, which keeps the store free of new duplicates.
    std::unordered_set<C2DVertex*> selected(store->vertices.begin(), store->vertices.end());
    const bool onlyBones = isSpotlightOnlyBones();
    auto take = [&](C2DVertex* v) {
        if (selected.insert(v).second)
            store->addPoint(v);
    };

    // The point nearest to the release is taken even if it lies just outside the band, within
    // BandReleasePickDistance.
    C2DVertex* nearest = renderArea->getNearestPointFrom(float(x), float(y), false, nullptr, -1);
    if (isEligible(nearest) && screenDistance(nearest, float(x), float(y)) <= BandReleasePickDistance
        && !selected.count(nearest) && (!onlyBones || isBone(nearest)))
        take(nearest);

    // The band may be drawn in any direction, so its corners are sorted: from (200, 150) to (80,
    // 40) gives left 80, top 40, right 200 and bottom 150. The far corner is lastPos, set by the
    // last move, not the release position.
    const int left = std::min(pressPos.x(), lastPos.x());
    const int right = std::max(pressPos.x(), lastPos.x());
    const int top = std::min(pressPos.y(), lastPos.y());
    const int bottom = std::max(pressPos.y(), lastPos.y());
    pressPos = QPoint(left, top);
    lastPos = QPoint(right, bottom);
    forEachFreeVertex(selected, [&](C2DVertex* v) {
        const QPointF p = documentToScreen(v->x, v->y);
        // Points exactly on an edge are inside, so a band without any extent still takes a point
        // at that very position.
        if (p.x() < left || p.x() > right || p.y() < top || p.y() > bottom)
            return;
        if (!onlyBones || isBone(v))
            take(v);
    });
    // mouseUp showed the count before the band had added its points, so it is shown again.
    if (store->getCount() > 0)
        showSelectionCountStatus();
    confirm();
    renderArea->refresh(false);
    loadSelectedPointsSettings();
}

void CSelectionMeshRender::mouseUp(int x, int y, int button)
{
    if (!renderArea)
        return;
    showSelectionCountStatus();
    if (button == MiddleButton)
        return;

    // A finished rotation or scaling clears isSelectingArea, so that the release is not taken for
    // the end of a band, and goes on to a confirm() below.
    if (isRotating) {
        isRotating = false;
        isSelectingArea = false;
        renderArea->refresh(false);
    }
    if (isScaling) {
        applyKeyframesScalingOnSelectiedPoints();
        isScaling = false;
        isSelectingArea = false;
        notifyVerticesScaledConfirm();
        renderArea->refresh(false);
    }
    if (isMoving) {
        renderArea->refresh(false);
        confirm();
        return;
    }
    if (isSelectingArea) {
        releaseRubberBand(x, y);
        return;
    }
    confirm();
    // The count is still zero when the press counted nothing and the drag met no eligible point;
    // such a gesture empties the selection.
    if (selectionMode == SelectionModeCircularArea && circularPickCount == 0) {
        renderArea->clearSelection();
        repaint();
    }
}

void CSelectionMeshRender::mouseDoubleDown(int x, int y, int button)
{
    Q_UNUSED(button)
    if (!renderArea)
        return;
    if (selectionMode != SelectionModeCircularArea && selectionMode != SelectionModeCircularMove) {
        // In pointer mode, Shift extends the selection to the object's brushes and Alt turns the
        // spotlight on for it. Without a window, Alt counts as not held.
        const bool alt = CRenderWindow::instance ? CRenderWindow::instance->isAltDown() : false;
        selectEntireObjetFromMouseCoord(x, y, isShiftDown(), alt, -1, false);
        return;
    }
    const bool shift = isShiftDown();
    for (C2DVertex* v : renderArea->getAllVerticesAtMouseCoord(float(x), float(y), circularRadius / 2.0f)) {
        C2DMesh* owner = v ? v->owner : nullptr;
        if (!owner)
            continue;
        // A handle stands for the object that owns the point it follows, so that object is added
        // in its place. A handle that follows nothing is passed over.
        if (isHandleObject(owner)) {
            C2DVertex* followed = owner->getVertexFollowingMe();
            if (followed && followed->owner)
                renderArea->addMeshToSelection(followed->owner, false, true, shift);
        } else if (!v->isLocked) {
            renderArea->addMeshToSelection(owner, false, true, true);
        }
    }
    // An object with several points under the circle can be added once for each of them, so the
    // duplicates are removed in one pass at the end.
    renderArea->removeSelectionDuplicateds();
    renderArea->refresh(true);
}
