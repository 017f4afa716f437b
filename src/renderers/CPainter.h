#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRect>

#include <qgl.h>

#include <memory>
#include <vector>

class CPainterRecording;
class QGLFramebufferObject;
class QGLFunctions;
class QGLWidget;

// The drawing layer between the renderers and fixed-function OpenGL 2.1.
// A painter draws into `draw_fbo` and, in the high rendering profile,
// resolves the multisampled picture into `texture_fbo`, which is what other
// painters and the screen composite. Coordinates are framebuffer pixels with
// the origin at the top left and y growing downwards.
//
// The rendering profile follows from the framebuffers the painter is given:
// the canvas hands a separate resolve target only in the high profile, so a
// painter whose two framebuffers differ draws in the high profile (4-sample
// multisampling, polygon smoothing) and one with a single framebuffer in the
// low profile.
//
// Every operation must run with the painter's GL context current. A painter
// whose framebuffers are missing or incomplete says so once in the log and
// then refuses to draw instead of drawing into whatever target is bound.
//
// Lines, round joints, soft discs and stamps are not sent one primitive at a
// time: the painter collects their triangles in a vertex array, already in
// clip coordinates computed exactly as the driver computes them from the
// matrices the immediate calls would have set, and draws the array in one
// call when the drawing bracket ends, when the GL state they need changes,
// or when any other operation of the painter runs. The pixels are the same
// as drawing each primitive on its own. Code outside the painter must not
// touch GL state inside a drawing bracket (`beginLines` ... `endLines`,
// `beginTexture` ... `endTexture`) or a batch (`beginBatch` ... `endBatch`).
class CPainter
{
public:
    // Counting rule of plain fills made inside a polygon clip.
    enum EPainterPolygonInsideClipingMode {
        ECoverageOneOrThree = 0,      // paints pixels the fan covers once or three times
        ECoverageOneAnyWinding = 1    // paints pixels covered once, inside clips of either sign
    };

    CPainter(QGLFramebufferObject* drawFbo, QGLFramebufferObject* textureFbo, QGLWidget* widget);
    ~CPainter();

    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;

    // Makes a framebuffer the way painters need them: RGBA8 colour with a
    // combined depth and stencil attachment, mipmapped, 4-sample when
    // `multisample` is set. Returns null (and logs why) when the driver
    // cannot make a complete framebuffer of that size.
    static QGLFramebufferObject* CreateDrawFramebuffer(int width, int height, bool multisample);
    // The single-sample resolve target of a multisampled draw framebuffer.
    static QGLFramebufferObject* CreateTextureFramebuffer(int width, int height);

    // Draws from now on into other framebuffers (of another size), made as
    // the constructor's; the painter does not own them. The GL objects of
    // the painter itself (lists, buffers) stay.
    void setFramebuffers(QGLFramebufferObject* drawFbo, QGLFramebufferObject* textureFbo);

    bool isValid() const { return valid; }
    bool isHighProfile() const { return highProfile; }

    // Framebuffer binding, resolving and compositing.
    void begin(bool clear, bool clearToBlack);
    void end(bool resolve, QRect rect);
    // A bracket whose framebuffer is cleared to transparent black inside
    // `rect` (painter pixels) only: for a picture that is drawn and read
    // back within that rectangle, at the cost of the rectangle rather than
    // of the whole framebuffer.
    void beginClearedInside(const QRect& rect);
    // Draws the resolved picture over the bound target, `rect` of it onto
    // the same pixels. With `replace` the picture's pixels take the place of
    // the target's: what blending gives over a target cleared to
    // transparent black, without clearing it first. The quad covers the
    // rectangle and one more pixel right and below.
    // With `overAlpha` the target keeps of its alpha what the copy leaves
    // uncovered (see drawPremultipliedTexture).
    void drawTo(QRect rect, bool replace = false, bool overAlpha = false);
    // The rectangle's pixels as they are, as one more layer over the
    // target's: a layer of objects drawn on transparent black gives what
    // they give drawn on the target.
    void drawOver(QRect rect);
    // A layer of its own, composed over a scene later: what is drawn into
    // it through another painter is composed with drawOver, so that its
    // alpha says what it covers.
    void setLayerOfItsOwn(bool on) { layerOfItsOwn = on; }
    bool isLayerOfItsOwn() const { return layerOfItsOwn; }
    // What a stamp or picture leaves of the alpha below: all of it on a
    // scene (alphas add), what it does not cover on a layer of its own.
    GLenum stampAlphaKept() const { return layerOfItsOwn ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE; }
    // A quad on the bound target, from its top-left to its bottom-right
    // corner, and the texture coordinates those two corners take.
    struct TexturedQuad
    {
        float left, top, right, bottom;
        float sLeft, tTop, sRight, tBottom;
    };
    // Draws a premultiplied texture over the bound target on `quad`, sampled
    // with `filter`, in the target's current projection (without `blend`
    // its pixels replace the target's); the texture stays bound with that
    // filter and blending is left on. The context must be current.
    // With `overAlpha` the alpha blends as the colour does (what the target
    // keeps of its own is what the texture leaves uncovered); otherwise the
    // alphas add.
    static void drawPremultipliedTexture(GLuint texture, GLint filter, const TexturedQuad& quad,
                                         bool blend = true, bool overAlpha = false);
    void drawPainter(float x, float y, CPainter* source, bool alphaBlend, bool premultiplied);
    void drawTo(float x, float y, bool clear, float scale, bool premultiplied);
    void runShader(int unused);

