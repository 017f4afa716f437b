#pragma once

#include <QSharedDataPointer>

#include "model/C2DMeshAttributes.h"

class C2DMesh;
class C2DVertex;
class CModelContext;
class CPen;

// The side of an object's renderer that the model sees: the kind of the
// objects it draws and their pen, how their vertices behave, and the context
// (document and canvas) the objects live in. Every renderer derives from it;
// the model never includes the renderers themselves.
class C2DMeshRenderBase
{
public:
    // The kind number stored in each object and naming the preset folders.
    enum RendererKind {
        KindPen = 100,
        KindBrush = 101,
        KindEraser = 102,
        KindHandle = 1001,
        KindFreeHandPen = 3847,
        KindImage = 8798,
        KindStaple = 8799,
        KindBones = 8899
    };

    virtual ~C2DMeshRenderBase() = default;

    virtual C2DMesh* createMesh() = 0;
    virtual bool hasBrushNature() { return false; }
    virtual bool hasPenNature() { return true; }
    virtual bool hasDummyNature() { return false; }
    virtual bool isControlPointsAllowed() { return false; }
    // Screen position of vertex `index` of the object written into `out`.
    virtual void getMeshTransformedPoint(C2DMesh* mesh, int index, C2DVertex* out) const = 0;
    // The context of the canvas this renderer draws on; null without one.
    virtual CModelContext* getModelContext() const = 0;

    CPen* pen = nullptr;
    int kind = 0;
    // The settings of the last object made, which the next one made with
    // the same settings shares (see C2DMesh::shareAttributes).
    QSharedDataPointer<C2DMeshAttributes> madeAttributes;
};
