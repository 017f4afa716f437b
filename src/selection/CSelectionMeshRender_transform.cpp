// Move, rotate and scale of the selected vertices. Each pointer move while a
// transform runs applies one step to the live vertices of the current frame;
// every registered tool hears when vertices are about to move, have moved
// and when a move or scale is confirmed (the bones tool poses skeletons on
// these calls).
#include "selection/CSelectionMeshRender.h"

#include <cmath>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CDrawnVerticesCommit.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CMathCommon.h"
#include "model/CMathFunctions.h"
#include "model/CPen.h"
#include "selection/ScreenTurn.h"

namespace {

// Horizontal pointer travel, in screen pixels, not yet turned into a scale
// step, and the product of the steps of the current (or last) scale.
float accumScaleDelta = 0.0f;
// Both values sit at file scope, so all instances of the class share one running scale.
float finalScaleFactor = 1.0f;

// Rotation by horizontal travel, in degrees per screen pixel.
constexpr double DegreesPerPixel = 0.3;
// A direction-following rotation takes its start angle only this far from
// the pivot.
constexpr double RotationStartDistance = 20.0;
// One scale step: this much horizontal travel (screen pixels) scales by
// 1.02 to the right and 0.98 to the left.
constexpr float ScaleStepTravel = 10.0f;

// A NaN or infinity written into a vertex would survive every later step, so offsets and pivots
// pass this test first.
bool finite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

} // namespace

// The value stays readable after the scale has ended, until setScale or resetFinalScaleFactor puts
// it back to 1.
float CSelectionMeshRender::getFinalScaleFactor()
{
    return finalScaleFactor;
}

void CSelectionMeshRender::resetFinalScaleFactor()
{
    finalScaleFactor = 1.0f;
}

// ---------------------------------------------------------------------------
// Notifications

bool CSelectionMeshRender::notifyTools(bool (C2DMeshRender::*call)())
{
    bool all = true;
    if (!renderArea)
        return all;
    // A copy: a tool may change the registry while it reacts.
    const std::vector<C2DMeshRender*> tools = renderArea->meshRenders;
    // The loop does not stop at the first refusal: each tool is told, and one false answer makes
    // the whole result false.
    for (C2DMeshRender* tool : tools)
        if (tool && !(tool->*call)())
            all = false;
    return all;
}

void CSelectionMeshRender::notifyTools(void (C2DMeshRender::*call)())
{
    if (!renderArea)
        return;
    // Copied for the same reason as in the overload above.
    const std::vector<C2DMeshRender*> tools = renderArea->meshRenders;
    for (C2DMeshRender* tool : tools)
        if (tool)
            (tool->*call)();
}

// False means that some tool objects to a repaint; moveStep then skips its own repaint but still
// moves the vertices.
bool CSelectionMeshRender::notifyVerticesWillMove()
{
    return notifyTools(&C2DMeshRender::onVerticesWillMove);
}

void CSelectionMeshRender::notifyVerticesMoved()
{
    notifyTools(&C2DMeshRender::onVerticesMoved);
}

void CSelectionMeshRender::notifyVerticesMovedConfirm()
{
    notifyTools(&C2DMeshRender::onVerticesMovedConfirm);
}

void CSelectionMeshRender::notifyVerticesScaledConfirm()
{
    notifyTools(&C2DMeshRender::onVerticesScaledConfirm);
}

// ---------------------------------------------------------------------------
// Starting and ending

bool CSelectionMeshRender::translateSelection(float dx, float dy)
{
    // Tested before the loop, so a bad offset changes no vertex, and the false result keeps
    // callers from advancing moveAnchor. The caller must have a renderArea with a selection store.
    if (!finite(dx, dy))
        return false;
    for (C2DVertex* v : renderArea->selectionStore->vertices) {
        if (!v)
            continue;
        v->x += dx;
        v->y += dy;
        // Called once both coordinates are set, so that it works from the new position.
        v->updateFollowingPoints();
    }
    return true;
}

