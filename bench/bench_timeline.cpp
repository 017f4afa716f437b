// Frame visits and synced playback of a document of 1,000 objects of 20
// vertices.
//
// BM_Visit stores every object into the frame left and loads the frame
// entered (the main window's goToFrame without the interface refresh), for
// documents of 100 and of 10,000 frames. So that the 10,000-frame document
// fits in memory, the 20 vertices of an object share one keyframe array
// (copy on write; a visit that changes nothing writes nothing), 1,000
// arrays in all, the same layout at both lengths.
//
// BM_Repaint is one canvas repaint after a visit with the player stopped
// (1280 x 720, Mesa's software OpenGL): every object moved, so every
// stroke's kept geometry is made anew and the frozen layer drawn again.
// Its baseline, in the same run, is the same repaint with the player
// running (each stroke tessellated afresh, nothing kept): ratio_played.
// BM_SyncedPlayback24fps plays that document through the real play timer
// for six seconds with playback synced to the frame rate, and reports the
// frames actually shown (canvas paints) and the timer ticks per second.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGLFormat>
#include <QTimer>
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
#include "shell/CRenderWindow.h"

namespace {

constexpr int ObjectCount = 1000;
constexpr int VerticesPerObject = 20;

// The main window with a canvas of its own; shown only for drawing.
class Scene
{
public:
    explicit Scene(bool shown)
    {
        settings = std::make_unique<CVeluminaSettings>();
        CVeluminaSettings::Instance = settings.get();
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat::defaultFormat(), window.get());
        window->setRenderArea(area);
        if (shown) {
            area->resize(1280, 720);
            area->show();
            waitForRenderingReady(area);
            area->centerDrawn();
        } else {
            area->setDrawn(new CDrawn(area));
        }
    }

    ~Scene()
    {
        delete area;
        window.reset();
        CVeluminaSettings::Instance = nullptr;
        settings.reset();
    }

    CFrame* frame() const { return area->getKeyFrame(); }

    std::unique_ptr<CVeluminaSettings> settings;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
};

// Objects whose vertices share one keyframe array per object; frame f puts
// the object f pixels to the right of where it starts.
void fillSharedDocument(Scene& scene, int frames)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(0, 1000);
    CPen pen;
    pen.width = 6;
    for (int i = 0; i < ObjectCount; ++i) {
        auto* object = new C2DMesh(nullptr);
        const float x = coordinate(random);
        const float y = coordinate(random);
        for (int k = 0; k < VerticesPerObject; ++k)
            object->addPoint(x, y, &pen, -1);
        QVector<C2DVertexKeyFrame> keys(frames);
        for (int f = 0; f < frames; ++f) {
            C2DVertexKeyFrame& key = keys[f];
            key.x = x + float(f);
            key.y = y;
            key.cp1x = key.cp2x = key.x;
            key.cp1y = key.cp2y = key.y;
            key.penWidth = pen.width;
            key.penAngle = pen.angle;
            key.alpha = 1;
        }
        for (C2DVertex* v : object->vertices) {
            v->keyframes = keys;
            v->loadFromKeyFrame(0);
        }
        scene.frame()->add(object);
    }
}

void BM_Visit(benchmark::State& state)
{
    const int frames = int(state.range(0));
    Scene scene(false);
    fillSharedDocument(scene, frames);
    CDrawn* document = scene.area->getDrawn();
    document->frameEnd = frames - 1;
    long long next = 1;
    for (auto _ : state) {
        scene.window->goToFrame(next, false, false, false, false);
        next = next + 1 < frames ? next + 1 : 0;
    }
    state.counters["frames"] = frames;
    state.counters["vertices"] = double(ObjectCount) * VerticesPerObject;
}

// Pen strokes of 20 vertices, each vertex with its own 100 keyframes, the
// strokes drifting across the page; shared by the drawing benchmarks and
// released with the application, before it goes.
struct PlaybackScene : Scene
{
    PlaybackScene()
        : Scene(true)
    {
        if (!area->isRenderingReady())
            return;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> step(-20, 20);
        C2DMeshRender* penTool = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        for (int i = 0; i < ObjectCount; ++i) {
            C2DMesh* object = makeRandomPenStroke(penTool, random, VerticesPerObject, 20);
            object->saveKeyFrame(0);
            const float dx = step(random);
            const float dy = step(random);
            for (C2DVertex* v : object->vertices) {
                v->createNecessaryKeyFramesFor(99, false);
                for (int f = 1; f < 100; ++f) {
                    v->keyframes[f].x += dx * float(f);
                    v->keyframes[f].y += dy * float(f);
                }
            }
            frame()->add(object);
        }
        area->getDrawn()->frameEnd = 99;
    }
};

Scene& playbackScene()
{
    return sharedBenchFixture<PlaybackScene>();
}

// One repaint after a visit, in milliseconds: the visit untimed, the draw
// and its finish timed.
double repaintAfterVisit(Scene& scene, long long frame)
{
    scene.window->goToFrame(frame, false, true, false, false);
    QElapsedTimer timer;
    timer.start();
    scene.area->draw();
    scene.area->makeCurrent();
    glFinish();
    return elapsedMs(timer);
}

void BM_Repaint(benchmark::State& state)
{
    Scene& scene = playbackScene();
    if (!scene.area->isRenderingReady()) {
        state.SkipWithError("no OpenGL framebuffers");
        return;
    }
    // One untimed first: the software rasteriser compiles code for new
    // state and faults its memory in on its first frames.
    repaintAfterVisit(scene, 99);
    long long next = 1;
    double stoppedMs = 0;
    int repaints = 0;
    for (auto _ : state) {
        const double ms = repaintAfterVisit(scene, next);
        state.SetIterationTime(ms / 1e3);
        stoppedMs += ms;
        ++repaints;
        next = (next + 1) % 100;
    }
    // The baseline: the same frames drawn by the running player, which
    // tessellates every stroke afresh on the workers and keeps nothing.
    scene.window->play(1e8);
    repaintAfterVisit(scene, 99);
    double playedMs = 0;
    for (int i = 0; i < repaints; ++i)
        playedMs += repaintAfterVisit(scene, 1 + i % 99);
    scene.window->stop();
    if (repaints > 0) {
        state.counters["stopped_ms"] = stoppedMs / repaints;
        state.counters["played_ms"] = playedMs / repaints;
        state.counters["ratio_played"] = playedMs > 0 ? stoppedMs / playedMs : 0;
    }
}

void BM_SyncedPlayback24fps(benchmark::State& state)
{
    Scene& scene = playbackScene();
    if (!scene.area->isRenderingReady()) {
        state.SkipWithError("no OpenGL framebuffers");
        return;
    }
    SyncedPlayback played;
    for (auto _ : state)
        played = playSynced(scene.settings.get(), scene.window.get(), scene.area, 24, 6000);
    state.counters["shown_fps"] = double(played.paints) / played.seconds;
    state.counters["ticks_per_s"] = double(played.ticks) / played.seconds;
    state.counters["interval_ms"] = scene.window->getPlayerInterval();
    state.counters["last_frame"] = double(played.lastFrame);
}

} // namespace

BENCHMARK(BM_Visit)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond)->Iterations(12)->UseManualTime();
BENCHMARK(BM_SyncedPlayback24fps)->Unit(benchmark::kSecond)->Iterations(1);
