#include "canvas/CRenderArea.h"

#include <QAbstractButton>
#include <QGLFramebufferObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CListedVertices.h"
#include "model/CTexture.h"
#include "platform/CHeapReuse.h"
#include "platform/CLaunchClock.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CEditHandles.h"
#include "renderers/CPainter.h"
#include "renderers/CParallelStrokes.h"
#include "renderers/CShaderEffect.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CGroupsTree.h"
#include "selection/CGroupsWidget.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// After a frame, the next turn of the fill waits this long, so that what
// came while the frame was drawn is handled first; without the frame it
// waits the longer time.
constexpr int FillResumeAfterPaintMs = 10;
constexpr int FillResumeWithoutPaintMs = 100;

// The grid is drawn with at most this many lines per axis; a spacing below
// one pixel (a damaged file) would otherwise stall the frame.
constexpr int MaxGridLinesPerAxis = 20000;

// The objects of a frame; none without one.
const std::vector<C2DMesh*>& objectsOf(const CFrame* frame)
{
    static const std::vector<C2DMesh*> none;
    return frame ? frame->meshes : none;
}

bool effectsOn(const CDrawnPostEffects& effects)
{
    return effects.getIsSaturate() || effects.getIsExposure();
}

// Appends the words of a picture key.
class KeyWriter
{
public:
    explicit KeyWriter(std::vector<quint32>& out)
        : out(out)
    {
    }
    void word(quint32 v) { out.push_back(v); }
    void flag(bool v) { out.push_back(v ? 1u : 0u); }
    void wide(quint64 v)
    {
        out.push_back(quint32(v));
        out.push_back(quint32(v >> 32));
    }
    void real(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, sizeof bits);
        out.push_back(bits);
    }
    void pointer(const void* p) { wide(quint64(reinterpret_cast<std::uintptr_t>(p))); }
    void colour(const QColor& c) { wide(c.rgba64()); }
    void size(const QSize& s)
    {
        word(quint32(s.width()));
        word(quint32(s.height()));
    }

private:
    std::vector<quint32>& out;
};

} // namespace

void CRenderArea::paintEvent(QPaintEvent* event)
{
    // While an export draws its tiles through the framebuffers, a repaint
    // (served between the tiles) would draw a whole tile nobody reads; the
    // export draws the canvas again when it ends.
    if (!isOffScreenRendering) {
        draw();
        if (glStarted && renderingReady)
            CLaunchClock::MarkFirstFrame();
        // A turn of the frozen layer's fill waits a little after a frame:
        // keys, clicks and events that came while it was drawn go first,
        // rather than after the frame and a turn together.
        if (layerFill.active && layerFill.afterPaint) {
            layerFill.afterPaint = false;
            layerFillTimer.start(FillResumeAfterPaintMs);
        }
        if (isPlayingBack())
            renderWindow->playedFrameShown();
    }
    event->accept();
}

bool CRenderArea::isPlayingBack() const
{
    return renderWindow && renderWindow->isPlaying();
}

void CRenderArea::refresh(bool full)
{
    ++eventsHad;
    if (full) {
        settleView();
        meshForcedRenderingIndex = 0;
        invalidateFrozenLayer();
    }
    update();
}

void CRenderArea::invalidateFrozenLayer()
{
    frozenLayerCache.lastScale += 0.001f;
    ++frozenLayerDraws;
    // A layer being drawn over several turns is drawn anew.
    layerFill.active = false;
}

void CRenderArea::renderObject(C2DMesh* object)
{
    if (!object || object->isInvalid)
        return;
    object->isSelected = false;
    if (!object->renderer)
        return;
    // Strokes join one draw while nothing but the painter touches GL.
    if (!C2DMeshRender::of(object)->rendersThroughPainterOnly())
        currentPainter->flush();
    C2DMeshRender::of(object)->render(object);
}

namespace {

// Worker threads for the strokes' tessellation: half the processors
// (the software rasteriser fills on the others), at most four.
int tessellationThreads()
{
    return std::max(1, std::min(4, QThread::idealThreadCount() / 2));
}

} // namespace

void CRenderArea::holdFreedMemory()
{
    if (!heldHeap)
        heldHeap = std::make_unique<CHeapReuse>();
}

void CRenderArea::drawObjects(const std::vector<C2DMesh*>& objects, long long begin, long long end)
{
    // Drawing the frame from its first object starts a pass of the kept
    // stroke geometry: what it uses stays, what it does not may make room.
    if (begin == 0 && end > 0 && !isOffScreenRendering && cubicMeshRender)
        cubicMeshRender->getGeometryCache().beginPass();
    currentPainter->setBatchesJoin(true);
    if (!isOffScreenRendering && begin < end) {
        if (!isPlayingBack() && size_t(end - begin) >= CParallelStrokes::LeastStrokes) {
            // Steps through the frames redraw many strokes one after the
            // other: the driver's memory stays in the heap between them,
            // as between played frames, instead of being faulted in anew.
            holdFreedMemory();
            heapReleaseTimer.start();
        }
        // The strokes' tessellation is shared out between threads: each
        // played frame moves them anew, and a frame visited with the player
        // stopped replays their kept geometry, much of it made anew.
        if (!parallelStrokes)
            parallelStrokes = std::make_unique<CParallelStrokes>(tessellationThreads());
        parallelStrokes->draw(currentPainter, objects, size_t(begin), size_t(end),
                              [this](C2DMesh* object) { renderObject(object); });
    } else {
        for (long long i = begin; i < end; ++i)
            renderObject(objects[size_t(i)]);
    }
    currentPainter->setBatchesJoin(false);
}

