#pragma once

#include <QCursor>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/C2DVertex.h"
#include "renderers/C2DMeshRender.h"

class C2DMesh;
class QPainter;
struct ScreenTurn;

// The selection and edit tool, current while the canvas is in edit mode. It
// picks vertices (click, rubber band, circular brush) and whole objects,
// moves, rotates and scales what is picked, cuts segments (scissor mode),
// deletes vertices (eraser mode), changes the drawing order and paints its
// guides over the scene. It works on the canvas's selection store and owns
// no vertices or objects.
//
// The implementation is split by concern:
//   CSelectionMeshRender.cpp             state, modes, queries, pointer protocol
//   CSelectionMeshRender_transform.cpp   move, rotate and scale
//   CSelectionMeshRender_keyframes.cpp   the same over the ruler's frame range
//   CSelectionMeshRender_edit.cpp        scissor and eraser presses
//   CSelectionMeshRender_keys.cpp        keys and drawing order
//   CSelectionMeshRender_paint.cpp       cursor, overlays and hover feedback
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
    struct MeshQueryResult
    {
        bool found = false;
        QPolygonF polygon;
        C2DMesh* mesh = nullptr;
        bool fromOutline = false;
    };
    struct VertexQueryResult
    {
        bool found = false;
        C2DMesh* mesh = nullptr;
        C2DVertex* vertex = nullptr;
    };
    // Where the scissor's cross meets an object's outline: the crossing
    // (screen point), the index of the vertex that starts the segment (-1
    // when the outline point has no source vertex) and the object.
    struct CutQueryResult
    {
        bool found = false;
        C2DVertex cutPoint;
        long long segmentIndex = -1;
        C2DMesh* mesh = nullptr;
    };

    // Screen distance within which a click picks a vertex (inclusive), and
    // the one of the rubber band's release point.
    static constexpr float PickDistance = 15.0f;
    static constexpr float BandReleasePickDistance = 8.0f;

    explicit CSelectionMeshRender(CRenderArea* area);
    ~CSelectionMeshRender() override;

    // The C2DMeshRender interface, in slot order.
    bool showldShowDynamicsMenu() override { return false; }
    bool useForegroundColor() override { return true; }
    QImage* getToolIcon() override;
    void confirm() override;
    void cancel() override;
    void mouseDoubleDown(int x, int y, int button) override;
    void mouseDown(int x, int y, int button) override;
    void mouseMove(int x, int y, int button) override;
    void mouseUp(int x, int y, int button) override;
    void keyDown(int key) override;
    // Draws the selected vertices' handles, the rubber band and the marks of
    // a running rotation or scale (the canvas passes its selection store).
    void render(C2DMesh* selection) override;
    void renderText(C2DMesh* mesh, QPainter* painter) override;
    CRendererSettingsPanel* getSettingsPanel() override;
    QString getDescription() override;
    QString getShortCutKeySequence() override { return QString(); }
    void onActivated() override;
    void updateCursor() override;
    bool hasTextToBeRendered() override { return true; }
    bool isNoBrushTextureModeSupported() override { return true; }
    void drawPaintingInstructions(int x, int y) override;

    // Modes.
    Mode getMode() const { return mode; }
    void setMode(const Mode& value);
    SelectionMode getSelectionMode() const { return selectionMode; }
    void setSelectionMode(const SelectionMode& value);
    float getSelectionModeCircularRadius() const { return circularRadius; }
    void setSelectionModeCircularRadius(float radius, bool updatePanel);

    // The undo step of a move, rotation or scale of the selection: the
    // changed objects' vertices alone, or the whole document when the
    // change poses a skeleton.
    void commitTransform();
    // Transforms of the selection that follow the pointer; each start ends
    // the others, confirm() finishes whichever runs.
    void setMove(bool notify);
    void setRotate();
    void setScale(bool vertically, bool horizontally, bool penWidth);
    // Turns a vertex's textured pen with a rotation of `step` degrees about
    // a screen pivot (frame -1: the live pen; otherwise that keyframe).
    // Returns the change subtracted from the pen angle (0 without texture).
    float rotateVertexTextureAroundPivotPoint(C2DVertex* vertex, float pivotX, float pivotY, float step,
                                             long long frame);
    // The keyframe-range scale applied when a scale ends; false when there
    // was nothing to apply.
    bool applyKeyframesScalingOnSelectiedPoints();
    QPointF getMousePosWhenStartMoving() const { return mousePosWhenStartMoving; }
    QPointF getMousePosWhenStopMoving() const { return mousePosWhenStopMoving; }
    static float getFinalScaleFactor();

    // Queries (screen coordinates).
    MeshQueryResult queryForMeshAtMouseCoord(int x, int y, long long belowIndex, bool onlySelected) const;
    VertexQueryResult queryForMeshVertexAtMouseCoord(int x, int y, C2DMesh* onlyIn) const;
    C2DVertex* queryForBoneAtMouseCoord(int x, int y) const;
    CutQueryResult queryForMeshLineIntersectionAtMouseCoord(int x, int y) const;

    // Selection operations.
    C2DMesh* selectEntireObjetFromMouseCoord(int x, int y, bool withBrushes, bool spotlight, long long belowIndex,
                                            bool onlyBrushes);
    void verifyClickAtSelectedPoint(int button, int x, int y);
    void loadSelectedPointsSettings();
    C2DVertex* findVertexWithValidlPenInSelectedPoints() const;

    // Drawing order of the wholly selected objects of the current frame.
    void bringSelectedMeshToFront();
    void bringSelectedMeshToBack();
    void bringToTotalFrontSelectedMesh();
    void bringToTotalBackSelectedMesh();
    void bringToFrontOfLastSelectedMesh();
    void bringToBackOfLastSelectedMesh();

    // The follow-last-segment preview and its segment: the last two
    // distinct selected vertices (earlier, last), empty when fewer than
    // three vertices are selected.
    void showSelectionsFollowingLastSegment(bool show);
    std::vector<C2DVertex*> getLastVertexSegmentAtSelection();
    void renderPointsAlignment(QPainter* painter);

    // Pointer state (screen coordinates). The rubber band runs from
    // pressPos to lastPos; the importer tool sets both when it places a
    // shape.
    QPoint pressPos;
    QPoint lastPos;
    QPoint mousePos;
    QPointF previousMousePos;
    bool isSelectingArea = false;
    bool isMoving = false;
    bool isRotating = false;
    bool isScaling = false;
    bool isCtrlDownAtPress = false;
    bool scaleVertically = false;
    bool scaleHorizontally = false;
    bool scalePenWidth = true;
    bool isRotationAngleSet = false;
    bool isSelectionBoundsAnimated = false;
    // The document point a running move measures its steps from.
    C2DVertex moveAnchor;
    QPointF mousePosWhenStartMoving;
    QPointF mousePosWhenStopMoving;
    // Vertices taken or dropped since the last circular press.
    quint64 circularPickCount = 0;
    double rotationAngle = 0;
    bool showFollowingSelections = false;

    // Selected vertices the renderers' edit overlays drew this frame; the
    // canvas empties it before each overlay.
    std::vector<C2DVertex*> selectedVerticesDrawn;

