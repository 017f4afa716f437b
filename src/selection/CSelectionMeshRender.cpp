#include "selection/CSelectionMeshRender.h"

#include <cmath>

#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CMathFunctions.h"
#include "renderers/CPainter.h"

namespace {

// Picking distance of a vertex, in screen pixels.
constexpr float PickRadius = 15.0f;

float screenDistance(const CRenderArea* area, C2DVertex* v, int x, int y)
{
    const C2DVertex p = area->wtos(v);
    return std::hypot(p.x - float(x), p.y - float(y));
}

} // namespace

CSelectionMeshRender::CSelectionMeshRender(CRenderArea* area)
    : C2DMeshRender(area)
{
    kind = 0;
    icon = new QImage(QStringLiteral(":images/editionRenderIcon.png"));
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

void CSelectionMeshRender::setMode(const Mode& value)
{
    mode = value;
}

void CSelectionMeshRender::setSelectionMode(const SelectionMode& value)
{
    selectionMode = value;
}

void CSelectionMeshRender::setSelectionModeCircularRadius(float radius, bool updatePanel)
{
    Q_UNUSED(updatePanel)
    selectionModeCircularRadius = radius;
}

void CSelectionMeshRender::setMove(bool notifyRenderers)
{
    Q_UNUSED(notifyRenderers)
    scaling = false;
    rotating = false;
    moving = true;
}

void CSelectionMeshRender::setRotate()
{
    moving = false;
    scaling = false;
    rotating = true;
}

void CSelectionMeshRender::setScale(bool vertical, bool horizontal, bool penWidth)
{
    moving = false;
    rotating = false;
    scaling = true;
    scaleVertical = vertical;
    scaleHorizontal = horizontal;
    scalePenWidth = penWidth;
}

void CSelectionMeshRender::confirm()
{
    moving = false;
    rotating = false;
    scaling = false;
}

CSelectionMeshRender::MeshQuery CSelectionMeshRender::queryForMeshAtMouseCoord(int x, int y, long long count,
                                                                               bool onlySelected) const
{
    MeshQuery result;
    CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr;
    if (!frame)
        return result;
    const long long n = frame->getCount();
    const long long limit = count < 0 || count > n ? n : count;

    C2DVertex* nearest = nullptr;
    float nearestDistance = 0;
    for (long long i = limit - 1; i >= 0; --i) {
        C2DMesh* object = frame->get(int(i));
        if (!object)
            continue;
        for (C2DVertex* v : object->vertices) {
            const float d = screenDistance(renderArea, v, x, y);
            if (!nearest || d < nearestDistance) {
                nearest = v;
                nearestDistance = d;
            }
        }
    }
    if (nearest && !nearest->isLocked && nearest->owner && !nearest->owner->isInvalid
        && nearestDistance <= PickRadius && (!onlySelected || renderArea->selectionStore->contains(nearest))) {
        result.found = true;
        result.mesh = nearest->owner;
        for (int i = 0; i < nearest->owner->getRenderedPolygonSize(); ++i) {
            const C2DVertex& p = nearest->owner->getRenderedPolygon()[size_t(i)];
            result.polygon.append(QPointF(p.x, p.y));
        }
        return result;
    }

    for (long long i = n - 1; i >= 0; --i) {
        C2DMesh* object = frame->get(int(i));
        if (!object || object->isInvalid)
            continue;
        if (onlySelected && !renderArea->isMeshInSelection(object))
            continue;
        if (!object->vertices.empty() && object->isPointsLocked(false))
            continue;
        QPolygonF outline;
        for (int k = 0; k < object->getRenderedPolygonSize(); ++k) {
            const C2DVertex& p = object->getRenderedPolygon()[size_t(k)];
            outline.append(QPointF(p.x, p.y));
        }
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

CSelectionMeshRender::VertexQuery CSelectionMeshRender::queryForMeshVertexAtMouseCoord(int x, int y,
                                                                                       C2DMesh* object) const
{
    VertexQuery result;
    std::vector<C2DMesh*> objects;
    if (object) {
        objects.push_back(object);
    } else if (CFrame* frame = renderArea ? renderArea->getKeyFrame() : nullptr) {
        objects = frame->meshes;
    }
    C2DVertex* nearest = nullptr;
    float nearestDistance = 0;
    for (C2DMesh* o : objects) {
        if (!o)
            continue;
        for (C2DVertex* v : o->vertices) {
            const float d = screenDistance(renderArea, v, x, y);
            if (!nearest || d < nearestDistance) {
                nearest = v;
                nearestDistance = d;
            }
        }
    }
    if (nearest && !nearest->isLocked && nearest->owner && !nearest->owner->isInvalid
        && nearestDistance <= PickRadius) {
        result.found = true;
        result.mesh = nearest->owner;
        result.vertex = nearest;
    }
    return result;
}

void CSelectionMeshRender::loadSelectedPointsSettings()
{
    // The tool's settings panel shows the pen of the selected points once it
    // exists; without a panel there is nothing to load.
}

void CSelectionMeshRender::onActivated()
{
    if (!renderArea)
        return;
    if (!renderArea->editMode)
        renderArea->swapEditMode();
    renderArea->loadRenderSettings();
}

void CSelectionMeshRender::render(C2DMesh* selection)
{
    CPainter* painter = renderArea ? renderArea->currentPainter : nullptr;
    if (!painter || !selection)
        return;
    const QColor handle(30, 120, 255, 230);
    for (C2DVertex* v : selection->vertices) {
        if (!v || (v->owner && v->owner->isInvalid))
            continue;
        const C2DVertex p = renderArea->wtos(v);
        painter->drawEmptyCircle(p.x, p.y, 4.0f, 1.5f, handle, 12);
    }
}
