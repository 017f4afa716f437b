// The keyframe-range working modes of the selection tool. In the keyframe
// range mode every move and rotation step, and the scale of a whole gesture
// when it ends, is also written into each selected vertex's keyframes over
// the ruler's frame range. In the interpolated keyframe range mode each step
// is ramped over the range, from nothing at its first frame up to the whole
// step at the current frame.
#include "selection/CSelectionMeshRender.h"

#include <QCoreApplication>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "canvas/CRenderArea.h"
#include "canvas/KeyFrameRange.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "selection/ScreenTurn.h"
#include "shell/CRenderWindow.h"

namespace {

// The scale ramp of the interpolated range changes a keyframe by at most
// this much per pointer event, whatever the step's factor.
constexpr double RampScalePerEvent = 0.01;

bool finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// Whether a bounding rectangle of a later frame differs from the first
// frame's: both horizontal edges moved and one vertical edge too, or both
// vertical edges and one horizontal edge.
bool boundsDiffer(const QRectF& bounds, const QRectF& reference)
{
    const bool left = bounds.x() != reference.x();
    const bool right = bounds.x() + bounds.width() != reference.x() + reference.width();
    const bool top = bounds.y() != reference.y();
    const bool bottom = bounds.y() + bounds.height() != reference.y() + reference.height();
    return (left && right && (top || bottom)) || (top && bottom && (left || right));
}

} // namespace

std::pair<long long, long long> CSelectionMeshRender::keyFrameRangeOf(C2DVertex* v) const
{
    // Already held within the vertex's own keyframes.
    return selectedKeyFrameRangeOf(renderArea, v);
}

bool CSelectionMeshRender::isWritingKeyFrames() const
{
    return mode == ModeKeyFrameRange || mode == ModeInterpolatedKeyFrameRange;
}

bool CSelectionMeshRender::isLoneBoneSelection() const
{
    const std::vector<C2DVertex*>& selected = renderArea->selectionStore->vertices;
    return selected.size() == 1 && isBone(selected.front());
}

bool CSelectionMeshRender::rampOf(C2DVertex* v, long long& first, long long& last) const
{
    const CDrawn* drawn = renderArea->getDrawn();
    if (!drawn)
        return false;
    const std::pair<long long, long long> range = keyFrameRangeOf(v);
    if (range.first < 0 || range.second < 0)
        return false;
    const long long current = drawn->currentFrame;
    if (current < range.first || current > range.second + 1)
        return false;
    first = range.first;
    last = std::min(range.second, current);
    return last > first;
}

void CSelectionMeshRender::forEachSelectedKeyFrameRange(
    const std::function<void(C2DVertex*, long long, long long)>& visit) const
{
    for (C2DVertex* v : renderArea->selectionStore->vertices) {
        if (!v)
            continue;
        const std::pair<long long, long long> range = keyFrameRangeOf(v);
        if (range.first >= 0 && range.second >= 0 && range.first <= range.second)
            visit(v, range.first, range.second);
    }
}

bool CSelectionMeshRender::turnDocumentPoint(float& x, float& y, const ScreenTurn& turn) const
{
    const QPointF screen = documentToScreen(x, y);
    double sx = screen.x();
    double sy = screen.y();
    turn.apply(sx, sy);
    float docX = 0;
    float docY = 0;
    screenToDocument(float(sx), float(sy), docX, docY);
    if (!finite(docX, docY))
        return false;
    x = docX;
    y = docY;
    return true;
}

void CSelectionMeshRender::offsetKeyFrames(float dx, float dy)
{
    forEachSelectedKeyFrameRange([dx, dy](C2DVertex* v, long long first, long long last) {
        for (long long k = first; k <= last; ++k) {
            C2DVertexKeyFrame& key = v->keyframes[int(k)];
            key.x += dx;
            key.y += dy;
        }
    });
}

