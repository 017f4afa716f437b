#pragma once

#include <QPointF>

#include "renderers/CLiveShapeManager.h"

class C2DVertex;

// The corner of the right isosceles triangle over the segment from a to b:
// the midpoint moved half the segment's length times `factor` along the
// segment's normal (to the other side when `otherSide` is true). Returns a
// new free-standing vertex that the caller deletes.
C2DVertex* calcularPontoPerpendicular(C2DVertex* a, C2DVertex* b, bool otherSide, double factor);

// Rounds the segment being drawn into a corner: the first press fixes its
// end, then the side it bulges to and the length of its two handles. No
// vertex is added.
class CRoundCornerLiveShapeManager : public CLiveShapeManager
{
public:
    static constexpr int FirstStage = 18;
    static constexpr int LastStage = 21;

    explicit CRoundCornerLiveShapeManager(C2DMeshRender* tool);

    bool start(bool fromShortcut) override;
    void onMouseDown(float x, float y, int button, int stage, C2DMesh* object) override;
    void onMouseMove(float x, float y, int button, int stage, C2DMesh* object) override;
    bool onCancel(C2DMesh* object) override;
    QString getToolTip() override;

private:
    bool shapeVertices(C2DMesh* object, C2DVertex*& s, C2DVertex*& e) const;
    // Both handles of the corner on the perpendicular point.
    void setCorner(C2DMesh* object, C2DVertex* s, C2DVertex* e, bool otherSide);

    QPointF storedStartHandle;
    QPointF storedEndHandle;
};