namespace {

// How long one turn of a frozen layer's fill draws, and how often the
// picture shows how far the fill has got: each such frame costs 50 to 130 ms
// on a large canvas (mostly the swap), a tenth to a quarter of the fill at
// twice a second.
double sliceMs = 60;
constexpr qint64 ShowFillEveryMs = 1000;
// Objects a turn draws at least.
constexpr long long LeastSliceObjects = 256;
// Objects a run of the stroke threads draws at least, and the first run of
// a layer, whose pace is not known yet: its objects make their kept
// geometry, and the threads their heaps.
constexpr long long LeastRunObjects = 64;
// A layer of fewer objects than this is drawn in one turn whatever it
// takes: what reads the frame back at once (tests, pickers) finds it whole.
constexpr long long LeastSlicedLayer = 4096;
// Draws after which the painter hands what it sent to the rasteriser
// within a run of a layer's turn.
constexpr int HandOverDraws = 50;

double elapsedMs(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The fixed-function state that drawing objects reads without setting it
// each time (an object may draw with what the one before left): switches,
// blending, colour, widths, hints, texture, program, matrices and masks.
const GLenum TurnSwitches[] = {GL_MULTISAMPLE,   GL_POLYGON_SMOOTH, GL_LINE_SMOOTH,  GL_POINT_SMOOTH,
                               GL_TEXTURE_2D,    GL_BLEND,          GL_LIGHTING,     GL_ALPHA_TEST,
                               GL_DEPTH_TEST,    GL_STENCIL_TEST,   GL_SCISSOR_TEST, GL_CULL_FACE,
                               GL_DITHER,        GL_SAMPLE_ALPHA_TO_COVERAGE,       GL_SAMPLE_COVERAGE,
                               GL_LINE_STIPPLE,  GL_POLYGON_STIPPLE, GL_COLOR_MATERIAL, GL_TEXTURE_1D};
const GLenum TurnIntegers[] = {GL_BLEND_SRC_RGB,       GL_BLEND_DST_RGB,     GL_BLEND_SRC_ALPHA,  GL_BLEND_DST_ALPHA,
                               GL_LINE_SMOOTH_HINT,    GL_POLYGON_SMOOTH_HINT, GL_TEXTURE_BINDING_2D,
                               GL_CURRENT_PROGRAM,     GL_DEPTH_FUNC,        GL_DEPTH_WRITEMASK,  GL_STENCIL_FUNC,
                               GL_STENCIL_REF,         GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL,
                               GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_BACK_FAIL,
                               GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS, GL_SHADE_MODEL,
                               GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};

void keepTurnState(std::vector<double>& out)
{
    out.clear();
    for (GLenum e : TurnSwitches)
        out.push_back(glIsEnabled(e) ? 1 : 0);
    for (GLenum e : TurnIntegers) {
        GLint v = 0;
        glGetIntegerv(e, &v);
        out.push_back(double(v));
    }
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    out.push_back(double(mode));
    GLfloat v[16];
    glGetFloatv(GL_CURRENT_COLOR, v);
    out.insert(out.end(), v, v + 4);
    glGetFloatv(GL_LINE_WIDTH, v);
    out.push_back(v[0]);
    glGetFloatv(GL_POINT_SIZE, v);
    out.push_back(v[0]);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    out.insert(out.end(), {double(mask[0]), double(mask[1]), double(mask[2]), double(mask[3])});
    glGetFloatv(GL_MODELVIEW_MATRIX, v);
    out.insert(out.end(), v, v + 16);
    glGetFloatv(GL_PROJECTION_MATRIX, v);
    out.insert(out.end(), v, v + 16);
}

void putBackTurnState(const std::vector<double>& state)
{
    if (state.empty())
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    size_t i = 0;
    for (GLenum e : TurnSwitches)
        state[i++] != 0 ? glEnable(e) : glDisable(e);
    auto next = [&state, &i] { return GLint(state[i++]); };
    const GLint srcRgb = next(), dstRgb = next(), srcAlpha = next(), dstAlpha = next();
    f->glBlendFuncSeparate(GLenum(srcRgb), GLenum(dstRgb), GLenum(srcAlpha), GLenum(dstAlpha));
    glHint(GL_LINE_SMOOTH_HINT, GLenum(next()));
    glHint(GL_POLYGON_SMOOTH_HINT, GLenum(next()));
    f->glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GLuint(next()));
    f->glUseProgram(GLuint(next()));
    glDepthFunc(GLenum(next()));
    glDepthMask(GLboolean(next()));
    const GLint func = next(), ref = next(), valueMask = next();
    glStencilFunc(GLenum(func), ref, GLuint(valueMask));
    glStencilMask(GLuint(next()));
    const GLint fail = next(), depthFail = next(), pass = next();
    f->glStencilOpSeparate(GL_FRONT, GLenum(fail), GLenum(depthFail), GLenum(pass));
    const GLint backFail = next(), backDepthFail = next(), backPass = next();
    f->glStencilOpSeparate(GL_BACK, GLenum(backFail), GLenum(backDepthFail), GLenum(backPass));
    glShadeModel(GLenum(next()));
    const GLint equationRgb = next(), equationAlpha = next();
    f->glBlendEquationSeparate(GLenum(equationRgb), GLenum(equationAlpha));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, next());
    glColor4f(float(state[i]), float(state[i + 1]), float(state[i + 2]), float(state[i + 3]));
    i += 4;
    glLineWidth(float(state[i++]));
    glPointSize(float(state[i++]));
    glColorMask(GLboolean(state[i]), GLboolean(state[i + 1]), GLboolean(state[i + 2]), GLboolean(state[i + 3]));
    i += 4;
    GLfloat m[16];
    for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION}) {
        for (float& value : m)
            value = float(state[i++]);
        glMatrixMode(mode);
        glLoadMatrixf(m);
    }
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

double CRenderArea::layerFillSliceMs()
{
    return sliceMs;
}

void CRenderArea::setLayerFillSliceMs(double ms)
{
    sliceMs = std::max(0.0, ms);
}

void CRenderArea::fillFrozenLayer(const std::vector<C2DMesh*>& objects, double turnMs)
{
    LayerFill& fill = layerFill;
    CPainter* previous = currentPainter;
    CPainter* layer = fill.painter;
    currentPainter = layer;
    QElapsedTimer clock;
    clock.start();
    const long long first = fill.next;
    // The high profile's multisampled layer is drawn in one turn: drawn in
    // turns it came out a few edge pixels apart from one pass.
    const bool sliced = !layer->isHighProfile()
                        && (fill.end - fill.next >= LeastSlicedLayer || first > fill.startedAt);
    // Each run is waited for until the rasteriser has drawn it, so that the
    // time looked at counts the rasteriser's share, most of a turn's cost
    // (left to the turn's end, that share is seen a run or two late, and
    // runs sized by it grow past the turn).
    // The next run takes the objects a quarter of a turn allows at the pace
    // of the last, and at most twice as many: objects differ by far (those
    // off the view cost nothing), and a run must not overrun the turn. The
    // layer's first turn (in the frame that starts it) may end after its
    // first run.
    fill.run = std::max(LeastRunObjects, fill.run);
    const long long least = first == fill.startedAt ? LeastRunObjects : LeastSliceObjects;
    // Within a run the rasteriser draws what was sent while the rest is.
    if (sliced)
        layer->setHandOverEvery(HandOverDraws);
    while (fill.next < fill.end) {
        const double runStart = elapsedMs(clock);
        const long long from = fill.next;
        long long stop = sliced ? std::min(fill.end, fill.next + fill.run) : fill.end;
        if (fill.overlay) {
            // The overlay goes over the objects twice: their points, then
            // their handle lines.
            const long long n = fill.count;
            const bool lines = fill.next >= n;
            if (!lines)
                stop = std::min(stop, n);
            const long long shift = lines ? n : 0;
            queueOverlays(objects, fill.next - shift, stop - shift, overlayLayer.live, lines);
        } else {
            drawObjects(objects, fill.next, stop);
        }
        fill.next = stop;
        if (!sliced)
            continue;
        layer->finishDrawing();
        const double runMs = std::max(0.01, elapsedMs(clock) - runStart);
        const double fits = sliceMs / 4 / (runMs / double(stop - from));
        fill.run = std::max(LeastRunObjects, std::min(2 * fill.run, (long long)fits));
        if (fill.next - first >= least && elapsedMs(clock) >= turnMs)
            break;
    }
    layer->setHandOverEvery(0);
    // The layer waiting for this one goes on from the state this one's last
    // object left, as in one pass: the upper layer after the frozen one, the
    // overlay layer after either.
    ObjectLayer* next = nullptr;
    if (fill.next >= fill.end) {
        if (layer == frozenLayerPainter && upperLayer.queued)
            next = &upperLayer;
        else if ((layer == frozenLayerPainter || layer == upperLayerPainter) && overlayLayer.queued)
            next = &overlayLayer;
    }
    if (fill.next < fill.end || next) {
        // What the painter holds back is drawn before the state is read.
        layer->flush();
        keepTurnState(fill.leftState);
    }
    layer->end(true, QRect());
    currentPainter = previous;
    if (fill.next < fill.end)
        return;
    fill.active = false;
    if (layer == upperLayerPainter)
        upperLayer.whole = true;
    else if (layer == overlayLayerPainter)
        overlayLayer.whole = true;
    if (next)
        startObjectLayerFill(objects, *next, true);
}

bool CRenderArea::layerFillStillValid() const
{
    const LayerFill& fill = layerFill;
    const FrozenLayerCache& cache = frozenLayerCache;
    const CFrame* frame = getKeyFrame();
    if (!fill.active || !frame || frame != fill.frame || frozenLayerDraws != fill.draws
        || cache.lastScale != scale || cache.lastSx != offsetX || cache.lastSy != offsetY)
        return false;
    const std::vector<C2DMesh*>& objects = frame->meshes;
    // The overlay layer's turns go over the objects twice.
    const long long end = fill.overlay ? fill.end / 2 : fill.end;
    if (shownObjectCount(objects) != fill.count || end > fill.count)
        return false;
    return end == 0 || (objects[0] == fill.first && objects[size_t(end - 1)] == fill.last);
}

