#pragma once

#include <QPolygonF>
#include <vector>

#include "renderers/C2DMeshRender.h"

class C2DMesh;
class C2DVertex;

// The selection and edit tool. While edit mode is on it stands in for the
// current drawing tool; it picks vertices and objects, moves, rotates and
// scales them, and draws the selection handles over the scene.
class CSelectionMeshRender : public C2DMeshRender
{
    Q_OBJECT

public:
    enum Mode {
        ModeSelection = 0,
        ModeScissor = 1,
        ModeEraser = 2,
        ModeKeyFrameRange = 3,
        ModeInterpolatedKeyFrameRange = 4
    };
    enum SelectionMode {
        SelectionModePointer = 0,
        SelectionModeCircularArea = 1,
        SelectionModeCircularMove = 2
    };

    // What lies under a screen point: the object, its outline from the last
    // drawn frame (screen coordinates) and whether the outline gave the hit.
    struct MeshQuery
    {
        bool found = false;
        QPolygonF polygon;
        C2DMesh* mesh = nullptr;
        bool fromOutline = false;
    };
    struct VertexQuery
    {
        bool found = false;
        C2DMesh* mesh = nullptr;
        C2DVertex* vertex = nullptr;
    };

    explicit CSelectionMeshRender(CRenderArea* area);
    ~CSelectionMeshRender() override;

    QImage* getToolIcon() override;
    QString getDescription() override;

    Mode getMode() const { return mode; }
    void setMode(const Mode& value);
    SelectionMode getSelectionMode() const { return selectionMode; }
    void setSelectionMode(const SelectionMode& value);
    float getSelectionModeCircularRadius() const { return selectionModeCircularRadius; }
    void setSelectionModeCircularRadius(float radius, bool updatePanel);

    // Pending transformations of the selection; each start clears the
    // others, confirm() finishes whichever runs.
    void setMove(bool notifyRenderers);
    void setRotate();
    void setScale(bool vertical, bool horizontal, bool penWidth);
    bool isMoving() const { return moving; }
    bool isRotating() const { return rotating; }
    bool isScaling() const { return scaling; }
    void confirm() override;

    MeshQuery queryForMeshAtMouseCoord(int x, int y, long long count, bool onlySelected) const;
    VertexQuery queryForMeshVertexAtMouseCoord(int x, int y, C2DMesh* object) const;

    // Selects the whole object at the screen point (only objects below
    // zLimit unless it is -1): its vertices and its handles' unlocked ones,
    // with brushes also its brushes' unlocked vertices (only those with
    // brushesOnly). A pending move is only confirmed. Returns the object.
    C2DMesh* selectEntireObjetFromMouseCoord(int x, int y, bool withBrushes, bool spotlight, long long zLimit,
                                             bool brushesOnly);
    // The last two distinct selected vertices (the earlier, the last), a
    // handle vertex counting as the vertex it drives; empty with fewer than
    // three selected vertices.
    std::vector<C2DVertex*> getLastVertexSegmentAtSelection();
    // Drawing order of the fully selected objects (no undo point).
    void bringSelectedMeshToBack();
    void bringSelectedMeshToFront();
    void bringToBackOfLastSelectedMesh();
    void bringToFrontOfLastSelectedMesh();
    void bringToTotalBackSelectedMesh();
    void bringToTotalFrontSelectedMesh();

    void loadSelectedPointsSettings();
    void onActivated() override;
    // Draws the handles of the selected vertices (the canvas passes its
    // selection store).
    void render(C2DMesh* selection) override;

    // Vertices the renderers' edit overlays drew this frame; the canvas
    // empties it before each overlay.
    std::vector<C2DVertex*> selectedVerticesDrawn;
    int startMouseX = 0;
    int startMouseY = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;

private:
    Mode mode = ModeSelection;
    SelectionMode selectionMode = SelectionModePointer;
    float selectionModeCircularRadius = 50.0f;
    bool moving = false;
    bool rotating = false;
    bool scaling = false;
    bool scaleVertical = true;
    bool scaleHorizontal = true;
    bool scalePenWidth = false;
};
