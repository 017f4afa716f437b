#pragma once

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include "model/C2DMeshRenderBase.h"
#include "renderers/CPainterRecording.h"
#include "renderers/CStrokeGeometryCache.h"

class C2DMesh;
class C2DVertex;
class CFrame;
class CLiveShapeManager;
class CModelContext;
class CPainter;
class CPen;
class CRenderArea;
class CRendererSettingsPanel;
class CShapeManagerSelectionDialog;
class CEditHandles;
class CTexture;
class QJsonObject;
class QPainter;

// Common base of every drawing tool and object renderer: one instance per
// tool or object kind, both the tool that creates objects of its kind from
// the canvas's pointer and key events and the renderer that draws them. The
// rest of the program treats objects by their renderer's nature (pen, brush,
// dummy, modifier), never by class. The kinds and the natures the model
// sees come from C2DMeshRenderBase.
class C2DMeshRender : public QObject, public C2DMeshRenderBase
{
    Q_OBJECT

public:
    // A change applied to a whole object at once.
    enum EntireSelectionChangeKind {
        PenAlpha = 1
    };

    // Button codes the canvas hands to the tools.
    enum MouseButtonCode {
        NoButton = 0,
        LeftButton = 1,
        MiddleButton = 2,
        RightButton = 3
    };

    explicit C2DMeshRender(CRenderArea* area);
    ~C2DMeshRender() override;

