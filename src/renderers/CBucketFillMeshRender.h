#pragma once

#include <QPolygonF>

#include "renderers/C2DMeshRender.h"

class CRendererSettingsPanelForBucket;

// The bucket fill tool: a left click gives the object under the pointer the
// panel's "Fill" colour and makes it opaque; a click that hits no object
// makes that colour the document's background (fully transparent when the
// colour is not opaque). The object a click would fill is outlined in green
// while the pointer moves.
class CBucketFillMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    struct MeshQueryResult
    {
        bool found = false;
        QPolygonF polygon;
        C2DMesh* mesh = nullptr;
    };

    explicit CBucketFillMeshRender(CRenderArea* area);
    ~CBucketFillMeshRender() override;

    void mouseDown(int x, int y, int button) override;
    void mouseMove(int x, int y, int button) override;
    void mouseUp(int, int, int) override {}
    void drawPaintingInstructions(int x, int y) override;
    CRendererSettingsPanel* getSettingsPanel() override;
    bool useForegroundColor() override { return false; }
    bool shouldAlwaysShowDrawInstructionOnMouseMove() override { return true; }
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+8"); }
    QPoint getCursorHotSpot() override { return QPoint(8, 26); }

    // The object a click at the screen point fills: restricted to fully
    // selected objects when there are any.
    MeshQueryResult queryForMeshAtMouseCoord(int x, int y);

private:
    CRendererSettingsPanelForBucket* bucketPanel = nullptr;
};