    // Uploads the image as a repeating, mipmapped RGBA texture (top row at
    // t = 1) and returns its GL id. Texturing stays enabled and the texture
    // bound.
    unsigned int generateTextureFrom(QImage image);

    // Stencil fills and polygon clips. A winding clip lies in the stencil;
    // with `useDepth` it is also copied into depth when a fill inside it
    // first changes the stencil (until then the stencil clips alone, and
    // the copy costs nothing where no fill comes).
    void beginWindingClip(QPolygonF polygon, QColor color, bool useDepth);
    // The same transparent clip for what as a rule stays inside `polygon`
    // (a hole's outline inside its shape): its stencil is drawn only once
    // batched triangles inside it reach past the polygon, or something else
    // is drawn in it. Triangles wholly inside make the same pixels without
    // it, and the software rasteriser is spared the clip's passes.
    void beginWindingClipWhereReached(QPolygonF polygon, bool useDepth);
    void endClip();
    void restoreClip(bool reversed);
    void beginClip(QPolygonF polygon, QColor color);
    void drawFilledPolygon(QPolygonF polygon, QColor color);
    void drawFilledWindingPolygon(QPolygonF& polygon, QColor color, bool winding);
    void drawEraserWindingPolygon(QPolygonF polygon, QColor color, bool unused);
    // The polygon filled (non-zero winding) with `color` less what the
    // `cuts` cover (each by its own non-zero winding), where the colour is
    // kept at `cutAlpha` of its alpha: what filling it on a cleared layer,
    // erasing each cut with an eraser of alpha 1 - cutAlpha and laying the
    // layer over this painter's picture gives, drawn here at once. Only the
    // polygon's box is painted.
    void drawCutWindingPolygon(const QPolygonF& polygon, const std::vector<QPolygonF>& cuts, const QColor& color,
                               qreal cutAlpha);

    QPolygonF* getClipPolygon() { return &clipPolygon; }
    QGLFramebufferObject* getTexture_fbo() const { return texture_fbo; }
    QGLFramebufferObject* getDraw_fbo() const { return draw_fbo; }
    void setDrawToTextureFilter(const int& filter) { drawToTextureFilter = filter; }
    EPainterPolygonInsideClipingMode getPolygonInClipingMode() const { return polygonInClipingMode; }
    void setPolygonInClipingMode(const EPainterPolygonInsideClipingMode& mode) { polygonInClipingMode = mode; }
    bool IsPointInsidePolygon(QPointF point);

    // Anti-aliased lines.
    void beginLines();
    void drawLine(float x1, float y1, float x2, float y2, float width, QColor color);
    void endLines(bool closed);
    // How fast the alpha of a line of `width` pixels and `alpha` falls off
    // across its fading edge, per pixel: what a sideways move of the line
    // changes its edge pixels by.
    static float lineEdgeSlope(float width, float alpha, bool highProfile);

    // Discs are fans of as many segments as keep every chord within
    // `ChordTolerance` pixels of the circle, between `LeastCircleSegments`
    // and the most each kind ever had: the pixels of the finest fan within
    // the rasteriser's rounding, and fewer triangles for small discs.
    static constexpr float ChordTolerance = 0.02f;
    static constexpr int LeastCircleSegments = 4;
    static constexpr int MostJointSegments = 30;
    static constexpr int MostSoftDiscSegments = 10;
    static int circleSegments(float radius, int most);

