// A still export of a 1920 x 1080 page holding 5,000 pen strokes, with and
// without supersampling (argument 1 and 0): the whole export (render, read
// back, compose, scale down, PNG encoding and writing, undo snapshot) and its
// parts, against a bare QImage PNG encoding of the same output image.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGLFormat>
#include <QGLFramebufferObject>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "BenchCanvas.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "export/CDrawnExporterDialog.h"
#include "export/CExportRendering.h"
#include "export/CImageExporter.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CImageFilters.h"
#include "renderers/CPainter.h"
#include "shell/CRenderWindow.h"

namespace {

// Measures a still export as a whole and in its separate stages on one shared page of random pen
// strokes. The whole export is timed by hand, and in the same iteration its tiles are rendered and
// its picture is encoded once more, which gives the ratio of the export to those two costs. The
// other benchmarks time rendering, read back and the two ways of encoding alone. Pictures to
// encode come from a cache in the scene, filled before the timed loops, and each benchmark first
// checks that the canvas has working framebuffers.
constexpr int ObjectCount = 5000;

class Scene : public BenchCanvas
{
public:
    Scene()
    {
        area->getDrawn()->width = 1920;
        area->getDrawn()->height = 1080;

        addRandomPenStrokes(area, ObjectCount);
    }


    // The factor applies to each side: 4 turns 1920 x 1080 into 7680 x 4320, sixteen times the
    // pixels.
    static float factor(bool supersampling) { return supersampling ? 4.0f : 1.0f; }

    // Every tile of the export drawn once, without reading anything back.
    void renderTiles(bool supersampling)
    {
        const float f = factor(supersampling);
        CExportRendering rendering(area, f);
        const QVector<float> widths = CExportRendering::TileList(1920 * f, float(area->renderBackSize.width()));
        const QVector<float> heights = CExportRendering::TileList(1080 * f, float(area->renderBackSize.height()));
        area->renderBackgroundColor = QColor(255, 255, 255);
        float y = 0;
        for (float h : heights) {
            float x = 0;
            for (float w : widths) {
                // A tile less than one pixel wide or high is not drawn, but its size still counts
                // in x or y below, so the tiles after it keep their place.
                if (int(w) > 0 && int(h) > 0) {
                    // The negative offset brings the tile's top left corner to the canvas origin.
                    // After a first column 1024 wide, the second is drawn with offsetX = -1024.
                    area->offsetX = -x;
                    area->offsetY = -y;
                    area->draw();
                    area->makeCurrent();
                    // OpenGL may return before the drawing is done; waiting here puts the real
                    // rendering cost inside the caller's timing.
                    glFinish();
                    area->doneCurrent();
                }
                x += w;
            }
            y += h;
        }
    }

    // The picture the export writes.
    const QImage& output(bool supersampling)
    {
        // Slot 1 holds the supersampled picture, slot 0 the plain one. A slot is filled at the
        // first request and then reused, so the returned reference stays good as long as the scene
        // does.
        QImage& image = outputs[supersampling ? 1 : 0];
        if (image.isNull()) {
            CExportRendering rendering(area, factor(supersampling));
            CExportRendering::Options options;
            options.factor = factor(supersampling);
            options.clearColor = QColor(255, 255, 255);
            options.format = QImage::Format_ARGB32_Premultiplied;
            image = rendering.renderFrame(options);
            // The enlarged rendering is brought down to the page size, so both slots stand for a
            // 1920 x 1080 output.
            if (supersampling)
                image = CImageFilters::applySSAA(&image, 1920, 1080, false, nullptr);
        }
        return image;
    }

    QImage outputs[2];
};

Scene& scene()
{
    return sharedBenchFixture<Scene>();
}

// Where the files go; removed at exit.
QString outputPath(const QString& name)
{
    // Made at the first call and shared by later ones, so repeated exports write to the same file
    // names.
    static QTemporaryDir folder;
    return folder.filePath(name);
}

// True means the benchmark has been marked as skipped and the caller must return before its loop.
// The first call also builds the scene, which keeps that cost out of the timings.
bool skipWithoutGl(benchmark::State& state)
{
    if (scene().ready())
        return false;
    state.SkipWithError("no OpenGL framebuffers");
    return true;
}

// Encodes into memory, so no file writing enters the figure that the export is compared with.
double bareEncodingSeconds(const QImage& image)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return double(clock.nsecsElapsed()) / 1e9;
}

