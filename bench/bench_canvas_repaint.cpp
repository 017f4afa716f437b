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

class Scene
{
public:
    Scene()
    {
        settings = std::make_unique<CVeluminaSettings>();
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat::defaultFormat(), window.get());
        window->setRenderArea(area);
        area->resize(1280, 720);
        area->show();
        waitForRenderingReady(area);
        area->centerDrawn();

        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, 1920);
        std::uniform_real_distribution<float> y(0, 1080);
        std::uniform_real_distribution<float> step(-40, 40);
        C2DMeshRender* pen = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        CFrame* frame = area->getKeyFrame();
        for (int i = 0; i < ObjectCount; ++i) {
            C2DMesh* object = pen->createMesh();
            float px = x(random);
            float py = y(random);
            for (int k = 0; k < 6; ++k) {
                object->addPoint(px, py, pen->pen, -1);
                px += step(random);
                py += step(random);
            }
            frame->add(object);
        }
        top = frame->get(ObjectCount - 1);
    }

    ~Scene()
    {
        delete area;
        window.reset();
        settings.reset();
    }

    bool ready() const { return area->isValid() && area->isRenderingReady(); }

    std::unique_ptr<CVeluminaSettings> settings;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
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
