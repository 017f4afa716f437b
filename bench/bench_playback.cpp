// Playback of a page of 1,000 pen strokes of 16 vertices, every vertex with
// keyframes of its own, on a 1280 x 720 canvas (Mesa's software OpenGL).
//
// BM_PlayedFrameAgainstBareAndFullRedraw plays the animation frame by frame
// with the player running (frame visit, draw, finish) and measures in the
// same run the bare draw of the very triangles that frame sent, from one
// vertex buffer, and one full redraw of the same frame; it reports both
// ratios (of the sums, and the medians of each iteration's ratio), the
// triangles, bytes and draw calls sent to GL per frame, and the triangles
// the frame makes before those without a pixel centre are left out, with
// the time of a full redraw that sends them all (ratio_leave_out: the full
// redraw against it).
// BM_PlayedFrameAlone plays frames alone, for profiles, and reports the page
// faults a frame takes. Both report the first played frames apart
// (first_frames_ms, the three of them): the rasteriser warms up on them.
// BM_SmoothingPassAgainstQuad times the screen composition's smoothing pass
// alone against one full-screen textured quad.
// BM_IdleRepaintAgainstQuad is a repaint with nothing changed against one
// full-screen textured quad drawn on the canvas and shown.
// BM_SyncedPlayback24fps plays the page through the real play timer for six
// seconds, synced to 24 frames a second, and reports the frames shown.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGLFramebufferObject>
#include <QGLFunctions>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "BenchCanvas.h"
#include "BenchSentTriangles.h"
#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CPainter.h"
#include "shell/CRenderWindow.h"

namespace {

constexpr int ObjectCount = 1000;
constexpr int VerticesPerObject = 16;
constexpr int FrameCount = 100;

// Strokes drifting across the page, each vertex wobbling on its own.
class Scene : public BenchCanvas
{
public:
    Scene()
    {
        if (!ready())
            return;
        area->centerDrawn();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> step(-20, 20);
        std::uniform_real_distribution<float> phase(0, 6.2832f);
        C2DMeshRender* penTool = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        for (int i = 0; i < ObjectCount; ++i) {
            C2DMesh* object = makeRandomPenStroke(penTool, random, VerticesPerObject, 20);
            object->saveKeyFrame(0);
            const float dx = step(random) * 0.5f;
            const float dy = step(random) * 0.5f;
            for (C2DVertex* v : object->vertices) {
                v->createNecessaryKeyFramesFor(FrameCount - 1, false);
                const float p = phase(random);
                for (int f = 1; f < FrameCount; ++f) {
                    v->keyframes[f].x += dx * float(f) + 6 * std::sin(p + 0.3f * float(f));
                    v->keyframes[f].y += dy * float(f) + 6 * std::cos(p + 0.2f * float(f));
                }
            }
            area->getKeyFrame()->add(object);
        }
        area->getDrawn()->frameEnd = FrameCount - 1;
    }

    void finish()
    {
        area->makeCurrent();
        glFinish();
    }

    // Plays the next frame (frame visit, draw, finish) as a running player
    // draws it, from frame 1 on and round again; returns the milliseconds.
    double playNext()
    {
        QElapsedTimer timer;
        timer.start();
        window->goToFrame(nextFrame, false, true, false, false);
        area->draw();
        finish();
        nextFrame = nextFrame + 1 < FrameCount ? nextFrame + 1 : 1;
        return elapsedMs(timer);
    }