    // The virtual interface, in slot order.
    virtual bool showldShowDynamicsMenu() { return true; }
    virtual bool useForegroundColor() { return true; }
    virtual bool useFillColor() { return true; }
    virtual QImage* getIcon() { return icon; }
    virtual unsigned int getMiniIcon() { return miniIcon; }
    virtual QImage* getToolIcon() { return nullptr; }
    C2DMesh* createMesh() override;
    virtual void prepareMeshForDistruction(C2DMesh* mesh);
    // Hands whatever the renderer keeps to draw objects faster to the
    // object reaper: the document's objects were all replaced.
    virtual void releaseKeptGeometry() {}
    virtual void enter() {}
    virtual void exit() {}
    virtual void confirm() {}
    virtual void cancel();
    virtual void mouseDoubleDown(int x, int y, int button);
    virtual void mouseDown(int x, int y, int button);
    virtual void mouseMove(int x, int y, int button);
    virtual void mouseUp(int x, int y, int button);
    virtual void afterSelectorMouseDown(int, int, int) {}
    virtual void afterSelectorMouseMove(int, int, int) {}
    virtual void afterSelectorMouseUp(int, int, int) {}
    virtual void keyDown(int key);
    virtual void keyUp(int) {}
    virtual void render(C2DMesh*) {}
    // The editing overlay of the object, drawn now.
    virtual void renderSelection(C2DMesh* mesh);
    // Whether renderSelection() draws more than the points and handle lines
    // of the object's vertices.
    virtual bool drawsOwnSelection() const { return false; }
    // The editing overlay of the object among those of a frame: its points
    // and handle lines are added to `handles`, which the canvas draws once
    // for all the objects; an overlay of the renderer's own is drawn now,
    // after what `handles` holds.
    virtual void queueSelection(C2DMesh* mesh, CEditHandles& handles);
    virtual void renderBrush(C2DMesh* stroke, QImage* image, CPainter* painter, C2DMesh* owner);
    virtual void renderText(C2DMesh*, QPainter*) {}
    virtual void reset();
    virtual CRendererSettingsPanel* getSettingsPanel();
    virtual QString getDescription();
    virtual QString getShortCutKeySequence() { return QString(); }
    virtual void onActivated();
    virtual void updateCursor();
    virtual QPoint getCursorHotSpot() { return QPoint(0, 0); }
    virtual void showPenSelectionDialog();
    virtual void emulateKeyPress(Qt::Key key, bool ctrl);
    virtual bool isEntireChangeSupportedFor(EntireSelectionChangeKind) { return false; }
    virtual void applyEntireChange(C2DMesh*, EntireSelectionChangeKind) {}
    virtual bool hasModifierNature() { return false; }
    virtual bool hasTextToBeRendered() { return false; }
    virtual bool isNoBrushTextureModeSupported() { return false; }
    virtual QStringList getPenNameList();
    virtual bool isSaveAndLoadPenSettingsAllowed() { return false; }
    virtual bool isSerializable() { return true; }
    virtual bool isSelectionBasedOnCenterSupported(C2DMesh*) { return false; }
    virtual void onSelectionBasedOnCenterApplied(C2DMesh*) {}
    virtual void onVerticesMoved() {}
    virtual bool onVerticesWillMove() { return true; }
    virtual void onVerticesMovedConfirm() {}
    virtual void onVerticesScaledConfirm() {}
    virtual void drawPaintingInstructions(int x, int y);
    virtual void onExportPen(QJsonObject*) {}
    virtual void onImportPen(QJsonObject*) {}
    virtual QImage renderPenSample();
    virtual float getCorrectionScale() { return 1.0f; }
    virtual bool isAutoOpaque() { return true; }
    virtual bool canBeIncreasedThisMeshPointsWidth(C2DMesh*) { return true; }
    virtual bool isCompatibleWith(C2DMeshRender* other) { return other == this; }
    virtual bool hasSupportForLiveShape() { return false; }
    virtual bool shouldAlwaysShowDrawInstructionOnMouseMove() { return false; }
    // True when render() changes GL state only through the canvas's painter,
    // so that strokes of successive objects may join one draw.
    virtual bool rendersThroughPainterOnly() { return false; }
    // True when render() of `mesh` at the current view may instead be split
    // in three: prepareApart() on the canvas's thread, tessellate() on any
    // thread into a capturing painter (see CPainter::makeCapturing), then
    // drawBeforeCapture() and the capture drawn on the canvas's painter,
    // with the same triangles, and finishApart(). Asked on the canvas's
    // thread, which then only reads the renderer and the mesh's pens until
    // the tessellations end.
    virtual bool tessellatesApart(C2DMesh*) { return false; }
    // What the canvas's thread hands a stroke's tessellation and takes
    // back: the kept geometry to replay (remade first when `rebuild`) with
    // its mapping and the sizes the replay culls against, or none for a
    // stroke tessellated afresh.
    struct ApartStroke {
        CStrokeGeometryCache::Entry* kept = nullptr;
        CPainterRecording::Mapping mapping;
        QSize canvas;
        QSize back;
        bool rebuild = false;
        // Set by tessellate(): render() would have seeded the random numbers.
        bool seeded = false;
        // Set by drawBeforeCapture(): the object lies off the picture, and
        // render() would have drawn nothing of it.
        bool hidden = false;
    };
    // On the canvas's thread, once the run is known to be shared out and
    // before any tessellation starts; false draws the object in turn.
    virtual bool prepareApart(C2DMesh*, ApartStroke&) { return false; }
    // On any thread: touches nothing but the mesh, the painter and the
    // stroke's kept geometry.
    virtual void tessellate(C2DMesh*, CPainter*, ApartStroke&) {}
    // On the canvas's thread, in the objects' order, before the capture is
    // drawn: what render() draws before the tessellated part, with the
    // canvas's painter (an object's fill and what lies inside it). False
    // when the capture is not to be drawn.
    virtual bool drawBeforeCapture(C2DMesh*, CPainter*, ApartStroke&) { return true; }
    // On the canvas's thread, in the objects' order, right after the
    // capture was drawn: what render() leaves behind besides the pixels.
    virtual void finishApart(C2DMesh*, ApartStroke&) {}

    // Stage: 0 idle, 1 drawing a stroke, 3 and above a live shape step.
    int getStage() const { return stage; }
    void setStage(int value) { stage = value; }

    CLiveShapeManager* getLiveShapeManager() const { return liveShapeManager; }
    void setCurrentLiveShapeManger(CLiveShapeManager* manager, bool fromShortcut);
    CShapeManagerSelectionDialog* showShapeManagerDialog();
    void hideShapeManagerDialog();
    void stopShapeManager();

