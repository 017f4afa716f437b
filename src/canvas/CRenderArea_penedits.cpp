// Step changes of the selected vertices' pens (spacing, rotation,
// transparency, width), each also applied to the current tool's pen, and the
// switch of the selected vertices' editable control points.
#include "canvas/CRenderArea.h"

#include <algorithm>
#include <unordered_set>

#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

// The selected vertices that have a pen, each once, in selection order (the
// store may hold a pointer twice until its duplicates are removed).
std::vector<C2DVertex*> selectedWithPen(const C2DMesh* store)
{
    std::vector<C2DVertex*> result;
    if (!store)
        return result;
    std::unordered_set<C2DVertex*> seen;
    for (C2DVertex* v : store->vertices)
        if (v && v->pen && seen.insert(v).second)
            result.push_back(v);
    return result;
}

// Applies change(keyframe) to every keyframe of the vertex's frame range
// while the selection tool works on keyframe ranges.
template <typename Change>
void changeKeyFramesInRange(CRenderArea* area, C2DVertex* v, Change change)
{
    CSelectionMeshRender* selector = area->getSelector();
    if (!selector || selector->getMode() != CSelectionMeshRender::ModeKeyFrameRange)
        return;
    CRenderWindow* window = area->getRenderWindow();
    CTimelinePanel* panel = window ? window->getTimelinePanel() : nullptr;
    CTimelineWidget* ruler = panel ? panel->getTimeline() : nullptr;
    std::pair<long long, long long> range{0, (long long)(v->keyframes.size()) - 1};
    if (ruler)
        range = ruler->getSelectionForVertex(v);
    if (range.first < 0 || range.second < 0)
        return;
    for (long long frame = range.first; frame <= range.second; ++frame)
        if (frame < (long long)(v->keyframes.size()))
            change(v->keyframes[int(frame)]);
}

} // namespace

void CRenderArea::increasePenSpacementOfSelectedObjects(float step)
{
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
    if (editMode) {
        for (C2DVertex* v : selectedWithPen(selectionStore)) {
            v->pen->angle += step;
            changeKeyFramesInRange(this, v, [step](C2DVertexKeyFrame& key) { key.penAngle += step; });
        }
    }
    if (currentMeshRender) {
        if (currentMeshRender->pen)
            currentMeshRender->pen->angle += step;
        currentMeshRender->updateSettingsPannel();
    }
    update();
}

bool CRenderArea::increasePenAlphaOfSelectedObjects(float step)
{
    const std::vector<C2DVertex*> vertices = selectedWithPen(selectionStore);
    for (C2DVertex* v : vertices) {
        const float before = float(v->pen->color.alphaF());
        const float after = std::max(0.0f, std::min(1.0f, before + step));
        v->pen->color.setAlphaF(double(after));
        v->color.setAlphaF(double(after));
        const float change = after - before;
        changeKeyFramesInRange(this, v, [change](C2DVertexKeyFrame& key) { key.alpha += change; });
    }
    update();
    return !vertices.empty();
}

void CRenderArea::increasePenWidthOfSelectedObjects(float step)
{
    if (editMode) {
        for (C2DVertex* v : selectedWithPen(selectionStore)) {
            C2DMesh* object = v->owner;
            C2DMeshRender* renderer = object ? object->renderer : nullptr;
            if (!renderer || !renderer->canBeIncreasedThisMeshPointsWidth(object))
                continue;
            const float amount = object->kind == C2DMeshRender::KindBrush ? 0.25f * step : step;
            v->pen->width += amount;
            changeKeyFramesInRange(this, v, [amount](C2DVertexKeyFrame& key) { key.penWidth += amount; });
        }
    }
    if (currentMeshRender) {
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

void CRenderArea::swapSelectedPointsControlPointsMode()
{
    std::vector<C2DVertex*> collected;
    std::unordered_set<C2DVertex*> seen;
    for (C2DVertex* v : selectionStore->vertices) {
        C2DMesh* object = v ? v->owner : nullptr;
        if (!object || object->getIndex() < 0 || !object->renderer || !object->renderer->isControlPointsAllowed())
            continue;
        if (seen.insert(v).second)
            collected.push_back(v);
    }
    clearSelection();
    for (C2DVertex* v : collected)
        v->setEditableControlPoint(!v->isControlPointsEditables);
    for (C2DVertex* v : collected)
        if (v->owner)
            v->owner->refreshControlPointState();
    update();
}
