// One canvas repaint with 5,000 pen objects on screen: a full redraw (every
// object live) against a repaint after a one-stroke change, where the
// objects below the changed one come from the frozen layer.
#include <benchmark/benchmark.h>

#include <QGLFormat>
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
    static Scene instance;
    return instance;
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

} // namespace

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RepaintAfterOneStrokeChange)->Unit(benchmark::kMillisecond)->MinTime(2.0);
