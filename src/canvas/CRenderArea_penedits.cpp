// Step changes of the selected vertices' pens (spacing, rotation,
// transparency, width), each also applied to the current tool's pen; the
// switch of the selected vertices' editable control points; the closed,
// opaque and apply-colour flags of the selected objects; mirrors of the
// selection and the resize of the drawing.
#include "canvas/CRenderArea.h"
#include "canvas/KeyFrameRange.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "document/CDrawn.h"
#include "document/CResolution.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CMainToolBar.h"
#include "shell/CPropertyExplainWidget.h"
#include "shell/CRenderWindow.h"
#include "shell/CResolutionsComboBox.h"
#include "shell/CSlider.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// The selected vertices (only those that have a pen, with penOnly), each
// once, in selection order (the store may hold a pointer twice until its
// duplicates are removed).
std::vector<C2DVertex*> selectedVertices(const C2DMesh* store, bool penOnly)
{
    std::vector<C2DVertex*> result;
    if (!store)
        return result;
    std::unordered_set<C2DVertex*> seen;
    // The pen test comes before the insert, so a vertex left out is never recorded as seen. The
    // insert reports true only at the first meeting of a pointer, which is what keeps the first
    // place of a vertex listed twice.
    for (C2DVertex* v : store->vertices)
        if (v && (v->pen || !penOnly) && seen.insert(v).second)
            result.push_back(v);
    return result;
}

std::vector<C2DVertex*> selectedWithPen(const C2DMesh* store)
{
    return selectedVertices(store, true);
}

// The transparency slider of a tool's settings panel follows a step of the
// selection.
void showAlphaStep(CRendererSettingsPanel* panel, float step)
{
    CSlider* slider = panel ? panel->getPenAlphaSlider() : nullptr;
    if (!slider)
        return;
    // The picture takes the value read back from the slider, not the raw sum, so the two agree
    // even where the slider does not accept the sum as it stands.
    slider->silentSetValue(double(slider->value()) + double(step), true);
    if (CPropertyExplainWidget* picture = panel->getPenAlphaSliderExplain())
        picture->setAlpha(float(slider->value()));
}

} // namespace

// Gives the first and last keyframe index to work on, both included. The timeline decides when
// there is one; otherwise the range covers all the keyframes of the vertex, so 12 of them give {0,
// 11}. A null vertex or one without keyframes then gives {0, -1}, whose negative end tells callers
// that there is nothing to change.
std::pair<long long, long long> selectedKeyFrameRangeOf(CRenderArea* area, C2DVertex* v)
{
    CRenderWindow* window = area ? area->getRenderWindow() : nullptr;
    CTimelinePanel* panel = window ? window->getTimelinePanel() : nullptr;
    CTimelineWidget* ruler = panel ? panel->getTimeline() : nullptr;
    if (ruler)
        return ruler->getSelectionForVertex(v);
    return {0, v ? (long long)(v->keyframes.size()) - 1 : -1};
}

// Does nothing unless the selector is in keyframe range mode, so the step methods can call it for
// each vertex without testing the mode themselves. The callback gets the stored keyframe by
// reference and changes it in place.
void changeKeyFramesInSelectedRange(CRenderArea* area, C2DVertex* v,
                                    const std::function<void(C2DVertexKeyFrame&)>& change)
{
    CSelectionMeshRender* selector = area ? area->getSelector() : nullptr;
    if (!v || !selector || selector->getMode() != CSelectionMeshRender::ModeKeyFrameRange)
        return;
    const std::pair<long long, long long> range = selectedKeyFrameRangeOf(area, v);
    if (range.first < 0 || range.second < 0)
        return;
    // The range may reach past the keyframes this vertex has, hence the test for each frame: with
    // the range {3, 9} and 6 keyframes, only 3, 4 and 5 are changed.
    for (long long frame = range.first; frame <= range.second; ++frame)
        if (frame < (long long)(v->keyframes.size()))
            change(v->keyframes[int(frame)]);
}

