#pragma once

#include "renderers/C2DMeshRender.h"

// Draws image objects: pictures imported into the drawing, each a
// four-vertex object whose first pen carries the picture and whose corners
// (top-left, top-right, bottom-right, bottom-left) may be moved, turned and
// scaled freely. A renderer only: it has no tool button, icon or panel and
// ignores the pointer.
class CImageMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr int kind = KindImage;

    explicit CImageMeshRender(CRenderArea* area);
    ~CImageMeshRender() override;

    QImage* getIcon() override { return icon; }
    void mouseDown(int, int, int) override {}
    void mouseMove(int, int, int) override {}
    void mouseUp(int, int, int) override {}
    void render(C2DMesh* mesh) override;
    CRendererSettingsPanel* getSettingsPanel() override;
    bool isEntireChangeSupportedFor(EntireSelectionChangeKind change) override { return change == PenAlpha; }
    void applyEntireChange(C2DMesh* mesh, EntireSelectionChangeKind change) override;
    bool hasBrushNature() override { return false; }
    bool hasPenNature() override { return false; }
    bool hasDummyNature() override { return false; }
    bool isSerializable() override { return true; }
    bool isSelectionBasedOnCenterSupported(C2DMesh*) override { return true; }

    // Copies the first pen's alphaV to every other pen of the object (also
    // used by staples).
    static void CopyFirstPenAlphaToAll(C2DMesh* mesh);
};