void CSelectionMeshRender::setMove(bool notify)
{
    if (!renderArea)
        return;
    mousePosWhenStartMoving = QPointF(renderArea->mousePos);
    // A running scale is ended before the move flags are set, because cancel goes through confirm,
    // which clears them.
    if (isScaling)
        cancel();
    if (notify)
        notifyVerticesWillMove();
    // The anchor is in document coordinates; moveStep measures each offset from it.
    moveAnchor = renderArea->stow(float(mousePos.x()), float(mousePos.y()));

    CDrawn* drawn = renderArea->getDrawn();
    if (drawn && drawn->isSnapToGridEnabled) {
        // With snapping on, the selection jumps at once so that its unlocked vertex nearest the
        // pointer lies on the grid. With the grid point at (100, 50) and that vertex at (97, 52),
        // the whole selection shifts by (3, -2).
        const C2DVertex grid = renderArea->snapToGridOnWorld(float(mousePos.x()), float(mousePos.y()),
                                                             drawn->snapDivisor);
        C2DVertex* nearest = nullptr;
        float nearestDistance = 0;
        for (C2DVertex* v : renderArea->selectionStore->vertices) {
            if (!v || v->isLocked)
                continue;
            // Nearness is judged on the screen; on a tie the vertex earlier in the selection wins.
            const float d = screenDistance(v, float(mousePos.x()), float(mousePos.y()));
            if (!nearest || d < nearestDistance) {
                nearest = v;
                nearestDistance = d;
            }
        }
        if (nearest) {
            const float dx = grid.x - nearest->x;
            const float dy = grid.y - nearest->y;
            if (translateSelection(dx, dy)) {
                // The anchor becomes the grid point itself, so the first moveStep adds nothing
                // while the pointer still snaps to the same point.
                moveAnchor.x = grid.x;
                moveAnchor.y = grid.y;
                if (mode == ModeKeyFrameRange && !isLoneBoneSelection())
                    offsetKeyFrames(dx, dy);
            }
        }
    }
    isMoving = true;
    isRotating = false;
    isScaling = false;
}

void CSelectionMeshRender::setRotate()
{
    if (!renderArea)
        return;
    if (isScaling)
        cancel();
    C2DMesh* helper = renderArea->transformHelper;
    // rotationStep reads these points by index: 0 is the fixed pivot, 1 tracks the pointer. Both
    // start at the pointer, in screen pixels.
    helper->clear(false);
    helper->addPoint(float(mousePos.x()), float(mousePos.y()), nullptr, -1);
    helper->addPoint(float(mousePos.x()), float(mousePos.y()), nullptr, -1);
    notifyVerticesWillMove();
    isScaling = false;
    isMoving = false;
    isRotating = true;
    mousePosWhenStopMoving = QPointF(renderArea->mousePos);
    // Makes a direction-following rotation take a new start angle instead of using the one from an
    // earlier rotation.
    isRotationAngleSet = false;
}

void CSelectionMeshRender::setScale(bool vertically, bool horizontally, bool penWidth)
{
    if (!renderArea)
        return;
    accumScaleDelta = 0;
    isMoving = false;
    mousePosWhenStopMoving = QPointF(renderArea->mousePos);
    finalScaleFactor = 1.0f;
    notifyVerticesWillMove();
    C2DMesh* helper = renderArea->transformHelper;
    helper->clear(false);
    const C2DVertex centre = renderArea->getScreenMiddlePointOfSelectedMeshes(true);
    // The order matters to scaleStep: 0 tracks the pointer, 1 is the selection centre and 2 keeps
    // the starting pointer position as the other possible pivot. All are in screen pixels.
    helper->addPoint(float(mousePos.x()), float(mousePos.y()), nullptr, -1);
    helper->addPoint(centre.x, centre.y, nullptr, -1);
    helper->addPoint(float(mousePos.x()), float(mousePos.y()), nullptr, -1);
    isRotating = false;
    isScaling = true;
    scaleVertically = vertically;
    scaleHorizontally = horizontally;
    scalePenWidth = penWidth;
    if (mode == ModeKeyFrameRange)
        testSelectionBoundsAnimated();
}

void CSelectionMeshRender::confirm()
{
    // If the flag is still set, no moveStep has run since it was raised, so a press without
    // movement makes no commit.
    moveSnapshotOwed = false;
    if (isMoving) {
        if (renderArea)
            mousePosWhenStopMoving = QPointF(renderArea->mousePos);
        // Cleared before the tools are told, so a tool that calls confirm again does not start a
        // second round of notifications.
        isMoving = false;
        notifyVerticesMovedConfirm();
        return;
    }
    if (isScaling) {
        isScaling = false;
        notifyVerticesScaledConfirm();
    }
    // A rotation also ends here, but without a notification of its own.
    isRotationAngleSet = false;
    isSelectingArea = false;
    isMoving = false;
    isRotating = false;
    isCtrlDownAtPress = false;
    isScaling = false;
}

