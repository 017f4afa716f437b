#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "canvas/CKeptLayer.h"
#include "canvas/CKeptPicture.h"
#include "model/C2DVertex.h"
#include "model/CSelectionPairs.h"
#include "shell/Timer.h"

class C2DMesh;
class C2DMeshRender;
class CBoneSkeleton;
class CBonesMeshRender;
class CCubicMeshRender;
class CDrawn;
class CDrawnCommit;
class CAnimationExportDialog;
class CDrawnExporterDialog;
class CDummyMeshRender;
class CFrame;
class CLastSavedProjects;
class CModelContext;
class CPainter;
class CHeapReuse;
class CParallelStrokes;
class CPen;
class CRenderWindow;
class CSelectionMeshRender;
class CShaderEffect;
class CTexture;
class QGLFramebufferObject;
class CResolution;
class QKeyEvent;
class QMenu;
class QMouseEvent;

// The single OpenGL drawing surface: it owns the document and every
// renderer, draws each frame and routes input to the current tool.
//
// The implementation is split by concern:
//   CRenderArea.cpp            construction, OpenGL start, tool registry
//   CRenderArea_view.cpp       view transform, zoom, grid snapping
//   CRenderArea_paint.cpp      the frame drawing pass and the frozen layer
//   CRenderArea_selection.cpp  selection store and edit mode
//   CRenderArea_objects.cpp    object list helpers shared with the document
//   CRenderArea_input.cpp      pointer and tablet input
//   CRenderArea_keys.cpp       canvas keys and drops
//   CRenderArea_contextmenu.cpp, _submenus.cpp  the context menu
//   CRenderArea_groups.cpp, _join.cpp, _curves.cpp, _simplify.cpp,
//   _penedits.cpp, _hooks.cpp, _clipboard.cpp   edits of the selection
//   CRenderArea_svg.cpp        SVG import
//   CRenderArea_import.cpp     image, audio and document imports
//   export/CRenderArea_export.cpp     the still-image export, objects
//                                     rendered alone; the tile loop of every
//                                     export is export/CExportRendering
//   export/CRenderArea_animation.cpp  PNG sequences, sprite sheets, video
class CRenderArea : public QGLWidget
{
    Q_OBJECT

public:
    explicit CRenderArea(const QGLFormat& format, CRenderWindow* window = nullptr, QWidget* parent = nullptr);
    CRenderArea(CRenderWindow* window, const QGLFormat& format);
    ~CRenderArea() override;

    static CRenderArea* renderArea;

    CRenderWindow* getRenderWindow() const { return renderWindow; }

    // The canvas has no key handlers of its own: the main window and the
    // widgets that pass keys on hand every key press and release here.
    void dokeyDown(QKeyEvent* event);
    void dokeyUp(QKeyEvent* event);
    // A dropped colour recolours the object under the point, the fully
    // selected objects or the page background; stroke recolours outlines.
    void dropColorAtMousePos(QPoint point, QColor color, bool stroke);

    // ---- Document commands ----------------------------------------------
    // saveDrawn and saveAsDrawn are true only when the document was written;
    // rollbackDrawn is true when a snapshot was restored.
    void newDrawn(CResolution resolution, QColor background);
    bool saveDrawn();
    bool saveAsDrawn();
    bool rollbackDrawn();
    bool hasUnsavedChanges() const;
    // Asks whether to save unsaved changes before a command that drops them.
    // True when the command may go on (nothing to save, No, or a save that
    // succeeded); false when the save was cancelled or failed.
    bool askToSaveChanges(const QString& question);
    // Imports (CRenderArea_import.cpp). The image and audio imports are true
    // when the file was loaded; a file that cannot be loaded changes nothing
    // (error, when given, says why).
    bool importAudioFile(QString path);
    bool importImageFile(QString path, QString* error = nullptr);
    // Asks for a document and appends it (see the importDrawn below).
    void importDrawn();
    // Turns an SVG file into objects of the current frame, in one undo step
    // (CRenderArea_svg.cpp); hasGradient tells that gradient paints became
    // one colour. False, with the reason in error, when the file cannot be
    // read or the drawing is beyond what a document holds; false with an
    // empty error when the user cancelled it (an import that takes more
    // than a second shows its progress with Cancel). Either way nothing
    // has changed.
    bool importSvgFile(QString path, bool& hasGradient, QString* error = nullptr);
    // Once the window has drawn its first frame, at an idle moment, draws a
    // small drawing of what imports make (filled outlines of lines, cubics
    // and arcs, a hole, strokes alone) into the frozen layer's framebuffers
    // and throws it away (CRenderArea_svg.cpp). The software rasteriser
    // makes its code for each kind of fill and stroke the first time it
    // draws one; made here, that wait does not fall on the first large
    // drawing the user opens or imports. Nothing of the document, the
    // tools or the picture shown changes. A frame of thousands of objects
    // (a document opened at start) has made that code by drawing itself:
    // then nothing is drawn.
    void warmUpDrawingSoon();
    bool hasWarmedUpDrawing() const { return drawingWarmedUp; }
    // While one lives, an import is appending objects to the current frame
    // and repaints show the frame as it stood when it was made: the objects
    // being made are not drawn half made, nor the frozen layer rebuilt for
    // each repaint. When it goes after keepFrozenLayer() (the import ended
    // having only appended), the next frame draws the new objects over the
    // frozen layer as it stands instead of drawing every object again.
    class AppendingObjects
    {
    public:
        explicit AppendingObjects(CRenderArea* area);
        ~AppendingObjects();
        AppendingObjects(const AppendingObjects&) = delete;
        AppendingObjects& operator=(const AppendingObjects&) = delete;
        void keepFrozenLayer() { appendedOnly = true; }

    private:
        CRenderArea* area;
        long long wasShowing;
        bool appendedOnly = false;
    };