bool CRenderArea::drawFrozenLayerTurn()
{
    // An export draws through the framebuffers now; the layer is drawn anew
    // after it.
    if (isOffScreenRendering || !layerFillStillValid() || !makeLaterResourcesCurrent()) {
        invalidateFrozenLayer();
        return false;
    }
    layerFill.painter->begin(layerFill.clearFirst, true);
    layerFill.clearFirst = false;
    putBackTurnState(layerFill.leftState);
    fillFrozenLayer(getKeyFrame()->meshes, sliceMs);
    return true;
}

void CRenderArea::continueFrozenLayerFill()
{
    if (!layerFill.active)
        return;
    if (!drawFrozenLayerTurn()) {
        update();
        return;
    }
    doneCurrent();
    // A frame that shows the progress draws the objects above the layer
    // too (all those above a selection in the middle of a large drawing):
    // the fill gets at least twice the time the last such frame took.
    const qint64 showEveryMs = std::max(ShowFillEveryMs, 2 * layerFill.lastFrameMs);
    if (!layerFill.active || layerFill.sinceShown.elapsed() >= showEveryMs) {
        layerFill.sinceShown.restart();
        update();
        // The frame that shows the progress goes first, then what came
        // meanwhile, then the next turn.
        if (layerFill.active)
            resumeFillAfterPaint();
        return;
    }
    if (layerFill.active)
        layerFillTimer.start(0);
}

void CRenderArea::resumeFillAfterPaint()
{
    // Should the frame not come, the fill goes on all the same.
    layerFill.afterPaint = true;
    layerFillTimer.start(FillResumeWithoutPaintMs);
}

CRenderArea::AppendingObjects::AppendingObjects(CRenderArea* area)
    : area(area), wasShowing(area->appendingShownCount)
{
    if (wasShowing < 0) {
        CFrame* frame = area->getKeyFrame();
        area->appendingShownCount = frame ? frame->getCount() : 0;
    }
}

CRenderArea::AppendingObjects::~AppendingObjects()
{
    area->appendingShownCount = wasShowing;
    if (wasShowing >= 0)
        return;
    CFrame* frame = area->getKeyFrame();
    AppendedObjects& note = area->appendedObjects;
    if (!appendedOnly || !frame) {
        note = AppendedObjects();
        return;
    }
    // A note left by an earlier import that no frame has drawn yet stays:
    // its layer still holds the objects below its index.
    if (!note.noted) {
        note.noted = true;
        note.cache = area->frozenLayerCache;
    }
    note.frame = frame;
    note.count = frame->meshes.size();
    note.last = frame->meshes.empty() ? nullptr : frame->meshes.back();
}

long long CRenderArea::shownObjectCount(const std::vector<C2DMesh*>& objects) const
{
    const long long count = static_cast<long long>(objects.size());
    return appendingShownCount >= 0 ? std::min(count, appendingShownCount) : count;
}

long long CRenderArea::frozenLayerStart(const std::vector<C2DMesh*>& objects, long long index)
{
    const AppendedObjects note = appendedObjects;
    const long long shown = shownObjectCount(objects);
    if (!note.noted)
        return 0;
    appendedObjects = AppendedObjects();
    // A layer whose turns are not all drawn does not hold its objects yet.
    if (layerFill.active)
        return 0;
    // The layer is the one that was up to date before the objects were
    // appended (anything that changed the objects below its index since
    // would have invalidated it), and the objects are those of the note.
    const FrozenLayerCache& cache = frozenLayerCache;
    const long long from = cache.lastAutoFreezeIndex;
    const bool sameLayer = from == note.cache.lastAutoFreezeIndex && cache.lastScale == note.cache.lastScale
                           && cache.lastSx == note.cache.lastSx && cache.lastSy == note.cache.lastSy
                           && scale == cache.lastScale && offsetX == cache.lastSx && offsetY == cache.lastSy;
    const bool sameObjects = note.frame == getKeyFrame() && size_t(shown) == note.count && note.count > 0
                             && objects[note.count - 1] == note.last;
    if (!sameLayer || !sameObjects || from < 0 || from > index)
        return 0;
    return from;
}

bool CRenderArea::restoreLayerBeforeAppend(size_t count, unsigned long long drawsBefore)
{
    const LayerBeforeAppend kept = layerBeforeAppend;
    const FrozenLayerCache& cache = kept.cache;
    CFrame* frame = getKeyFrame();
    if (!layerBeforeAppendPicture.isKept() || drawsBefore != kept.drawsAfter || !frame || frame != kept.frame
        || frame->meshes.size() != count || cache.lastAutoFreezeIndex <= 0
        || size_t(cache.lastAutoFreezeIndex) > count || scale != cache.lastScale || offsetX != cache.lastSx
        || offsetY != cache.lastSy || !makeLaterResourcesCurrent()
        || !layerBeforeAppendPicture.restore(frozenLayerPainter))
        return false;
    layerBeforeAppendPicture.forget();
    ++frozenLayerDraws;
    frozenLayerCache = cache;
    // The layer kept was whole; turns of the one it replaces are dropped.
    layerFill.active = false;
    // The objects above the layer's are drawn over it by the next frame,
    // as after an import.
    appendedObjects = {true, frame, cache, count, frame->meshes[count - 1]};
    return true;
}

long long CRenderArea::frozenLayerIndex()
{
    lastSelectedIndex = -1;
    if (meshForcedRenderingIndex >= 0) {
        const long long index = meshForcedRenderingIndex;
        meshForcedRenderingIndex = -1;
        // A full redraw (index 0) draws every object once. While the player
        // runs they are all drawn live, since the next frame changes them
        // anyway; otherwise the objects below the live ones go into the
        // frozen layer the next repaints reuse, instead of being drawn live
        // now and a second time into the layer at the next repaint.
        if (index > 0 || isPlayingBack())
            return index;
    }
    CFrame* frame = getKeyFrame();
    const long long count = frame ? shownObjectCount(frame->meshes) : 0;
    long long index = -1;
    for (C2DMesh* object : getSelectedObjects(false, false)) {
        const long long i = object->getRenderingIndex();
        if (index < 0 || i < index)
            index = i;
        lastSelectedIndex = std::max(lastSelectedIndex, i);
    }
    if (index < 0)
        index = count - 1;
    return index;
}

// A frame goes through these stages in order; each says what it decides.
void CRenderArea::draw()
{
    // Before the first show there is no context to draw with.
    if (!glStarted || !isValid())
        return;
    makeCurrent();
    if (!isOffScreenRendering)
        holdFreedMemoryWhilePlaying();
    if (!renderingReady || !drawn) {
        drawEmptyCanvas();
        return;
    }
    if (isOffScreenRendering) {
        drawExportFrame();
        return;
    }
    if (showKeptPicture())
        return;
    QElapsedTimer frameClock;
    frameClock.start();
    const bool keep = keepsPictureDrawnNow();
    const std::vector<C2DMesh*>& objects = objectsOf(getKeyFrame());
    const long long count = shownObjectCount(objects);
    // In edit mode the overlay of what the selection touches follows it.
    overlayWanted = overlayLayerWanted(count) && !isPlayingBack() && offScreenRenderList.empty();
    overlayLive = overlayWanted ? overlayLiveObjects(objects, count) : std::vector<const C2DMesh*>();
    const SceneBelow below = drawSceneBelowLiveObjects(objects, count);
    drawLiveObjects(objects, below.liveFrom, below.liveEnd);
    drawUpperLayer(below, count);
    noteInterimSource(below, count);
    drawOverlays();
    showScene(keep);
    noteFrameDuringFill(frameClock.elapsed());
}

