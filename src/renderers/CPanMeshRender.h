#pragma once

#include <QPoint>

#include "renderers/C2DMeshRender.h"

// The pan tool: a left drag moves the canvas's view offset. It changes only
// the view and makes no objects.
class CPanMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    explicit CPanMeshRender(CRenderArea* area);

    QImage* getIcon() override { return icon; }
    QImage* getToolIcon() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("H"); }
    CRendererSettingsPanel* getSettingsPanel() override { return nullptr; }
    void mouseDown(int x, int y, int button) override;
    void mouseMove(int x, int y, int button) override;
    void mouseUp(int, int, int) override {}
    bool isSerializable() override { return false; }
    bool hasBrushNature() override { return false; }
    bool hasPenNature() override { return false; }
    bool hasDummyNature() override { return false; }

private:
    QPoint lastDragPoint;
};