    // The opaque disc a pen draws at each joint of a wide line, and one of
    // the soft discs (a solid centre fading to an eighth of its alpha at the
    // rim) of a translucent pen line; both blend their alpha as well.
    void drawRoundJoint(float x, float y, float diameter, const QColor& color);
    // Sets the state of soft discs (texturing off, blending of colour and
    // alpha by the source alpha, identity model-view) as drawing them does.
    void prepareSoftDiscs();
    void drawSoftDisc(float x, float y, float radius, const QColor& color, float alpha);

    // A batch: inside it the ends of drawing brackets do not draw yet, so
    // consecutive brackets of one GL state (the stamps of successive steps
    // of a stroke) become one draw. Nothing but the painter may touch GL
    // state between the two calls; endBatch() draws what is left.
    void beginBatch();
    void endBatch();
    // While batches join, endBatch() leaves its geometry to the next
    // batch, so successive strokes become one draw; the caller promises
    // that nothing but the painter touches GL state until flush() or
    // setBatchesJoin(false), which draw what is left.
    void setBatchesJoin(bool on);
    void flush();

    // While the frozen layer is drawn in runs, every `draws` draws the
    // painter hands what it sent to the rasteriser, which draws it while
    // the next are sent, instead of all at the run's end; two hand-overs
    // are in flight at most. 0 stops it (with the context current); needs
    // fences of the driver.
    void setHandOverEvery(int draws);
    // Draws what the painter holds back and waits until the rasteriser has
    // drawn everything sent (a run of the frozen layer): its hand-overs
    // are done.
    void finishDrawing();

    // While a recording is set, the stroke operations (batches, lines,
    // joints, soft discs, stamps and winding fills) are appended to it
    // instead of being drawn; null draws again. A recording made `whole`
    // takes every piece, as an export draws them, also those the pens
    // leave out off the canvas.
    void setRecording(CPainterRecording* target, bool whole = false)
    {
        recording = target;
        recordingWhole = target && whole;
    }
    CPainterRecording* getRecording() const { return recording; }
    bool recordsWhole() const { return recordingWhole; }

    // A vertex of a line strip in painter pixels; `colour` points at its
    // RGBA floats.
    struct StripVertex {
        float x;
        float y;
        const float* colour;
    };

    // Points and shapes.
    void beginDrawPoints(float size, bool multisample);
    void drawEmptyCircle(float x, float y, float radius, float lineWidth, QColor color, int segments);
    void drawDashLine(float x1, float y1, float x2, float y2, float lineWidth, QColor color);
    // Many dashed lines in one draw, each dashed from its first end as
    // drawDashLine() dashes it.
    void drawDashLines(const std::vector<QLineF>& lines, float lineWidth, QColor color);
    void drawDashQuad(float x1, float y1, float x2, float y2, float lineWidth, QColor color);
    void drawGradientQuad(float x, float y, float w, float h, QColor bottom, QColor top);
    // The checkerboard behind transparent pictures, tiled from a texture of
    // tileWidth x tileHeight pixels onto the widget's own framebuffer.
    void drawBackgroundForTransparency(float x, float y, float w, float h,
                                       unsigned int textureId, int tileWidth, int tileHeight);
    void drawBackgroundForTransparency(float x, float y, float w, float h,
                                       QColor base, QColor square, float squareSize);

    // Textured stamps.
    void beginTexture(unsigned int textureId, int width, int height);
    void continueTexture(float x, float y, QColor color, float scale, float angle, bool flipX, bool flipY);
    void endTexture();
    void drawTexture(float x, float y, unsigned int textureId, int width, int height, QColor color,
                     float scale, float angle, bool flipX, bool flipY);
    // Eraser stamps: `textureId` is the brush texture for erasing and its
    // outline variant for showing where an eraser passes.
    void beginEraserTexture(unsigned int textureId, int width, int height, bool alphaBlend);
    void beginEraserContourTexture(unsigned int eraserTextureId, int width, int height);
    void continueEraserTexture(float x, float y, QColor color, float scale, float angle, bool useColor);
    void drawEraserTexture(float x, float y, unsigned int textureId, QColor color, float scale, float angle);
    void drawImage(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   unsigned int textureId, float opacity);
    // Stamps a texture from one point to the next every `spacing` pixels,
    // interpolating scale, alpha and rotation; while a clip is in force,
    // stamps whose centre lies outside the clip polygon are skipped.
    void drawTexturedline(float x1, float y1, float x2, float y2, unsigned int textureId, int width, int height,
                          QColor color, float scale1, float scale2, float alpha1, float alpha2,
                          float angle1, float angle2, float spacing);