    // ---- Context menu (CRenderArea_contextmenu.cpp, _submenus.cpp) -------
    void showContextMenu(QPoint pos);
    void showExportDrawnDialog();
    // Runs the animation export dialog ("Animation Render").
    void showExportAnimationDialog();
    // The Selection sub-menu for the vertex under the pointer (nothing for
    // null); the vertex enters the selection while the menu is built.
    void createObjectSelectionContextMenu(C2DVertex* vertex);
    void createColorHarmonizationContextMenu();

    // ---- Hit testing (screen pixels) ------------------------------------
    C2DVertex* getNearestPointFrom(float x, float y, bool skipLocked, C2DMesh* only, long long belowIndex);
    C2DVertex* isThereAPointAtMouseCoord(float x, float y, bool skipLocked, float radius);
    std::vector<C2DVertex*> getAllVerticesAtMouseCoord(float x, float y, float radius);
    C2DMesh* getNearMeshFrom(float x, float y);

    // ---- Pen and object property edits (CRenderArea_penedits.cpp) --------
    void increasePenSpacementOfSelectedObjects(float step);
    void increasePenRotationOfSelectedObjects(float step);
    bool increasePenAlphaOfSelectedObjects(float step);
    void increasePenWidthOfSelectedObjects(float step);
    void swapSelectedPointsControlPointsMode();
    // Writes the object list to the debug log; changes nothing.
    void disableAllNaturalCubicObjectsTexturePen();
    void changeAllSelectedBrushesColorApplication(bool apply);
    void closeSelectedObjects();
    // Toggles the opaque flag (the argument is not used).
    void setSelectedObjectsOpaque(bool opaque);
    void resizeDrawing(int width, int height, bool scaleContent);
    void invertAllSelectedPoints(bool horizontal, bool vertical);

    // ---- Joining objects (CRenderArea_join.cpp) -------------------------
    void joinSelection();
    // Merges b into a (b is deleted) when both are open objects of one
    // renderer with two or more vertices.
    bool joinSimilarMeshes(C2DMesh* a, C2DMesh* b);
    void unjoinSelection();

    // ---- Curve edits (CRenderArea_curves.cpp) ---------------------------
    void turnSelectionPairsToLine();
    void linefySelection(float percent);
    void linefyVertices(C2DVertex* first, C2DVertex* second, float percent);
    void divideSelectedPoints();

    // ---- Animated-segment hooks (CRenderArea_hooks.cpp) -----------------
    void hookSelectedObjectsToAnimatedSegment();
    void makeSelectedBrushesFollowParentObjects();

    // ---- Copy, cut, paste and delete (CRenderArea_clipboard.cpp,
    // CRenderArea_objects.cpp) ---------------------------------------------
    void makeCopyOfSelectedObjects();
    void makeCutSelectedObjects();
    void makePastOfSelectedObjects();
    // True when a paste of the copy buffer fits the document's memory
    // budget; otherwise says why in a message box. Paste asks first.
    bool pasteFitsMemory();
    void deleteSelectedObjects();
    // Deletes the copy buffer's objects with their brushes and handles.
    void clearCopyBuffer();
    // The copy buffer's objects and the brush copies linked to them (the
    // buffer holds only the top-level copies).
    std::vector<C2DMesh*> getCopyBufferObjects() const;

    // Pointer: a press that came within 350 ms of the previous one in edit
    // mode.
    void onMouseDoubleClickEvent(QMouseEvent* event);

    // ---- Document -------------------------------------------------------
    CDrawn* getDrawn() const { return drawn; }
    // Hands the canvas a document it then owns (the OpenGL start makes one
    // when none was given).
    void setDrawn(CDrawn* document);
    // The z-ordered object list of the document's one frame, or null.
    CFrame* getKeyFrame() const;
    // Takes an undo snapshot of the whole document.
    void commitDrawn();
    // Asks for a group name and makes the selected points a new group of
    // that name, or adds them to the existing one; lock locks the group and
    // empties the selection.
    void createGroupWithSelectedPoints(bool lock);
    // Reads a document file and appends its objects, which become the
    // selection, with an undo point before and after.
    void importDrawn(QString path, bool merge, long long frame, bool invalidateOldSkins, bool invalidateOldObjects,
                     bool morph);
    // Maps the imported objects (from firstImportedObject on in the frame)
    // and groups (from firstImportedGroup on) onto the skins and groups of
    // the same names, taking the imported content at the given frame of its
    // own timeline and placing it at the current frame.
    // `step`, when given, is told after each of its MergeImportSteps steps
    // how many are done; false from it stops the merge half way (false
    // returned) for the caller to take back. The last report comes before
    // the merge takes its undo point and selects the imported objects.
    static constexpr int MergeImportSteps = 5;
    bool mergeImportedContent(unsigned int firstImportedObject, unsigned int firstImportedGroup, long long frame,
                              bool invalidateOldSkins, std::vector<C2DVertex*> bones,
                              std::vector<C2DVertex*> selectedVertices, bool invalidateOldObjects, bool morph,
                              const std::function<bool(int done)>& step = {});

    // Curve smoothing and simplification of the selection
    // (CRenderArea_simplify.cpp). The factor type does not change the result.
    enum ESmoothFactorType {
        SmoothFactorEdit = 0,
        SmoothFactorSimplify = 1
    };
    void smoothSelectedObjects(ESmoothFactorType factor);
    void simplify(bool smoothFirst, int count);

    // ---- Tool registry --------------------------------------------------
    C2DMeshRender* registerMeshRender(C2DMeshRender* renderer);
    C2DMeshRender* registerWorkMeshRender(C2DMeshRender* renderer);
    C2DMeshRender* getMeshRenderByKind(int kind) const;
    C2DMeshRender* getCurrentMeshRender() const { return currentMeshRender; }
    void setCurrentMeshRender(C2DMeshRender* renderer);
    void loadInitialMeshRender();
    void loadRenderSettings();
    CDummyMeshRender* getDummyMeshRender() const { return dummyMeshRender; }
    // What the model's objects reach of this canvas and its document.
    CModelContext* getModelContext() const { return modelContext.get(); }
    CTexture* getCloseShapeTexture() const { return closeShapeTexture; }
    CTexture* getContinueCreatingShapeTexture() const { return continueCreatingShapeTexture; }

