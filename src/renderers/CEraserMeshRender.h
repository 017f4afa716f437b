#pragma once

#include <QColor>

#include "renderers/C2DMeshRender.h"

// The point-click eraser tool and the renderer of eraser objects: strokes
// of stamps that remove paint, inside the objects they are attached to or,
// standing alone, from everything drawn before them.
class CEraserMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = KindEraser;

    explicit CEraserMeshRender(CRenderArea* area);

    void render(C2DMesh* mesh) override;
    void renderBrush(C2DMesh* eraser, QImage* image, CPainter* painter, C2DMesh* parent) override;
    // The outline an eraser that only cuts (filled, every pen of width 0,
    // so that it lays no stamp) takes out of the object it is attached to,
    // as renderBrush cuts it; empty for any other eraser.
    QPolygonF cutOutline(C2DMesh* eraser);
    void renderSelection(C2DMesh* mesh) override;
    void queueSelection(C2DMesh* mesh, CEditHandles& handles) override;
    void drawPaintingInstructions(int x, int y) override;
    void mouseDown(int x, int y, int button) override;
    void mouseMove(int x, int y, int button) override;
    void keyDown(int key) override;
    void reset() override;
    // Detaches the stroke from every object of its frame that it paints on.
    void prepareMeshForDistruction(C2DMesh* mesh) override;
    bool isAutoOpaque() override { return false; }
    bool hasBrushNature() override { return true; }
    bool hasPenNature() override { return false; }
    bool hasDummyNature() override { return false; }
    bool useForegroundColor() override { return false; }
    bool useFillColor() override { return false; }
    bool isControlPointsAllowed() override { return true; }
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+6"); }
    QPoint getCursorHotSpot() override { return QPoint(-28, 0); }

    QColor backgroundPaintColor;
    bool isPaintingBackground = false;

private:
    // The outline stamps on the selected vertices, over the eraser's points.
    void drawSelectedContours(C2DMesh* mesh);
};