void CRenderArea::increasePenSpacementOfSelectedObjects(float step)
{
    // The result of each step is held within 5 and 1400: a spacing of 1390 with a step of 20 stops
    // at 1400, and one of 8 with a step of -5 stops at 5. This runs whether or not edit mode is
    // on, unlike the rotation and width steps.
    for (C2DVertex* v : selectedWithPen(selectionStore))
        v->pen->spacement = std::max(5.0f, std::min(1400.0f, v->pen->spacement + step));
    if (currentMeshRender) {
        if (currentMeshRender->pen)
            currentMeshRender->pen->spacement += step;
        currentMeshRender->updateSettingsPannel();
    }
    update();
}

void CRenderArea::increasePenRotationOfSelectedObjects(float step)
{
    // The selected vertices turn only in edit mode; the current tool's pen below takes the step in
    // either mode.
    if (editMode) {
        for (C2DVertex* v : selectedWithPen(selectionStore)) {
            v->pen->angle += step;
            // Each keyframe is moved by the step and not set to the vertex's new angle, so the
            // differences between frames survive.
            changeKeyFramesInSelectedRange(this, v, [step](C2DVertexKeyFrame& key) { key.penAngle += step; });
        }
    }
    if (currentMeshRender) {
        if (currentMeshRender->pen)
            currentMeshRender->pen->angle += step;
        currentMeshRender->updateSettingsPannel();
    }
    update();
}

// Steps the opacity of the selected vertices and returns whether there was a vertex with a pen to
// step. Unlike the other steps, it leaves the current tool's pen alone and moves only the slider
// in that tool's panel.
bool CRenderArea::increasePenAlphaOfSelectedObjects(float step)
{
    const std::vector<C2DVertex*> vertices = selectedWithPen(selectionStore);
    for (C2DVertex* v : vertices) {
        const float before = float(v->pen->color.alphaF());
        const float after = std::max(0.0f, std::min(1.0f, before + step));
        v->pen->color.setAlphaF(double(after));
        // The vertex's own colour takes the pen's new alpha outright, so the two are equal
        // afterwards even if they differed before.
        v->color.setAlphaF(double(after));
        // Keyframes receive what was left of the step after the clamp: an alpha of 0.9 with a step
        // of 0.25 ends at 1.0, so the keyframes gain about 0.1 and not 0.25.
        const float change = after - before;
        changeKeyFramesInSelectedRange(this, v, [change](C2DVertexKeyFrame& key) { key.alpha += change; });
    }
    if (!vertices.empty() && currentMeshRender && currentMeshRender->settingsPanel)
        showAlphaStep(currentMeshRender->settingsPanel, step);
    update();
    return !vertices.empty();
}

void CRenderArea::increasePenWidthOfSelectedObjects(float step)
{
    if (editMode) {
        for (C2DVertex* v : selectedWithPen(selectionStore)) {
            C2DMesh* object = v->owner;
            C2DMeshRender* renderer = C2DMeshRender::of(object);
            // The renderer of the owning object decides whether its width may change. A refused
            // vertex is skipped with its keyframes, so pen and keyframes never drift apart here.
            if (!renderer || !renderer->canBeIncreasedThisMeshPointsWidth(object))
                continue;
            // Brush vertices take a quarter of the step: a step of 4 widens them by 1 and other
            // vertices by 4. The keyframes below use the same reduced amount.
            const float amount = renderer->kind == C2DMeshRender::KindBrush ? 0.25f * step : step;
            v->pen->width += amount;
            changeKeyFramesInSelectedRange(this, v, [amount](C2DVertexKeyFrame& key) { key.penWidth += amount; });
        }
    }
    if (currentMeshRender) {
        // The limits move together with the width, so the distances between them stay the same: a
        // width of 10 within 5 and 20 becomes, with a step of 2, a width of 12 within 7 and 22.
        if (CPen* pen = currentMeshRender->pen) {
            pen->width += step;
            pen->minWidth += step;
            pen->maxWidth += step;
            pen->widthInc += step;
        }
        currentMeshRender->updateSettingsPannel();
    }
    update();
}