    // The size off-screen renderings (exports, pen samples) draw at: the
    // largest screen, a screen counting only when it is wider and taller
    // than the best so far; 1920 x 1980 when no screen is known.
    void calculateRenderAreaSize();
    static QSize CalculateRenderAreaSize(const QList<QRect>& screens);

    // Gives every painter made so far framebuffers of `size` (the export
    // framebuffer is made again when next asked for) and has the next frame
    // redraw the frozen layer and the scene. False, with the framebuffers
    // and renderBackSize as they were, when the driver cannot make them.
    bool resizeFramebuffers(QSize size);
    // The size the framebuffers take on screen: the canvas's own and a
    // margin right and below, the farthest the low profile's anti-aliasing
    // pass reads beyond a pixel, so that the canvas's last columns and rows
    // are smoothed against what lies beyond them.
    QSize canvasBackSize() const;
    static constexpr int FramebufferMargin = 16;
    // The rectangle of the whole-layer copies of a frame (the frozen layer
    // into the scene, the scene into the effects): a copy stretches its
    // picture over one more pixel right and below, and laid out on the
    // off-screen renderings' size (or the framebuffers', when larger) it
    // puts every pixel where it goes whatever the framebuffers' size.
    QRect layerCopyRect() const;
    // After an off-screen rendering the framebuffers go back to the
    // canvas's size once no rendering has followed for a moment, so that
    // frame after frame of an export does not make them anew.
    void shrinkFramebuffersSoon();

    // False when the OpenGL start could not make every framebuffer; the
    // canvas then only clears the widget.
    bool isRenderingReady() const { return renderingReady; }
    // Whether the main window's player runs: every frame drawn then shows
    // a new frame of the animation, so nothing drawn serves the next.
    bool isPlayingBack() const;

    // ---- View transform (screen = document x scale + offset) -------------
    C2DVertex wtos(C2DVertex* v) const;
    C2DVertex wtos(float x, float y) const;
    C2DVertex stow(float x, float y) const;
    C2DVertex stow(C2DVertex v) const;
    C2DVertex wtosMetrics(float w, float h) const;
    float stowMetrics(float length) const;
    C2DVertex stowMetrics(float w, float h) const;
    void setMainScale(float newScale, bool show);
    void updateZoomWidget();
    void centerDrawn();
    void setZoomInOrOut(float newScale, bool aboutCentre);
    void snapToGrid(QPoint& point, float divisor) const;
    void snapToGrid(float* x, float* y, float divisor) const;
    C2DVertex snapToGridOnWorld(float x, float y, float divisor) const;

    // ---- Frame drawing --------------------------------------------------
    void draw();
    void refresh(bool full);
    long long getMeshForcedRenderingIndex() const { return meshForcedRenderingIndex; }
    void setMeshForcedRenderingIndex(long long index) { meshForcedRenderingIndex = index; }
    // Makes the next frame rebuild the frozen layer.
    void invalidateFrozenLayer();
    QColor getBackgroundColorForRendering() const { return renderBackgroundColor; }
    void setBackgroundColorForRendering(const QColor& color) { renderBackgroundColor = color; }
    void drawCurrentMeshRenderPaintingInstructionsOn(QPoint point);
    QColor getPixelColorAt(int x, int y);
    // The given objects (every object of the current frame when the list
    // is empty) drawn alone at scale 1 into a transparent ARGB32 picture of
    // the page's size; null when the canvas cannot render.
    QImage renderMeshToImage(QList<C2DMesh*> objects);
    // Renders the current frame as the dialog asks and writes it as a PNG
    // file; on success the dialog closes and the document keeps the path
    // and colour with an undo snapshot. A failure is shown to the user and
    // changes nothing.
    bool exportDrawnToFile(QString path, CDrawnExporterDialog* dialog);
    // The animation exports (export/CRenderArea_animation.cpp): every frame
    // of the document's range rendered and written as numbered PNG files,
    // as one sprite sheet, or as an AVI video with the document's audio.
    // The dialog (optional for the first two) shows the progress and is
    // polled for a cancel between frames; the document keeps the choices. A
    // failure is shown to the user and answers false, as does a cancelled
    // video, which leaves an older file of its name as it was.
    bool exportAnimationToPgnSequence(QString prefix, QString folder, CAnimationExportDialog* dialog);
    bool exportAnimationToSpriteSheet(int columns, QString path, CAnimationExportDialog* dialog);
    bool exportAnimationToVideo(QString path, CAnimationExportDialog* dialog);
    // The audio of the video export as 2-channel PCM of `bits` bits at
    // `rate`: from the range's first frame (its time plus the track's
    // offset, silence before the track starts) for as long as the frames
    // last; empty without an audio track.
    QByteArray animationAudioForExport(int rate, int bits);
    // Renders each frame of the range and hands it to `output` (false stops
    // the loop as a failure, with the reason in `error`).
    bool exportAnimationFrames(CAnimationExportDialog* dialog, float factor, bool scrubAudio,
                               const std::function<bool(QImage&, qint64)>& output, QString* error);
    void reportAnimationExportFailure(QWidget* parent, const QString& text);
    // The post-effect chain of one export tile, from the scene painter into
    // exportFramebuffer.
    void applyEffectsToEffectsFbo();
    void drawDrawnBase(bool forFrozenLayer);
    void drawDrawnTop();
    void swapSpotlightState(bool repaint);
    bool isInSpotlightMode() const;
    QRectF getCurrentFrameBounds() const;
    C2DVertex getCurrentAnimationAllFramesBounds();
    void saveGLState();
    void restoreGLState();
    void insertKeyFrame() {}
    // The objects below this index came from the frozen layer in the last
    // on-screen frame (-1 before the first).
    // The last repaint showed the picture kept by the one before, nothing
    // having changed.
    bool showedKeptPicture() const { return keptPictureShown; }
    long long getLastFrozenLayerIndex() const { return frozenLayerCache.lastAutoFreezeIndex; }
    // A frozen layer of many objects is drawn over several turns of the
    // event loop: each turn draws objects for about a slice's time, so that
    // a key, click or timer that comes meanwhile is handled at once. The
    // first turn's frame shows the layer as far as it got; the frame after
    // the last turn shows it whole, with the same pixels a single pass
    // draws. True while turns are left.
    bool isFillingFrozenLayer() const { return layerFill.active; }
    // The last frame composed the objects above the selection from their
    // own layer.
    bool isComposingUpperLayer() const { return upperLayerComposed; }
    // The last frame composed the editing overlay of the objects the
    // selection does not touch from its own layer.
    bool isComposingOverlayLayer() const { return overlayLayerComposed; }
    // What the tools' hints at the pointer depend on besides its place: the
    // view, the frame shown and its objects, the selection's size and the
    // events the canvas has had. Every change of the objects counts a layer draw or
    // follows an event to the canvas or a refresh, so a hint found by a walk
    // of every vertex is found again only when this key changed (the frames
    // showing how far a layer's turns have got walk nothing again).
    std::vector<quint64> hintKey() const;
    // The milliseconds a turn draws for (tests make it short to see many
    // turns of a small drawing).
    static double layerFillSliceMs();
    static void setLayerFillSliceMs(double ms);
    // A selection with at least this many objects above it draws them into
    // a layer of their own, and the editing overlay of a drawing of as many
    // objects goes into one (tests set it).
    static long long leastEditingLayerObjects();
    static void setLeastEditingLayerObjects(long long objects);

