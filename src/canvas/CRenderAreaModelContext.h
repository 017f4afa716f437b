/*
 * Declares the adapter through which model code reaches frames, groups, coordinates and selection
 * without depending on the canvas class.
 */
#pragma once

#include "model/CModelContext.h"

// A forward declaration is enough, since this header only holds and passes pointers to the canvas.
class CRenderArea;

// The model's context answered by a canvas and the document it shows.
class CRenderAreaModelContext : public CModelContext
{
public:
    explicit CRenderAreaModelContext(CRenderArea* canvas);

    long long currentFrame() const override;
    CFrame* currentKeyFrame() const override;
    // Null means there is no document; an empty vector means a document without groups.
    const std::vector<C2DMesh*>* groups() const override;
    void removeMeshFromGroups(C2DMesh* object) override;
    QVector<CKeyFrame> markersInOrder() const override;
    void clearMarkers() override;

    QPointF toScreen(float x, float y) const override;
    QPointF toDocument(float x, float y) const override;
    float viewScale() const override;
    QPointF viewOffset() const override;

    bool isSelected(C2DVertex* v) const override;
    void selectVertex(C2DVertex* v) override;
    void deselectVertex(C2DVertex* v) override;
    void selectObject(C2DMesh* object) override;
    void deselectObject(C2DMesh* object) override;

    C2DMesh* createHandleObject() override;
    void deleteObject(C2DMesh* object) override;
    void removeVertexFromObjectsAndGroups(C2DVertex* v) override;
    void removeVerticesFromObjectsAndGroups(const std::vector<C2DVertex*>& vertices) override;

private:
    // Borrowed: no destructor is declared here, so the canvas is not deleted with the adapter.
    CRenderArea* canvas;
};
