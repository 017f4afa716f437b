#include "canvas/CRenderArea.h"

#include <algorithm>
#include <unordered_map>

#include "document/CDrawn.h"
#include "document/CLastSavedProjects.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CBrushMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CDummyMeshRender.h"
#include "renderers/CEraserMeshRender.h"

CRenderArea* CRenderArea::renderArea = nullptr;

CRenderArea::CRenderArea(const QGLFormat& format, CRenderWindow* window, QWidget* parent)
    : QGLWidget(format, parent), renderWindow(window)
{
    renderArea = this;
    selectionStore = new C2DMesh(nullptr);
    lastSavedProjects = new CLastSavedProjects();
    cubicMeshRender = new CCubicMeshRender(this);
    registerMeshRender(cubicMeshRender, true);
    registerMeshRender(new CBrushMeshRender(this), true);
    registerMeshRender(new CEraserMeshRender(this), true);
    dummyMeshRender = new CDummyMeshRender(this);
    registerMeshRender(dummyMeshRender, false);
}

CRenderArea::~CRenderArea()
{
    selectionStore->removeAll();
    delete drawn;
    drawn = nullptr;
    for (C2DMeshRender* r : workMeshRenders)
        delete r;
    workMeshRenders.clear();
    meshRenders.clear();
    delete selectionStore;
    selectionStore = nullptr;
    delete lastSavedProjects;
    lastSavedProjects = nullptr;
    if (renderArea == this)
        renderArea = nullptr;
}

void CRenderArea::setDrawn(CDrawn* document)
{
    drawn = document;
}

CFrame* CRenderArea::getKeyFrame() const
{
    if (drawn && drawn->frameArray)
        return drawn->frameArray->getCurrentFrame();
    return nullptr;
}

void CRenderArea::registerMeshRender(C2DMeshRender* renderer, bool isTool)
{
    if (!renderer)
        return;
    if (isTool)
        meshRenders.push_back(renderer);
    workMeshRenders.push_back(renderer);
}

C2DMeshRender* CRenderArea::getMeshRenderByKind(int kind) const
{
    for (C2DMeshRender* r : workMeshRenders)
        if (r->kind == kind)
            return r;
    return nullptr;
}

C2DVertex CRenderArea::wtos(C2DVertex* v) const
{
    C2DVertex p(v->x * scale + offsetX, v->y * scale + offsetY);
    p.isLine = v->isLine;
    p.isControlPointsEditables = v->isControlPointsEditables;
    p.cp1x = v->cp1x;
    p.cp1y = v->cp1y;
    p.cp2x = v->cp2x;
    p.cp2y = v->cp2y;
    return p;
}

C2DVertex CRenderArea::wtos(float x, float y) const
{
    return C2DVertex(x * scale + offsetX, y * scale + offsetY);
}

C2DVertex CRenderArea::stow(float x, float y) const
{
    return C2DVertex((x - offsetX) * 100 / (scale * 100), (y - offsetY) * 100 / (scale * 100));
}

bool CRenderArea::isMeshInSelection(C2DMesh* object) const
{
    if (!object)
        return false;
    for (C2DVertex* v : object->vertices)
        if (!selectionStore->contains(v))
            return false;
    return true;
}

void CRenderArea::addVertexToSelection(C2DVertex* v, bool repaint)
{
    if (!v)
        return;
    if (!selectionStore->contains(v))
        selectionStore->addPoint(v);
    if (repaint)
        refresh(false);
}

void CRenderArea::removeVertexFromSelection(C2DVertex* v, bool repaint)
{
    if (!v)
        return;
    selectionStore->remove(v);
    if (repaint)
        refresh(false);
}

bool CRenderArea::addMeshToSelection(C2DMesh* object, bool repaint, bool withHandles, bool withBrushes)
{
    if (!object)
        return false;
    auto addAll = [this](C2DMesh* m) {
        for (C2DVertex* v : m->vertices)
            if (!selectionStore->contains(v))
                selectionStore->addPoint(v);
    };
    addAll(object);
    if (withHandles)
        for (C2DMesh* h : object->dummies)
            if (h)
                addAll(h);
    if (withBrushes)
        for (C2DMesh* b : object->brushes) {
            if (!b)
                continue;
            addAll(b);
            for (C2DMesh* h : b->dummies)
                if (h)
                    addAll(h);
        }
    if (repaint)
        refresh(false);
    return true;
}

void CRenderArea::removeMeshFromSelection(C2DMesh* object, bool repaint)
{
    if (!object)
        return;
    for (C2DVertex* v : object->vertices)
        selectionStore->remove(v);
    for (C2DMesh* h : object->dummies)
        if (h)
            for (C2DVertex* v : h->vertices)
                selectionStore->remove(v);
    if (repaint)
        refresh(false);
}

void CRenderArea::removeVertexFromMeshesAndGroups(C2DVertex* v)
{
    if (drawn)
        for (C2DMesh* group : drawn->groups)
            if (group)
                while (group->remove(v)) {
                }
    if (CFrame* frame = getKeyFrame())
        for (C2DMesh* object : frame->meshes) {
            object->removeDuplicatedPoints();
            object->remove(v);
        }
    while (selectionStore->remove(v)) {
    }
}

void CRenderArea::deleteObject(C2DMesh* object, bool repaint)
{
    CFrame* frame = getKeyFrame();
    if (!frame || !object || !frame->contain(object))
        return;
    if (object->renderer)
        object->renderer->prepareMeshForDistruction(object);
    // The object leaves the list before it is destroyed, so that nested
    // deletions (its handle objects) see a consistent list.
    frame->remove(object);
    delete object;
    if (repaint)
        refresh(false);
}

void CRenderArea::refresh(bool full)
{
    Q_UNUSED(full)
    update();
}

void CRenderArea::duplicateObjectsFromTo(const std::vector<C2DMesh*>& source, std::vector<C2DMesh*>& target,
                                         bool compress)
{
    std::vector<C2DMesh*> copies;
    copies.reserve(source.size());
    std::unordered_map<const C2DMesh*, C2DMesh*> copyOf;
    for (C2DMesh* object : source) {
        C2DMesh* copy = object->duplicate(0, 0, false, compress);
        copy->isInvalid = object->isInvalid;
        copies.push_back(copy);
        copyOf[object] = copy;
    }

    for (size_t i = 0; i < source.size(); ++i) {
        if (!copies[i]->hasPenNature())
            continue;
        for (C2DMesh* brush : source[i]->brushes) {
            auto it = copyOf.find(brush);
            if (it != copyOf.end())
                copies[i]->addBrush(it->second);
        }
    }

    // Handles made by the owners' copies, by the source handle they copy.
    std::unordered_map<const C2DMesh*, C2DMesh*> newHandleFor;
    std::vector<C2DMesh*> newHandles;
    for (C2DMesh* copy : copies)
        for (C2DMesh* handle : copy->dummies)
            if (handle && handle->internalRef) {
                newHandleFor[handle->internalRef] = handle;
                newHandles.push_back(handle);
            }
    std::unordered_map<const C2DMesh*, bool> placed;
    for (size_t i = 0; i < source.size(); ++i) {
        C2DMesh* object = source[i];
        if (!object->renderer || object->renderer->kind != CDummyMeshRender::Kind)
            continue;
        auto it = newHandleFor.find(object);
        if (it == newHandleFor.end())
            continue;
        delete copies[i];
        copies[i] = it->second;
        placed[it->second] = true;
    }
    target.insert(target.end(), copies.begin(), copies.end());
    for (C2DMesh* handle : newHandles)
        if (!placed.count(handle))
            target.push_back(handle);
}