    // Display lists the renderers call directly.
    GLuint decagonList = 0;
    GLuint discList = 0;
    GLuint discOutlineList = 0;
    GLuint circle30List = 0;

    bool clipActive = false;
    // The clip in force lies in depth (window depth 0 inside it): drawing
    // tested against depth keeps inside it once the stencil is used for
    // something else.
    bool clipUsesDepth = false;

    // Source-over blending that keeps the target's alpha right on the
    // transparent layers as well (colour by source alpha, alpha by one).
    void standardBlending() const;

    // What every painter has sent to GL for batched geometry and stencil
    // fills since the last reset: triangles, the bytes of their vertex
    // data, and the draw calls that sent them.
    struct Traffic {
        long long triangles = 0;
        long long bytes = 0;
        long long draws = 0;
    };
    static Traffic traffic();
    static void resetTraffic();

    // A triangle of batched geometry as drawn: clip coordinates (the
    // batch draws with identity matrices) and each corner's colour.
    struct SentVertex {
        float x, y, z;
        float r, g, b, a;
    };
    // While set, every batched triangle drawn is also appended to `sink`,
    // three corners each (for benchmarks that redraw the very triangles a
    // frame sent); null stops.
    static void setTriangleSink(std::vector<SentVertex>* sink);
    // The corners the triangle sink holds (0 without one).
    static size_t sentCornerCount();
    // A winding fill drawn outside a clip: its polygon (`count` points of
    // the fill sink's points from `first`, in painter pixels), its colour,
    // and the corners the triangle sink held when it was drawn.
    struct SentFill {
        size_t first, count;
        QColor color;
        size_t cornersBefore;
    };
    // While set, every winding fill drawn outside a clip is also appended
    // to `fills`, its points to `points` (for benchmarks that redraw the
    // very fills a frame drew); null stops.
    static void setFillSink(std::vector<SentFill>* fills, std::vector<QPointF>* points);

    // Where the rasteriser takes one sample per pixel, at its centre, and
    // smooths no polygons (the low profile's framebuffers), a triangle of
    // batched geometry that has no pixel centre inside it makes no pixel:
    // such triangles are left out. Most steps of a thin line are shorter
    // than a pixel, and about half their triangles cover no centre. On by
    // default; off sends every triangle (for comparisons).
    static void setLeaveOutCentrelessTriangles(bool on);

    // What a capturing painter collected of one stroke: its batched
    // triangles already in the clip coordinates of the painter it copies,
    // in runs of one GL state, and its plain fills, in the order they came.
    class Capture
    {
    public:
        void clear();
        bool isEmpty() const { return items.empty(); }

    private:
        friend class CPainter;
        struct Item {
            bool fill = false;
            bool softDiscs = false;   // a run of soft discs and joints; else of lines
            bool winding = false;
            size_t end = 0;           // of the run's vertices, or the fill's polygon index
            float lastColor[4] = {1, 1, 1, 1};
            QColor color;
        };
        std::vector<Item> items;
        std::vector<SentVertex> vertices;
        std::vector<QPolygonF> polygons;
    };

    // A painter without GL that captures the lines, joints, soft discs and
    // plain fills it is asked for (no stamps, clips or other operations),
    // so that strokes can be tessellated on other threads. Each capture
    // starts with startCapture() on the painter that will draw it.
    static std::unique_ptr<CPainter> makeCapturing();
    // Makes `capturing` make the triangles this painter would make, with
    // its matrices and profile. Called on this painter's thread with its
    // context current, inside begin() ... end().
    void prepareCapturing(CPainter& capturing);
    // On a capturing painter (any thread): collects from now on into `into`,
    // cleared first; flush() closes what is open.
    void captureInto(Capture* into);
    // Sends what was captured for this painter as if it had been drawn here
    // now: the same triangles, in the same order and GL states.
    void drawCapture(const Capture& capture);
    bool isCapturing() const { return capture != nullptr; }

private:
    struct CaptureOnly {};
    explicit CPainter(CaptureOnly);

