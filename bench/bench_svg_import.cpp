// SVG import of a generated drawing of 10,000 paths (lines, curves, arcs and
// squares with holes): parsing alone at several sizes (it must stay linear),
// the whole import into the document split into parsing and building
// objects, and rsvg-convert rendering the same file to PNG as the reference
// a user knows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGLFormat>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "BenchCanvas.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/CFrame.h"
#include "shell/CRenderWindow.h"
#include "svg/SvgImage.h"

namespace {

constexpr int kPaths = 10000;

QByteArray pathData(int i)
{
    const int x = (i % 100) * 20;
    const int y = (i / 100) * 20;
    const QByteArray at = QByteArray::number(x) + " " + QByteArray::number(y);
    switch (i % 4) {
    case 0:
        return "M" + at + " l15 0 l0 15 l-15 0 Z";
    case 1:
        return "M" + at + " c5 -5 10 5 15 0 s5 10 0 15 q-8 4 -15 0 Z";
    case 2:
        return "M" + at + " a7 7 0 1 1 14 0 a7 7 0 1 1 -14 0 Z";
    default:
        return "M" + at + " h16 v16 h-16 Z M" + QByteArray::number(x + 4) + " " + QByteArray::number(y + 4) +
               " h8 v8 h-8 Z";
    }
}

QByteArray drawing(int paths)
{
    const int rows = (paths + 99) / 100;
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"" +
                     QByteArray::number(rows * 20) + "\">\n";
    for (int i = 0; i < paths; ++i) {
        if (i % 1000 == 0)
            svg += "<g id=\"part" + QByteArray::number(i / 1000) + "\">\n";
        svg += "<path fill=\"#" + QByteArray::number(0x204060 + (i * 2654435761u) % 0x9f9f9f, 16).rightJustified(6, '0') +
               "\"" + (i % 3 == 0 ? " stroke=\"black\" stroke-width=\"1.5\"" : "") + " d=\"" + pathData(i) +
               "\"/>\n";
        if (i % 1000 == 999 || i == paths - 1)
            svg += "</g>\n";
    }
    return svg + "</svg>\n";
}

class Workspace
{
public:
    Workspace()
    {
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat(), window.get());
        window->setRenderArea(area);
        area->setDrawn(new CDrawn(area));
        file = dir.path() + "/drawing.svg";
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(drawing(kPaths));
    }
    ~Workspace()
    {
        delete area;
        window.reset();
    }

    void clearDocument()
    {
        CDrawn* drawn = area->getDrawn();
        drawn->getFrame()->clear();
        drawn->clearGroups();
        drawn->clearChanges();
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
};

Workspace& workspace()
{
    return sharedBenchFixture<Workspace>();
}

double parseMilliseconds(const QString& file)
{
    QElapsedTimer clock;
    clock.start();
    SvgImage* image = svgParseFromFile(QFile::encodeName(file).constData(), "px", 96.0f);
    svgDelete(image);
    return double(clock.nsecsElapsed()) / 1e6;
}

// Parsing alone, from text in memory, at growing sizes.
void BM_SvgParse(benchmark::State& state)
{
    static std::map<int, QByteArray> texts;
    const int paths = int(state.range(0));
    if (!texts.count(paths))
        texts[paths] = drawing(paths);
    const QByteArray& text = texts[paths];
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray copy = text;
        copy.detach();
        state.ResumeTiming();
        SvgImage* image = svgParse(copy.data(), "px", 96.0f);
        benchmark::DoNotOptimize(image);
        svgDelete(image);
    }
    state.SetComplexityN(paths);
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_SvgParse)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(40000)->Complexity(benchmark::oN)->Unit(
    benchmark::kMillisecond);

// The whole import of the file into the document, and the share of it that
// builds objects (the import less a parse of the same file).
void BM_SvgImport(benchmark::State& state)
{
    Workspace& w = workspace();
    double parse = 0;
    double import = 0;
    long long objects = 0;
    for (auto _ : state) {
        parse += parseMilliseconds(w.file);
        QElapsedTimer clock;
        clock.start();
        bool gradient = false;
        if (!w.area->importSvgFile(w.file, gradient))
            state.SkipWithError("import refused");
        import += double(clock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        objects = w.area->getDrawn()->getFrame()->getCount();
        w.clearDocument();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["parse_ms"] = parse / n;
    state.counters["build_ms"] = (import - parse) / n;
    state.counters["frame_objects"] = double(objects);
}
BENCHMARK(BM_SvgImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// rsvg-convert rendering the same file to a PNG, process start included.
void BM_RsvgConvert(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString png = w.dir.path() + "/drawing.png";
    for (auto _ : state) {
        QProcess rsvg;
        rsvg.start("rsvg-convert", {"-o", png, w.file});
        if (!rsvg.waitForFinished(120000) || rsvg.exitCode() != 0)
            state.SkipWithError("rsvg-convert failed");
    }
}
BENCHMARK(BM_RsvgConvert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