    QPoint getLastMouseMovePos() const { return lastMouseMovePos; }
    bool getShouldCreateObjectAsOpaque() const { return shouldCreateObjectAsOpaque; }
    void setShouldCreateObjectAsOpaque(bool on) { shouldCreateObjectAsOpaque = on; }
    // Whether the objects drawn next are filled; the status bar says so
    // when it changes, so that the next Ctrl+T does what it shows.
    void fillNewObjects(bool on);
    QString getDefaultStatusMessage() const { return defaultStatusMessage; }
    void setDefaultStatusMessage(const QString& text) { defaultStatusMessage = text; }
    int getStatusMessageID() const { return statusMessageID; }
    void setStatusMessageID(int id) { statusMessageID = id; }
    int getDrawingMode() const { return drawingMode; }
    CRenderArea* getRenderArea() const { return renderArea; }
    CModelContext* getModelContext() const override;
    // The renderer of an object, which every object's renderer is.
    static C2DMeshRender* of(const C2DMesh* object);

    // The canvas's view scale.
    float getScale() const;
    // Screen position of vertex `index` of the object (document * scale +
    // offset) written into `out`.
    void getMeshTransformedPoint(C2DMesh* mesh, int index, C2DVertex* out) const override;
    // The same as a new free-standing vertex owned by the caller.
    C2DVertex* getMeshTransformedPoint(C2DMesh* mesh, int index) const;

    void beginRendering(C2DMesh* mesh);
    void endRendering(C2DMesh*) {}

    void generateMiniIcon();
    // Uploads the icon drawn beside selected vertices whose textures are
    // frozen (now, or at the next edit overlay when outside a frame).
    void setFrozenIconImage(const QImage& image);
    void updateSettingsPannel();
    bool isSelectingColorWithColorDropper();
    // A press used up by an armed colour dropper answers true.
    bool updateColorDropper(int x, int y);
    void loadSettingsFromVertex(C2DVertex* vertex);

    // Pen presets: one JSON file per preset in the tool's folder. The
    // user's presets are written under the user's data folder; the shipped
    // ones beside the executable are listed with them and only read.
    QString getPathForAllMyPens();
    QString getPathForThisPen(QString name);
    // The file a preset of that name is read from: the user's own, else the
    // shipped one, else (neither exists) the user's path.
    QString getPathToReadPen(QString name);
    bool exportPenSettingsToFile(QString path);
    bool importPenSettingsFromFile(QString path);
    // A preset name is a plain file name (no separators, no "..", no
    // leading dot).
    static bool IsValidPenName(const QString& name);

    // Stroke input helpers.
    C2DVertex* verifyAutoCloseDrawingSituation(int x, int y, bool apply);
    C2DVertex* verifyLiveJoinToTOtherMeshSituation(int x, int y);
    void addOrEditPointBasedOnMouseLiveSimplefying(int x, int y);
    bool updatePriorLastControlPointLiveEdition(float x, float y);
    void resetLiveSimplefying(float x, float y);