    // ---- Interim picture while the view moves (CRenderArea_interim.cpp) --
    // A wheel notch or a pan step moves the view at once and shows the
    // picture of the objects the last true frame left, moved and scaled to
    // the new view, with the live objects, overlays and page drawn anew.
    // The true frame follows when the gesture rests (the wheel pauses, the
    // drag ends) or as soon as anything needs one; settleView() brings it
    // now, and does nothing while no interim picture is shown.
    bool isShowingInterimPicture() const { return interimView.active; }
    void settleView();
    // Moves the view by a drag step of the pan gestures.
    void panViewBy(int dx, int dy);

    // ---- Selection store and edit mode ----------------------------------
    void addVertexToSelection(C2DVertex* v, bool repaint);
    void removeVertexFromSelection(C2DVertex* v, bool repaint);
    bool addMeshToSelection(C2DMesh* object, bool repaint, bool withHandles, bool withBrushes);
    void removeMeshFromSelection(C2DMesh* object, bool repaint);
    bool isMeshInSelection(C2DMesh* object) const;
    bool isThisObjectSelected(C2DMesh* object, bool allVertices) const;
    bool areAllMeshesSelected() const;
    std::vector<C2DMesh*> getSelectedObjects(bool allVertices, bool skipHandles) const;
    std::vector<C2DMesh*> getSelectedObjectsInSelectionOrder() const;
    std::vector<CSelectionPairs> getSelectionInPairs() const;
    void removeSelectionDuplicateds();
    void clearSelection();
    void invertSelection(bool repaint);
    void selectAllObjects(bool alsoHidden);
    std::vector<C2DVertex*> getAllBonesFromSelection() const;
    // Bone parenting (CRenderArea_bones.cpp): the selected vertices join the
    // joint's skin (leaving other bones' skins), or leave it.
    void makeBoneParentOfSelection(C2DVertex* bone);
    void unmakeBoneParentOfSelection(C2DVertex* bone);
    std::vector<CBoneSkeleton*> getAllSkeletonsFromSelection() const;
    QRect getScreenSizeOfSelectedPoints(bool skipAbsent) const;
    C2DVertex getScreenMiddlePointOfSelectedMeshes(bool skipAbsent) const;
    CSelectionMeshRender* getSelector() const;
    CBonesMeshRender* getBonesSelector() const;
    void swapEditMode();
    void setEditMode(bool on);
    bool isInEditMode() const { return editMode; }

    // ---- Object list helpers --------------------------------------------
    // Unlinks a vertex from the groups that hold it, every object of the
    // current frame and the selection; v is still alive (its owner names
    // the groups to look in). True when it was selected.
    bool removeVertexFromMeshesAndGroups(C2DVertex* v);
    // The same for many vertices at once (what a simplification drops).
    void removeVerticesFromMeshesAndGroups(const std::vector<C2DVertex*>& vertices);
    void deleteObject(C2DMesh* object, bool repaint);
    // Deletes these objects of the current frame with their handle objects,
    // walking the frame and each group holding them once.
    void deleteObjects(const std::vector<C2DMesh*>& objects);
    // The document's objects were all replaced (New, Open, an undo that
    // restores a whole document): what the renderers kept to draw the old
    // ones goes to the object reaper.
    void releaseKeptGeometry();
    // Appends one deep copy of every source object to target, in source
    // order: brush links re-made among the copies, and each handle object
    // replaced by the handle its owner's copy made. Handles made for
    // vertices whose source handle is not among the sources are appended
    // after them, so that every new object is held by the target.
    void duplicateObjectsFromTo(const std::vector<C2DMesh*>& source, std::vector<C2DMesh*>& target,
                                bool compress);

    // ---- Tablet pen -----------------------------------------------------
    bool getIsPenRunning() const { return isPenRunning; }
    QPoint getPenPos() const { return penPos; }
    double getPenPressure() const { return penPressure; }
    // A new pen (owned by the caller) copied from pen, with the last tablet
    // pressure applied to its width and alpha as the settings ask.
    CPen* createPenFromTabletPen(CPen* pen) const;

    // ---- State shared with the tools, panels and exports ----------------
    CDrawn* drawn = nullptr;
    float offsetX = 0;
    float offsetY = 0;
    float scale = 1;

    bool editMode = false;
    bool isOffScreenRendering = false;
    // Names the renderers use for the two flags above.
    bool& isEditMode = editMode;
    bool& isExporting = isOffScreenRendering;
    bool isRecordingFrozenTextures = false;

