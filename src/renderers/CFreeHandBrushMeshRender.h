#pragma once

#include "renderers/CBrushMeshRender.h"

// The free-hand brush: the brush tool laying a vertex every few pointer
// steps while the button is held. Its objects are brush objects (kind 101).
class CFreeHandBrushMeshRender : public CBrushMeshRender
{
    Q_OBJECT

public:
    explicit CFreeHandBrushMeshRender(CRenderArea* area);

    QImage* getToolIcon() override;
    QString getDescription() override { return QStringLiteral("Free hand brush drawing tool"); }
    QString getShortCutKeySequence() override { return QStringLiteral("Ctrl+5"); }
    bool hasSupportForLiveShape() override { return false; }
};
