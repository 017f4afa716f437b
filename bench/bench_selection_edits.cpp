// Edits of the selection at scale: copy and paste of 2,000 objects of 10
// vertices animated over 1,000 frames (20 million keyframes, about 800 MB;
// the copies share the keyframe arrays until one side writes), and the
// simplification of one object of 10,000 vertices by each method.
#include <benchmark/benchmark.h>

#include <QGLFormat>

#include <cmath>
#include <memory>

#include "BenchCanvas.h"
#include "BenchMemory.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// Times copying, pasting and simplifying selected objects directly on a canvas that has a window
// and document but is not drawn here. One Workspace serves the three benchmarks, and its frame
// holds either the animated objects or a single long stroke. The copy and paste benchmarks reach
// it through animatedWorkspace(), which rebuilds the animated set when the object count does not
// match. The simplification replaces the frame's contents before each round, because simplifying
// changes the stroke it measures.
constexpr int kObjects = 2000;
constexpr int kVertices = 10;
constexpr int kFrames = 1000;
constexpr int kSimplifyVertices = 10000;

class Workspace
{
public:
    Workspace()
    {
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat(), window.get());
        window->setRenderArea(area);
        drawn = new CDrawn(area);
        area->setDrawn(drawn);
    }
    // The canvas goes first, while the window it was constructed with still exists.
    ~Workspace()
    {
        delete area;
        window.reset();
    }

    CFrame* frame() const { return drawn->getFrame(); }

    // The animated objects, all selected.
    void buildAnimated()
    {
        C2DMeshRender* penTool = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        CPen pen;
        pen.texture = drawn->findTexture("brush");
        pen.textureName = "brush";
        for (int o = 0; o < kObjects; ++o) {
            C2DMesh* object = penTool->createMesh();
            frame()->add(object);
            for (int v = 0; v < kVertices; ++v) {
                // Objects stand 50 to a row, 30 units apart, with rows 20 units apart. Object 123
                // starts at x = 23 * 30 = 690 and y = 2 * 20 = 40; its ten vertices end at x =
                // 699, short of the next object at 720.
                C2DVertex* vertex = object->addPoint(float(o % 50) * 30 + float(v), float(o / 50) * 20, &pen, -1);
                vertex->keyframes.resize(kFrames);
                for (int f = 0; f < kFrames; ++f) {
                    C2DVertexKeyFrame& k = vertex->keyframes[f];
                    // The offsets cycle with different periods, so x and y do not repeat together
                    // until 37 * 11 = 407 frames. Frame 50 lies at +13, +6.
                    k.x = vertex->x + float(f % 37);
                    k.y = vertex->y + float(f % 11);
                    k.penWidth = 1;
                    k.alpha = 1;
                }
            }
        }
        area->selectAllObjects(false);
    }

    // One wavy stroke of 10,000 vertices, selected, alone in the frame.
    void buildLong()
    {
        // The selection is emptied before the frame, so that it does not go on naming objects the
        // frame has dropped.
        area->clearSelection();
        frame()->clear();
        drawn->clearChanges();
        C2DMeshRender* penTool = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        CPen pen;
        C2DMesh* object = penTool->createMesh();
        frame()->add(object);
        // The stroke runs to x = 4999.5 on a sine of amplitude 40 around y = 300, one wave taking
        // about 628 vertices. The last term adds a ripple of 0, 0.3 and 0.6, small detail on top
        // of the large curve.
        for (int v = 0; v < kSimplifyVertices; ++v)
            object->addPoint(float(v) * 0.5f, 300.0f + 40.0f * std::sin(float(v) * 0.01f) + float(v % 3) * 0.3f,
                             &pen, -1);
        area->addMeshToSelection(object, false, false, false);
    }

    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
    CDrawn* drawn = nullptr;
};

Workspace& workspace()
{
    return sharedBenchFixture<Workspace>();
}

Workspace& animatedWorkspace()
{
    Workspace& w = workspace();
    // The count tells which content is present: after a simplification the frame holds one object,
    // so the 2,000 are built and selected again.
    if (w.frame()->getCount() != kObjects) {
        w.area->clearSelection();
        w.frame()->clear();
        w.buildAnimated();
    }
    return w;
}

void BM_CopyTwoThousandAnimatedObjects(benchmark::State& state)
{
    Workspace& w = animatedWorkspace();
    for (auto _ : state)
        w.area->makeCopyOfSelectedObjects();
    state.counters["resident_MiB"] = statusMiB("VmRSS:");
}
BENCHMARK(BM_CopyTwoThousandAnimatedObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PasteTwoThousandAnimatedObjects(benchmark::State& state)
{
    Workspace& w = animatedWorkspace();
    w.area->makeCopyOfSelectedObjects();
    // Read after the copy is made, so paste_MiB leaves out what the copy itself took.
    const double before = statusMiB("VmRSS:");
    double added = 0;
    for (auto _ : state) {
        w.area->makePastOfSelectedObjects();
        state.PauseTiming();
        // Overwritten in each round, so the counter reports the last paste. Reading the memory and
        // deleting the objects both fall in the paused span.
        added = statusMiB("VmRSS:") - before;
        // The pasted objects go again; the originals stay.
        w.area->deleteSelectedObjects();
        state.ResumeTiming();
    }
    state.counters["paste_MiB"] = added;
    // VmHWM is the peak of the whole process, so it can stem from an earlier benchmark.
    state.counters["peak_MiB"] = statusMiB("VmHWM:");
}
BENCHMARK(BM_PasteTwoThousandAnimatedObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

// 0 Heron, 1 Ramer-Douglas-Peucker, 2 the third method of the settings.
void BM_SimplifyTenThousandVertices(benchmark::State& state)
{
    Workspace& w = workspace();
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    // The settings object is shared, so the method found here is put back after the loop.
    const CVeluminaSettings::ESimplificationMethod saved = settings->getSimplificationMethod();
    settings->setSimplificationMethod(CVeluminaSettings::ESimplificationMethod(state.range(0)));
    long long left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.buildLong();
        state.ResumeTiming();
        w.area->simplify(false, 1);
        // buildLong() leaves its stroke alone in the frame, so index 0 is the simplified object.
        left = w.frame()->get(0)->getCount();
    }
    state.counters["vertices_left"] = double(left);
    settings->setSimplificationMethod(saved);
}
BENCHMARK(BM_SimplifyTenThousandVertices)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
