#pragma once

#include "renderers/CLiveShapeManager.h"

// Appends a semicircle to the object being drawn: the first press fixes its
// end, then its side, its height, the length of the apex handles, the length
// of the end handles and their spread.
class CCircleLiveShapeManager : public CLiveShapeManager
{
public:
    static constexpr int FirstStage = 3;
    static constexpr int LastStage = 9;

    explicit CCircleLiveShapeManager(C2DMeshRender* tool);

    bool start(bool fromShortcut) override;
    void onMouseDown(float x, float y, int button, int stage, C2DMesh* object) override;
    void onMouseMove(float x, float y, int button, int stage, C2DMesh* object) override;
    bool onCancel(C2DMesh* object) override;
    QString getToolTip() override;

private:
    // The start S, apex M and end E of the semicircle, or false when the
    // object does not hold them.
    bool shapeVertices(C2DMesh* object, C2DVertex*& s, C2DVertex*& m, C2DVertex*& e) const;
    void createEnd(C2DMesh* object, QPointF pointer);
    void placeEnd(C2DMesh* object, QPointF pointer);

    bool fromShortcut = false;
    float endHandleLength = 0;
};
