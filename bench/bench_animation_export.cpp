// Animation exports of 100 frames of a 1280 x 720 page holding 1,000 pen
// strokes: a PNG sequence, a Motion JPEG video and an NV12 video, each
// against its parts measured in the same run (rendering the frames alone,
// and converting or encoding one frame).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchCanvas.h"
#include "document/CDrawn.h"
#include "export/CAnimationExportDialog.h"
#include "export/CExportRendering.h"
#include "export/CVideoWriter.h"

namespace {

constexpr int FrameCount = 100;

class Film : public BenchCanvas
{
public:
    Film()
    {
        CDrawn* drawn = area->getDrawn();
        drawn->width = 1280;
        drawn->height = 720;
        drawn->frameStart = 0;
        drawn->frameEnd = FrameCount - 1;
        drawn->frameRate = 25;
        addRandomPenStrokes(area, 1000);
    }

    // Seconds to render every frame of the range, nothing written.
    double renderAll()
    {
        QElapsedTimer clock;
        clock.start();
        CExportRendering rendering(area, 1.0f);
        CExportRendering::Options options;
        options.clearColor = Qt::white;
        options.premultipliedAntiAliasing = false;
        for (int n = 0; n < FrameCount; ++n) {
            window->goToFrame(n, false, true, false, true);
            frame = rendering.renderFrame(options);
        }
        return double(clock.nsecsElapsed()) / 1e9;
    }

    QImage frame;
};

Film& film()
{
    return sharedBenchFixture<Film>();
}

QString outputPath(const QString& name)
{
    static QTemporaryDir folder;
    return folder.filePath(name);
}

bool skipWithoutGl(benchmark::State& state)
{
    if (film().ready())
        return false;
    state.SkipWithError("no OpenGL framebuffers");
    return true;
}

// One frame as each output encodes it: 0 PNG, 1 Motion JPEG, 2 NV12.
double encodeSeconds(const QImage& frame, int kind)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    if (kind == 2) {
        bytes = CVideoWriter::convertRgbToNV12(frame);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, kind == 0 ? "PNG" : "JPG", kind == 0 ? -1 : 100);
    }
    benchmark::DoNotOptimize(bytes.data());
    return double(clock.nsecsElapsed()) / 1e9;
}

// Argument: 0 PNG sequence, 1 Motion JPEG video, 2 NV12 video. Counters per
// frame: the export, rendering alone, and the bare encoding or conversion;
// and the export's cost over rendering alone and over rendering plus the
// bare encoding.
void BM_AnimationExport(benchmark::State& state)
{
    if (skipWithoutGl(state))
        return;
    Film& f = film();
    const int kind = int(state.range(0));
    double exported = 0;
    double rendered = 0;
    double encoded = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        CAnimationExportDialog dialog(f.area);
        clock.start();
        bool ok = false;
        if (kind == 0) {
            ok = f.area->exportAnimationToPgnSequence("frame", outputPath(""), nullptr);
        } else {
            dialog.ui.videoCodecComboBox->setCurrentIndex(kind == 1 ? 2 : 0);
            dialog.ui.audioSampleRateComboBox->setCurrentIndex(1);
            ok = f.area->exportAnimationToVideo(outputPath("film.avi"), &dialog);
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        exported += seconds;
        if (!ok)
            state.SkipWithError("the export failed");
        rendered += f.renderAll();
        for (int n = 0; n < 5; ++n)
            encoded += encodeSeconds(f.frame, kind) * FrameCount / 5;
    }
    const double runs = double(state.iterations());
    state.counters["export_ms_per_frame"] = 1000.0 * exported / runs / FrameCount;
    state.counters["render_ms_per_frame"] = 1000.0 * rendered / runs / FrameCount;
    state.counters["encode_ms_per_frame"] = 1000.0 * encoded / runs / FrameCount;
    state.counters["export_over_render"] = exported / rendered;
    state.counters["export_over_render_plus_encode"] = exported / (rendered + encoded);
}

} // namespace

BENCHMARK(BM_AnimationExport)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