private:
    // The pointer selection's hint at the pointer: the outline of the object
    // under it and the points of the skin of the bone nearest to it, in
    // screen pixels, with what they were found for (the pointer's place, the
    // skin setting and the canvas's hint key). Both come from walks of every
    // vertex of the frame, which a frame that changed none of that does not
    // repeat.
    struct PointerHint
    {
        bool valid = false;
        int x = 0;
        int y = 0;
        bool highlight = false;
        std::vector<quint64> key;
        QPolygonF outline;
        bool skin = false;
        std::vector<QPointF> ring;
    };
    PointerHint pointerHint;
    const PointerHint& pointerHintAt(int x, int y);

    // A vertex may be picked: not locked, and its object present at the
    // current frame.
    static bool isEligible(const C2DVertex* v);
    float screenDistance(const C2DVertex* v, float x, float y) const;
    bool isSpotlightOnlyBones() const;
    bool isBone(C2DVertex* v) const;
    // Calls one notification on every registered tool, in registration
    // order; the first form is true when every tool answered true.
    bool notifyTools(bool (C2DMeshRender::*call)());
    void notifyTools(void (C2DMeshRender::*call)());
    bool notifyVerticesWillMove();
    void notifyVerticesMoved();
    void notifyVerticesMovedConfirm();
    void notifyVerticesScaledConfirm();
    // A press that starts a move: the undo snapshot comes before the move
    // snaps anything to the grid, or else before its first step (a click
    // that moves nothing changes nothing to undo).
    void startMoveFromPress();
    // The undo step a move owes before its first step.
    bool moveSnapshotOwed = false;
    // The circular press of both circular modes; true when it took or
    // dropped a vertex.
    bool circularPress(int x, int y, bool clearFirst);
    void circularDrag(int x, int y);
    // Visits the vertices of the current frame's present objects that are
    // neither locked nor in `skip`.
    void forEachFreeVertex(const std::unordered_set<C2DVertex*>& skip,
                           const std::function<void(C2DVertex*)>& visit) const;
    void releaseRubberBand(int x, int y);
    void showSelectionCountStatus();
    // Shifts every selected vertex by a document offset; false (and
    // nothing moved) when the offset is not finite.
    bool translateSelection(float dx, float dy);
    void moveStep();
    // False when the step was the start test of a direction-following
    // rotation.
    bool rotationStep();
    void scaleStep();
    // Keyframe-range modes: the same edits written into the keyframes of
    // the ruler's frame range (CSelectionMeshRender_keyframes.cpp).
    //
    // The frames of a vertex's keyframes the ruler's selection covers, both
    // included (negative when there are none).
    std::pair<long long, long long> keyFrameRangeOf(C2DVertex* v) const;
    bool isWritingKeyFrames() const;
    // Visits each selected vertex whose keyframes the ruler's range covers,
    // with the range's first and last frame.
    void forEachSelectedKeyFrameRange(const std::function<void(C2DVertex*, long long, long long)>& visit) const;
    // Turns a document point on the screen; false (and the point kept) when
    // the result is not finite.
    bool turnDocumentPoint(float& x, float& y, const ScreenTurn& turn) const;
    static void resetFinalScaleFactor();
    // The selection is one vertex and it is a bone: its moves stay live.
    bool isLoneBoneSelection() const;
    // The frames a ramp of the interpolated range runs over for a vertex:
    // from the range's first frame up to the current frame (or the range's
    // last); false when there are fewer than two of them.
    bool rampOf(C2DVertex* v, long long& first, long long& last) const;
    // Adds a document offset to every keyframe in range (keyframe range).
    void offsetKeyFrames(float dx, float dy);
    // One move step: the offset in the keyframe range, the pointer's screen
    // travel ramped in the interpolated range.
    void moveStepIntoKeyFrames(float dx, float dy);
    // One rotation step of a vertex about a screen pivot; `penAngleChange`
    // is what its live pen turned by.
    void rotationStepIntoKeyFrames(C2DVertex* v, double pivotX, double pivotY, double step, float penAngleChange);
    // One scale step of a vertex by `factor`, ramped in the interpolated
    // range; `centre` and `pivot` are document points.
    void scaleStepIntoKeyFrames(C2DVertex* v, float factor, const C2DVertex& centre, const C2DVertex& pivot);
    // Whether the bounding box of the drawing changes over the animation
    // (sets isSelectionBoundsAnimated).
    void testSelectionBoundsAnimated();

    // Scissor and eraser presses; true when they acted.
    bool scissorPress(int x, int y);
    bool eraserPress(int x, int y);
    // The vertex the eraser would take at a screen point, or null.
    C2DVertex* eraserTarget(int x, int y) const;
    // Swaps each wholly selected object with its neighbour one place up
    // (+1) or down (-1) unless that neighbour is selected too.
    void stepSelectedMeshes(int direction);
    void afterOrderChange();

    Mode mode = ModeSelection;
    SelectionMode selectionMode = SelectionModePointer;
    float circularRadius = 50.0f;
    QCursor arrowCursor;
    QCursor scissorCursor;
    QCursor eraserCursor;
    QCursor keyFrameArrowCursor;
};