    // The size of every off-screen framebuffer: the canvas's on screen,
    // exportBackSize while an off-screen rendering draws.
    QSize renderBackSize;
    QSize exportBackSize;
    bool lowProfileRendering = true;

    C2DMesh* selectionStore = nullptr;
    C2DMesh* transformHelper = nullptr;
    std::vector<C2DMesh*> copyBuffer;
    std::vector<C2DMesh*> offScreenRenderList;
    QColor renderBackgroundColor;

    C2DMeshRender* currentMeshRender = nullptr;
    C2DMeshRender* previousMeshRender = nullptr;
    C2DMeshRender* initialMeshRender = nullptr;
    std::vector<C2DMeshRender*> meshRenders;
    std::vector<C2DMeshRender*> workMeshRenders;

    CCubicMeshRender* cubicMeshRender = nullptr;
    C2DMeshRender* brushMeshRender = nullptr;
    C2DMeshRender* selectionMeshRender = nullptr;
    C2DMeshRender* freeHandCubicMeshRender = nullptr;
    C2DMeshRender* freeHandBrushMeshRender = nullptr;
    C2DMeshRender* eraserMeshRender = nullptr;
    C2DMeshRender* bucketFillMeshRender = nullptr;
    C2DMeshRender* spatulaMeshRender = nullptr;
    C2DMeshRender* importerMeshRender = nullptr;
    CDummyMeshRender* dummyMeshRender = nullptr;
    C2DMeshRender* imageMeshRender = nullptr;
    C2DMeshRender* stapleMeshRender = nullptr;
    C2DMeshRender* zoomMeshRender = nullptr;
    C2DMeshRender* panMeshRender = nullptr;
    C2DMeshRender* bonesMeshRender = nullptr;

    CLastSavedProjects* lastSavedProjects = nullptr;

    // Painters: renderers draw into currentPainter, which is the scene or
    // frozen-layer painter during a frame and the screen painter outside.
    CPainter* currentPainter = nullptr;
    CPainter* screenPainter = nullptr;
    CPainter* secondaryPainter = nullptr;
    CPainter* brightPassPainter = nullptr;
    CPainter* effectsPainter = nullptr;
    CPainter* blurPainter = nullptr;
    CPainter* frozenLayerPainter = nullptr;
    // The objects above the last selected one while it is edited; made the
    // first time a selection has many objects above it.
    CPainter* upperLayerPainter = nullptr;
    // The editing overlay of a large drawing but for what the selection
    // touches; made the first time it is needed.
    CPainter* overlayLayerPainter = nullptr;
    CPainter* scenePainter = nullptr;
    QGLFramebufferObject* exportFramebuffer = nullptr;
    // The first frame draws with the screen, frozen-layer and scene painters
    // alone. The secondary painter (erasers inside objects, the low
    // profile's post effects), the glare chain's painters and the export
    // framebuffer are made the first time they are asked for, and kept;
    // null or false when the driver cannot make them.
    CPainter* getSecondaryPainter();
    bool makeGlarePainters();
    QGLFramebufferObject* getExportFramebuffer();

    // The low profile's smoothing program, without the pull towards the
    // neighbours.
    CShaderEffect* antialiasShader = nullptr;
    CShaderEffect* effectsShader = nullptr;
    CShaderEffect* brightShader = nullptr;
    CShaderEffect* glareBlurShader = nullptr;
    CShaderEffect* mixShader = nullptr;
    // The smoothing program with its pull towards the four neighbours
    // (`blurFactor`), which exports use; made the first time it is asked
    // for, null when it cannot be.
    CShaderEffect* getSofteningAntialiasShader();
    // Starts `shader` (the smoothing program or its softening form) on the
    // scene's picture at the off-screen size; the caller draws and stops it.
    void startSmoothing(CShaderEffect* shader);
    // The low profile's smoothing pass: the scene drawn on the screen
    // through the smoothing shader (the last pass of a frame without post
    // effects or glare).
    void drawSceneSmoothed();

    // Context menu state.
    QIcon layerMenuIcon;
    QMenu* contextMenu = nullptr;
    QMenu* layerMenu = nullptr;
    bool clickedVertexWasSelected = false;

    // Pointer and tablet state.
    int mouseButtonCode = -1;
    QPoint mousePressPos;
    QPoint mousePos;
    int previousTabletX = 0;
    bool isMousePressed = false;
    bool isPenRunning = false;
    QPoint penPos;
    double penPressure = 0;
    Timer doubleClickTimer;

    // Bone-parent indicator (a few 100 ms ticks after a bone parenting).
    QTimer boneParentTimer;
    int boneParentTick = -1;
    QPoint boneParentIconPos1;
    QPoint boneParentIconPos2;
    float boneParentIconSize1 = 0;
    float boneParentIconSize2 = 0;

    // The frame shows the current tool's guide once even when the pointer
    // is not over the widget.
    bool paintingInstructionsRequested = false;

    // Playing icon.
    CTexture* shownPlayingTexture = nullptr;
    int playingBlinkAccumulator = 0;

