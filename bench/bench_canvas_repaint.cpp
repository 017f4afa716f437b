// One canvas repaint with 5,000 pen objects on screen: a full redraw (every
// object drawn) against a repaint after a one-stroke change, where the
// objects below the changed one come from the frozen layer. Two benchmarks
// report a ratio measured in the same run: the full redraw against the bare
// draw of the very triangles it sent, from one vertex buffer; and one wheel-zoom notch and one pan step, each as the frame the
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
#include "BenchSentTriangles.h"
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
    auto redraw = [&] {
        QElapsedTimer timer;
        timer.start();
        s.area->refresh(true);
        s.area->draw();
        finish(s);
        return elapsedMs(timer);
    };
    // One redraw first (the software renderer compiles code for new state),
    // which also collects the triangles the redraw sends.
    std::vector<CPainter::SentVertex> sent;
    CPainter::setTriangleSink(&sent);
    redraw();
    CPainter::setTriangleSink(nullptr);
    s.area->makeCurrent();
    SentTriangles triangles(s.area, sent);
    sent = std::vector<CPainter::SentVertex>();
    triangles.draw();
    timeAgainstBare(state, [&] { return triangles.draw(); }, redraw);
    CPainter::resetTraffic();
    redraw();
    state.counters["triangles"] = double(CPainter::traffic().triangles);
    state.counters["MB_sent"] = double(CPainter::traffic().bytes) / 1e6;
    // Every triangle sent, those that cover no pixel centre too.
    CPainter::setLeaveOutCentrelessTriangles(false);
    CPainter::resetTraffic();
    redraw();
    CPainter::setLeaveOutCentrelessTriangles(true);
    state.counters["triangles_all"] = double(CPainter::traffic().triangles);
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
