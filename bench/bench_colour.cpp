// Palette extraction from a 4096 x 4096 photo-like image against plain
// histogram passes over the same pixels, and harmonizing a drawing of
// 10,000 objects with the palette algorithm the dialog offers first.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGLFormat>
#include <QHash>

#include <memory>
#include <vector>

#include "canvas/CRenderArea.h"
#include "colour/CColorPaletteWidget.h"
#include "colour/CImageProcessorThread.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// A power of two keeps the arithmetic simple: the image has 4096 * 4096 = 16,777,216 pixels, and
// the largest product in the gradients, 8190 * 255, still fits an int.
constexpr int kSide = 4096;
constexpr int kObjects = 10000;

// Smooth gradients with sensor-like noise: millions of distinct colours,
// as in a photograph.
const QImage& photo()
{
    // Built once, on the first call. The benchmarks call photo() before their loops, so generating
    // the image is never timed, and all of them read the same pixels.
    static QImage image = [] {
        QImage made(kSide, kSide, QImage::Format_ARGB32);
        // The fixed seed and the row-by-row order make the image identical in every run; the
        // unsigned multiplication may wrap.
        quint32 seed = 12345;
        for (int y = 0; y < kSide; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(made.scanLine(y));
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top byte modulo 9, less 4, gives noise from -4 to 4: a byte of 200 gives 2 -
                // 4 = -2.
                const int noise = int((seed >> 24) % 9) - 4;
                // At x = 2048 the gradient is 127, so noise of -2 gives 125. Without the clamp,
                // values just outside 0 to 255 at the edges would wrap to the opposite extreme in
                // qRgb.
                const int r = qBound(0, x * 255 / kSide + noise, 255);
                const int g = qBound(0, y * 255 / kSide - noise, 255);
                const int b = qBound(0, ((x + y) * 255 / (2 * kSide) + noise * 2), 255);
                line[x] = qRgb(r, g, b);
            }
        }
        return made;
    }();
    return image;
}

void BM_PresenceExtraction(benchmark::State& state)
{
    const QImage& image = photo();
    int delivered = 0;
    for (auto _ : state) {
        CImageProcessorThread worker(60, image, false, 0.0002, false, 0);
        // The extraction is called directly instead of starting the thread, so it runs inside the
        // timed loop. The count kept is the last one delivered, or 0 if no signal arrives.
        QObject::connect(&worker, &CImageProcessorThread::finished,
                         [&delivered](QVector<QColor> colors) { delivered = colors.size(); });
        worker.extractPresencePaletteFromImage();
    }
    state.counters["colours"] = delivered;
    // The rate flag divides the total by the measured time: three iterations give about 50.3
    // million pixels to divide by the seconds taken.
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kSide) * kSide * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PresenceExtraction)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawExtraction(benchmark::State& state)
{
    const QImage& image = photo();
    for (auto _ : state) {
        CImageProcessorThread worker(60, image, true, 0, false, 0);
        worker.extractRawPaletteFromImage();
    }
}
BENCHMARK(BM_RawExtraction)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baselines: the same pixels counted into a hash, and into a flat 24-bit
// table.
void BM_HistogramHash(benchmark::State& state)
{
    const QImage& image = photo();
    for (auto _ : state) {
        // A fresh hash in each iteration makes its growth and rehashing part of the baseline.
        QHash<QRgb, int> counts;
        for (int y = 0; y < kSide; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < kSide; ++x)
                ++counts[line[x]];
        }
        benchmark::DoNotOptimize(counts.size());
    }
}
BENCHMARK(BM_HistogramHash)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HistogramFlat(benchmark::State& state)
{
    const QImage& image = photo();
    for (auto _ : state) {
        // One 4-byte counter per 24-bit colour, 64 MiB allocated and zeroed within the timing. The
        // mask below drops the alpha byte, which is 255 here and would put the index far past the
        // end.
        std::vector<quint32> counts(1u << 24);
        for (int y = 0; y < kSide; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < kSide; ++x)
                ++counts[line[x] & 0xffffffu];
        }
        benchmark::DoNotOptimize(counts.data());
    }
}
BENCHMARK(BM_HistogramFlat)->Unit(benchmark::kMillisecond)->Iterations(3);

// A drawing of 10,000 closed objects with 1,000 distinct fills and the
// panels' 15 x 4 grid of named colours.
class Drawing
{
public:
    Drawing()
    {
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat(), window.get());
        window->setRenderArea(area);
        drawn = new CDrawn(area);
        area->setDrawn(drawn);
        grid = std::make_unique<CColorPaletteWidget>();
        grid->setRowCount(4);
        grid->setColumnCount(15);
        grid->loadAllColorsFromNamedColors();
        C2DMeshRender* pen = area->getMeshRenderByKind(C2DMeshRender::KindPen);
        CFrame* frame = drawn->getFrame();
        for (int o = 0; o < kObjects; ++o) {
            C2DMesh* object = pen->createMesh();
            frame->add(object);
            object->isClosed = true;
            // Hue runs from 0 to 359, and alpha stays at 128 or above. Object 1234 gets hue 84,
            // saturation 114, lightness 94 and alpha 162.
            object->setFillColor(QColor::fromHsl((o % 1000) * 36 / 100, 80 + o % 150, 60 + o % 120, 128 + o % 100));
            // Squares of side 10 at a pitch of 12, 100 to a row, so they never touch: object 1234
            // starts at (408, 144).
            const float x = float(o % 100) * 12.0f;
            const float y = float(o / 100) * 12.0f;
            object->addPoint(x, y, nullptr, -1);
            object->addPoint(x + 10, y, nullptr, -1);
            object->addPoint(x + 10, y + 10, nullptr, -1);
            object->addPoint(x, y + 10, nullptr, -1);
        }
    }
    // The area is a raw pointer and is deleted by hand while the window it was built with still
    // exists.
    ~Drawing()
    {
        grid.reset();
        delete area;
        window.reset();
    }

    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
    CDrawn* drawn = nullptr;
    std::unique_ptr<CColorPaletteWidget> grid;
};

void BM_HarmonizeDrawing(benchmark::State& state)
{
    // Built outside the timed loop and kept for all iterations, so each pass starts from what the
    // one before left. The harmonizing call is given no drawing and has to reach this one through
    // shared state, so it must stay alive until the loop ends.
    auto drawing = std::make_unique<Drawing>();
    const auto algorithm = CColorHarmonizerDialog::HarmonizeAlgorithm(state.range(0));
    for (auto _ : state)
        CColorPaletteWidget::HarmonizeCurrentDrawn(algorithm, CColorHarmonizerDialog::Complementary,
                                                   CColorHarmonizerDialog::Lumem1);
    drawing.reset();
}
BENCHMARK(BM_HarmonizeDrawing)
    ->Arg(CColorHarmonizerDialog::HarmonizeByColorWithPaletteSemblance)
    ->Arg(CColorHarmonizerDialog::HarmonizeByColorRules)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
