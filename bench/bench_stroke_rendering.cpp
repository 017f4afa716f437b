// Drawing a document of strokes with the pen, brush and eraser renderers:
// 2,000 pen strokes, 2,000 brush strokes and 200 eraser strokes of 50
// vertices each into a 1920 x 1080 framebuffer, per full redraw, and the
// cost of one more stroke drawn on top (what a frozen lower layer leaves to
// draw live).
#include <benchmark/benchmark.h>

#include <QGLFormat>
#include <QGLFramebufferObject>
#include <memory>
#include <random>
#include <vector>

#include "BenchCanvas.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CPainter.h"
#include "shell/CRenderWindow.h"

namespace {

// Times the stroke renderers by calling them directly on a list of objects, with painters and
// framebuffers of the scene's own in place of the canvas's usual repaint. The scene builds its
// strokes once and keeps one extra stroke of each kind out of that list. A full redraw clears the
// framebuffer and draws the list; the other benchmarks draw a single extra stroke over what is
// already there. Both go through Scene::draw(), which waits for OpenGL to finish, and both first
// check that the canvas is ready.
constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int PenStrokes = 2000;
constexpr int BrushStrokes = 2000;
constexpr int EraserStrokes = 200;
constexpr int VerticesPerStroke = 50;

class Scene
{
public:
    Scene()
    {
        settings = std::make_unique<CVeluminaSettings>();
        // Set before the window and canvas are built and reset after both are destroyed, so code
        // that reads Instance in between finds live settings.
        CVeluminaSettings::Instance = settings.get();
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat::defaultFormat(), window.get());
        window->setRenderArea(area);
        area->resize(Width, Height);
        area->show();
        waitForRenderingReady(area);
        // Without a working canvas the painters stay null and the list empty, so a benchmark has
        // to check ready() before it calls draw().
        if (!ready())
            return;
        // Creating framebuffers needs a current OpenGL context.
        area->makeCurrent();
        area->offsetX = 0;
        area->offsetY = 0;
        area->scale = 1;

        drawFbo.reset(CPainter::CreateDrawFramebuffer(Width, Height, false));
        scratchFbo.reset(CPainter::CreateDrawFramebuffer(Width, Height, false));
        painter = std::make_unique<CPainter>(drawFbo.get(), drawFbo.get(), nullptr);
        scratch = std::make_unique<CPainter>(scratchFbo.get(), scratchFbo.get(), nullptr);

        // The fixed seed gives the same strokes on each run with the same standard library, which
        // keeps timings comparable.
        std::mt19937 random(11);
        C2DMeshRender* pen = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        C2DMeshRender* brush = area->getMeshRenderByKind(C2DMeshRender::KindBrush);
        C2DMeshRender* eraser = area->getMeshRenderByKind(C2DMeshRender::KindEraser);
        pen->pen->width = 2;
        pen->pen->color = QColor(20, 20, 20);
        brush->pen->color = QColor(30, 90, 200);
        brush->pen->width = 0.3f;
        eraser->pen->width = 0.3f;
        // draw() follows the order of this list: pen strokes first, brush strokes over them, and
        // the erasers last, where they have something beneath them to erase.
        for (int i = 0; i < PenStrokes; ++i)
            objects.push_back(stroke(pen, random));
        for (int i = 0; i < BrushStrokes; ++i)
            objects.push_back(stroke(brush, random));
        for (int i = 0; i < EraserStrokes; ++i)
            objects.push_back(stroke(eraser, random));
        // Kept out of objects, so the full redraw does not include these three, although stroke()
        // adds them to the frame as well.
        extraPen = stroke(pen, random);
        extraBrush = stroke(brush, random);
        extraEraser = stroke(eraser, random);
    }

