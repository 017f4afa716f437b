#pragma once

#include "renderers/C2DMeshRender.h"

// Renderer of control-point handle objects: two pen-less vertices that
// drive the control points of one vertex. Draws nothing itself; its objects
// get the base edit overlay.
class CDummyMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = KindHandle;

    explicit CDummyMeshRender(CRenderArea* area);

    bool hasDummyNature() override { return true; }
    bool hasPenNature() override { return false; }
    bool hasBrushNature() override { return false; }
    bool isSerializable() override { return true; }
};