    // Starts the player (its clock far too slow to tick here) at frame 0.
    void startPlayer()
    {
        window->goToFrame(0, false, true, false, false);
        window->play(1e8);
        nextFrame = 1;
    }

private:
    long long nextFrame = 1;
};

// Minor page faults of the process so far.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

Scene& scene()
{
    return sharedBenchFixture<Scene>();
}

// The shared scene, or null with the benchmark skipped where the machine
// has no OpenGL framebuffers.
Scene* readyScene(benchmark::State& state)
{
    Scene& s = scene();
    if (s.ready())
        return &s;
    state.SkipWithError("no OpenGL framebuffers");
    return nullptr;
}

// Plays the first frames of a started player, those that warm the
// rasteriser up; returns the milliseconds of all of them.
double playUntilSteady(Scene& s)
{
    constexpr int FirstFrames = 3;
    double ms = 0;
    for (int i = 0; i < FirstFrames; ++i)
        ms += s.playNext();
    return ms;
}

void BM_PlayedFrameAgainstBareAndFullRedraw(benchmark::State& state)
{
    Scene* shared = readyScene(state);
    if (!shared)
        return;
    Scene& s = *shared;
    // The player runs: every frame is drawn as playback draws it.
    s.startPlayer();
    auto played = [&] { return s.playNext(); };
    auto fullRedraw = [&] {
        QElapsedTimer timer;
        timer.start();
        s.area->refresh(true);
        s.area->draw();
        s.finish();
        return elapsedMs(timer);
    };
    // Untimed first: the software rasteriser compiles code for new state,
    // and its scenes take turns, each faulting its memory in the first time
    // it is used; a played frame reaches its steady cost on the fourth.
    const double firstFramesMs = playUntilSteady(s);
    fullRedraw();
    double playedMs = 0, bareMs = 0, fullMs = 0, fullEveryTriangleMs = 0;
    double triangles = 0, bytes = 0, draws = 0;
    // Each iteration's own ratios: their medians leave out the iterations
    // that other processes on the machine slowed down.
    std::vector<double> ratiosBare, ratiosFull;
    for (auto _ : state) {
        CPainter::resetTraffic();
        const double ms = played();
        triangles += double(CPainter::traffic().triangles);
        bytes += double(CPainter::traffic().bytes);
        draws += double(CPainter::traffic().draws);
        playedMs += ms;
        state.SetIterationTime(ms / 1000);
        // The same frame again, untimed, to collect what it sends.
        std::vector<CPainter::SentVertex> sent;
        CPainter::setTriangleSink(&sent);
        fullRedraw();
        CPainter::setTriangleSink(nullptr);
        s.area->makeCurrent();
        SentTriangles bare(s.area, sent);
        bare.draw();
        const double bareOnce = bare.draw();
        const double fullOnce = fullRedraw();
        bareMs += bareOnce;
        fullMs += fullOnce;
        ratiosBare.push_back(ms / bareOnce);
        ratiosFull.push_back(ms / fullOnce);
        // And with every triangle sent, those without a pixel centre too.
        CPainter::setLeaveOutCentrelessTriangles(false);
        fullEveryTriangleMs += fullRedraw();
        CPainter::setLeaveOutCentrelessTriangles(true);
    }
    // The same frame with every triangle sent, those that cover no pixel
    // centre too.
    CPainter::setLeaveOutCentrelessTriangles(false);
    CPainter::resetTraffic();
    fullRedraw();
    const double everyTriangle = double(CPainter::traffic().triangles);
    CPainter::setLeaveOutCentrelessTriangles(true);
    s.window->stop();
    const double n = double(state.iterations());
    state.counters["first_frames_ms"] = firstFramesMs;
    state.counters["triangles_all"] = everyTriangle;
    state.counters["full_redraw_all_ms"] = fullEveryTriangleMs / n;
    state.counters["ratio_leave_out"] = fullMs / fullEveryTriangleMs;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["full_redraw_ms"] = fullMs / n;
    state.counters["ratio_bare"] = playedMs / bareMs;
    state.counters["ratio_full"] = playedMs / fullMs;
    state.counters["ratio_bare_median"] = median(ratiosBare);
    state.counters["ratio_full_median"] = median(ratiosFull);
    state.counters["triangles"] = triangles / n;
    state.counters["MB_sent"] = bytes / n / 1e6;
    state.counters["draws"] = draws / n;
}

// Played frames alone, one after the other (for profiles of the played
// frame without the comparisons around it).
void BM_PlayedFrameAlone(benchmark::State& state)
{
    Scene* shared = readyScene(state);
    if (!shared)
        return;
    Scene& s = *shared;
    s.startPlayer();
    state.counters["first_frames_ms"] = playUntilSteady(s);
    const long faultsBefore = minorFaults();
    for (auto _ : state)
        state.SetIterationTime(s.playNext() / 1000);
    state.counters["page_faults"] = double(minorFaults() - faultsBefore) / double(state.iterations());
    s.window->stop();
}

// Draws `texture` on one quad over the whole canvas, as the screen's
// composition draws a picture of the canvas's size.
void drawFullCanvasQuad(CRenderArea* area, QGLFunctions& f, GLuint texture)
{
    f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, area->width(), area->height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, area->width(), area->height(), 0, 0, 1);
    CPainter::drawPremultipliedTexture(texture, GL_NEAREST,
                                       {0, 0, float(area->width()), float(area->height()), 0, 1, 1, 0});
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The screen composition's smoothing pass alone, over the scene a played
// frame left, against drawing that scene on one full-screen textured quad
// in the same run.
void BM_SmoothingPassAgainstQuad(benchmark::State& state)
{
    Scene* shared = readyScene(state);
    if (!shared)
        return;
    Scene& s = *shared;
    s.startPlayer();
    playUntilSteady(s);
    const GLuint texture = s.area->scenePainter->getTexture_fbo()->texture();
    QGLFunctions f(QGLContext::currentContext());
    // Each onto the canvas, until the rasteriser is done.
    auto timedOnCanvas = [&](const std::function<void()>& work) {
        s.area->makeCurrent();
        QElapsedTimer timer;
        timer.start();
        work();
        glFinish();
        return elapsedMs(timer);
    };
    auto quad = [&] { return timedOnCanvas([&] { drawFullCanvasQuad(s.area, f, texture); }); };
    auto smoothing = [&] {
        return timedOnCanvas([&] {
            f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            s.area->drawSceneSmoothed();
            glBindTexture(GL_TEXTURE_2D, 0);
        });
    };
    quad();
    smoothing();
    timeAgainstBare(state, quad, smoothing);
    s.window->stop();
}

// The least a repaint can do: one full-screen textured quad on the canvas,
// shown. Argument 1 shows it (buffer swap), 0 only draws it.
void BM_IdleRepaintAgainstQuad(benchmark::State& state)
{
    Scene* shared = readyScene(state);
    if (!shared)
        return;
    Scene& s = *shared;
    const bool swap = state.range(0) == 1;
    s.window->goToFrame(FrameCount / 2, false, true, false, false);
    s.area->draw();
    s.area->draw();
    s.finish();
    s.area->makeCurrent();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<quint32> pixels(size_t(s.area->width()) * size_t(s.area->height()), 0xff808080u);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s.area->width(), s.area->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    QGLFunctions f(QGLContext::currentContext());
    auto quad = [&] {
        s.area->makeCurrent();
        QElapsedTimer timer;
        timer.start();
        drawFullCanvasQuad(s.area, f, texture);
        if (swap)
            s.area->swapBuffers();
        glFinish();
        return elapsedMs(timer);
    };
    auto repaint = [&] {
        QElapsedTimer timer;
        timer.start();
        s.area->draw();
        s.finish();
        return elapsedMs(timer);
    };
    quad();
    repaint();
    timeAgainstBare(state, quad, repaint);
    s.area->makeCurrent();
    glDeleteTextures(1, &texture);
}

void BM_SyncedPlayback24fps(benchmark::State& state)
{
    Scene* shared = readyScene(state);
    if (!shared)
        return;
    Scene& s = *shared;
    SyncedPlayback played;
    for (auto _ : state)
        played = playSynced(s.settings.get(), s.window.get(), s.area, 24, 6000);
    state.counters["shown_fps"] = double(played.paints) / played.seconds;
}

} // namespace

BENCHMARK(BM_PlayedFrameAgainstBareAndFullRedraw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(24);
BENCHMARK(BM_PlayedFrameAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(BM_SmoothingPassAgainstQuad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_IdleRepaintAgainstQuad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_SyncedPlayback24fps)->Unit(benchmark::kSecond)->Iterations(1);
