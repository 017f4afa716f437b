#pragma once

#include "renderers/C2DMeshRender.h"

// The brush tool and the renderer of brush objects, which paint on the pen
// objects they are attached to.
class CBrushMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = KindBrush;

    explicit CBrushMeshRender(CRenderArea* area);

    // Detaches the stroke from every object of its frame that it paints on.
    void prepareMeshForDistruction(C2DMesh* mesh) override;

    bool hasPenNature() override { return false; }
    bool hasBrushNature() override { return true; }
    bool hasDummyNature() override { return false; }
    bool isControlPointsAllowed() override { return true; }
    bool isCompatibleWith(C2DMeshRender* other) override
    {
        return (other && other->kind == KindBrush) || C2DMeshRender::isCompatibleWith(other);
    }
};