// Toggles the flag of each selected vertex whose object has a non-negative index and a renderer
// that allows control points. The vertices are collected first because the selection is emptied
// before the flags change; walking the store after that would find nothing.
void CRenderArea::swapSelectedPointsControlPointsMode()
{
    std::vector<C2DVertex*> collected;
    std::unordered_set<C2DVertex*> seen;
    for (C2DVertex* v : selectionStore->vertices) {
        C2DMesh* object = v ? v->owner : nullptr;
        if (!object || object->getIndex() < 0 || !object->renderer || !object->renderer->isControlPointsAllowed())
            continue;
        // The set matters because the change is a toggle: a vertex collected twice would be
        // switched and then switched back.
        if (seen.insert(v).second)
            collected.push_back(v);
    }
    clearSelection();
    for (C2DVertex* v : collected)
        v->setEditableControlPoint(!v->isControlPointsEditables);
    // The objects are refreshed in a second pass, once all flags have their final value, so no
    // refresh works on a half-switched object.
    for (C2DVertex* v : collected)
        if (v->owner)
            v->owner->refreshControlPointState();
    update();
}

void CRenderArea::disableAllNaturalCubicObjectsTexturePen()
{
    if (CFrame* frame = getKeyFrame()) {
        for (int i = 0; i < frame->getCount(); ++i) {
            C2DMesh* object = frame->get(i);
            if (!object)
                continue;
            qDebug("O [%d] size %lu", i, static_cast<unsigned long>(object->getCount()));
            qDebug(" ..[%d]", object->renderer ? object->renderer->kind : object->kind);
            qDebug(" ..[%lu]", static_cast<unsigned long>(object->getCount()));
            qDebug(" ..[%d]", int(object->isOpaque));
            qDebug(" ..[%d]", object->positionNoiseWidthScaling());
        }
    }
    update();
}

void CRenderArea::changeAllSelectedBrushesColorApplication(bool apply)
{
    commitDrawn();
    // The first argument asks for objects with all their vertices selected, so a brush selected
    // only in part keeps its flag. The second keeps handle objects in the list.
    for (C2DMesh* object : getSelectedObjects(true, false))
        for (C2DVertex* v : object->vertices)
            if (v->pen)
                v->pen->isApplyColor = apply;
    update();
}

void CRenderArea::closeSelectedObjects()
{
    commitDrawn();
    // Each object flips its own flag, so a mixed selection stays mixed: one closed and one open
    // object become one open and one closed.
    for (C2DMesh* object : getSelectedObjects(true, false))
        object->isClosed = !object->isClosed;
    update();
}

void CRenderArea::setSelectedObjectsOpaque(bool)
{
    commitDrawn();
    for (C2DMesh* object : getSelectedObjects(true, false))
        object->isOpaque = !object->isOpaque;
    update();
}

// Changes the page size and, with scaleContent, multiplies positions and pen widths by one factor
// for both axes, so shapes are not distorted when the proportions of the page change. Centring,
// refresh and the resolution list follow whether or not the content was scaled.
void CRenderArea::resizeDrawing(int newWidth, int newHeight, bool scaleContent)
{
    if (!drawn)
        return;
    commitDrawn();
    // The old diagonal must be taken before the size is overwritten, since the factor below is new
    // diagonal over old.
    const double oldDiagonal = std::hypot(double(drawn->width), double(drawn->height));
    drawn->width = newWidth;
    drawn->height = newHeight;

    // A page without size gives no ratio: its content keeps its size.
    if (scaleContent && oldDiagonal > 0) {
        // Going from 300 x 400 to 600 x 800 gives 1000 / 500 = 2. Turning the page from 300 x 400
        // to 400 x 300 gives 1, and the content keeps its size.
        const float f = float(std::hypot(double(newWidth), double(newHeight)) / oldDiagonal);
        if (CFrame* frame = getKeyFrame()) {
            for (C2DMesh* object : frame->meshes) {
                if (!object)
                    continue;
                const bool handle = object->hasDummyNature();
                for (C2DVertex* v : object->vertices) {
                    v->x *= f;
                    v->y *= f;
                    if (v->pen)
                        v->pen->width *= f;
                    if (handle)
                        v->updateFollowingPoints();
                    // The stored keyframes must scale with the live vertex, or the old size would
                    // return as soon as a frame is loaded from them. Their control points are
                    // scaled here directly.
                    for (C2DVertexKeyFrame& key : v->keyframes) {
                        key.x *= f;
                        key.y *= f;
                        key.penWidth *= f;
                        key.cp1x *= f;
                        key.cp1y *= f;
                        key.cp2x *= f;
                        key.cp2y *= f;
                    }
                }
            }
        }
    }

    centerDrawn();
    refresh(true);

    CMainToolBar* bar = renderWindow ? renderWindow->getMainToolBar() : nullptr;
    CResolutionsComboBox* box = bar ? bar->getResolutionsComboBox() : nullptr;
    // The box's signals stay blocked while its list is refilled and an entry chosen, so listeners
    // do not take this for a choice by the user. The former state is kept and put back, which
    // preserves a block set by the caller.
    const bool wasBlocked = box ? box->blockSignals(true) : false;
    CResolution::RedefineUserDefinedResolution(QString(), float(newWidth), float(newHeight), 0);
    if (box) {
        box->fillResolutionsCombobox();
        box->selectResolutionBySize(newWidth, newHeight);
        box->blockSignals(wasBlocked);
    }
}

