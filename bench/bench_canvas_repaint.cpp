// One canvas repaint with 5,000 pen objects on screen: a full redraw (every
// object live) against a repaint after a one-stroke change, where the
// objects below the changed one come from the frozen layer. Two benchmarks
// report a ratio measured in the same run: the full redraw against the bare
// draw of as many triangles, covering the same lines, from one vertex
// buffer; and one wheel-zoom notch and one pan step, each as the frame the
// user sees after it, against a repaint with nothing changed, with the cost
// of the true frame drawn when the gesture rests beside it.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGLFormat>
#include <QGLFunctions>
#include <QWheelEvent>
#include <memory>
#include <random>

#include "BenchCanvas.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CPainter.h"
#include "renderers/CStrokeGeometryCache.h"
#include "shell/CRenderWindow.h"

namespace {

constexpr int ObjectCount = 5000;

class Scene : public BenchCanvas
{
public:
    Scene()
    {
        area->centerDrawn();
        top = addRandomPenStrokes(area, ObjectCount);
    }

    C2DMesh* top = nullptr;
};

Scene& scene()
{
    return sharedBenchFixture<Scene>();
}

void BM_FullRedraw(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL framebuffers");
        return;
    }
    s.area->clearSelection();
    for (auto _ : state) {
        s.area->refresh(true);
        s.area->draw();
        s.area->makeCurrent();
        glFinish();
    }
}

void BM_RepaintAfterOneStrokeChange(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL framebuffers");
        return;
    }
    // The stroke being edited is selected, as while the selection tool drags it.
    s.area->clearSelection();
    s.area->addMeshToSelection(s.top, false, false, false);
    s.area->draw();
    float dx = 1;
    for (auto _ : state) {
        for (C2DVertex* v : s.top->vertices)
            v->x += dx;
        dx = -dx;
        s.area->draw();
        s.area->makeCurrent();
        glFinish();
    }
}

void finish(Scene& s)
{
    s.area->makeCurrent();
    glFinish();
}

// The triangles a pen of the default width makes along each object's
// polyline on screen: 21 steps a segment, each a strip of six triangles
// with feathered edges, interleaved as x, y, r, g, b, a.
std::vector<float> bareTriangles(Scene& s)
{
    std::vector<float> data;
    const float sc = s.area->scale, ox = s.area->offsetX, oy = s.area->offsetY;
    const float across[4] = {-1.5f, -0.4f, 0.4f, 1.5f};
    for (C2DMesh* m : s.area->getKeyFrame()->meshes)
        for (int i = 0; i + 1 < m->getCount(); ++i) {
            const float x1 = m->get(i)->x * sc + ox, y1 = m->get(i)->y * sc + oy;
            const float x2 = m->get(i + 1)->x * sc + ox, y2 = m->get(i + 1)->y * sc + oy;
            for (int k = 0; k <= 20; ++k) {
                const float ax = x1 + (x2 - x1) * k / 21, ay = y1 + (y2 - y1) * k / 21;
                const float bx = x1 + (x2 - x1) * (k + 1) / 21, by = y1 + (y2 - y1) * (k + 1) / 21;
                for (int t = 0; t < 6; ++t)
                    for (int q = t; q < t + 3; ++q) {
                        const bool edge = q / 2 == 0 || q / 2 == 3;
                        const float values[6] = {q % 2 ? bx : ax, (q % 2 ? by : ay) + across[q / 2], 0.1f, 0.1f,
                                                 0.1f, edge ? 0.0f : 0.5f};
                        data.insert(data.end(), values, values + 6);
                    }
            }
        }
    return data;
}