// Each iteration times the export and, apart, one render of its tiles and one
// bare encoding of its picture: the counter is the export's share of those.
void BM_StillExport(benchmark::State& state)
{
    if (skipWithoutGl(state))
        return;
    Scene& s = scene();
    const bool supersampling = state.range(0) != 0;
    // Fetched before the loop, since the first request for a picture renders it.
    const QImage& picture = s.output(supersampling);

    double exported = 0;
    double rendered = 0;
    double encoded = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        // The canvas repaints it had pending run first, as they would before
        // a user reaches the Export button.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // processEvents() does not carry out deferred deletions when no event loop is running,
        // hence the explicit call before it.
        QCoreApplication::processEvents();
        auto* dialog = new CDrawnExporterDialog(s.window.get(), outputPath("still.png"), QColor(255, 255, 255), false);
        dialog->getSSAACheckBox()->setChecked(supersampling);
        // Started once the dialog is built and set, so only the export call is measured.
        clock.start();
        const bool written = s.area->exportDrawnToFile(outputPath("still.png"), dialog);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // With UseManualTime() this value is the iteration's reported time; the event handling,
        // extra rendering and bare encoding do not count towards it.
        state.SetIterationTime(seconds);
        exported += seconds;
        if (!written)
            state.SkipWithError("the export failed");

        clock.start();
        s.renderTiles(supersampling);
        rendered += double(clock.nsecsElapsed()) / 1e9;
        encoded += bareEncodingSeconds(picture);
    }
    const double n = double(state.iterations());
    state.counters["render_s"] = rendered / n;
    state.counters["bare_encoding_s"] = encoded / n;
    // A ratio of totals over the same iterations: 3 s of exports against 1.5 s of rendering and
    // 0.5 s of encoding gives 1.5.
    state.counters["export_over_render_plus_bare"] = exported / (rendered + encoded);
}

void BM_Render(benchmark::State& state)
{
    if (skipWithoutGl(state))
        return;
    for (auto _ : state)
        scene().renderTiles(state.range(0) != 0);
}

void BM_ReadBack(benchmark::State& state)
{
    if (skipWithoutGl(state))
        return;
    Scene& s = scene();
    const float f = Scene::factor(state.range(0) != 0);
    const QSize tile = s.area->renderBackSize;
    QImage out(int(1920 * f), int(1080 * f), QImage::Format_ARGB32_Premultiplied);
    // Drawn once: each tile below reads from the same texture, so the loop times the transfer and
    // no rendering. The context stays current until the loop has ended.
    s.area->draw();
    s.area->makeCurrent();
    int tiles = 0;
    for (auto _ : state) {
        tiles = 0;
        for (int y = 0; y < out.height(); y += tile.height())
            for (int x = 0; x < out.width(); x += tile.width()) {
                // Tiles at the right and bottom edges are cut to the image. With tiles of 1000 x
                // 1000 and factor 1, the one at (1000, 1000) shrinks to 920 x 80, and the count is
                // 4.
                const QRect target = QRect(x, y, tile.width(), tile.height()).intersected(out.rect());
                CExportRendering::readTile(s.area->scenePainter->getTexture_fbo(), out, target);
                ++tiles;
            }
    }
    s.area->doneCurrent();
    state.counters["tiles"] = tiles;
}

void BM_PngEncoding(benchmark::State& state)
{
    if (skipWithoutGl(state))
        return;
    Scene& s = scene();
    // QImage shares its pixels until one side writes, so this copy is cheap and a change made
    // through the pointer does not reach the cached picture.
    QImage image = s.output(state.range(0) != 0);
    for (auto _ : state)
        CImageExporter::exportImage(&image, outputPath("encoded.png"), nullptr);
}

void BM_BarePngEncoding(benchmark::State& state)
{
    if (skipWithoutGl(state))
        return;
    const QImage image = scene().output(state.range(0) != 0);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.data());
    }
}

} // namespace

// Argument 0 is the plain export and 1 the supersampled one, here and in the registrations below.
BENCHMARK(BM_StillExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Render)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngEncoding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BarePngEncoding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