// Mirrors the selection in one of two ways. In keyframe range mode, the keyframes in the range are
// mirrored within the page; otherwise the live vertices are mirrored about the centre of their own
// bounding box, and keyframes are not touched.
void CRenderArea::invertAllSelectedPoints(bool horizontal, bool vertical)
{
    const std::vector<C2DVertex*> vertices = selectedVertices(selectionStore, false);
    CSelectionMeshRender* selector = getSelector();
    if (selector && selector->getMode() == CSelectionMeshRender::ModeKeyFrameRange) {
        const float pageWidth = drawn ? float(drawn->width) : 0.0f;
        const float pageHeight = drawn ? float(drawn->height) : 0.0f;
        for (C2DVertex* v : vertices) {
            changeKeyFramesInSelectedRange(this, v, [=](C2DVertexKeyFrame& key) {
                if (key.invalid)
                    return;
                // The mirror axis is the middle of the page: with a width of 800, an x of 100
                // becomes 700.
                if (horizontal)
                    key.x = pageWidth - key.x;
                if (vertical)
                    key.y = pageHeight - key.y;
            });
            // What the current frame shows comes from its mirrored keyframe.
            const long long frame = drawn ? drawn->currentFrame : 0;
            // The current frame may lie outside the keyframes of this vertex; such a vertex keeps
            // its live values.
            if (frame >= 0 && frame < v->keyframes.size())
                v->loadFromKeyFrame(frame);
        }
        update();
        return;
    }

    // The limits start inverted, so the first vertex replaces all four. With an empty selection
    // the centre comes out as 0, and the loops below have no vertex to apply it to.
    double minX = 2147483648.0;
    double minY = 2147483648.0;
    double maxX = -2147483648.0;
    double maxY = -2147483648.0;
    for (C2DVertex* v : vertices) {
        minX = std::min(minX, double(v->x));
        minY = std::min(minY, double(v->y));
        maxX = std::max(maxX, double(v->x));
        maxY = std::max(maxY, double(v->y));
    }
    const float cx = float(minX + (maxX - minX) * 0.5);
    const float cy = float(minY + (maxY - minY) * 0.5);
    for (C2DVertex* v : vertices) {
        // With x from 10 to 30 the centre is 20, so 10 becomes 30 and 30 becomes 10. A mirror
        // reverses the sense of rotation, hence the negated angle. With both directions on, the
        // angle is negated twice and returns to its value, while both flip flags remain switched.
        if (horizontal) {
            v->x = 2 * cx - v->x;
            if (v->pen) {
                v->pen->isFlippedHorizontally = !v->pen->isFlippedHorizontally;
                v->pen->angle = -v->pen->angle;
            }
        }
        if (vertical) {
            v->y = 2 * cy - v->y;
            if (v->pen) {
                v->pen->isFlippedVertically = !v->pen->isFlippedVertically;
                v->pen->angle = -v->pen->angle;
            }
        }
    }
    // Editable control points follow their (mirrored) handle vertices.
    for (C2DVertex* v : vertices)
        if (v->isControlPointsEditables && v->dummy)
            for (C2DVertex* h : v->dummy->vertices)
                h->updateFollowingPoints();
    update();
}
