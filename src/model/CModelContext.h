#pragma once

#include <QPointF>
#include <QVector>
#include <vector>

#include "model/CKeyFrame.h"

class C2DMesh;
class C2DVertex;
class CFrame;

// What the model needs of the place its objects live: the open document
// (current frame, groups, markers) and the canvas showing it (view, selection,
// handle objects). The canvas provides one; the model reaches it through an
// object's renderer, or as the current context, and never includes the
// canvas or the window. Everything here is null-safe for the caller: without
// a canvas there is no context and the model works on its own data only.
class CModelContext
{
public:
    virtual ~CModelContext();

    // The context of the canvas an object's renderer draws on, else the
    // current one; null when there is no canvas.
    static CModelContext* of(const C2DMesh* object);
    // The context of the canvas made last (the program's one canvas).
    static CModelContext* current();
    static void setCurrent(CModelContext* context);

    // The document
    virtual long long currentFrame() const = 0;
    // The keyframe whose objects are drawn; null when there is none.
    virtual CFrame* currentKeyFrame() const = 0;
    // The document's groups; null when no document is open.
    virtual const std::vector<C2DMesh*>* groups() const = 0;
    virtual void removeMeshFromGroups(C2DMesh* object) = 0;
    // The document's markers in frame order, and emptying them.
    virtual QVector<CKeyFrame> markersInOrder() const = 0;
    virtual void clearMarkers() = 0;

    // The view: document to screen position and back.
    virtual QPointF toScreen(float x, float y) const = 0;
    virtual QPointF toDocument(float x, float y) const = 0;
    virtual float viewScale() const = 0;
    virtual QPointF viewOffset() const = 0;

    // The selection
    virtual bool isSelected(C2DVertex* v) const = 0;
    virtual void selectVertex(C2DVertex* v) = 0;
    virtual void deselectVertex(C2DVertex* v) = 0;
    virtual void selectObject(C2DMesh* object) = 0;
    virtual void deselectObject(C2DMesh* object) = 0;

    // Objects: a new handle object (not yet in any keyframe; null when the
    // canvas has no handle renderer), deleting one, and taking vertices out
    // of every object and group that lists them.
    virtual C2DMesh* createHandleObject() = 0;
    virtual void deleteObject(C2DMesh* object) = 0;
    virtual void removeVertexFromObjectsAndGroups(C2DVertex* v) = 0;
    virtual void removeVerticesFromObjectsAndGroups(const std::vector<C2DVertex*>& vertices) = 0;

private:
    static CModelContext* currentContext;
};