void CSelectionMeshRender::moveStepIntoKeyFrames(float dx, float dy)
{
    if (!isWritingKeyFrames() || isLoneBoneSelection())
        return;
    if (mode == ModeKeyFrameRange) {
        offsetKeyFrames(dx, dy);
        return;
    }
    // The pointer's travel since the previous event, on the screen.
    const double travelX = double(mousePos.x()) - previousMousePos.x();
    const double travelY = double(mousePos.y()) - previousMousePos.y();
    for (C2DVertex* v : renderArea->selectionStore->vertices) {
        long long first = 0;
        long long last = 0;
        if (!v || !rampOf(v, first, last))
            continue;
        const double n = double(last - first);
        for (long long i = 0; i <= last - first; ++i) {
            C2DVertexKeyFrame& key = v->keyframes[int(first + i)];
            const QPointF screen = documentToScreen(key.x, key.y);
            float x = 0;
            float y = 0;
            screenToDocument(float(screen.x() + travelX * double(i) / n),
                             float(screen.y() + travelY * double(i) / n), x, y);
            if (finite(x, y)) {
                key.x = x;
                key.y = y;
            }
        }
    }
}

void CSelectionMeshRender::rotationStepIntoKeyFrames(C2DVertex* v, double pivotX, double pivotY, double step,
                                                     float penAngleChange)
{
    if (!v || !isWritingKeyFrames())
        return;
    if (mode == ModeInterpolatedKeyFrameRange) {
        // The keyframe at the ramp's end is the live vertex's to write.
        long long first = 0;
        long long last = 0;
        if (!rampOf(v, first, last))
            return;
        const double n = double(last - first);
        for (long long i = 0; i < last - first; ++i) {
            C2DVertexKeyFrame& key = v->keyframes[int(first + i)];
            turnDocumentPoint(key.x, key.y, ScreenTurn(pivotX, pivotY, step * double(i) / n));
        }
        return;
    }
    const std::pair<long long, long long> range = keyFrameRangeOf(v);
    if (range.first < 0 || range.second < 0)
        return;
    const ScreenTurn turn(pivotX, pivotY, step);
    for (long long k = range.first; k <= range.second; ++k) {
        C2DVertexKeyFrame& key = v->keyframes[int(k)];
        turnDocumentPoint(key.x, key.y, turn);
        key.penAngle -= penAngleChange;
    }
}

void CSelectionMeshRender::scaleStepIntoKeyFrames(C2DVertex* v, float factor, const C2DVertex& centre,
                                                  const C2DVertex& pivot)
{
    long long first = 0;
    long long last = 0;
    if (!v || mode != ModeInterpolatedKeyFrameRange || factor == 1.0f || !rampOf(v, first, last))
        return;
    const double g = RampScalePerEvent / double(last - first);
    // Zero when the scale turns about the selection's centre.
    const double kx = (double(pivot.x) - centre.x) * factor + centre.x - pivot.x;
    const double ky = (double(pivot.y) - centre.y) * factor + centre.y - pivot.y;
    for (long long i = 0; i < last - first; ++i) {
        C2DVertexKeyFrame& key = v->keyframes[int(first + i)];
        const double m = factor > 1.0f ? 1.0 + double(i) * g : 1.0 - double(i) * g;
        if (scaleHorizontally)
            key.x = float((double(key.x) - centre.x) * m + centre.x - kx);
        if (scaleVertically)
            key.y = float((double(key.y) - centre.y) * m + centre.y - ky);
        if (!v->pen)
            key.penWidth = 1;
        else if (scalePenWidth)
            key.penWidth = float(double(key.penWidth) * m);
    }
}