// Argument 1: from the objects' kept geometry; 0: tessellated afresh.
void BM_FullRedrawAgainstBareTriangles(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL framebuffers");
        return;
    }
    CStrokeGeometryCache::setEnabled(state.range(0) == 1);
    s.area->clearSelection();
    s.area->makeCurrent();
    const std::vector<float> data = bareTriangles(s);
    const GLsizei count = GLsizei(data.size() / 6);
    QGLFunctions f(QGLContext::currentContext());
    GLuint buffer = 0;
    f.glGenBuffers(1, &buffer);
    f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    CPainter* painter = s.area->scenePainter;
    auto bare = [&] {
        s.area->makeCurrent();
        QElapsedTimer timer;
        timer.start();
        painter->begin(true, true);
        f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 6 * sizeof(float), nullptr);
        glColorPointer(4, GL_FLOAT, 6 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
        glDrawArrays(GL_TRIANGLES, 0, count);
        glDisableClientState(GL_COLOR_ARRAY);
        painter->end(true, QRect());
        glFinish();
        return elapsedMs(timer);
    };
    auto redraw = [&] {
        QElapsedTimer timer;
        timer.start();
        s.area->refresh(true);
        s.area->draw();
        finish(s);
        return elapsedMs(timer);
    };
    // One of each first: the software renderer compiles code for new state.
    bare();
    redraw();
    timeAgainstBare(state, bare, redraw);
    s.area->makeCurrent();
    f.glDeleteBuffers(1, &buffer);
    state.counters["triangles"] = double(count / 3);
    CStrokeGeometryCache::setEnabled(true);
}

// Times `change` followed by a repaint against a repaint with nothing
// changed, alternately, and reports the ratio measured in this run. After
// each change `settle` runs untimed by the ratio: the gesture comes to rest
// and its true frame is drawn (reported as settle_ms), then one more
// repaint, which rebuilds the frozen layer at the new view when the settled
// frame drew every object live (rebuild_ms).
template <typename Change, typename Settle>
void changeAgainstRepaint(benchmark::State& state, Scene& s, Change change, Settle settle)
{
    s.area->clearSelection();
    s.area->draw();
    s.area->draw();
    auto timed = [&](auto step) {
        QElapsedTimer timer;
        timer.start();
        step();
        s.area->draw();
        finish(s);
        return elapsedMs(timer);
    };
    double changeMs = 0;
    double repaintMs = 0;
    double settleMs = 0;
    double rebuildMs = 0;
    for (auto _ : state) {
        const double ms = timed(change);
        changeMs += ms;
        state.SetIterationTime(ms / 1000);
        settleMs += timed(settle);
        rebuildMs += timed([] {});
        repaintMs += timed([] {});
    }
    const double n = double(state.iterations());
    state.counters["repaint_ms"] = repaintMs / n;
    state.counters["ratio"] = changeMs / repaintMs;
    state.counters["settle_ms"] = settleMs / n;
    state.counters["settle_ratio"] = settleMs / repaintMs;
    state.counters["rebuild_ms"] = rebuildMs / n;
}

// One wheel notch as the user gets it: the wheel event at the canvas's
// centre and the frame shown after it, against a repaint with nothing
// changed. The notch frame moves and scales the last picture; the wheel's
// full redraw (every object live at the new view) follows when the wheel
// pauses and is reported as the settle. Argument 1: the objects' kept
// geometry serves the settle; 0: every object is tessellated afresh.
void BM_WheelNotchAgainstRepaint(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL framebuffers");
        return;
    }
    CStrokeGeometryCache::setEnabled(state.range(0) == 1);
    // Alternately in and out.
    int delta = 120;
    changeAgainstRepaint(
        state, s,
        [&] {
            const QPointF at(s.area->width() / 2, s.area->height() / 2);
            QWheelEvent event(at, s.area->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(s.area, &event);
            delta = -delta;
        },
        [&] { s.area->settleView(); });
    CStrokeGeometryCache::setEnabled(true);
}

// One pan step (the view moved by a few pixels, as each pointer move of a
// middle-button or pan-tool drag does) against a repaint with nothing
// changed; the settle is the drag's release.
void BM_PanStepAgainstRepaint(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL framebuffers");
        return;
    }
    int dx = 7;
    changeAgainstRepaint(
        state, s,
        [&] {
            s.area->panViewBy(dx, -dx / 2);
            dx = -dx;
        },
        [&] { s.area->settleView(); });
}

} // namespace

BENCHMARK(BM_FullRedrawAgainstBareTriangles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_WheelNotchAgainstRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_PanStepAgainstRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RepaintAfterOneStrokeChange)->Unit(benchmark::kMillisecond)->MinTime(2.0);
