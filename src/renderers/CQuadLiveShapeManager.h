#pragma once

#include "renderers/CLiveShapeManager.h"

// Appends half a quad (three straight sides of a rectangle) to the object
// being drawn: the first press fixes its end, then its side, its height and
// the width of its far side.
class CQuadLiveShapeManager : public CLiveShapeManager
{
public:
    static constexpr int FirstStage = 12;
    static constexpr int LastStage = 16;

    explicit CQuadLiveShapeManager(C2DMeshRender* tool);

    bool start(bool fromShortcut) override;
    void onMouseDown(float x, float y, int button, int stage, C2DMesh* object) override;
    void onMouseMove(float x, float y, int button, int stage, C2DMesh* object) override;
    bool onCancel(C2DMesh* object) override;
    QString getToolTip() override;

private:
    // The start S, the far corners B and C and the end E, or false when the
    // object does not hold them.
    bool shapeVertices(C2DMesh* object, C2DVertex*& s, C2DVertex*& b, C2DVertex*& c, C2DVertex*& e) const;
    void createCorners(C2DMesh* object, QPointF pointer);
    // Puts the handles of the corners on their vertices: straight sides.
    void sharpen(C2DMesh* object, C2DVertex* s, C2DVertex* b, C2DVertex* c, C2DVertex* e) const;

    bool hadEditableHandles = false;
    float quadHeight = 0;
};