    const std::vector<C2DVertex*>& getStrokeVertices() const { return strokeVertices; }
    C2DMesh* getCurrentMesh() const { return currentMesh; }
    bool getHasLiveControlPoints() const { return hasLiveControlPoints; }

public slots:
    void onButtonClick(bool);
    void activated();

public:
    QCursor* cursor = nullptr;
    int liveSimplifyCycle = 2;
    int drawingMode = 0;
    CTexture* currentTexture = nullptr;
    QImage* icon = nullptr;
    unsigned int miniIcon = 0;
    unsigned int frozenIcon = 0;
    QColor foregroundColor;
    QColor fillColor;
    CRenderArea* renderArea = nullptr;
    C2DMesh* currentMesh = nullptr;
    QVector<CLiveShapeManager*> liveShapeManagers;
    QString defaultStatusMessage;
    int statusMessageID = 0;
    float renderViewOffset[2] = {0, 0};
    CFrame* renderKeyFrame = nullptr;
    int liveSimplifyCounter = 0;
    float travelledDistance = 0;
    CShapeManagerSelectionDialog* shapeManagerDialog = nullptr;
    CLiveShapeManager* liveShapeManager = nullptr;
    double liveControlPoints[4] = {0, 0, 0, 0};
    bool hasLiveControlPoints = false;
    std::vector<C2DVertex*> strokeVertices;
    QPoint lastMouseMovePos;
    float lastFreeHandPoint[2] = {0, 0};
    bool shouldCreateObjectAsOpaque = true;
    int stage = 0;
    CRendererSettingsPanel* settingsPanel = nullptr;

private:
    QImage* toolIcon = nullptr;
    bool miniIconWanted = false;
    QImage pendingFrozenIcon;

protected:
    // The document point of a screen point with the canvas's current view.
    void screenToDocument(float x, float y, float& dx, float& dy) const;
    bool isCtrlDown() const;
    bool isShiftDown() const;
    bool isTabletPenRunning() const;
    // Ctrl+T of the drawing tools: whether the objects drawn next are
    // filled switches, and the status bar says which it is now.
    void swapNewObjectsFilling();
    // A copy of the tool's pen scaled by the tablet pressure while a tablet
    // stroke runs, else null; the caller deletes it.
    CPen* takeTabletPen() const;
    void repaint();
    void commit();
    CFrame* currentFrame() const;
    void setForcedRenderingIndexOf(C2DMesh* mesh, bool byRenderingIndex);
    // Marks the object and its handle objects absent at every frame before
    // the document's current frame.
    void invalidateBeforeCurrentFrame(C2DMesh* mesh);
    // The pen's stamp texture when it holds an image; a texture whose image
    // failed to load counts as none.
    static CTexture* usableTexture(const CPen* pen);
    // Whether the screen bounding box of the object's vertices (integer
    // rectangle; with `widenEmpty` a zero width or height becomes 6 pixels)
    // meets the canvas widget.
    bool verticesMeetCanvas(C2DMesh* mesh, bool widenEmpty) const;
    // Screen point of a document point with the canvas's current view.
    QPointF documentToScreen(float x, float y) const;
    // The semicircle, half quad and round corner helpers, the first one
    // current (point-click pen and brush tools).
    void createLiveShapeManagers();
    // Makes a new brush or eraser stroke a child of every fully selected
    // object that may carry it (not of `skipKind`, not a handle object).
    void attachToSelectedObjects(C2DMesh* stroke, int skipKind);
    // Draws the blue hints of the control points placed by a Shift drag.
    void drawLiveControlPoints();
    // Continues an open object from one of its vertices: a new vertex at
    // the document point, at the front when the vertex is the first one.
    void continueObjectAt(C2DVertex* joined, float docX, float docY);
    // Sets a vertex's two control points onto its position and moves its
    // handle object along.
    static void collapseControlPoints(C2DVertex* v, bool first, bool second);
    // Loads the document's "brush" texture anew and makes it the tool's
    // (brush and eraser tools).
    void resetTexture();
    // F8, F9 and F10 change the rotation step of the pen; true when used.
    bool handleRotationStepKey(int key);
    // Detaches a brush or eraser stroke from every object of its frame
    // that it paints on.
    static void detachStrokeFromFrame(C2DMesh* stroke);
    // A stroke whose object went away (undo, a new document) starts over.
    void forgetVanishedStroke(CFrame* frame);
    // The tool's high-resolution icon, loaded from `path` on first use and
    // kept until the tool goes.
    QImage* loadToolIcon(const char* path);
    // A filled disc of the given screen diameter centred at a screen point
    // (blending on, model-view matrix left at identity).
    static void drawDisc(CPainter* painter, float x, float y, float diameter, const QColor& colour);
    // Draws a hint icon, unscaled, at a vertex's screen position.
    void drawIconAtVertex(CPainter* painter, CTexture* icon, const C2DVertex* v) const;
    // While a stroke of three or more points runs, shows the close-shape
    // icon on the vertex a click at (x, y) would close the shape on.
    void drawCloseShapeHint(CPainter* painter, int x, int y);

private:
    // The points and handle lines of the object's vertices, added to
    // `handles`.
    void addSelectionHandles(C2DMesh* mesh, CEditHandles& handles);
    // A further press of a point-click stroke; true when it closed the
    // stroke.
    bool pointClickPress(int x, int y);
    void startNewObject(float docX, float docY);
    void addVertexAtGrowingEnd(float docX, float docY, CPen* withPen);
    C2DVertex* followingVertex() const;
    void pointClickMove(int x, int y, int button);
    void endFreeHandStroke();
};
