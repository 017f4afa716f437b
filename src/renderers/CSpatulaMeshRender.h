#pragma once

#include <QPoint>

#include "renderers/C2DMeshRender.h"

class CRendererSettingsPanelForSpatula;

// The spatula: while a button is held and the pointer is dragged, every
// selected vertex inside a circle around the pointer is pushed along the
// drag, the farther the nearer it lies to the pointer. The circle's radius
// in screen pixels is 15 times the tool pen's width, whatever the zoom.
class CSpatulaMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    explicit CSpatulaMeshRender(CRenderArea* area);

    void mouseDown(int x, int y, int button) override;
    void mouseMove(int x, int y, int button) override;
    void mouseUp(int x, int y, int button) override;
    void drawPaintingInstructions(int x, int y) override;
    CRendererSettingsPanel* getSettingsPanel() override;
    QImage* getToolIcon() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+7"); }
    QPoint getCursorHotSpot() override { return QPoint(-10, -10); }

    float getCircularRadius() const;
    void setCircularRadius(float radius, bool updatePanel);
    // The push circle's radius in screen pixels.
    float getPushRadius() const;

    bool getIsPushing() const { return isPushing; }
    QPoint getLastPushPoint() const { return lastPushPoint; }

private:
    QPoint lastPushPoint;
    bool isPushing = false;
    CRendererSettingsPanelForSpatula* spatulaPanel = nullptr;
};