    // Batched drawing (CPainter_batch.cpp).
    enum class BatchBlend { Unknown, Standard, SourceAlpha, Erase };
    struct BatchState {
        bool textured = false;
        GLuint texture = 0;
        BatchBlend blend = BatchBlend::Unknown;
        bool operator==(const BatchState& o) const
        {
            return textured == o.textured && texture == o.texture && blend == o.blend;
        }
        bool operator!=(const BatchState& o) const { return !(*this == o); }
    };
    struct BatchVertex {
        float x, y, z;
        float s, t;
        float r, g, b, a;
    };
    // Draws what the batch holds and applies a deferred bracket end.
    void flushBatch();
    bool layerOfItsOwn = false;
    // The texture's pixels of the rectangle onto the target, the quad
    // `stretch` pixels wider and taller.
    void drawRectOfTexture(QRect rect, float stretch, bool blend, bool overAlpha);
    // The same before any operation that sets GL state of its own: what the
    // painter knows of the state and the matrices is forgotten.
    void breakBatch();
    // Outside a bracket or a batch other code may change GL state: what the
    // painter knows of it, and of the matrices, no longer holds.
    void forgetBatchState();
    // Makes `state` the one in force for new geometry: draws the batch and
    // runs `apply` (the GL calls of the state) unless it already is.
    template <typename Apply>
    void useBatchState(const BatchState& state, Apply apply);
    void drawBatch();
    // Binds the batch's vertex buffer, made or grown to hold `bytes`.
    void bindBatchBuffer(size_t bytes);
    // Copies triangles (three corners each) straight into the vertex buffer
    // after what is there, with what the batch holds before them; the next
    // draw of the batch sends them. Only on a painter with GL.
    void streamVertices(const SentVertex* vertices, size_t count);
    // In capture mode: moves the batch into the capture as a run, or
    // keeps a fill.
    void captureBatch();
    void captureFill(const QPolygonF& polygon, const QColor& color, bool winding);
    // The GL state of lines and of soft discs, as their brackets set it.
    void applyLinesState();
    void applySoftDiscState();
    // Geometry appended outside a bracket and a batch is drawn at once.
    void afterAppend();
    void ensureMatrices();
    void loadModelview(const float* matrix);
    // Appends a triangle strip or fan, or a quad (as the driver splits them
    // into triangles), transformed by `model` (column-major, as GL keeps it).
    void appendStrip(const BatchVertex* vertices, int count, const float* model);
    void appendLineStrip(const StripVertex* vertices, int count);
    void appendFan(const BatchVertex* vertices, int count, const float* model);
    // The most vertices one strip, fan or shape appends.
    static constexpr int MostShapeVertices = 64;
    void appendTriangles(const BatchVertex* vertices, const int* order, int count, const float* model,
                         bool texCoords = false);
    // Reads the viewport and whether pixels are sampled at their centres
    // only (CPainter::setLeaveOutCentrelessTriangles).
    void readRasterState();
    // Whether a triangle in clip coordinates may make a pixel: some pixel
    // centre lies inside it or within a small margin of it.
    bool coversPixelCentre(const SentVertex& a, const SentVertex& b, const SentVertex& c) const;
    // The model-view matrix placeStamp() makes, computed as GL computes it.
    void stampMatrix(float x, float y, float scale, float angle, float* matrix) const;

    static Traffic sent;

    // The batch's triangles, three corners each, in clip coordinates, and
    // the texture coordinates of every corner (two floats each) while
    // `batchHasTexCoords`.
    std::vector<SentVertex> batch;
    std::vector<float> batchTexCoords;
    // Corners already in the vertex buffer, ahead of the batch's.
    size_t streamedVertices = 0;
    // While capturing, the batch holds the capture's earlier runs before
    // this index and the open run from it on.
    size_t captureRunStart = 0;
    // Whether triangles without a pixel centre are left out, the viewport
    // that maps clip coordinates to window pixels, and how near a triangle
    // a pixel centre counts as covered. A capturing painter takes it whole
    // from the painter that draws its captures.
    struct RasterState
    {
        bool centreSampled = false;
        double viewportScaleX = 0;
        double viewportScaleY = 0;
        double viewportOriginX = 0;
        double viewportOriginY = 0;
        double centreMargin = 0;
    };
    RasterState raster;
    BatchState batchState;
    bool bracketOpen = false;
    bool batchScope = false;
    bool batchesJoin = false;
    bool textureEndDeferred = false;
    bool batchHasTexCoords = false;
    bool insideBegin = false;
    bool matricesKnown = false;
    float projectionMatrix[16];
    float modelviewMatrix[16];
    // What the immediate calls would have left behind: the model-view matrix
    // of the last primitive and the colour of its last vertex.
    float lastModelview[16];
    float lastColor[4] = {1, 1, 1, 1};

