#pragma once

#include <QColor>
#include <QObject>

class C2DMesh;
class C2DVertex;
class CFrame;
class CPen;
class CRenderArea;
class CTexture;

// Common base of every drawing tool and object renderer: one instance per
// tool or object kind, both the tool that creates objects of its kind and
// the renderer that draws them. The rest of the program treats objects by
// their renderer's nature (pen, brush, dummy, modifier), never by class.
class C2DMeshRender : public QObject
{
    Q_OBJECT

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

    explicit C2DMeshRender(CRenderArea* area);
    ~C2DMeshRender() override;

    virtual C2DMesh* createMesh();
    virtual void prepareMeshForDistruction(C2DMesh* mesh);
    virtual void cancel();
    virtual void render(C2DMesh* mesh);
    virtual void reset();
    virtual bool hasBrushNature() { return false; }
    virtual bool hasPenNature() { return true; }
    virtual bool hasDummyNature() { return false; }
    virtual bool hasModifierNature() { return false; }
    virtual bool isControlPointsAllowed() { return false; }
    virtual bool isSerializable() { return true; }
    virtual bool isCompatibleWith(C2DMeshRender* other) { return other == this; }

    int getStage() const { return stage; }
    void setStage(int value) { stage = value; }
    float getScale() const;
    void getMeshTransformedPoint(C2DMesh* mesh, int index, C2DVertex* out) const;
    CRenderArea* getRenderArea() const { return renderArea; }

    CTexture* currentTexture = nullptr;
    QColor foregroundColor;
    QColor fillColor;
    CPen* pen = nullptr;
    CRenderArea* renderArea = nullptr;
    C2DMesh* currentMesh = nullptr;
    int kind = 0;
    bool shouldCreateObjectAsOpaque = true;
    int stage = 0;
};
