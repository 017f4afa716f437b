#pragma once

#include <QLineF>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <vector>

class C2DMesh;
class C2DMeshRender;
class C2DVertex;
class CRenderArea;

// A helper of the point-click pen and brush tools that appends a ready-made
// piece of outline (semicircle, half quad, round corner) to the object being
// drawn. While the tool's stage is 3 or more the pointer belongs to it: each
// left press fixes one property of the shape and vertical pointer travel
// adjusts the next one. A manager works only through its tool.
class CLiveShapeManager
{
public:
    explicit CLiveShapeManager(C2DMeshRender* tool);
    virtual ~CLiveShapeManager();

    CLiveShapeManager(const CLiveShapeManager&) = delete;
    CLiveShapeManager& operator=(const CLiveShapeManager&) = delete;

    // Starts the shape at the pointer when the tool is drawing a point-click
    // stroke (stage 1); otherwise nothing happens and the answer is false.
    virtual bool start(bool fromShortcut) = 0;
    virtual void onMouseDown(float x, float y, int button, int stage, C2DMesh* object) = 0;
    virtual void onMouseMove(float x, float y, int button, int stage, C2DMesh* object) = 0;
    // The guides of the current step, drawn into the canvas's painter.
    virtual void drawPaintingInstructions(int x, int y);
    // Ends the shape; false when the tool is below the shape's stages (the
    // tool then cancels its stroke as usual).
    virtual bool onCancel(C2DMesh* object) = 0;
    virtual QPixmap getPixmap() { return pixmap; }
    virtual QString getToolTip() = 0;

    C2DMeshRender* getOwnerRender() const { return ownerRender; }

    // The chord from a shape's start S to its end E and the directions built
    // on it. Angles follow the screen: a direction of a degrees is
    // (cos a, -sin a).
    struct Chord
    {
        Chord(QPointF start, QPointF end);
        QPointF s;
        QPointF e;
        QPointF d;
        QPointF mid;
        double length = 0;
        double theta = 0;  // degrees; 0 when S and E coincide
        QPointF u;         // along the chord
        QPointF n;         // its normal, (u.y, -u.x)
        // The side of the chord a point lies on: 0 (the shape bulges to n)
        // or 1 (to -n); a point on the chord gives `onChord`.
        int sideOf(QPointF p, int onChord) const;
        // Which way the shape bulges for a side value: +1 for 0, -1 for 1;
        // a pointer on the chord (2) takes the growing end's default.
        static int sign(int side, bool growsAtFront);
    };

    static QPointF Direction(double degrees);
    // The direction angle from one point to another by the chord rule (0
    // when they coincide).
    static double AngleBetween(QPointF from, QPointF to);

protected:
    // Common start: at stage 1 sends the tool a left press and a move at the
    // pointer, the press at the shape's first stage and the move at its
    // second; hides the popup.
    bool startAt(int firstStage, int secondStage);
    bool isRunning(int firstStage) const;

    CRenderArea* canvas() const;
    QPointF toDocument(float x, float y) const;
    float documentY(float y) const;
    static bool growsAtFront(const C2DMesh* object);

    // The vertex `back` places before the growing end (0 is the vertex at
    // the growing end), or null when the object is too short.
    static C2DVertex* fromGrowingEnd(const C2DMesh* object, int back);

    // A vertex's handle toward the vertex that follows it in the drawing
    // direction (forward) or toward the one before it (backward).
    static QPointF forwardHandle(const C2DVertex* v, bool front);
    static QPointF backwardHandle(const C2DVertex* v, bool front);
    static void setForwardHandle(C2DVertex* v, bool front, QPointF p);
    static void setBackwardHandle(C2DVertex* v, bool front, QPointF p);
    static void moveTo(C2DVertex* v, QPointF p);
    static QPointF positionOf(const C2DVertex* v);

    // Adds a vertex with the tool's pen at the growing end (whole document
    // units when the object grows at its front).
    C2DVertex* addAtGrowingEnd(C2DMesh* object, QPointF p);

    // The press that ends the first placing step closes the object when it
    // lands within 15 units of its starting vertex; the shape's vertices
    // themselves are never removed. True when the object was closed.
    bool autoCloseAt(C2DMesh* object, QPointF press, C2DVertex* endVertex,
                     const std::vector<C2DVertex*>& shapeVertices);

    // The common end of a shape: stage 1 with a new following vertex at the
    // last press, or stage 0 when the shape closed the object.
    void finish(C2DMesh* object);

    // After every move: the object is drawn live and the canvas repaints.
    void refreshAfterMove(C2DMesh* object);

    // Guides, in document coordinates, kept for the step that made them.
    void clearGuides(int stage);
    void addGuideLine(QPointF a, QPointF b);
    void addGuideDot(QPointF p);
    void addGuideArrow(const Chord& chord, double length, int sign);
    void drawGuides();

    C2DMeshRender* ownerRender = nullptr;
    QPixmap pixmap;
    float pressX = 0;
    float pressY = 0;
    float pressDocY = 0;
    int side = 0;

private:
    int guideStage = -1;
    std::vector<QLineF> guideLines;
    std::vector<QPointF> guideDots;
};
