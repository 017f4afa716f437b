#pragma once

#include "renderers/CCubicMeshRender.h"

// The free-hand pen: the pen tool drawing a vertex every few pointer steps
// while the button is held. Its objects are pen objects (kind 100).
class CFreeHandCubicMeshRender : public CCubicMeshRender
{
    Q_OBJECT

public:
    static constexpr int Kind = KindFreeHandPen;

    explicit CFreeHandCubicMeshRender(CRenderArea* area);

    QImage* getToolIcon() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+4"); }
    bool hasSupportForLiveShape() override { return false; }
};
