#pragma once

#include "renderers/C2DMeshRender.h"

// The eraser tool and the renderer of eraser objects, which remove paint
// inside the objects they are attached to.
class CEraserMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = KindEraser;

    explicit CEraserMeshRender(CRenderArea* area);

    // Detaches the stroke from every object of its frame that it paints on.
    void prepareMeshForDistruction(C2DMesh* mesh) override;

    bool hasPenNature() override { return false; }
    bool hasBrushNature() override { return true; }
    bool hasDummyNature() override { return false; }
    bool isControlPointsAllowed() override { return true; }
};
