// Painter throughput on a full-HD framebuffer: filling and stroking 10,000
// polygons, filling alone, and laying 100,000 textured stamps, in both
// rendering profiles (argument 0 low, 1 high). "fps" is frames per second.
// BM_StampsAgainstOneDraw reports the ratio, measured in the same run, of
// the 100,000 stamps laid through the painter to one draw of the same
// textured quads from a vertex buffer.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGLContext>
#include <QGLFramebufferObject>
#include <QGLFunctions>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPolygonF>
#include <QSurfaceFormat>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "BenchTiming.h"
#include "renderers/CPainter.h"

namespace {

// Everything here runs on a private offscreen context and a scene built from a fixed seed, so both
// profiles draw the same shapes. Each benchmark creates the context first and the scene second,
// and leaves with an error if either is unusable. Frames then go through the painter as begin,
// draw calls, end and glFinish, after at least one untimed frame. The plain benchmarks share one
// frame loop and differ only in the draw function passed in. The comparison benchmark times its
// two ways of drawing itself, inside the same begin and end.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPolygons = 10000;
constexpr int kStamps = 100000;

// An offscreen GL 2.1 compatibility context, also current as a QGLContext.
class OffscreenGl
{
public:
    OffscreenGl()
    {
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        format.setAlphaBufferSize(8);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        // An early return leaves valid false and qglContext null, which the destructor copes with:
        // it skips doneCurrent, and deleting null does nothing.
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
            return;
        // The QGL classes used below look for a current QGLContext, so the QOpenGLContext is
        // wrapped in one and made current again through it.
        qglContext = QGLContext::fromOpenGLContext(&context);
        qglContext->makeCurrent();
        valid = true;
    }
    ~OffscreenGl()
    {
        if (valid)
            context.doneCurrent();
        delete qglContext;
    }
    bool valid = false;

private:
    // Declared before the context so that it is destroyed after it: members go in reverse order.
    QOffscreenSurface surface;
    QOpenGLContext context;
    QGLContext* qglContext = nullptr;
};

struct Scene {
    // Needs a current GL context, both here and in the destructor, because framebuffers and a
    // texture are created and deleted.
    explicit Scene(bool high)
    {
        drawFbo.reset(CPainter::CreateDrawFramebuffer(kWidth, kHeight, high));
        if (high)
            textureFbo.reset(CPainter::CreateTextureFramebuffer(kWidth, kHeight));
        // In the low profile the painter gets the draw framebuffer in both roles; only the high
        // profile has a separate texture framebuffer.
        painter = std::make_unique<CPainter>(drawFbo.get(), high ? textureFbo.get() : drawFbo.get(), nullptr);

        // Polygons and stamps draw from this one generator in turn, so changing kPolygons, or the
        // number of values a polygon takes, also moves every stamp.
        std::mt19937 random(120);
        std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), radius(8, 40), unit(0, 1);
        for (int i = 0; i < kPolygons; ++i) {
            // Six-pointed, self-crossing outlines of varying size.
            // One number at a time (the order of a call's arguments differs
            // between compilers), as the gcc build has always drawn them.
            const double cy = y(random);
            const double cx = x(random);
            const QPointF centre(cx, cy);
            const double r = radius(random);
            const double turn = unit(random) * 6.28;
            QPolygonF polygon;
            for (int k = 0; k < 6; ++k) {
                const double a = turn + k * 2 * 6.2831853 / 6 * 1.5;
                polygon << centre + QPointF(r * std::cos(a), r * std::sin(a));
            }
            polygons.push_back(polygon);
            colours.push_back(QColor::fromHsvF(unit(random), 0.7, 0.9, 0.8));
        }
        // Braced initialisers are evaluated left to right, so x, y and angle take their random
        // numbers in a fixed order without named temporaries.
        for (int i = 0; i < kStamps; ++i)
            stamps.push_back({float(x(random)), float(y(random)), float(unit(random) * 360)});

        QImage brush(32, 32, QImage::Format_ARGB32);
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px) {
                // Opacity falls linearly from the centre to nothing at 16 pixels. Pixel (15, 15)
                // is about 0.71 away, giving d = 0.044 and alpha 243; corner (0, 0) has d = 1.37,
                // which max clamps to 0.
                const double d = std::hypot(px - 15.5, py - 15.5) / 16;
                brush.setPixel(px, py, qRgba(0, 0, 0, int(255 * std::max(0.0, 1 - d))));
            }
        brushTexture = painter->generateTextureFrom(brush);
    }
    ~Scene()
    {
        glDeleteTextures(1, &brushTexture);
        // The painter was given raw pointers to the framebuffers, so it goes while they still
        // exist.
        painter.reset();
    }
    bool valid() const { return painter && painter->isValid(); }

    struct Stamp {
        float x, y, angle;
    };
    std::unique_ptr<QGLFramebufferObject> drawFbo;
    std::unique_ptr<QGLFramebufferObject> textureFbo;
    std::unique_ptr<CPainter> painter;
    std::vector<QPolygonF> polygons;
    std::vector<QColor> colours;
    std::vector<Stamp> stamps;
    GLuint brushTexture = 0;
};

void fillPolygons(Scene& scene)
{
    // Polygons and colours are filled in the same loop, so one index serves both.
    for (size_t i = 0; i < scene.polygons.size(); ++i)
        scene.painter->drawFilledWindingPolygon(scene.polygons[i], scene.colours[i], false);
}

void strokePolygons(Scene& scene)
{
    scene.painter->beginLines();
    const QColor outline(20, 20, 20);
    for (const QPolygonF& polygon : scene.polygons)
        for (int k = 0; k < polygon.size(); ++k) {
            const QPointF& a = polygon[k];
            // The modulo closes the outline: with six points, k = 5 joins the last point to point
            // 0.
            const QPointF& b = polygon[(k + 1) % polygon.size()];
            scene.painter->drawLine(float(a.x()), float(a.y()), float(b.x()), float(b.y()), 3.0f, outline);
        }
    scene.painter->endLines(true);
}

