/*
 * Forwards the model's questions and requests to a canvas and to the document it shows, keeping no
 * state besides the canvas pointer. Document answers are read through the canvas at each call, so
 * a replaced document is picked up at once; while there is none they fall back to frame 0, null or
 * an empty list. Coordinates, selection and deletion go straight to the canvas's own methods.
 */
#include "canvas/CRenderAreaModelContext.h"

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "renderers/CDummyMeshRender.h"

// The pointer is stored unchecked and each method dereferences it, so the canvas must be non-null
// and outlive this object.
CRenderAreaModelContext::CRenderAreaModelContext(CRenderArea* area)
    : canvas(area)
{
}

long long CRenderAreaModelContext::currentFrame() const
{
    return canvas->drawn ? canvas->drawn->currentFrame : 0;
}

CFrame* CRenderAreaModelContext::currentKeyFrame() const
{
    return canvas->getKeyFrame();
}

const std::vector<C2DMesh*>* CRenderAreaModelContext::groups() const
{
    // Hands out the address of the document's own vector, not a copy, so the result must not be
    // kept beyond the document's life.
    return canvas->drawn ? &canvas->drawn->groups : nullptr;
}

void CRenderAreaModelContext::removeMeshFromGroups(C2DMesh* object)
{
    if (canvas->drawn)
        canvas->drawn->removeMeshFromGroups(object);
}

QVector<CKeyFrame> CRenderAreaModelContext::markersInOrder() const
{
    return canvas->drawn ? canvas->drawn->getKeyframesInOrder() : QVector<CKeyFrame>();
}

void CRenderAreaModelContext::clearMarkers()
{
    if (canvas->drawn)
        canvas->drawn->keyFrames.clear();
}

QPointF CRenderAreaModelContext::toScreen(float x, float y) const
{
    const C2DVertex s = canvas->wtos(x, y);
    return QPointF(s.x, s.y);
}

QPointF CRenderAreaModelContext::toDocument(float x, float y) const
{
    const C2DVertex d = canvas->stow(x, y);
    return QPointF(d.x, d.y);
}

float CRenderAreaModelContext::viewScale() const
{
    return canvas->scale;
}

QPointF CRenderAreaModelContext::viewOffset() const
{
    return QPointF(canvas->offsetX, canvas->offsetY);
}

bool CRenderAreaModelContext::isSelected(C2DVertex* v) const
{
    // Without a selection store no vertex counts as selected.
    return canvas->selectionStore && canvas->selectionStore->contains(v);
}

void CRenderAreaModelContext::selectVertex(C2DVertex* v)
{
    canvas->addVertexToSelection(v, true);
}

void CRenderAreaModelContext::deselectVertex(C2DVertex* v)
{
    canvas->removeVertexFromSelection(v, true);
}

void CRenderAreaModelContext::selectObject(C2DMesh* object)
{
    canvas->addMeshToSelection(object, true, false, false);
}

void CRenderAreaModelContext::deselectObject(C2DMesh* object)
{
    canvas->removeMeshFromSelection(object, true);
}

C2DMesh* CRenderAreaModelContext::createHandleObject()
{
    CDummyMeshRender* handles = canvas->getDummyMeshRender();
    // The result can be null, when the canvas has no such renderer, so callers must test it.
    return handles ? handles->createMesh() : nullptr;
}

void CRenderAreaModelContext::deleteObject(C2DMesh* object)
{
    canvas->deleteObject(object, false);
}

void CRenderAreaModelContext::removeVertexFromObjectsAndGroups(C2DVertex* v)
{
    canvas->removeVertexFromMeshesAndGroups(v);
}

void CRenderAreaModelContext::removeVerticesFromObjectsAndGroups(const std::vector<C2DVertex*>& vertices)
{
    canvas->removeVerticesFromMeshesAndGroups(vertices);
}
