#pragma once

#include "renderers/C2DMeshRender.h"

// The point-click pen tool and the renderer of pen objects (outlines with a
// fill).
class CCubicMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = KindPen;

    explicit CCubicMeshRender(CRenderArea* area);

    bool hasPenNature() override { return true; }
    bool hasBrushNature() override { return false; }
    bool hasDummyNature() override { return false; }
    bool isControlPointsAllowed() override { return true; }
    bool isCompatibleWith(C2DMeshRender* other) override
    {
        return (other && (other->kind == KindPen || other->kind == KindFreeHandPen))
            || C2DMeshRender::isCompatibleWith(other);
    }
};