void CSelectionMeshRender::cancel()
{
    // Only a scale that this cancel ends reaches the keyframes: the factor
    // of an earlier scale stays readable after it ended and must not be
    // applied again to whatever is selected now.
    const bool endsScale = isScaling;
    // Nothing is put back here: the steps already applied to the vertices stay. The flag had to be
    // read first because confirm clears it.
    confirm();
    if (endsScale)
        applyKeyframesScalingOnSelectiedPoints();
}

// ---------------------------------------------------------------------------
// Steps

void CSelectionMeshRender::commitTransform()
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    if (!drawn)
        return;
    const std::vector<C2DVertex*>& moved = renderArea->selectionStore->vertices;
    // The vertices-only commit is used just when the check accepts the whole moved set; otherwise
    // the general commit runs.
    if (CDrawnVerticesCommit::MovesOnlyTheirObjects(moved))
        drawn->commit(new CDrawnVerticesCommit(drawn, moved));
    else
        commit();
}

void CSelectionMeshRender::moveStep()
{
    // The commit owed from the press is made once, before this step shifts anything, so it sees
    // the positions from before the move.
    if (moveSnapshotOwed) {
        moveSnapshotOwed = false;
        commitTransform();
    }
    const bool repaintAllowed = notifyVerticesWillMove();
    CDrawn* drawn = renderArea->getDrawn();
    const C2DVertex anchor = drawn && drawn->isSnapToGridEnabled
                                 ? renderArea->snapToGridOnWorld(float(mousePos.x()), float(mousePos.y()),
                                                                 drawn->snapDivisor)
                                 : renderArea->stow(float(mousePos.x()), float(mousePos.y()));
    // Offsets run from the last applied anchor, not from the start: anchors at 10, 14 and 15 give
    // steps of 4 and 1.
    const float dx = anchor.x - moveAnchor.x;
    const float dy = anchor.y - moveAnchor.y;
    if (translateSelection(dx, dy)) {
        moveStepIntoKeyFrames(dx, dy);
        // Advanced only after a successful shift, so after a rejected offset the next good step
        // covers the whole distance.
        moveAnchor.x = anchor.x;
        moveAnchor.y = anchor.y;
    }
    if (repaintAllowed)
        repaint();
    notifyVerticesMoved();
}

// Returns false only while a direction-following rotation has not yet begun to turn; a helper with
// too few points still gives true.
bool CSelectionMeshRender::rotationStep()
{
    C2DMesh* helper = renderArea->transformHelper;
    if (helper->getCount() < 2) {
        repaint();
        return true;
    }
    C2DVertex* pivot = helper->get(0);
    C2DVertex* tracker = helper->get(1);
    const int type = CVeluminaSettings::Instance ? int(CVeluminaSettings::Instance->getRotationType())
                                                 : int(CVeluminaSettings::RotationFollowsHorizontalTravel);
    const double px = pivot->x;
    const double py = pivot->y;
    if (type == CVeluminaSettings::RotationFollowsPointerAngle && !isRotationAngleSet) {
        // Close to the pivot a tiny pointer movement swings the angle widely, so the start angle
        // waits for distance. The call that takes it turns nothing.
        if (std::hypot(mousePos.x() - px, mousePos.y() - py) > RotationStartDistance) {
            rotationAngle = CMathFunctions::segmentAngle(px, py, mousePos.x(), mousePos.y());
            isRotationAngleSet = true;
        }
        return false;
    }

    const float oldX = tracker->x;
    tracker->x = float(mousePos.x());
    double step = 0;
    if (type == CVeluminaSettings::RotationFollowsHorizontalTravel) {
        // Moving from x 200 to 210 gives a step of 3 degrees, counter-clockwise on the screen.
        step = DegreesPerPixel * double(float(mousePos.x()) - oldX);
    } else if (type == CVeluminaSettings::RotationFollowsPointerAngle) {
        const double now = CMathFunctions::segmentAngle(px, py, mousePos.x(), mousePos.y());
        // Only the change since the last step counts, because the vertices already carry the
        // earlier turns.
        step = now - rotationAngle;
        rotationAngle = now;
    }
    if (!std::isfinite(step))
        step = 0;

    const ScreenTurn turn(px, py, step);
    for (C2DVertex* v : renderArea->selectionStore->vertices) {
        if (!v)
            continue;
        // Must come before the point is turned, since it reads the vertex position. The frame -1
        // selects the live pen, and the change is handed on to the keyframes below.
        const float penAngleChange = rotateVertexTextureAroundPivotPoint(v, float(px), float(py), float(step), -1);
        turnDocumentPoint(v->x, v->y, turn);
        v->updateFollowingPoints();
        rotationStepIntoKeyFrames(v, px, py, step, penAngleChange);
    }
    repaint();
    return true;
}

