// The selection tool on a drawing of 5,000 pen objects of 20 vertices
// (100,000 vertices), half of them selected (50,000 vertices): one pointer
// move event while a move, a rotation or a scale of the selection runs, the
// canvas repaint that follows such a step, and a pick under the pointer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <random>

#include "BenchCanvas.h"
#include "canvas/CRenderArea.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "selection/CSelectionMeshRender.h"

namespace {

constexpr int ObjectCount = 5000;
constexpr int SelectedObjectCount = 2500;
constexpr int VerticesPerObject = 20;

class Scene : public ShownCanvas
{
public:
    Scene()
        : ShownCanvas(1280, 720)
    {
        area->centerDrawn();
        std::mt19937 random(11);
        C2DMeshRender* pen = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        CFrame* frame = area->getKeyFrame();
        for (int i = 0; i < ObjectCount; ++i)
            frame->add(makeRandomPenStroke(pen, random, VerticesPerObject, 15));
        area->swapEditMode();
        selector = area->getSelector();
        // The upper half of the drawing is the selection.
        for (int i = ObjectCount - SelectedObjectCount; i < ObjectCount; ++i)
            area->addMeshToSelection(frame->get(i), false, false, false);
    }

    // One pointer move event on the canvas, no button held.
    void pointerMove(int x, int y)
    {
        const QPointF at(x, y);
        QMouseEvent event(QEvent::MouseMove, at, area->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    }

    CSelectionMeshRender* selector = nullptr;
};

// Made once and kept until the process ends: the canvas must not outlive
// the application object in a static destructor.
Scene& scene()
{
    static Scene* instance = new Scene;
    return *instance;
}

// Pointer moves of one transform back and forth by `travel` pixels, so that
// every event applies a step and the drawing stays where it was.
template <typename Start>
void pointerSteps(benchmark::State& state, Start start, int travel)
{
    Scene& s = scene();
    s.pointerMove(640, 360);
    start(s.selector);
    int x = 640;
    for (auto _ : state) {
        x = x == 640 ? 640 + travel : 640;
        s.pointerMove(x, 360);
    }
    s.selector->confirm();
    state.counters["vertices"] = double(s.area->selectionStore->getCount());
}

void BM_MoveStep(benchmark::State& state)
{
    pointerSteps(state, [](CSelectionMeshRender* tool) { tool->setMove(false); }, 3);
}

void BM_RotateStep(benchmark::State& state)
{
    pointerSteps(state, [](CSelectionMeshRender* tool) { tool->setRotate(); }, 3);
}

void BM_ScaleStep(benchmark::State& state)
{
    pointerSteps(state, [](CSelectionMeshRender* tool) { tool->setScale(true, true, true); }, 10);
}

// The repaint that follows a move step: every selected object is drawn
// live, the objects below the lowest selected one come from the frozen
// layer.
void BM_RepaintAfterMoveStep(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL framebuffers");
        return;
    }
    s.pointerMove(640, 360);
    s.selector->setMove(false);
    s.area->draw();
    int x = 640;
    for (auto _ : state) {
        x = x == 640 ? 643 : 640;
        s.pointerMove(x, 360);
        s.area->draw();
        s.area->makeCurrent();
        glFinish();
    }
    s.selector->confirm();
}

// A pick under the pointer among the 100,000 vertices: the click's vertex
// query and the hover's object query.
void BM_PickVertex(benchmark::State& state)
{
    Scene& s = scene();
    int x = 0;
    for (auto _ : state) {
        x = (x + 97) % 1280;
        benchmark::DoNotOptimize(s.selector->queryForMeshVertexAtMouseCoord(x, 360, nullptr));
    }
}

void BM_PickObject(benchmark::State& state)
{
    Scene& s = scene();
    int x = 0;
    for (auto _ : state) {
        x = (x + 97) % 1280;
        benchmark::DoNotOptimize(s.selector->queryForMeshAtMouseCoord(x, 360, -1, false));
    }
}

} // namespace

BENCHMARK(BM_MoveStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterMoveStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PickVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickObject)->Unit(benchmark::kMillisecond);