void stampAll(Scene& scene)
{
    // Must match the glColor4f call in BM_StampsAgainstOneDraw, or the two sides draw different
    // pictures.
    const QColor colour(200, 40, 40, 120);
    scene.painter->beginTexture(scene.brushTexture, 32, 32);
    for (const Scene::Stamp& s : scene.stamps)
        scene.painter->continueTexture(s.x, s.y, colour, 1.0f, s.angle, false, false);
    scene.painter->endTexture();
}

template <typename Draw>
void runFrames(benchmark::State& state, Draw draw)
{
    // Declared before the scene, so the scene's GL objects are deleted while the context is still
    // current.
    OffscreenGl gl;
    if (!gl.valid) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene(state.range(0) == 1);
    if (!scene.valid()) {
        state.SkipWithError("no framebuffer");
        return;
    }
    // One frame first: the software renderer compiles its code for each new
    // combination of GL state the first time it meets it.
    scene.painter->begin(true, true);
    draw(scene);
    scene.painter->end(true, QRect());
    // Waits for the warm-up frame, so that none of its work runs into the first timed iteration.
    glFinish();

    for (auto _ : state) {
        scene.painter->begin(true, true);
        draw(scene);
        scene.painter->end(true, QRect());
        // GL calls may return before the drawing is done; waiting here puts the rasterising inside
        // the measured time.
        glFinish();
    }
    // A rate counter is divided by the measured seconds: 120 iterations in 2 seconds give 60.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FillAndStroke10000Polygons(benchmark::State& state)
{
    runFrames(state, [](Scene& scene) {
        fillPolygons(scene);
        strokePolygons(scene);
    });
}

void BM_Fill10000Polygons(benchmark::State& state)
{
    runFrames(state, [](Scene& scene) { fillPolygons(scene); });
}

void BM_Stamp100000Textures(benchmark::State& state)
{
    runFrames(state, stampAll);
}

// The stamps' quads as triangles in framebuffer pixels, interleaved as x, y,
// s, t.
std::vector<float> stampTriangles(const Scene& scene)
{
    static const float corners[6][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f},
                                        {0.5f, 0.5f},   {0.5f, -0.5f}, {-0.5f, -0.5f}};
    std::vector<float> data;
    // Six vertices of four floats for each stamp.
    data.reserve(scene.stamps.size() * 24);
    for (const Scene::Stamp& s : scene.stamps) {
        const float c = std::cos(s.angle * 3.14159265f / 180), n = std::sin(s.angle * 3.14159265f / 180);
        for (const auto& corner : corners) {
            const float x = corner[0] * 32, y = corner[1] * 32;
            // Rotates the corner about the stamp's centre, then moves it there. For a stamp at
            // (100, 200) with angle 90, corner (-16, -16) lands on (116, 184). The t coordinate
            // runs against y, so that corner gets s = 0, t = 1.
            const float values[4] = {s.x + c * x - n * y, s.y + n * x + c * y, corner[0] + 0.5f, 0.5f - corner[1]};
            data.insert(data.end(), values, values + 4);
        }
    }
    return data;
}

void BM_StampsAgainstOneDraw(benchmark::State& state)
{
    OffscreenGl gl;
    if (!gl.valid) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene(state.range(0) == 1);
    if (!scene.valid()) {
        state.SkipWithError("no framebuffer");
        return;
    }
    const std::vector<float> data = stampTriangles(scene);
    QGLFunctions f(QGLContext::currentContext());
    GLuint buffer = 0;
    f.glGenBuffers(1, &buffer);
    f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Uploaded once, outside the timing: the bare side pays for drawing the quads, not for
    // building or sending them.
    f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // While an array buffer is bound, GL reads vertex pointers as offsets into it, so it is not
    // left bound for drawing that passes memory addresses.
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    auto bare = [&] {
        QElapsedTimer timer;
        timer.start();
        scene.painter->begin(true, true);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up: 0.47 over 0.47 gives 0.47 + 0.47 *
        // 0.53 = 0.72.
        f.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, scene.brushTexture);
        // Adding the brush's black leaves the vertex colour unchanged, while the two alphas are
        // still multiplied, so the brush shapes only the opacity.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        glColor4f(200 / 255.0f, 40 / 255.0f, 40 / 255.0f, 120 / 255.0f);
        f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), nullptr);
        // Each vertex takes 16 bytes, with s and t starting 8 bytes in, after x and y.
        glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(data.size() / 4));
        // The environment mode is context state that outlives this draw, so it is changed back
        // from GL_ADD before the painter continues.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glDisable(GL_TEXTURE_2D);
        scene.painter->end(true, QRect());
        glFinish();
        return elapsedMs(timer);
    };
    auto stamped = [&] {
        QElapsedTimer timer;
        timer.start();
        scene.painter->begin(true, true);
        stampAll(scene);
        scene.painter->end(true, QRect());
        glFinish();
        return elapsedMs(timer);
    };
    // One untimed run of each side, so that neither carries first-use costs into the comparison.
    bare();
    stamped();
    timeAgainstBare(state, bare, stamped);
    f.glDeleteBuffers(1, &buffer);
}

} // namespace

// Both sides time themselves with their own timers, hence manual time.
BENCHMARK(BM_StampsAgainstOneDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
// Wall time is used so that work the renderer does on other threads counts, in the fps counter as
// well.
BENCHMARK(BM_FillAndStroke10000Polygons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Fill10000Polygons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Stamp100000Textures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
