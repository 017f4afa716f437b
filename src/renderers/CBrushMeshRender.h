#pragma once

#include "renderers/C2DMeshRender.h"

// The point-click brush tool and the renderer of brush objects: strokes of
// textured stamps along a smooth curve, standing alone or painting inside
// the objects they are attached to (their surfaces).
class CBrushMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = KindBrush;

    explicit CBrushMeshRender(CRenderArea* area);

    void render(C2DMesh* mesh) override;
    void renderBrush(C2DMesh* brush, QImage* image, CPainter* painter, C2DMesh* parent) override;
    void drawPaintingInstructions(int x, int y) override;
    void mouseDown(int x, int y, int button) override;
    void mouseMove(int x, int y, int button) override;
    void keyDown(int key) override;
    void reset() override;
    C2DMesh* createMesh() override;
    // Detaches the stroke from every object of its frame that it paints on.
    void prepareMeshForDistruction(C2DMesh* mesh) override;
    float getCorrectionScale() override { return 64.0f; }
    bool isAutoOpaque() override { return false; }
    bool isCompatibleWith(C2DMeshRender* other) override;
    bool hasSupportForLiveShape() override { return true; }
    bool hasBrushNature() override { return true; }
    bool hasPenNature() override { return false; }
    bool hasDummyNature() override { return false; }
    bool useForegroundColor() override { return false; }
    bool isSaveAndLoadPenSettingsAllowed() override { return true; }
    bool isControlPointsAllowed() override { return true; }
    QImage* getToolIcon() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+2"); }
    QPoint getCursorHotSpot() override { return QPoint(8, 42); }

    bool isRenderingStandalone = false;
};