    // What the frozen layer was last built for; the initial values make the
    // first frame build it. Anything that changes objects below the index
    // without moving the view invalidates it by nudging lastScale.
    struct FrozenLayerCache
    {
        long long lastAutoFreezeIndex = -100;
        float lastScale = 10000.0f;
        float lastSx = -10000.0f;
        float lastSy = -10000.0f;
    };
    FrozenLayerCache frozenLayerCache;
    // The frozen layer being drawn over several turns (isFillingFrozenLayer):
    // its frame, the next object to draw, the end of the layer (its index),
    // the objects shown when it began, frozenLayerDraws of this layer, the
    // first and last objects below the end then (the turns go on only while
    // they are where they were), and the objects of its next run.
    struct LayerFill
    {
        bool active = false;
        const CFrame* frame = nullptr;
        long long startedAt = 0;
        long long next = 0;
        long long end = 0;
        long long count = 0;
        unsigned long long draws = 0;
        const C2DMesh* first = nullptr;
        const C2DMesh* last = nullptr;
        long long run = 0;
        // The layer the turns draw into: the frozen layer, or the upper
        // or overlay layer once the ones before are whole; the overlay
        // layer's turns draw the objects' editing overlay.
        CPainter* painter = nullptr;
        bool overlay = false;
        // The layer's first turn clears it first.
        bool clearFirst = false;
        // The next turn waits for the frame asked for.
        bool afterPaint = false;
        // Since the last frame that showed the fill's progress ended, and
        // what that frame took to draw.
        QElapsedTimer sinceShown;
        qint64 lastFrameMs = 0;
        // The GL state the last turn's objects left, in which the next
        // turn's begin as the next object would have in one pass.
        std::vector<double> leftState;
    };
    LayerFill layerFill;
    QTimer layerFillTimer;
    // A layer of objects on transparent black, built for this frame, view
    // and frozen layer (its frozenLayerDraws): the upper layer holds the
    // objects from `from` to the frame's end; the overlay layer the editing
    // overlay of every object but the `live` ones (those the selection
    // touches, whose overlay follows the edit). Each is filled in turns
    // after the frozen layer and the one before it (`queued` until its
    // turns start, `started` once its painter holds them, `whole` after the
    // last); the scene composes it.
    struct ObjectLayer
    {
        const CFrame* frame = nullptr;
        long long from = -1;
        long long count = 0;
        unsigned long long draws = 0;
        float scale = 0;
        float sx = 0;
        float sy = 0;
        std::vector<const C2DMesh*> live;
        bool queued = false;
        bool started = false;
        bool whole = false;

        bool sameAs(const ObjectLayer& o) const
        {
            return frame == o.frame && from == o.from && count == o.count && draws == o.draws && scale == o.scale
                   && sx == o.sx && sy == o.sy && live == o.live;
        }
    };
    ObjectLayer upperLayer;
    ObjectLayer overlayLayer;
    // This frame draws the overlay of the `overlayLive` objects and takes
    // the rest from the overlay layer.
    bool overlayWanted = false;
    std::vector<const C2DMesh*> overlayLive;
    bool upperLayerComposed = false;
    bool overlayLayerComposed = false;
    // The last selected object's index, as frozenLayerIndex() found it; -1
    // when there is no selection or the index was forced.
    long long lastSelectedIndex = -1;
    // Whether objects[from, count) may be drawn into the upper layer, for
    // the frame, span and frozen layer it was found for.
    struct LayerableSpan
    {
        const CFrame* frame = nullptr;
        long long from = -1;
        long long count = 0;
        unsigned long long draws = 0;
        bool layerable = false;
    };
    LayerableSpan layerableSpan;

    // The undo step of a move, rotation or scale the menu starts; the
    // selection tool, or null.
    CSelectionMeshRender* startTransformStep();

public slots:
    void onBoneAsParentTimerTimeout();

    // Context menu items.
    void onStartMoveActionTriggered();
    void onStartRotateActionTriggered();
    void onStartScaleActionTriggered();
    void onStartScaleHActionTriggered();
    void onStartScaleVActionTriggered();
    void onGroupActionTriggered();
    void onJoinActionTriggered();
    void onTurnIntoLineActionTriggered();
    void onLinefyActionTriggered();
    void onDeleteActionTriggered();
    void onSmoothActionTriggered();
    void onEditControlPointsActionTriggered();
    void onInvertSelectionActionTriggered();
    void onSendToBackActionTriggered();
    void onBringToFrontActionTriggered();
    void onSendToBackOfAllOthersActionTriggered();
    void onBringToFrontOfAllOthersActionTriggered();
    void onSendToBackOfLastActionTriggered();
    void onBringToFrontOfLastActionTriggered();
    void onExitEditModeActionTriggered();
    void onEnterEditModeActionTriggered();
    void onSelectAllActionTriggered();
    void onSelectAllEvenHidedActionTriggered();
    // Opens the still-image export dialog.
    void onExportActionTriggered();
    // Selection sub-menu items; each reads its vertex from the item.
    void onSelectEntireObjectActionTriggered();
    void onSelectEntireObjectAndAllItsBrushesActionTriggered();
    void onSelectAllBrushesFromThisPointActionnTriggered();
    void onSelectEntireObjectBehindActionTriggered();
    void onSelectEntireObjectBehindAndAllItsBrusheActionTriggered();
    void onSelectEntireSkinFromThisBoneActionTriggered();

    // Runs the colour harmonizer dialog and harmonizes the drawing with the
    // accepted choice (CRenderArea_harmonize.cpp).
    void onColorHarmoizeActionTriggered();
    // Opens a document through the file dialog, or by name.
    void loadDrawn();
    void loadDrawn(QString filename);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    // Pointer, tablet and drops (keys arrive through dokeyDown/dokeyUp).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Puts the document back as the step holds it, the groups panel
    // building the restored tree out of sight and showing it whole.
    void restoreStep(CDrawnCommit& step);
    std::unique_ptr<CModelContext> modelContext;
    // The worker threads that tessellate the strokes of a frame, played or
    // visited with the player stopped; made when first needed.
    std::unique_ptr<CParallelStrokes> parallelStrokes;
    // While the player runs, the memory each frame frees (the driver's
    // vertex blocks above all) stays in the heap for the next frame; so it
    // does for a moment after a repaint that redrew many strokes with the
    // player stopped (frame steps, scrubbing), until heapReleaseTimer ends.
    std::unique_ptr<CHeapReuse> heldHeap;
    QTimer heapReleaseTimer;
    // Makes heldHeap when there is none.
    void holdFreedMemory();
    // Draws objects[begin, end) of the frame in order on the current
    // painter, as renderObject() draws each.
    void drawObjects(const std::vector<C2DMesh*>& objects, long long begin, long long end);