void CSelectionMeshRender::scaleStep()
{
    C2DMesh* helper = renderArea->transformHelper;
    if (helper->getCount() < 3) {
        repaint();
        return;
    }
    C2DVertex* tracker = helper->get(0);
    accumScaleDelta += float(mousePos.x()) - tracker->x;
    tracker->x = float(mousePos.x());

    float f = 1.0f;
    // Whole steps are taken and the rest is kept for the next call: 25 pixels give 1.02 * 1.02 =
    // 1.0404 and leave 5. Going 10 right and 10 back leaves 0.9996, not exactly 1.
    while (accumScaleDelta >= ScaleStepTravel) {
        accumScaleDelta -= ScaleStepTravel;
        f *= 1.02f;
    }
    while (accumScaleDelta <= -ScaleStepTravel) {
        accumScaleDelta += ScaleStepTravel;
        f *= 0.98f;
    }
    finalScaleFactor *= f;

    const bool aboutCentre = !CVeluminaSettings::Instance
                             || CVeluminaSettings::Instance->getScalePivotSource()
                                    == CVeluminaSettings::ScalePivotAtSelectionCenter;
    // Without settings the selection centre is the pivot.
    const C2DVertex* pivotOnScreen = helper->get(aboutCentre ? 1 : 2);
    const C2DVertex pivot = renderArea->stow(pivotOnScreen->x, pivotOnScreen->y);
    const C2DVertex centre = renderArea->stow(helper->get(1)->x, helper->get(1)->y);
    // Travel below one full step leaves the factor at exactly 1, and the vertices are not touched.
    if (f != 1.0f && finite(pivot.x, pivot.y)) {
        for (C2DVertex* v : renderArea->selectionStore->vertices) {
            if (!v)
                continue;
            // With the pivot at 100 and a factor of 1.02, a vertex at 150 goes to 151; one on the
            // pivot stays put.
            if (scaleHorizontally)
                v->x = (v->x - pivot.x) * f + pivot.x;
            if (scaleVertically)
                v->y = (v->y - pivot.y) * f + pivot.y;
            if (v->pen && scalePenWidth)
                v->pen->width *= f;
            v->updateFollowingPoints();
            scaleStepIntoKeyFrames(v, f, centre, pivot);
        }
    }
    repaint();
}

// Turns the pen texture along with the vertex and returns the measured change in degrees, or 0
// when there is nothing to turn. A negative frame means the live vertex; otherwise it is an index
// into the keyframes, and one past the end changes nothing.
float CSelectionMeshRender::rotateVertexTextureAroundPivotPoint(C2DVertex* vertex, float pivotX, float pivotY,
                                                                float step, long long frame)
{
    if (!vertex || !vertex->pen || !vertex->pen->texture || !renderArea)
        return 0;
    C2DVertexKeyFrame* key = nullptr;
    float x = vertex->x;
    float y = vertex->y;
    float angle = vertex->pen->angle;
    if (frame >= 0) {
        if (frame >= vertex->keyframes.size())
            return 0;
        key = &vertex->keyframes[int(frame)];
        x = key->x;
        y = key->y;
        angle = key->penAngle;
    }
    const C2DVertex screen = renderArea->wtos(x, y);
    const double r = 32.0 * double(vertex->pen->width) * double(renderArea->scale);
    // Gives a point on a circle around the vertex; the sine is subtracted because screen y grows
    // downwards.
    auto at = [&](double degrees, double& ox, double& oy) {
        const double a = degrees / CMathCommon::RadiansToDegrees;
        ox = double(screen.x) + r * std::cos(a);
        oy = double(screen.y) - r * std::sin(a);
    };
    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;
    // Two opposite points, half a turn apart, stand for the texture's direction. Comparing their
    // segment's angle before and after the turn yields the change.
    at(double(angle) + 45.0, ax, ay);
    at(double(angle) + 225.0, bx, by);
    const double before = CMathFunctions::segmentAngle(ax, ay, bx, by);
    const ScreenTurn turn(pivotX, pivotY, step);
    turn.apply(ax, ay);
    turn.apply(bx, by);
    const double after = CMathFunctions::segmentAngle(ax, ay, bx, by);
    double change = after - before;
    if (!std::isfinite(change))
        change = 0;
    // The change is subtracted from either the keyframe or the live pen, never both, while the
    // caller receives it with its sign unreversed.
    if (key)
        key->penAngle = float(double(key->penAngle) - change);
    else
        vertex->pen->angle = float(double(vertex->pen->angle) - change);
    return float(change);
}