void CRenderArea::noteFrameDuringFill(qint64 ms)
{
    if (!layerFill.active)
        return;
    layerFill.sinceShown.restart();
    layerFill.lastFrameMs = ms;
}

void CRenderArea::holdFreedMemoryWhilePlaying()
{
    if (isPlayingBack())
        holdFreedMemory();
    else if (!heapReleaseTimer.isActive())
        heldHeap.reset();
}

void CRenderArea::drawEmptyCanvas()
{
    glClearColor(0.24f, 0.24f, 0.24f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    doneCurrent();
    if (!isOffScreenRendering && isVisible())
        swapBuffers();
}

void CRenderArea::drawExportFrame()
{
    // An export draws the true objects, and the view it leaves behind is
    // drawn anew.
    settleView();
    interimSource = InterimSource();
    currentPainter->begin(false, false);
    // The framebuffers hold premultiplied colours, and are read back as
    // such: a background that is partly transparent goes in times its alpha.
    const QColor clear = renderBackgroundColor.isValid() ? renderBackgroundColor : QColor(0, 0, 0, 255);
    const float alpha = float(clear.alphaF());
    glClearColor(float(clear.redF()) * alpha, float(clear.greenF()) * alpha, float(clear.blueF()) * alpha, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<C2DMesh*>& objects = objectsOf(getKeyFrame());
    drawLiveObjects(objects, 0, shownObjectCount(objects));
    currentPainter->end(true, QRect());
    doneCurrent();
}

bool CRenderArea::showKeptPicture()
{
    // A repaint with nothing changed shows the picture the last one kept.
    if (describeShownPicture(shownPictureKey) && keptPicture.matches(shownPictureKey, deviceSize())) {
        keptPicture.show(size());
        swapBuffers();
        keptPictureShown = true;
        return true;
    }
    keptPicture.forget();
    keptPictureShown = false;
    return false;
}

bool CRenderArea::keepsPictureDrawnNow()
{
    // Frames that draw more than their key describes are not kept; one
    // whose frozen layer is rebuilt now is kept with the key it has once
    // drawn. The first frame at a new size is not: the window system may
    // not have resized the window's buffers yet.
    const bool keep = !paintingInstructionsRequested && !interimView.active && deviceSize() == lastDrawnSize;
    lastDrawnSize = deviceSize();
    return keep;
}

CRenderArea::SceneBelow CRenderArea::drawSceneBelowLiveObjects(const std::vector<C2DMesh*>& objects,
                                                               long long count)
{
    currentPainter = scenePainter;
    if (interimView.active && !interimSourceUsable())
        settleView();
    if (interimView.active) {
        scenePainter->begin(true, true);
        return {drawInterimPicture(), true, count};
    }
    if (CVeluminaSettings::Instance && !CVeluminaSettings::Instance->getUseAutoFreezeRendering()) {
        scenePainter->begin(true, true);
        return {0, false, count};
    }
    const long long index = frozenLayerIndex();
    const FrozenLayerCache& cache = frozenLayerCache;
    const bool valid = index == cache.lastAutoFreezeIndex && scale == cache.lastScale && offsetX == cache.lastSx
                       && offsetY == cache.lastSy;
    if (!valid && isPlayingBack()) {
        drawPlayedFrameBase();
        return {0, false, count};
    }
    if (!valid)
        rebuildFrozenLayer(objects, count, index);
    long long above = upperLayerFrom(objects, index, count);
    if (above < count && !prepareUpperLayer(objects, above, count))
        above = count;
    if (overlayWanted && !prepareOverlayLayer(objects, count))
        overlayWanted = false;
    // The frozen layer covers the whole scene: its copy replaces what the
    // scene held, with no clear before it.
    scenePainter->begin(false, true);
    frozenLayerPainter->drawTo(layerCopyRect(), true);
    return {std::max(index, 0LL), false, above};
}

namespace {

// Objects above the last selected one that go into the upper layer at
// least, and objects of a drawing whose editing overlay goes into the
// overlay layer; fewer are drawn live in every frame.
long long leastEditingLayer = 4096;

} // namespace

long long CRenderArea::leastEditingLayerObjects()
{
    return leastEditingLayer;
}

void CRenderArea::setLeastEditingLayerObjects(long long objects)
{
    leastEditingLayer = std::max(1LL, objects);
}

long long CRenderArea::upperLayerFrom(const std::vector<C2DMesh*>& objects, long long index, long long count)
{
    if (lastSelectedIndex < 0 || lastSelectedIndex < index || isPlayingBack() || !offScreenRenderList.empty()
        || interimView.active)
        return count;
    const long long from = lastSelectedIndex + 1;
    if (count - from < leastEditingLayer || !spanLayerable(objects, from, count))
        return count;
    return from;
}

bool CRenderArea::spanLayerable(const std::vector<C2DMesh*>& objects, long long from, long long count)
{
    LayerableSpan& span = layerableSpan;
    const CFrame* frame = getKeyFrame();
    if (span.frame == frame && span.from == from && span.count == count && span.draws == frozenLayerDraws)
        return span.layerable;
    // Curves and strokes blend their colour over what lies below and take
    // as much of the alpha left as they cover, and the holes an eraser cuts
    // in a shape's own fill leave what its layer shows: a layer of them
    // composed over the scene gives what they give drawn there one by one.
    // Brushes, stamped strokes and pictures treat the alpha below otherwise.
    bool layerable = true;
    for (long long i = from; i < count && layerable; ++i) {
        const C2DMesh* object = objects[size_t(i)];
        // Handles draw nothing, nor do brushes and erasers attached to
        // objects (they are drawn with those).
        if (!object || object->isInvalid || !object->renderer || object->hasDummyNature())
            continue;
        const int kind = object->renderer->kind;
        if ((kind == C2DMeshRenderBase::KindEraser || kind == C2DMeshRenderBase::KindBrush)
            && !object->surfaces().empty())
            continue;
        layerable = object->renderer == static_cast<C2DMeshRenderBase*>(cubicMeshRender)
                    && cubicMeshRender->blendsPlainly(object);
    }
    span = {frame, from, count, frozenLayerDraws, layerable};
    return layerable;
}

CRenderArea::ObjectLayer CRenderArea::objectLayerNow(long long from, long long count) const
{
    ObjectLayer layer;
    layer.frame = getKeyFrame();
    layer.from = from;
    layer.count = count;
    layer.draws = frozenLayerDraws;
    layer.scale = scale;
    layer.sx = offsetX;
    layer.sy = offsetY;
    return layer;
}

bool CRenderArea::prepareUpperLayer(const std::vector<C2DMesh*>& objects, long long from, long long count)
{
    return prepareObjectLayer(objects, upperLayer, objectLayerNow(from, count), upperLayerPainter);
}

bool CRenderArea::prepareOverlayLayer(const std::vector<C2DMesh*>& objects, long long count)
{
    ObjectLayer wanted = objectLayerNow(0, count);
    wanted.live = overlayLive;
    return prepareObjectLayer(objects, overlayLayer, wanted, overlayLayerPainter);
}

bool CRenderArea::prepareObjectLayer(const std::vector<C2DMesh*>& objects, ObjectLayer& layer,
                                     const ObjectLayer& wanted, CPainter*& painter)
{
    const bool filling = layerFill.active && painter && layerFill.painter == painter;
    if (layer.sameAs(wanted) && (layer.whole || layer.queued || filling))
        return true;
    if (!painter && makeLaterResourcesCurrent()) {
        painter = createPainter();
        if (painter) {
            painter->setDrawToTextureFilter(GL_NEAREST);
            painter->setLayerOfItsOwn(true);
        }
    }
    if (!painter)
        return false;
    layer = wanted;
    layer.queued = true;
    // The frozen layer's turns go first, then the upper layer's, then the
    // overlay layer's.
    if (layerFill.active
        && (layerFill.painter == frozenLayerPainter
            || (&layer == &overlayLayer && layerFill.painter == upperLayerPainter)))
        return true;
    startObjectLayerFill(objects, layer, false);
    return true;
}

void CRenderArea::startObjectLayerFill(const std::vector<C2DMesh*>& objects, ObjectLayer& layer, bool chained)
{
    layer.queued = false;
    layer.started = true;
    layer.whole = false;
    const bool overlay = &layer == &overlayLayer;
    CPainter* painter = overlay ? overlayLayerPainter : upperLayerPainter;
    LayerFill& fill = layerFill;
    std::vector<double> state;
    if (chained)
        state = std::move(fill.leftState);
    beginLayerFill(objects, painter, layer.from, overlay ? 2 * layer.count : layer.count, layer.count, layer.count);
    fill.overlay = overlay;
    fill.leftState = std::move(state);
    if (chained) {
        // Following the last turn of the layer before: the next turn begins
        // it.
        fill.clearFirst = true;
        return;
    }
    // In a frame, before the scene.
    painter->begin(true, true);
    drawFirstTurnNow(objects);
}

void CRenderArea::drawUpperLayer(const SceneBelow& below, long long count)
{
    upperLayerComposed = below.liveEnd < count && upperLayer.started && upperLayer.from == below.liveEnd;
    if (upperLayerComposed)
        composeLayer(upperLayerPainter);
}

void CRenderArea::composeLayer(CPainter* layer)
{
    // What the scene's painter holds back lies below the layer.
    scenePainter->flush();
    layer->drawOver(layerCopyRect());
    // What comes after draws untextured, as after the objects.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

namespace {

// A selection of more vertices than this draws every overlay in each frame.
constexpr size_t MostVerticesWithOverlayLayer = 100000;

} // namespace

bool CRenderArea::overlayLayerWanted(long long count) const
{
    return editMode && count >= leastEditingLayer && selectionStore
           && selectionStore->vertices.size() <= MostVerticesWithOverlayLayer;
}

std::vector<const C2DMesh*> CRenderArea::overlayLiveObjects(const std::vector<C2DMesh*>& objects,
                                                            long long count) const
{
    std::vector<const C2DMesh*> owners;
    for (const C2DVertex* v : selectionStore->vertices) {
        if (!v || !v->owner)
            continue;
        owners.push_back(v->owner);
        const C2DVertex* moved = v->owner->hasDummyNature() ? v->owner->getVertexFollowingMe() : nullptr;
        if (moved && moved->owner)
            owners.push_back(moved->owner);
    }
    std::vector<const C2DMesh*> live;
    if (owners.empty())
        return live;
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    auto owned = [&owners](const C2DMesh* object) {
        return std::binary_search(owners.begin(), owners.end(), object);
    };
    // The owners, and the handles that follow a vertex of one: each object
    // lists the handles following it, so the frame's objects are only
    // looked up, not read (a walk reading each of a large drawing's objects
    // cost a tenth of a second in every frame).
    std::vector<const C2DMesh*> wanted = owners;
    for (const C2DMesh* owner : owners)
        for (const C2DMesh* handle : owner->dummies()) {
            const C2DVertex* moved = handle && handle->hasDummyNature() ? handle->getVertexFollowingMe() : nullptr;
            if (moved && owned(moved->owner))
                wanted.push_back(handle);
        }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (long long i = 0; i < count; ++i) {
        const C2DMesh* object = objects[size_t(i)];
        if (object && std::binary_search(wanted.begin(), wanted.end(), object))
            live.push_back(object);
    }
    return live;
}

void CRenderArea::queueOverlays(const std::vector<C2DMesh*>& objects, long long from, long long end,
                                const std::vector<const C2DMesh*>& live, bool lines)
{
    const bool onlyBones = CVeluminaSettings::Instance && CVeluminaSettings::Instance->getSpotlightOnlyBones();
    static const std::vector<C2DVertex*> none;
    CListedVertices unselected(none);
    CEditHandles handles(currentPainter, unselected, nullptr);
    handles.gatherOnly(lines ? CEditHandles::Part::Lines : CEditHandles::Part::Points);
    std::vector<const C2DMesh*> skipped = live;
    std::sort(skipped.begin(), skipped.end());
    for (long long i = from; i < end; ++i) {
        C2DMesh* object = objects[size_t(i)];
        if (!object || object->isInvalid || !object->renderer
            || std::binary_search(skipped.begin(), skipped.end(), object))
            continue;
        C2DMeshRender* renderer = C2DMeshRender::of(object);
        // An overlay of the renderer's own is drawn with the points.
        if ((!onlyBones || object->renderer == bonesMeshRender)
            && (!lines || !renderer->drawsOwnSelection()))
            renderer->queueSelection(object, handles);
    }
    handles.draw();
}

void CRenderArea::drawPlayedFrameBase()
{
    // A played frame draws every object live: the page goes straight into
    // the scene instead of through a frozen layer holding nothing else,
    // which stays to be built when the player stops. A layer built before
    // the player started is reused while the frames played change nothing
    // in it.
    FrozenLayerCache& cache = frozenLayerCache;
    cache.lastAutoFreezeIndex = 0;
    cache.lastScale = scale + 0.001f;
    ++frozenLayerDraws;
    layerFill.active = false;
    drawScreenBaseFirst();
    scenePainter->begin(true, true);
    if (drawn->backgroundColor.alphaF() == 1.0)
        drawDrawnBase(true);
}

void CRenderArea::rebuildFrozenLayer(const std::vector<C2DMesh*>& objects, long long count, long long index)
{
    currentPainter = frozenLayerPainter;
    // Objects an import appended are drawn over the layer as it stands,
    // which is kept for their undo first.
    const long long from = frozenLayerStart(objects, index);
    FrozenLayerCache& cache = frozenLayerCache;
    layerBeforeAppendPicture.forget();
    if (from > 0 && layerBeforeAppendPicture.keep(frozenLayerPainter))
        layerBeforeAppend = {getKeyFrame(), cache, 0};
    cache.lastAutoFreezeIndex = index;
    cache.lastScale = scale;
    cache.lastSx = offsetX;
    cache.lastSy = offsetY;
    frozenLayerPainter->begin(from == 0, true);
    if (from == 0 && drawn->backgroundColor.alphaF() == 1.0)
        drawDrawnBase(true);
    layerBeforeAppend.drawsAfter = ++frozenLayerDraws;
    startFrozenLayerFill(objects, from, std::max(from, std::min(index, count)), count);
    currentPainter = scenePainter;
}

void CRenderArea::startFrozenLayerFill(const std::vector<C2DMesh*>& objects, long long from, long long end,
                                       long long count)
{
    beginLayerFill(objects, frozenLayerPainter, from, end, end, count);
    drawFirstTurnNow(objects);
}

void CRenderArea::beginLayerFill(const std::vector<C2DMesh*>& objects, CPainter* painter, long long from,
                                 long long end, long long objectsEnd, long long count)
{
    LayerFill& fill = layerFill;
    fill = LayerFill();
    fill.active = true;
    fill.frame = getKeyFrame();
    fill.next = from;
    fill.startedAt = from;
    fill.end = end;
    fill.count = count;
    fill.draws = frozenLayerDraws;
    fill.painter = painter;
    fill.first = objectsEnd > 0 ? objects[0] : nullptr;
    fill.last = objectsEnd > 0 ? objects[size_t(objectsEnd - 1)] : nullptr;
    fill.sinceShown.start();
}

void CRenderArea::drawFirstTurnNow(const std::vector<C2DMesh*>& objects)
{
    // The frame that starts the fill composes and shows it after its turn:
    // the turn takes half the time of those between frames.
    fillFrozenLayer(objects, sliceMs / 2);
    if (layerFill.active)
        resumeFillAfterPaint();
}

void CRenderArea::drawLiveObjects(const std::vector<C2DMesh*>& objects, long long from, long long count)
{
    // A pen sample or another rendering of chosen objects draws those alone.
    if (offScreenRenderList.empty()) {
        drawObjects(objects, from, count);
        return;
    }
    for (C2DMesh* object : offScreenRenderList)
        if (object && !object->isInvalid && object->renderer)
            C2DMeshRender::of(object)->render(object);
}

void CRenderArea::noteInterimSource(const SceneBelow& below, long long count)
{
    interimPictureShown = below.interim;
    if (below.interim)
        return;
    // A layer not yet whole is no picture to move.
    if (layerFill.active)
        interimSource = InterimSource();
    else
        rememberInterimSource(below.liveFrom, count);
}

void CRenderArea::showScene(bool keep)
{
    currentPainter->end(true, QRect());
    currentPainter = screenPainter;
    composeToScreen();
    drawDrawnTop();
    glBindTexture(GL_TEXTURE_2D, 0);
    renderTextPass(keep);
}

QSize CRenderArea::deviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(int(width() * ratio), int(height() * ratio));
}

bool CRenderArea::describeShownPicture(std::vector<quint32>& key)
{
    key.clear();
    if (!drawn || !glStarted || !renderingReady || isOffScreenRendering || isRecordingFrozenTextures)
        return false;
    if (editMode || interimView.active || isPlayingBack() || !offScreenRenderList.empty()
        || boneParentTimer.isActive())
        return false;
    if (currentMeshRender && (testAttribute(Qt::WA_UnderMouse) || paintingInstructionsRequested))
        return false;
    // The objects' and tools' texts are drawn in edit mode only.
    if (effectsOn(drawn->postEffects) || drawn->postEffects.getIsGlare())
        return false;

    KeyWriter w(key);
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    const bool autoFreeze = !settings || settings->getUseAutoFreezeRendering();
    w.flag(autoFreeze);
    w.flag(!settings || settings->getDrawPageDottedContour());
    w.flag(CVeluminaSettings::isHighProfile());
    w.flag(lowProfileRendering);
    w.size(size());
    w.size(deviceSize());
    w.size(renderBackSize);
    w.real(scale);
    w.real(offsetX);
    w.real(offsetY);
    w.pointer(currentMeshRender);

    w.pointer(drawn);
    w.wide(quint64(drawn->currentFrame));
    w.word(quint32(drawn->width));
    w.word(quint32(drawn->height));
    w.colour(drawn->backgroundColor);
    w.flag(drawn->isGridEnabled);
    if (drawn->isGridEnabled) {
        w.size(drawn->gridTileSize);
        w.real(float(drawn->gridLineThickness));
        w.colour(drawn->gridColor);
    }
    const C2DMesh* spotlight = drawn->getGroupByName("Spotlight");
    w.flag(spotlight && spotlight->isLocked);

    CFrame* frame = getKeyFrame();
    w.pointer(frame);
    const std::vector<C2DMesh*>& objects = objectsOf(frame);
    const long long count = shownObjectCount(objects);
    w.wide(quint64(count));

    // The objects below the live ones are in the frozen layer, which must
    // be the one built for this view and index.
    long long liveFrom = 0;
    long long liveEnd = count;
    if (autoFreeze) {
        if (meshForcedRenderingIndex >= 0 || layerFill.active)
            return false;
        const long long index = frozenLayerIndex();
        const FrozenLayerCache& cache = frozenLayerCache;
        if (index != cache.lastAutoFreezeIndex || scale != cache.lastScale || offsetX != cache.lastSx
            || offsetY != cache.lastSy)
            return false;
        liveFrom = index < 0 ? 0 : index;
        // The objects above the selection are the upper layer's, which must
        // be whole and built for them.
        liveEnd = upperLayerFrom(objects, index, count);
        if (liveEnd < count && (!upperLayer.started || !upperLayer.sameAs(objectLayerNow(liveEnd, count))))
            return false;
    }
    w.wide(quint64(liveFrom));
    w.wide(quint64(liveEnd));

    // The frozen objects are the layer's: every change of them rebuilds it
    // and counts a layer draw, and a frame drawn without the kept picture
    // would show the same layer, so they are not read here (on a large
    // drawing that walk cost a tenth of the repaint after an import).
    w.wide(frozenLayerDraws);
    // Live objects with everything their drawing reads: pen strokes only,
    // whose description the stroke geometry cache makes.
    std::vector<quint32> description;
    CStrokeGeometryCache::Traits traits;
    for (long long i = liveFrom; i < liveEnd; ++i) {
        const C2DMesh* object = objects[size_t(i)];
        w.pointer(object);
        if (!object)
            continue;
        w.flag(object->isInvalid);
        if (object->isInvalid)
            continue;
        w.pointer(object->renderer);
        if (!object->renderer)
            continue;
        if (object->renderer != static_cast<C2DMeshRenderBase*>(cubicMeshRender) || !object->brushes().empty())
            return false;
        if (!CStrokeGeometryCache::describe(object, CVeluminaSettings::isHighProfile(), description, traits))
            return false;
        w.word(quint32(description.size()));
        key.insert(key.end(), description.begin(), description.end());
    }
    return true;
}

void CRenderArea::drawIcon(CTexture* texture, float x, float y, int w, int h, float angle)
{
    if (!texture || !texture->glTexture)
        return;
    currentPainter->drawTexture(x, y, texture->glTexture, w, h, Qt::black, 1.0f, angle, false, false);
}

void CRenderArea::drawOverlays()
{
    CFrame* frame = getKeyFrame();
    const std::vector<C2DMesh*>& objects = objectsOf(frame);
    const bool onlyBones = CVeluminaSettings::Instance && CVeluminaSettings::Instance->getSpotlightOnlyBones();

    overlayLayerComposed = false;
    if (editMode) {
        CSelectionMeshRender* selector = getSelector();
        if (selector)
            selector->selectedVerticesDrawn.clear();
        // The points and handle lines of every object that fall on the
        // canvas, gathered and drawn at once.
        CListedVertices selected(selectionStore->vertices);
        CEditHandles handles(currentPainter, selected, selector ? &selector->selectedVerticesDrawn : nullptr);
        auto queue = [&](C2DMesh* object) {
            if (object && !object->isInvalid && object->renderer
                && (!onlyBones || object->renderer == bonesMeshRender))
                C2DMeshRender::of(object)->queueSelection(object, handles);
        };
        const long long shown = shownObjectCount(objects);
        // A large drawing's overlay comes from its layer as far as its turns
        // have drawn it (none while the view moves), and that of what the
        // selection touches over it.
        ObjectLayer now = objectLayerNow(0, shown);
        now.live = overlayLive;
        overlayLayerComposed = overlayWanted && overlayLayer.started && overlayLayer.sameAs(now);
        if (overlayLayerComposed)
            composeLayer(overlayLayerPainter);
        if (overlayWanted) {
            for (const C2DMesh* object : overlayLive)
                queue(const_cast<C2DMesh*>(object));
        } else {
            for (long long i = 0; i < shown; ++i)
                queue(objects[size_t(i)]);
        }
        handles.draw();
        if (selector)
            selector->render(selectionStore);
    }

    if (currentMeshRender && (testAttribute(Qt::WA_UnderMouse) || paintingInstructionsRequested)) {
        currentMeshRender->drawPaintingInstructions(mousePos.x(), mousePos.y());
        paintingInstructionsRequested = false;
    }

    if (C2DMesh* spotlight = drawn->getGroupByName("Spotlight"))
        if (spotlight->isLocked)
            drawIcon(spotlightTexture, 48, 48, 48, 48, 0);

    if (onlyBones && editMode)
        drawIcon(spotlightOnlyBonesTexture, float(width() - 48), 48, 48, 48, 0);

    if (boneParentTimer.isActive()) {
        drawIcon(boneAsParentTexture2, float(boneParentIconPos1.x()), float(boneParentIconPos1.y()),
                 int(boneParentIconSize1), int(boneParentIconSize1), 15.0f * float(boneParentTick));
        drawIcon(boneAsParentTexture1, float(boneParentIconPos2.x()), float(boneParentIconPos2.y()),
                 int(boneParentIconSize2), int(boneParentIconSize2), 0);
    }

    if (renderWindow && renderWindow->isPlaying()) {
        playingBlinkAccumulator += renderWindow->getPlayerInterval();
        if (playingBlinkAccumulator >= 500) {
            playingBlinkAccumulator = 0;
            shownPlayingTexture = shownPlayingTexture == playingTexture1 ? playingTexture2 : playingTexture1;
        }
        if (shownPlayingTexture)
            drawIcon(shownPlayingTexture, float(width() - 40), float(height() - 40), shownPlayingTexture->width(),
                     shownPlayingTexture->height(), 0);
    }
}

void CRenderArea::drawScreenBaseFirst()
{
    // Without glare the screen's background and page are the first thing
    // drawn on it, whatever comes after: drawn before the objects, the
    // rasteriser fills them while the objects are still being sent.
    if (drawn->postEffects.getIsGlare())
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    context->functions()->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    drawDrawnBase(false);
    screenBaseDrawn = true;
}

void CRenderArea::composeToScreen()
{
    const CDrawnPostEffects& effects = drawn->postEffects;
    const bool high = CVeluminaSettings::isHighProfile();
    // The glare and the low profile's effects draw through painters made
    // the first time they are needed; without them the picture goes plain.
    const bool glare = effects.getIsGlare() && makeGlarePainters() && (high || getSecondaryPainter());
    const bool withEffects = effectsOn(effects) && (high || getSecondaryPainter());
    const float w = float(renderBackSize.width());
    const float h = float(renderBackSize.height());
    const bool baseDrawn = screenBaseDrawn && !glare;
    screenBaseDrawn = false;

    auto glareChain = [&](CPainter* source, bool viaRect, bool premultiplied) {
        effectsPainter->begin(true, true);
        effectsShader->start();
        drawn->postEffects.applySettingsToShader(effectsShader);
        effectsShader->setTextureUniform("u_texture0", 0, source->getTexture_fbo()->texture());
        if (viaRect)
            source->drawTo(layerCopyRect());
        else
            effectsPainter->drawPainter(0, 0, source, false, premultiplied);
        effectsShader->stop();
        effectsPainter->end(true, QRect());

        brightPassPainter->begin(true, true);
        brightShader->start();
        brightShader->setTextureUniform("u_texture0", 0, effectsPainter->getTexture_fbo()->texture());
        brightShader->setFloatUniform("threshold", effects.getGlareBrightLevel());
        brightPassPainter->drawPainter(0, 0, effectsPainter, false, premultiplied);
        brightShader->stop();
        brightPassPainter->end(true, QRect());

        blurPainter->begin(true, true);
        glareBlurShader->start();
        glareBlurShader->setTextureUniform("u_texture0", 0, brightPassPainter->getTexture_fbo()->texture());
        glareBlurShader->setFloatUniform("www", w);
        glareBlurShader->setFloatUniform("hhh", h);
        glareBlurShader->setFloatUniform("ammount", effects.getGlareBlurSize());
        blurPainter->drawPainter(0, 0, brightPassPainter, false, premultiplied);
        glareBlurShader->stop();
        blurPainter->end(true, QRect());

        screenPainter->begin(true, true);
        mixShader->start();
        mixShader->setTextureUniform("u_texture1", 1, blurPainter->getTexture_fbo()->texture());
        mixShader->setTextureUniform("u_texture0", 0, effectsPainter->getTexture_fbo()->texture());
        mixShader->setFloatUniform("mixfactor", effects.getGlareMixFactor());
        screenPainter->drawPainter(0, 0, effectsPainter, false, premultiplied);
        mixShader->stop();
        screenPainter->end(true, QRect());
    };

    if (high && glare) {
        glareChain(scenePainter, true, false);
        drawDrawnBase(false);
        screenPainter->drawTo(0, 0, false, 1.0f, true);
    } else if (high) {
        if (!baseDrawn)
            drawDrawnBase(false);
        if (withEffects) {
            effectsShader->start();
            drawn->postEffects.applySettingsToShader(effectsShader);
        }
        scenePainter->drawTo(0, 0, false, 1.0f, true);
        if (withEffects)
            effectsShader->stop();
    } else if (glare) {
        secondaryPainter->begin(true, true);
        startSmoothing(antialiasShader);
        scenePainter->drawTo(layerCopyRect());
        antialiasShader->stop();
        secondaryPainter->end(true, QRect());
        glareChain(secondaryPainter, true, true);
        drawDrawnBase(false);
        glBindTexture(GL_TEXTURE_2D, screenPainter->getTexture_fbo()->texture());
        screenPainter->drawTo(0, 0, false, 1.0029f, true);
    } else if (!withEffects) {
        if (!baseDrawn)
            drawDrawnBase(false);
        drawSceneSmoothed();
    } else {
        if (!baseDrawn)
            drawDrawnBase(false);
        startSmoothing(antialiasShader);
        secondaryPainter->begin(true, true);
        secondaryPainter->drawPainter(0, 0, scenePainter, true, true);
        secondaryPainter->end(true, QRect());
        antialiasShader->stop();
        // The secondary pass left its framebuffer's viewport behind; the
        // screen copy sets its own.
        effectsShader->start();
        drawn->postEffects.applySettingsToShader(effectsShader);
        effectsShader->setTextureUniform("u_texture0", 0, secondaryPainter->getTexture_fbo()->texture());
        secondaryPainter->drawTo(0, 0, false, 1.0029f, true);
        effectsShader->stop();
    }
}

void CRenderArea::startSmoothing(CShaderEffect* shader)
{
    shader->start();
    shader->setTextureUniform("u_texture0", 0, scenePainter->getTexture_fbo()->texture());
    shader->setFloatUniform("www", float(renderBackSize.width()));
    shader->setFloatUniform("hhh", float(renderBackSize.height()));
}

void CRenderArea::drawSceneSmoothed()
{
    startSmoothing(antialiasShader);
    scenePainter->drawTo(0, 0, false, 1.0029f, true);
    antialiasShader->stop();
}

void CRenderArea::renderTextPass(bool keep)
{
    CFrame* frame = getKeyFrame();
    doneCurrent();
    if (isOffScreenRendering)
        return;
    QPainter painter(this);
    painter.beginNativePainting();
    painter.endNativePainting();
    if (editMode && frame) {
        QFont font = painter.font();
        font.setPixelSize(15);
        painter.setFont(font);
        painter.setPen(Qt::darkBlue);
        const long long shown = shownObjectCount(frame->meshes);
        for (long long i = 0; i < shown; ++i) {
            C2DMesh* object = frame->meshes[size_t(i)];
            if (object && object->renderer && C2DMeshRender::of(object)->hasTextToBeRendered())
                C2DMeshRender::of(object)->renderText(object, &painter);
        }
    }
    for (C2DMeshRender* tool : meshRenders)
        if (tool && tool->hasTextToBeRendered())
            tool->renderText(nullptr, &painter);
    painter.end();
    if (keep) {
        makeCurrent();
        if (describeShownPicture(shownPictureKey))
            keptPicture.keep(shownPictureKey, deviceSize());
    }
    swapBuffers();
}

// ---------------------------------------------------------------------------
// Page base and top

void CRenderArea::drawDrawnBase(bool forFrozenLayer)
{
    // Below the objects the page goes into the layer being drawn: the
    // frozen layer, or the scene of a frame without one.
    CPainter* painter = forFrozenLayer ? currentPainter : screenPainter;
    const bool high = CVeluminaSettings::isHighProfile();
    if (!forFrozenLayer) {
        glDisable(GL_LIGHTING);
        const qreal ratio = devicePixelRatioF();
        glViewport(0, 0, int(width() * ratio), int(height() * ratio));
        // The background gradient below covers the whole widget: no clear.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width(), height(), 0, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        if (high)
            painter->drawGradientQuad(0, 0, float(width()), float(height()), QColor(110, 110, 110),
                                      QColor(60, 60, 60));
        else
            painter->drawGradientQuad(0, 0, float(width() + 20), float(height() + 20), QColor(70, 70, 70),
                                      QColor(60, 60, 60));
    }
    const int left = int(offsetX);
    const int top = int(offsetY);
    const int pageWidth = int(float(drawn->width) * scale);
    const int pageHeight = int(float(drawn->height) * scale);
    if (drawn->backgroundColor.alphaF() < 1.0) {
        if (transparencyTexture)
            painter->drawBackgroundForTransparency(float(left), float(top), float(pageWidth), float(pageHeight),
                                                   transparencyTexture->glTexture, transparencyTexture->width(),
                                                   transparencyTexture->height());
    } else {
        painter->drawGradientQuad(float(left), float(top), float(pageWidth), float(pageHeight),
                                  drawn->backgroundColor, drawn->backgroundColor);
    }
}

void CRenderArea::drawDrawnTop()
{
    CPainter* painter = screenPainter;
    if (!CVeluminaSettings::Instance || CVeluminaSettings::Instance->getDrawPageDottedContour()) {
        const QColor bg = drawn->backgroundColor;
        const QColor color(255 - bg.red(), 255 - bg.green(), 255 - bg.blue(), 200);
        const float x0 = offsetX;
        const float y0 = offsetY;
        const float x1 = float(drawn->width) * scale + offsetX + 0.5f;
        const float y1 = float(drawn->height) * scale + offsetY + 0.5f;
        painter->drawDashLine(x0, y0, x1, y0, 1, color);
        painter->drawDashLine(x1, y0, x1, y1, 1, color);
        painter->drawDashLine(x1, y1, x0, y1, 1, color);
        painter->drawDashLine(x0, y1, x0, y0, 1, color);
    }
    if (drawn->isGridEnabled) {
        const int pageWidth = drawn->width;
        const int pageHeight = drawn->height;
        // Spacing below one pixel draws one line per pixel at most.
        const int spacingX = qMax(1, drawn->gridTileSize.width());
        const int spacingY = qMax(1, drawn->gridTileSize.height());
        const float lineWidth = float(drawn->gridLineThickness);
        painter->beginLines();
        if (pageWidth > 0) {
            int lines = 0;
            for (long long x = 0; x < pageWidth && lines < MaxGridLinesPerAxis; x += spacingX, ++lines) {
                const C2DVertex a = wtos(float(x), 0);
                const C2DVertex b = wtos(float(x), float(pageHeight));
                painter->drawLine(a.x, a.y, b.x, b.y, lineWidth, drawn->gridColor);
            }
        }
        if (pageHeight > 0) {
            int lines = 0;
            for (long long y = 0; y < pageHeight && lines < MaxGridLinesPerAxis; y += spacingY, ++lines) {
                const C2DVertex a = wtos(0, float(y));
                const C2DVertex b = wtos(float(pageWidth), float(y));
                painter->drawLine(a.x, a.y, b.x, b.y, lineWidth, drawn->gridColor);
            }
        }
        painter->endLines(false);
    }
}

// ---------------------------------------------------------------------------
// Small services of the pass

void CRenderArea::drawCurrentMeshRenderPaintingInstructionsOn(QPoint point)
{
    if (!currentMeshRender)
        return;
    mousePos = point;
    paintingInstructionsRequested = true;
    update();
}

QColor CRenderArea::getPixelColorAt(int x, int y)
{
    if (!scenePainter || !scenePainter->getTexture_fbo())
        return QColor();
    // Colours are picked from the true frame whole: not from a moved
    // picture, nor from a frozen layer whose turns are not all drawn (its
    // turns are drawn now; a layer the frame begins anew is finished too).
    if (interimPictureShown || layerFill.active) {
        settleView();
        draw();
        for (int frames = 0; frames < 3 && layerFill.active; ++frames) {
            while (layerFill.active && drawFrozenLayerTurn()) {
            }
            draw();
        }
    }
    makeCurrent();
    const QImage image = scenePainter->getTexture_fbo()->toImage();
    if (!image.rect().contains(x, y))
        return QColor();
    return image.pixelColor(x, y);
}

bool CRenderArea::isInSpotlightMode() const
{
    return drawn && drawn->getGroupByName("Spotlight") != nullptr;
}

void CRenderArea::swapSpotlightState(bool repaint)
{
    if (!drawn)
        return;
    C2DMesh* spotlight = drawn->getGroupByName("Spotlight");
    drawn->commit();
    const CGroupsTree::CoveredChange covered;
    if (spotlight) {
        spotlight->isLocked = false;
        spotlight->refreshVerticesLockState();
        drawn->deleteGroup(spotlight);
        if (repaint)
            update();
        return;
    }
    if (selectionStore->getCount() == 0)
        selectAllObjects(false);
    else
        invertSelection(false);
    spotlight = drawn->createGroup(selectionStore, "Spotlight", true);
    spotlight->isLocked = true;
    spotlight->refreshVerticesLockState();
    selectionStore->removeAll();
    if (repaint)
        update();
    CGroupsWidget* groups = renderWindow ? renderWindow->getGroupsWidget() : nullptr;
    if (groups && groups->getCurrentTree())
        if (QAbstractButton* lock = groups->getCurrentTree()->getLockButtonFor(spotlight))
            lock->setChecked(true);
}

QRectF CRenderArea::getCurrentFrameBounds() const
{
    double minX = 2147483648.0;
    double minY = 2147483648.0;
    double maxX = -2147483648.0;
    double maxY = -2147483648.0;
    CFrame* frame = drawn && drawn->frameArray ? drawn->frameArray->getCurrentFrame() : nullptr;
    if (frame) {
        for (C2DMesh* object : frame->meshes) {
            if (!object)
                continue;
            for (C2DVertex* v : object->vertices) {
                const double x = double(v->x * scale + offsetX);
                const double y = double(v->y * scale + offsetY);
                minX = qMin(minX, x);
                minY = qMin(minY, y);
                maxX = qMax(maxX, x);
                maxY = qMax(maxY, y);
            }
        }
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

C2DVertex CRenderArea::getCurrentAnimationAllFramesBounds()
{
    if (!drawn || !renderWindow)
        return C2DVertex(0, 0);
    const long long remembered = drawn->currentFrame;
    QRectF box;
    bool first = true;
    for (long long frame = 0; frame <= drawn->frameEnd; ++frame) {
        renderWindow->goToFrame(frame, false, false, true, true);
        const QRectF bounds = getCurrentFrameBounds();
        if (bounds.width() < 0)
            continue;
        box = first ? bounds : box.united(bounds);
        first = false;
    }
    renderWindow->goToFrame(remembered, false, false, true, true);
    const QPointF centre = box.center();
    return C2DVertex(float(centre.x()), float(centre.y()));
}

void CRenderArea::saveGLState()
{
    glPushAttrib(0xFFFFF);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void CRenderArea::restoreGLState()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