    ~Scene()
    {
        // The framebuffers release OpenGL objects, which needs the context current and the canvas
        // still alive. The painters go before the framebuffers because they were given plain
        // pointers to them.
        if (area)
            area->makeCurrent();
        painter.reset();
        scratch.reset();
        drawFbo.reset();
        scratchFbo.reset();
        delete area;
        window.reset();
        CVeluminaSettings::Instance = nullptr;
    }

    bool ready() const { return area->isValid() && area->isRenderingReady(); }

    // A wandering stroke of 50 vertices some 10 px apart.
    C2DMesh* stroke(C2DMeshRender* tool, std::mt19937& random)
    {
        std::uniform_real_distribution<float> x(0, Width);
        std::uniform_real_distribution<float> y(0, Height);
        std::uniform_real_distribution<float> step(-10, 10);
        C2DMesh* object = tool->createMesh();
        float px = x(random);
        float py = y(random);
        for (int k = 0; k < VerticesPerStroke; ++k) {
            object->addPoint(px, py, tool->pen, -1);
            // The added 4 makes the stroke drift to the right: x changes by -6 to 14 per vertex,
            // about 196 px on average over the 49 gaps, while y has no drift. Nothing holds the
            // stroke inside the page, so its end may lie beyond the edge.
            px += step(random) + 4;
            py += step(random);
        }
        area->getKeyFrame()->add(object);
        return object;
    }

    void draw(const std::vector<C2DMesh*>& list, bool clear)
    {
        // The canvas is pointed at the scene's own painters before the renderers run, so that the
        // strokes go into the scene's framebuffers.
        area->currentPainter = painter.get();
        area->secondaryPainter = scratch.get();
        // With clear false the earlier picture stays, which is what lets one more stroke land on
        // top of it.
        painter->begin(clear, true);
        for (C2DMesh* object : list)
            C2DMeshRender::of(object)->render(object);
        painter->end(false, QRect());
        // Waits for the queued drawing; without it the loop could time little more than the
        // issuing of commands.
        glFinish();
    }

    std::unique_ptr<CVeluminaSettings> settings;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
    std::unique_ptr<QGLFramebufferObject> drawFbo;
    std::unique_ptr<QGLFramebufferObject> scratchFbo;
    std::unique_ptr<CPainter> painter;
    std::unique_ptr<CPainter> scratch;
    std::vector<C2DMesh*> objects;
    C2DMesh* extraPen = nullptr;
    C2DMesh* extraBrush = nullptr;
    C2DMesh* extraEraser = nullptr;
};

// Made once and kept to the end of the process: the canvas cannot outlive
// the application object that a static destructor would run after.
Scene& scene()
{
    static Scene* instance = new Scene;
    return *instance;
}

void BM_FullRedraw(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL canvas");
        return;
    }
    // Each round draws 2,000 + 2,000 + 200 = 4,200 strokes, or 210,000 vertices.
    for (auto _ : state)
        s.draw(s.objects, true);
    state.counters["strokes"] = double(s.objects.size());
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Iterations(2);

// One more stroke of the given kind drawn on top of what is there.
void oneMoreStroke(benchmark::State& state, C2DMesh* Scene::*extra)
{
    // The stroke is named by a pointer to member and looked up in the scene only when the
    // benchmark runs.
    Scene& s = scene();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL canvas");
        return;
    }
    // Nothing is cleared between rounds, so the same stroke is drawn over itself each time.
    for (auto _ : state)
        s.draw({s.*extra}, false);
}

// The lambda runs during static initialization, before main(). Passing &Scene::extraPen needs no
// Scene object, so registering does not build a canvas before the application object exists. The
// constant is there for this side effect and its value is not read.
[[maybe_unused]] const bool oneMoreStrokeRegistered = [] {
    benchmark::RegisterBenchmark("BM_OneMorePenStroke", oneMoreStroke, &Scene::extraPen)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OneMoreBrushStroke", oneMoreStroke, &Scene::extraBrush)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OneMoreEraserStroke", oneMoreStroke, &Scene::extraEraser)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
