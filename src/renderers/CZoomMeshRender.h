#pragma once

#include <QCursor>

#include "renderers/C2DMeshRender.h"

// The zoom tool: a left click zooms in by 1.2 (out by 0.8 with Alt) and
// keeps the document point under the pointer where it was. Holding Alt
// shows the zoom-out cursor.
class CZoomMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    static constexpr float ZoomInFactor = 1.2f;
    static constexpr float ZoomOutFactor = 0.8f;
    // The view scale stays within these bounds: never zero, never overflowing.
    static constexpr float MinScale = 0.01f;
    static constexpr float MaxScale = 1000.0f;

    explicit CZoomMeshRender(CRenderArea* area);

    QImage* getIcon() override { return icon; }
    QImage* getToolIcon() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Z"); }
    CRendererSettingsPanel* getSettingsPanel() override { return nullptr; }
    void mouseDown(int x, int y, int button) override;
    void mouseMove(int, int, int) override {}
    void mouseUp(int, int, int) override {}
    void keyDown(int key) override;
    void keyUp(int key) override;
    void updateCursor() override;
    void onActivated() override;
    bool isSerializable() override { return false; }
    bool hasBrushNature() override { return false; }
    bool hasPenNature() override { return false; }
    bool hasDummyNature() override { return false; }

    bool isZoomOutMode() const { return zoomOutMode; }
    const QCursor& getZoomInCursor() const { return zoomInCursor; }
    const QCursor& getZoomOutCursor() const { return zoomOutCursor; }

private:
    bool zoomOutMode = false;
    QCursor zoomInCursor;
    QCursor zoomOutCursor;
};