void CSelectionMeshRender::testSelectionBoundsAnimated()
{
    isSelectionBoundsAnimated = false;
    CRenderWindow* window = renderArea->getRenderWindow();
    CDrawn* drawn = renderArea->getDrawn();
    if (!window || !drawn)
        return;
    const long long remembered = drawn->currentFrame;
    QRectF reference;
    for (long long frame = 0; frame <= drawn->frameEnd; ++frame) {
        window->goToFrame(frame, false, false, true, true);
        const QRectF bounds = renderArea->getCurrentFrameBounds();
        if (frame == 0) {
            reference = bounds;
        } else if (boundsDiffer(bounds, reference)) {
            isSelectionBoundsAnimated = true;
            break;
        }
    }
    window->goToFrame(remembered, false, false, true, true);
}

bool CSelectionMeshRender::applyKeyframesScalingOnSelectiedPoints()
{
    if (!renderArea || mode != ModeKeyFrameRange || getFinalScaleFactor() == 1.0f)
        return false;
    CDrawn* drawn = renderArea->getDrawn();
    C2DMesh* helper = renderArea->transformHelper;
    if (!drawn || !helper || helper->getCount() < 3) {
        resetFinalScaleFactor();
        return false;
    }
    CRenderWindow* window = renderArea->getRenderWindow();
    // Walking every frame takes a while on a long animation. Only the
    // cursor change is let through: input waits until the walk is done.
    if (window) {
        window->setCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    const bool aboutCentre = !CVeluminaSettings::Instance
                             || CVeluminaSettings::Instance->getScalePivotSource()
                                    == CVeluminaSettings::ScalePivotAtSelectionCenter;
    const C2DVertex* centreOnScreen = helper->get(1);
    const C2DVertex* pivotOnScreen = helper->get(aboutCentre ? 1 : 2);
    const C2DVertex centre = renderArea->stow(centreOnScreen->x, centreOnScreen->y);
    const C2DVertex pivot = renderArea->stow(pivotOnScreen->x, pivotOnScreen->y);
    const double factor = double(getFinalScaleFactor());
    const double kx = (double(pivot.x) - centre.x) * factor + centre.x - pivot.x;
    const double ky = (double(pivot.y) - centre.y) * factor + centre.y - pivot.y;

    // One centre per frame of the animation (document points): where the
    // selection is at that frame when the drawing moves about, else the
    // centre the scale started from.
    const long long current = drawn->currentFrame;
    const long long frames = std::max<long long>(0, drawn->frameEnd + 1);
    std::vector<QPointF> centres(size_t(frames), QPointF(centre.x, centre.y));
    if (isSelectionBoundsAnimated && window) {
        for (long long frame = 0; frame < frames; ++frame) {
            window->goToFrame(frame, false, false, true, true);
            const C2DVertex middle = renderArea->getScreenMiddlePointOfSelectedMeshes(true);
            const C2DVertex atFrame = renderArea->stow(middle.x, middle.y);
            if (finite(atFrame.x, atFrame.y))
                centres[size_t(frame)] = QPointF(atFrame.x, atFrame.y);
        }
        window->goToFrame(current, false, false, true, true);
    }

    forEachSelectedKeyFrameRange([&](C2DVertex* v, long long first, long long last) {
        // Keyframes past the animation's end keep their values.
        for (long long k = first; k <= std::min(last, frames - 1); ++k) {
            C2DVertexKeyFrame& key = v->keyframes[int(k)];
            const QPointF& at = centres[size_t(k)];
            if (scaleHorizontally)
                key.x = float(at.x() + (double(key.x) - at.x()) * factor - kx);
            if (scaleVertically)
                key.y = float(at.y() + (double(key.y) - at.y()) * factor - ky);
            if (!v->pen)
                key.penWidth = 1;
            else if (scalePenWidth)
                key.penWidth = float(double(key.penWidth) * factor);
        }
    });
    // The current frame's keyframes hold what the live vertices show, which
    // the gesture already scaled.
    if (CFrame* objects = renderArea->getKeyFrame())
        for (C2DMesh* object : objects->meshes)
            if (object)
                object->saveKeyFrame(current);

    resetFinalScaleFactor();
    if (window) {
        window->setCursor(Qt::ArrowCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}