    void createMeshRenders();
    void resetMeshRenders();
    // A painter with framebuffers of the off-screen size, or null.
    CPainter* createPainter();
    // The draw and texture framebuffers of one painter (one and the same
    // in the low profile); false, with none kept, when they cannot be made.
    bool makePainterFramebuffers(QSize size, QGLFramebufferObject*& draw, QGLFramebufferObject*& texture);
    void onFramebufferShrinkTimeout();
    // The painters of the first frame; false when their framebuffers could
    // not be made.
    bool createPainters();
    // The canvas's context is current for making a later painter.
    bool makeLaterResourcesCurrent();
    void createIconTextures();
    void createShaders();
    void deleteGLResources();
    long long frozenLayerIndex();
    // The objects of the current frame that repaints draw: all of them, or
    // while an import appends, those it had before.
    long long shownObjectCount(const std::vector<C2DMesh*>& objects) const;
    // Where the next frozen layer of the current frame up to `index` starts
    // drawing: 0 for the whole layer anew, or the layer's old index when the
    // objects below it are the ones it holds and only objects were appended
    // since (AppendingObjects::keepFrozenLayer). Consumes that note.
    long long frozenLayerStart(const std::vector<C2DMesh*>& objects, long long index);
    // The frozen layer's painter is begun: draws objects[layerFill.next,
    // layerFill.end) for about `turnMs` and ends the painter. The fill ends
    // once the last is drawn.
    void fillFrozenLayer(const std::vector<C2DMesh*>& objects, double turnMs);
    // Times the next frame that shows a fill's progress from the end of
    // this one, which took `ms` to draw.
    void noteFrameDuringFill(qint64 ms);
    // One turn of the fill; false when its objects or view changed since
    // (the next frame draws the layer anew).
    bool drawFrozenLayerTurn();
    // The next turn of the fill, posted after each; a fill whose objects
    // or layer changed since stops, and the next frame draws the layer
    // anew.
    void continueFrozenLayerFill();
    void resumeFillAfterPaint();
    bool layerFillStillValid() const;
    void renderObject(C2DMesh* object);

    // The stages of draw(), in their order.
    // While the player runs, freed memory stays in the heap for the next
    // frame; otherwise it goes once heapReleaseTimer has ended.
    void holdFreedMemoryWhilePlaying();
    // Before the canvas is ready, or without a document: the empty grey.
    void drawEmptyCanvas();
    // An export's tile: every object (or the list asked for) on the export's
    // clear colour, at the view set for the export.
    void drawExportFrame();
    // Shows the picture the last repaint kept when nothing it was drawn from
    // has changed; otherwise forgets it and answers false.
    bool showKeptPicture();
    // Whether the frame about to be drawn may be kept for the repaints
    // after it (its key is taken once it is drawn).
    bool keepsPictureDrawnNow();
    // What lies in the scene below the live objects, and the index the live
    // objects start from: the moved picture of an interim view, the frozen
    // layer (rebuilt when its index or the view changed, drawn in turns when
    // large), the page alone for a played frame, or nothing when frames
    // draw every object.
    struct SceneBelow
    {
        long long liveFrom = 0;
        bool interim = false;
        // The live objects end here; those above are in the upper layer.
        long long liveEnd = 0;
    };
    SceneBelow drawSceneBelowLiveObjects(const std::vector<C2DMesh*>& objects, long long count);
    void drawPlayedFrameBase();
    // The frozen layer drawn anew for the objects below `index`, or only the
    // objects an import appended over it as it stands; the first turn now.
    void rebuildFrozenLayer(const std::vector<C2DMesh*>& objects, long long count, long long index);
    void startFrozenLayerFill(const std::vector<C2DMesh*>& objects, long long from, long long end,
                              long long count);
    // A fill of objects[from, end) anew into `painter`, for the frame as it
    // stands (its first objectsEnd objects checked between turns).
    void beginLayerFill(const std::vector<C2DMesh*>& objects, CPainter* painter, long long from, long long end,
                        long long objectsEnd, long long count);
    // The fill's turn in the frame that starts it.
    void drawFirstTurnNow(const std::vector<C2DMesh*>& objects);
    // objects[from, count) over the scene, or the objects of
    // offScreenRenderList alone when it holds any.
    void drawLiveObjects(const std::vector<C2DMesh*>& objects, long long from, long long count);
    // Where the upper layer starts for a frozen layer up to `index`: past
    // the last selected object when many objects lie above it and all are
    // drawn by plain blending (so that the layer composed over the scene
    // gives what drawing them there gives); `count` when every object from
    // the index is drawn live.
    long long upperLayerFrom(const std::vector<C2DMesh*>& objects, long long index, long long count);
    bool spanLayerable(const std::vector<C2DMesh*>& objects, long long from, long long count);
    // Makes sure the upper layer from `from` is built or being built: its
    // first turn now when the frozen layer is whole, otherwise after it.
    // A layer of objects[from, count) as the frame and view stand now.
    ObjectLayer objectLayerNow(long long from, long long count) const;
    // False when the layer's painter cannot be made.
    bool prepareUpperLayer(const std::vector<C2DMesh*>& objects, long long from, long long count);
    // As prepareUpperLayer, for the overlay layer of a drawing in edit mode.
    bool prepareOverlayLayer(const std::vector<C2DMesh*>& objects, long long count);
    // The layer as `wanted`, its painter made if need be; queued after the
    // turns being drawn, or begun now with a first turn.
    bool prepareObjectLayer(const std::vector<C2DMesh*>& objects, ObjectLayer& layer, const ObjectLayer& wanted,
                            CPainter*& painter);
    // The fill of an upper or overlay layer: `chained` right after the last
    // turn of the layer before (its next turn begins it), otherwise in a
    // frame with a first turn now.
    void startObjectLayerFill(const std::vector<C2DMesh*>& objects, ObjectLayer& layer, bool chained);
    // The objects whose editing overlay follows the selection: the owners of
    // selected vertices, the objects whose control points a selected handle
    // moves, and the handles of those objects' vertices; sorted.
    std::vector<const C2DMesh*> overlayLiveObjects(const std::vector<C2DMesh*>& objects, long long count) const;
    bool overlayLayerWanted(long long count) const;
    // The editing overlay of objects[from, end) but the live ones, into the
    // current painter: their points (and overlays of a renderer's own), or
    // their handle lines.
    void queueOverlays(const std::vector<C2DMesh*>& objects, long long from, long long end,
                       const std::vector<const C2DMesh*>& live, bool lines);
    // Composes a layer over the scene.
    void composeLayer(CPainter* layer);
    // Composes the upper layer over the scene, as far as its turns have
    // drawn it.
    void drawUpperLayer(const SceneBelow& below, long long count);
    // What the next interim picture may be made from: this frame, unless it
    // was one itself or its frozen layer is not whole yet.
    void noteInterimSource(const SceneBelow& below, long long count);
    // Ends the scene, composes it with the page onto the screen, draws the
    // texts and swaps; with `keep`, the picture is kept for repaints.
    void showScene(bool keep);

