// Save, open, undo snapshot and undo restore of a generated document of
// 10,000 objects of 20 vertices animated over 100 frames. Snapshots share
// the keyframe arrays with the document; BM_HundredSnapshots reports the
// memory that 100 of them take (resident set growth and peak).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QGLFormat>
#include <QTemporaryDir>

#include <memory>

#include "BenchMemory.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kVertices = 20;
constexpr int kFrames = 100;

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
        build();
        file = dir.path() + "/big.vel";
    }
    ~Workspace()
    {
        delete area;
        window.reset();
    }

    void build()
    {
        C2DMeshRender* penTool = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        CFrame* frame = drawn->getFrame();
        CPen pen;
        pen.texture = drawn->findTexture("brush");
        pen.textureName = "brush";
        for (int o = 0; o < kObjects; ++o) {
            C2DMesh* object = penTool->createMesh();
            frame->add(object);
            object->isClosed = true;
            object->fillColor = QColor(o % 255, 100, 200);
            float baseX = float(o % 100) * 19.0f;
            float baseY = float(o / 100) * 10.0f;
            for (int v = 0; v < kVertices; ++v) {
                C2DVertex* vertex = object->addPoint(baseX + float(v), baseY + float(v % 5), &pen, -1);
                vertex->keyframes.resize(kFrames);
                for (int f = 0; f < kFrames; ++f) {
                    C2DVertexKeyFrame& k = vertex->keyframes[f];
                    k.x = vertex->x + float(f) * 0.5f;
                    k.y = vertex->y + float((f * 7 + v) % 13);
                    k.cp1x = k.x - 1;
                    k.cp1y = k.y;
                    k.cp2x = k.x + 1;
                    k.cp2y = k.y;
                    k.penWidth = 1.0f + float(f % 4);
                    k.penAngle = float(f);
                    k.alpha = 1;
                }
            }
        }
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
    CDrawn* drawn = nullptr;
};

Workspace* sharedWorkspace = nullptr;

// Widgets must go while the application object still exists, so the shared
// workspace is released by the application's own clean-up, not at exit.
void releaseWorkspace()
{
    delete sharedWorkspace;
    sharedWorkspace = nullptr;
}

Workspace& workspace()
{
    if (!sharedWorkspace) {
        sharedWorkspace = new Workspace();
        qAddPostRoutine(releaseWorkspace);
    }
    return *sharedWorkspace;
}

void BM_SaveDocument(benchmark::State& state)
{
    Workspace& w = workspace();
    w.drawn->filePath = w.file;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.drawn->save());
    state.counters["file_MiB"] = double(QFile(w.file).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenDocument(benchmark::State& state)
{
    Workspace& w = workspace();
    w.drawn->filePath = w.file;
    if (!QFile::exists(w.file))
        w.drawn->save();
    for (auto _ : state) {
        bool ok = w.drawn->load(w.file, true);
        if (!ok)
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoSnapshot(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        w.drawn->commit();
        state.PauseTiming();
        w.drawn->clearChanges();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoRestore(benchmark::State& state)
{
    Workspace& w = workspace();
    for (auto _ : state) {
        state.PauseTiming();
        w.drawn->commit();
        state.ResumeTiming();
        w.drawn->rollback();
    }
}
BENCHMARK(BM_UndoRestore)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HundredSnapshots(benchmark::State& state)
{
    Workspace& w = workspace();
    w.drawn->clearChanges();
    double before = statusMiB("VmRSS:");
    double added = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            w.drawn->commit();
        added = statusMiB("VmRSS:") - before;
        state.PauseTiming();
        w.drawn->clearChanges();
        state.ResumeTiming();
    }
    state.counters["document_MiB"] = before;
    state.counters["snapshots_MiB"] = added;
    state.counters["peak_MiB"] = statusMiB("VmHWM:");
}
BENCHMARK(BM_HundredSnapshots)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