    QRectF grownBounds(const QPolygonF& polygon) const;
    void setScissor(const QRectF& rect) const;
    void windingPass(const QPolygonF& polygon, bool clear) const;
    void windingFill(const QPolygonF& polygon, const QColor& color, bool inClip, bool erase) const;
    void colorQuad(const QRectF& rect, const QColor& color, float z = 0.0f) const;
    // Starts an operation that changes the stencil: draws what the batch
    // holds, hands the draws to the rasteriser when due, and copies the
    // winding clip in force from the stencil into depth when it asked for
    // depth and has not been copied yet.
    void beginStencilChange();
    void setProfileSmoothing() const;
    void setSmoothEdges() const;
    // The display list of a flipped unit quad; 0 when neither axis flips.
    GLuint flippedQuadList(bool flipX, bool flipY) const;
    // The modelview that makes the unit quad a stamp of the current stamp
    // size at (x, y), scaled and turned by angle degrees.
    void placeStamp(float x, float y, float scale, float angle) const;
    QSize widgetSize() const;
    qreal widgetPixelRatio() const;
    void takeFramebuffers(QGLFramebufferObject* drawFbo, QGLFramebufferObject* textureFbo);
    void checkFramebuffers();
    void buildDisplayLists();
    void buildQuadBuffers();

    CPainterRecording* recording = nullptr;
    bool recordingWhole = false;
    Capture* capture = nullptr;
    QGLFunctions* glFunctions = nullptr;
    GLuint indexBuffer = 0;
    GLuint vertexBuffer = 0;
    GLuint batchBuffer = 0;
    size_t batchBufferSize = 0;
    float colorsxx[12];
    unsigned short indicesxx[6];
    float verticesxx[12];
    float textsxx[8];
    float fboWidth = 0;
    float fboHeight = 0;
    int stampWidth = 0;
    int stampHeight = 0;
    QGLFramebufferObject* draw_fbo = nullptr;
    QGLFramebufferObject* texture_fbo = nullptr;
    EPainterPolygonInsideClipingMode polygonInClipingMode = ECoverageOneOrThree;
    double devicePixelRatio = 1.0;
    int drawToTextureFilter = GL_LINEAR;
    GLuint quadList = 0;
    GLuint quadFlipXList = 0;
    GLuint quadFlipYList = 0;
    GLuint quadFlipXYList = 0;
    QPolygonF clipPolygon;
    bool clipDepthWanted = false;
    // The winding clip is open but its stencil not drawn yet.
    bool clipDeferred = false;
    void openWindingClip(QPolygonF polygon, bool useDepth);
    void drawClipStencil();
    // Whether every corner in the batch lies inside the clip's polygon,
    // clear of its edges.
    bool batchInsideClip() const;
    int handOverEvery = 0;
    long long handOverMark = 0;
    // The hand-overs in flight, the older first.
    GLsync handedOver[2] = {nullptr, nullptr};
    void handOverIfDue();
    void forgetHandOvers();
    // The winding clip is the only writer of the stencil since it began,
    // and where the stencil was written before it.
    bool clipStencilOwn = false;
    QRect clipStencilBefore;
    void zeroClipStencil();
    QGLWidget* widget = nullptr;

    bool valid = false;
    bool hasGl = false;
    bool highProfile = false;
    // Where the stencil may hold values other than zero, in painter pixels:
    // outside `stencilDirty` it is zero, unless `stencilAnywhere` (not
    // known: framebuffers new to the painter). Only the painter's own clips
    // and fills write it, across brackets too; plain winding fills leave it
    // as they found it.
    mutable QRect stencilDirty;
    mutable bool stencilAnywhere = true;
    void stencilWrittenInside(const QRectF& rect) const;
    void zeroStencilUnder(const QRectF& box) const;
};
