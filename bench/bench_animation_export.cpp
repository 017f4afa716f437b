// Animation exports of 100 frames of a 1280 x 720 page holding 1,000 pen
// strokes that move from frame to frame: a PNG sequence, a Motion JPEG video
// and an NV12 video, each against its parts measured in the same run:
// rendering the frames alone (drawing, and reading the tiles back from the
// graphics card), and the bare conversion and encoding of one frame. The
// exports encode on worker threads while the next frame renders.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchCanvas.h"
#include "document/CDrawn.h"
#include "model/C2DVertex.h"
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
        // Every stroke drifts over the frames, each its own way.
        CFrame* strokes = area->getKeyFrame();
        for (int o = 0; o < strokes->getCount(); ++o) {
            C2DMesh* object = strokes->get(o);
            const float dx = float(o % 7) - 3.0f;
            const float dy = float(o % 5) - 2.0f;
            for (int v = 0; v < int(object->getCount()); ++v) {
                C2DVertex* vertex = object->get(v);
                vertex->saveToKeyFrame(0);
                vertex->keyframes.fill(vertex->keyframes.at(0), FrameCount);
                for (int n = 1; n < FrameCount; ++n) {
                    C2DVertexKeyFrame& k = vertex->keyframes[n];
                    k.x += dx * float(n);
                    k.y += dy * float(n);
                    k.cp1x += dx * float(n);
                    k.cp1y += dy * float(n);
                    k.cp2x += dx * float(n);
                    k.cp2y += dy * float(n);
                }
            }
        }
    }

    // Renders every frame of the range as the exports do, nothing written;
    // `readBack` gets the seconds of that spent reading tiles back.
    double renderAll(double& readBack)
    {
        QElapsedTimer clock;
        clock.start();
        CExportRendering rendering(area, 1.0f);
        CExportRendering::Options options;
        options.clearColor = Qt::white;
        options.format = QImage::Format_ARGB32_Premultiplied;
        for (int n = 0; n < FrameCount; ++n) {
            window->goToFrame(n, false, true, false, true);
            frame = rendering.renderFrame(options);
        }
        readBack = double(rendering.readBackNanoseconds()) / 1e9;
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

// One frame as each output handles it (0 PNG, 1 Motion JPEG, 2 NV12):
// `convert` gets the seconds of the pixel conversion (straight alpha, then
// 24-bit RGB or NV12), `encode` those of the compression and writing.
void encodeOnce(const QImage& rendered, int kind, double& convert, double& encode)
{
    QElapsedTimer clock;
    clock.start();
    QImage straight = rendered.convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes;
    if (kind == 1)
        straight = straight.convertToFormat(QImage::Format_RGB888);
    else if (kind == 2)
        bytes = CVideoWriter::convertRgbToNV12(straight);
    convert += double(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    if (kind == 0) {
        straight.save(outputPath("bare.png"), "PNG");
    } else {
        if (kind == 1) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            straight.save(&buffer, "JPG", 100);
        }
        QFile file(outputPath("bare.bin"));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    encode += double(clock.nsecsElapsed()) / 1e9;
}

// Argument: 0 PNG sequence, 1 Motion JPEG video, 2 NV12 video. Counters in
// milliseconds per frame: the export; rendering alone split into drawing and
// reading back; and the bare conversion and encoding of one frame. Ratios:
// the export over rendering alone (the goal: at most 1.5 on four or more
// cores), and over rendering plus the bare conversion and encoding, as
// one thread doing it all would take.
void BM_AnimationExport(benchmark::State& state)
{
    if (skipWithoutGl(state))
        return;
    Film& f = film();
    const int kind = int(state.range(0));
    double exported = 0;
    double rendered = 0;
    double readBack = 0;
    double converted = 0;
    double encoded = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        CAnimationExportDialog dialog(f.area);
        clock.start();
        bool ok = false;
        // Through the dialog, as the user exports: it serves events between
        // the tiles.
        dialog.ui.SSAACheckBox->setChecked(false);
        dialog.ui.videoSSAACheckBox->setChecked(false);
        if (kind == 0) {
            ok = f.area->exportAnimationToPgnSequence("frame", outputPath(""), &dialog);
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
        double reading = 0;
        rendered += f.renderAll(reading);
        readBack += reading;
        double convert = 0;
        double encode = 0;
        for (int n = 0; n < 5; ++n)
            encodeOnce(f.frame, kind, convert, encode);
        converted += convert * FrameCount / 5;
        encoded += encode * FrameCount / 5;
    }
    const double perFrame = 1000.0 / double(state.iterations()) / FrameCount;
    state.counters["export_ms"] = exported * perFrame;
    state.counters["draw_ms"] = (rendered - readBack) * perFrame;
    state.counters["readback_ms"] = readBack * perFrame;
    state.counters["convert_ms"] = converted * perFrame;
    state.counters["encode_ms"] = encoded * perFrame;
    state.counters["export_over_render"] = exported / rendered;
    state.counters["export_over_serial"] = exported / (rendered + converted + encoded);
}

} // namespace

BENCHMARK(BM_AnimationExport)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