    void drawOverlays();
    void composeToScreen();
    // Draws the screen's background and page now, ahead of the objects,
    // when composeToScreen() would draw them first (no glare); it then
    // leaves them out.
    void drawScreenBaseFirst();
    // Draws the objects' and tools' texts and shows the frame; with `keep`,
    // keeps the shown picture for repaints with nothing changed.
    void renderTextPass(bool keep = false);
    // The key of the picture the canvas would show now: every value the
    // frame is drawn from that a repaint may find changed (view, canvas
    // size, document and frame, the objects, page, settings, the frozen
    // layer's state). False when the picture cannot be kept: it shows
    // something the key does not describe (edit mode's handles, a tool's
    // pointer guide or texts, playback, post effects, an interim view) or
    // the frozen layer is due to be rebuilt.
    bool describeShownPicture(std::vector<quint32>& key);
    QSize deviceSize() const;
    void drawIcon(CTexture* texture, float x, float y, int w, int h, float angle);
    // Interim picture (CRenderArea_interim.cpp). beginInterimView is false
    // when there is no picture to move and the true frame must be drawn.
    bool beginInterimView(bool wheel);
    bool interimSourceUsable() const;
    long long drawInterimPicture();
    void rememberInterimSource(long long liveFrom, long long count);
    void releaseInterimResources();

    CRenderWindow* renderWindow = nullptr;
    long long meshForcedRenderingIndex = -1;
    bool renderingReady = false;
    bool glStarted = false;
    // The drawing of warmUpDrawingSoon(): done, and the tries to find the
    // window drawn and idle.
    void warmUpDrawing();
    bool drawingWarmedUp = false;
    int warmUpTries = 0;

    // Framebuffers of the painters made so far, draw then texture (one per
    // painter in the low profile), deleted with the painters.
    std::vector<QGLFramebufferObject*> framebuffers;

    CTexture* closeShapeTexture = nullptr;
    CTexture* continueCreatingShapeTexture = nullptr;
    CTexture* spotlightTexture = nullptr;
    CTexture* boneAsParentTexture2 = nullptr;
    CTexture* boneAsParentTexture1 = nullptr;
    CTexture* spotlightOnlyBonesTexture = nullptr;
    CTexture* playingTexture1 = nullptr;
    CTexture* playingTexture2 = nullptr;
    CTexture* transparencyTexture = nullptr;

    // What an interim picture is made from: the frozen layer with the live
    // objects above it, or, after a frame that drew many objects live, a
    // copy of that frame's objects; with the view, object list and frozen
    // layer state of the true frame that left it.
    struct InterimSource
    {
        bool valid = false;
        bool fromSnapshot = false;
        long long liveFrom = 0;
        long long count = 0;
        const CFrame* frame = nullptr;
        float scale = 1;
        float offsetX = 0;
        float offsetY = 0;
        FrozenLayerCache cache;
    };
    struct InterimView
    {
        bool active = false;
        // The wheel's full redraw is owed when the view settles.
        bool wheelPending = false;
    };
    InterimSource interimSource;
    InterimView interimView;
    // The last on-screen frame was an interim picture.
    bool interimPictureShown = false;
    QTimer viewSettleTimer;
    QTimer framebufferShrinkTimer;
    QGLFramebufferObject* interimSnapshot = nullptr;
    CShaderEffect* softeningAntialiasShader = nullptr;

    // While an import appends objects, the count of those repaints draw
    // (-1: every object).
    long long appendingShownCount = -1;
    // An import appended objects to `frame` and nothing else changed: the
    // frozen layer built for `cache` still holds the objects below its
    // index, and the frame then had `count` objects, the last one `last`.
    struct AppendedObjects
    {
        bool noted = false;
        const CFrame* frame = nullptr;
        FrozenLayerCache cache;
        size_t count = 0;
        const C2DMesh* last = nullptr;
    };
    AppendedObjects appendedObjects;
    // Times the frozen layer was drawn into or invalidated.
    unsigned long long frozenLayerDraws = 0;
    // Events the canvas has had other than its own paints and timers, and
    // refreshes (hintKey).
    unsigned long long eventsHad = 0;
    // The frozen layer as it stood before the frame that drew appended
    // objects over it: its cache, its frame, and frozenLayerDraws once those
    // objects were drawn. An undo that takes them away again, with the layer
    // untouched since, puts it back instead of drawing every object anew.
    struct LayerBeforeAppend
    {
        const CFrame* frame = nullptr;
        FrozenLayerCache cache;
        unsigned long long drawsAfter = 0;
    };
    LayerBeforeAppend layerBeforeAppend;
    CKeptLayer layerBeforeAppendPicture;
    // After an undo that left the frame's first `count` objects, which
    // were there when the layer was kept: puts the kept layer back when it
    // was drawn from them (`drawsBefore`, frozenLayerDraws before the undo,
    // tells it is untouched since) at the same view. The next frame then
    // draws only the objects above it. False, changing nothing, otherwise.
    bool restoreLayerBeforeAppend(size_t count, unsigned long long drawsBefore);

    // The picture last shown, for repaints with nothing changed.
    CKeptPicture keptPicture;
    bool keptPictureShown = false;
    bool screenBaseDrawn = false;
    QSize lastDrawnSize;
    std::vector<quint32> shownPictureKey;
};
