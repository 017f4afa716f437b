// SVG import of the drawing users make (onScreenDrawing): overlapping closed
// paths of lines, cubic curves and elliptical arcs over a 1920 x 1080 page,
// a quarter of them with a hole, most stroked, some fills semi-transparent,
// an id on every path (each id becomes a group). The canvas here is not
// shown: these time the import's parts; what the user waits for is timed on
// the shown window by bench_import_on_screen. Measured in one run beside rsvg-convert rendering the
// same file to PNG:
// - parsing alone at growing sizes;
// - the whole import at 2,500 to 160,000 paths, fitted to a power of the
//   path count;
// - the 10,000-path import against rsvg-convert (ratio);
// - File > New, undo and deleting everything after the 40,000-path import,
//   against freeing as many plain blocks;
// - the 2,500-path import into a document holding the 40,000-path import
//   against the same into a new document (ratio);
// - an undo step of the 40,000-path import (the snapshot a command takes,
//   then undoing it) against copying as many plain blocks of the same
//   sizes twice;
// - peak resident memory of the 40,000-path import beside the file size;
// - every SVG of the installed icon themes: imported, refused, median time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGLFormat>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

#include "BenchCanvas.h"
#include "BenchMemory.h"
#include "BenchSvgDrawings.h"
#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CDrawnCommit.h"
#include "document/CMemoryBudget.h"
#include "document/CResolution.h"
#include "model/C2DMesh.h"
#include "model/C2DMeshRenderBase.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CObjectReaper.h"
#include "model/CPen.h"
#include "shell/CRenderWindow.h"
#include "svg/SvgImage.h"
#include "svg/SvgImport.h"

namespace {

// Two-point stroked lines, an id on each: what a drawing costs beside its
// points (an object, a group and its row a path).
QByteArray lines(int paths)
{
    QByteArray svg = gridOpening(paths, false);
    for (int i = 0; i < paths; ++i) {
        const double x = (i % 200) * 30 + 0.25;
        const double y = (i / 200) * 30 + 0.5;
        svg += "  <path id=\"line-" + QByteArray::number(i) +
               "\" fill=\"none\" stroke=\"#1b2b3b\" stroke-width=\"1.25\" d=\"M" + svgNumber(x) + "," +
               svgNumber(y) + " L" + svgNumber(x + 20.5) + "," + svgNumber(y + 12.25) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

// Closed paths of 24 points (lines and cubic curves in turn) around grid
// cells, a quarter with a square hole, an id on each: at 200,000 paths, 5
// million path points.
QByteArray densePaths(int paths)
{
    constexpr int Points = 24;
    QByteArray svg = gridOpening(paths, false);
    for (int i = 0; i < paths; ++i) {
        const double cx = (i % 200) * 30 + 15.25;
        const double cy = (i / 200) * 30 + 15.5;
        auto at = [&](int k, double radius) {
            const double angle = 2 * M_PI * k / Points;
            return svgNumber(cx + radius * std::cos(angle)) + "," + svgNumber(cy + radius * std::sin(angle));
        };
        QByteArray d = "M" + at(0, 12);
        for (int k = 1; k < Points; ++k)
            d += k % 2 ? " L" + at(k, 12) : " C" + at(k, 13.5) + " " + at(k, 13.5) + " " + at(k, 12);
        d += " Z";
        if (i % 4 == 0)
            d += " M" + svgNumber(cx - 4) + "," + svgNumber(cy - 4) + " L" + svgNumber(cx + 4) + "," +
                 svgNumber(cy - 4) + " L" + svgNumber(cx + 4) + "," + svgNumber(cy + 4) + " L" + svgNumber(cx - 4) +
                 "," + svgNumber(cy + 4) + " Z";
        const unsigned colour = 0x204060u + (unsigned(i) * 2654435761u) % 0x9f9f9fu;
        svg += "  <path id=\"shape-" + QByteArray::number(i) + "\" fill=\"#" +
               QByteArray::number(colour, 16).rightJustified(6, '0') +
               "\" stroke=\"#1b2b3b\" stroke-width=\"1.25\" d=\"" + d + "\"/>\n";
    }
    return svg + "</svg>\n";
}

// A window and canvas (not shown) with one document, and the generated
// files in a temporary folder.
class Workspace
{
public:
    Workspace()
    {
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat(), window.get());
        window->setRenderArea(area);
        area->setDrawn(new CDrawn(area));
    }
    ~Workspace()
    {
        delete area;
        window.reset();
    }

    QString file(int paths)
    {
        return made("drawing-" + QString::number(paths), [paths] { return onScreenDrawing(paths); });
    }
    QString linesFile(int paths) { return made("lines-" + QString::number(paths), [paths] { return lines(paths); }); }
    QString denseFile(int paths)
    {
        return made("dense-" + QString::number(paths), [paths] { return densePaths(paths); });
    }

    QString made(const QString& name, const std::function<QByteArray()>& make)
    {
        return writtenOnce(dir.path(), name, make);
    }

    // File > New. Each command is timed until the events it posted (the
    // panels' layouts) have been handled, as the user waits for them. The
    // old document is then left to be freed in the background before
    // anything else is timed.
    double newDocumentMs()
    {
        QElapsedTimer clock;
        clock.start();
        area->newDrawn(CResolution("New", 1920, 1080, 0), Qt::white);
        area->getDrawn()->clearChanges();
        QCoreApplication::processEvents();
        const double ms = elapsedMs(clock);
        CObjectReaper::instance().waitUntilIdle();
        return ms;
    }

    // Wall time; the processor time of this thread is kept in lastCpuMs.
    double importMs(const QString& path, bool* ok = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        bool gradient = false;
        const bool imported = area->importSvgFile(path, gradient);
        QCoreApplication::processEvents();
        if (ok)
            *ok = imported;
        lastCpuMs = threadCpuMs() - cpuStart;
        return elapsedMs(clock);
    }

    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    double lastCpuMs = 0;

    QTemporaryDir dir;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
};

Workspace& workspace()
{
    return sharedBenchFixture<Workspace>();
}

// Parsing alone, from text in memory, at growing sizes.
void BM_SvgParse(benchmark::State& state)
{
    const int paths = int(state.range(0));
    const QByteArray text = onScreenDrawing(paths);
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
BENCHMARK(BM_SvgParse)->Arg(2500)->Arg(10000)->Arg(40000)->Arg(160000)->Complexity(benchmark::oN)->Unit(
    benchmark::kMillisecond);

// The whole import into a new document at growing sizes; the last size
// reports the exponent of a least-squares fit of time = c * paths^k over
// all sizes.
void BM_SvgImport(benchmark::State& state)
{
    static std::map<int, double> bestMs;
    Workspace& w = workspace();
    const int paths = int(state.range(0));
    const QString file = w.file(paths);
    double best = 1e300;
    long long objects = 0;
    for (auto _ : state) {
        w.newDocumentMs();
        bool ok = false;
        const double ms = w.importMs(file, &ok);
        if (!ok) {
            state.SkipWithError("import refused");
            break;
        }
        state.SetIterationTime(ms / 1000);
        best = std::min(best, ms);
        objects = w.area->getDrawn()->getFrame()->getCount();
    }
    w.newDocumentMs();
    bestMs[paths] = best;
    state.counters["file_mib"] = double(QFileInfo(file).size()) / (1 << 20);
    state.counters["objects"] = double(objects);
    state.counters["us_per_path"] = best * 1000 / paths;
    if (bestMs.size() >= 3) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const auto& [n, ms] : bestMs) {
            const double lx = std::log(double(n));
            const double ly = std::log(ms);
            sx += lx;
            sy += ly;
            sxx += lx * lx;
            sxy += lx * ly;
        }
        const double count = double(bestMs.size());
        state.counters["exponent"] = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    }
}
BENCHMARK(BM_SvgImport)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole import of the 10,000-path drawing against rsvg-convert (process
// start included) rendering it to PNG, in turns.
void BM_SvgImportVsRsvg(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString file = w.file(10000);
    const QString png = w.dir.path() + "/drawing.png";
    timeAgainstBare(state, [&] { return rsvgRenderMs(file, png); },
                    [&] {
                        w.newDocumentMs();
                        return w.importMs(file);
                    });
    w.newDocumentMs();
}
BENCHMARK(BM_SvgImportVsRsvg)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Freeing, on this thread, as many plain blocks of the sizes of the
// document's objects, vertices and pens: the least work that gives the
// memory of the frame back.
// The blocks the frame's objects, vertices and pens take, each with its
// size.
std::vector<std::pair<const void*, size_t>> blocksOf(const CFrame* frame)
{
    std::vector<std::pair<const void*, size_t>> blocks;
    for (const C2DMesh* object : frame->meshes) {
        blocks.emplace_back(object, sizeof(C2DMesh));
        for (const C2DVertex* v : object->vertices) {
            blocks.emplace_back(v, sizeof(C2DVertex));
            if (v->pen)
                blocks.emplace_back(v->pen, sizeof(CPen));
        }
    }
    return blocks;
}

double bareFreeMs(const CFrame* frame)
{
    const std::vector<std::pair<const void*, size_t>> sources = blocksOf(frame);
    std::vector<char*> blocks;
    blocks.reserve(sources.size());
    for (const auto& [source, size] : sources) {
        blocks.push_back(new char[size]);
        blocks.back()[0] = 1;
    }
    benchmark::DoNotOptimize(blocks.data());
    QElapsedTimer clock;
    clock.start();
    for (char* block : blocks)
        delete[] block;
    return elapsedMs(clock);
}

// Clearing the 40,000-path import: File > New (0), undo of the import (1),
// and deleting everything selected (2), each timed until the program
// answers again; the objects are freed in the background afterwards, which
// is reported beside it. The bare baseline frees as many plain blocks of
// the same sizes on this thread.
void BM_ClearAfterImport(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString file = w.file(40000);
    const int way = int(state.range(0));
    double bareMs = 0;
    double measuredMs = 0;
    double backgroundMs = 0;
    for (auto _ : state) {
        w.newDocumentMs();
        w.importMs(file);
        if (way == 2)
            w.area->selectAllObjects(true);
        bareMs += bareFreeMs(w.area->getDrawn()->getFrame());
        QElapsedTimer clock;
        clock.start();
        if (way == 0)
            w.area->newDrawn(CResolution("New", 1920, 1080, 0), Qt::white);
        else if (way == 1)
            w.area->rollbackDrawn();
        else
            w.area->deleteSelectedObjects();
        QCoreApplication::processEvents();
        const double ms = elapsedMs(clock);
        CObjectReaper::instance().waitUntilIdle();
        backgroundMs += elapsedMs(clock) - ms;
        measuredMs += ms;
        state.SetIterationTime(ms / 1000);
        if (w.area->getDrawn()->getFrame()->getCount() != 0)
            state.SkipWithError("objects left");
    }
    w.newDocumentMs();
    const double n = double(state.iterations());
    state.counters["bare_free_ms"] = bareMs / n;
    state.counters["freed_after_ms"] = backgroundMs / n;
    state.counters["ratio"] = measuredMs / bareMs;
}
BENCHMARK(BM_ClearAfterImport)->DenseRange(0, 2)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 2,500-path import into a document that holds the 40,000-path import,
// against the same import into a new document, in turns. Only the import
// is timed: before each, whatever earlier commands handed to the freeing
// thread has been freed (newDocumentMs waits for it, and so does the wait
// before the measured import), so no background freeing overlaps it. One
// import before the loop pays what only the first import of a session
// does (the brush texture, the tool panels). The ratio is that of the
// medians, which the other work on a shared machine moves least.
void BM_ImportIntoLargeDocument(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString small = w.file(2500);
    const QString large = w.file(40000);
    w.newDocumentMs();
    w.importMs(small);
    std::vector<double> bare;
    std::vector<double> measured;
    std::vector<double> bareCpu;
    std::vector<double> measuredCpu;
    for (auto _ : state) {
        w.newDocumentMs();
        bare.push_back(w.importMs(small));
        bareCpu.push_back(w.lastCpuMs);
        w.newDocumentMs();
        w.importMs(large);
        w.area->getDrawn()->clearChanges();
        CObjectReaper::instance().waitUntilIdle();
        measured.push_back(w.importMs(small));
        measuredCpu.push_back(w.lastCpuMs);
        state.SetIterationTime(measured.back() / 1000);
    }
    w.newDocumentMs();
    state.counters["new_document_ms"] = median(bare);
    state.counters["large_document_ms"] = median(measured);
    state.counters["ratio"] = median(measured) / median(bare);
    // The same for the processor time of this thread, which the other work
    // on a shared machine does not lengthen.
    state.counters["cpu_ratio"] = median(measuredCpu) / median(bareCpu);
}
BENCHMARK(BM_ImportIntoLargeDocument)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// What each repaint asks while one object is edited: the objects its
// selection touches, whose lowest places the layer drawn live. One object
// (with its handles) of the middle of the 40,000-path import is selected;
// the same question on the 2,500-path import is the bare baseline. Each
// time is that of 20 questions.
double touchedObjectsMs(Workspace& w, const QString& file)
{
    w.newDocumentMs();
    w.importMs(file);
    const std::vector<C2DMesh*>& objects = w.area->getDrawn()->getFrame()->meshes;
    C2DMesh* chosen = nullptr;
    for (size_t i = objects.size() / 2; i < objects.size() && !chosen; ++i)
        if (!objects[i]->hasDummyNature())
            chosen = objects[i];
    w.area->clearSelection();
    w.area->addMeshToSelection(chosen, false, true, true);
    QElapsedTimer clock;
    clock.start();
    size_t found = 0;
    for (int i = 0; i < 20; ++i)
        found += w.area->getSelectedObjects(false, false).size();
    const double ms = elapsedMs(clock);
    benchmark::DoNotOptimize(found);
    w.area->clearSelection();
    return ms;
}

void BM_TouchedObjectsInLargeDocument(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString small = w.file(2500);
    const QString large = w.file(40000);
    timeAgainstBare(state, [&] { return touchedObjectsMs(w, small); }, [&] { return touchedObjectsMs(w, large); });
    w.newDocumentMs();
}
BENCHMARK(BM_TouchedObjectsInLargeDocument)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Copying, on this thread, plain blocks of the sizes of the frame's objects,
// vertices and pens (their bytes, nothing followed): the least work that
// makes a copy of the drawing. The copies are freed untimed.
double bareCopyMs(const CFrame* frame)
{
    const std::vector<std::pair<const void*, size_t>> sources = blocksOf(frame);
    std::vector<char*> blocks;
    blocks.reserve(sources.size());
    QElapsedTimer clock;
    clock.start();
    for (const auto& [source, size] : sources) {
        blocks.push_back(new char[size]);
        std::memcpy(blocks.back(), source, size);
    }
    const double ms = elapsedMs(clock);
    benchmark::DoNotOptimize(blocks.data());
    for (char* block : blocks)
        delete[] block;
    return ms;
}

// The undo step of a command on the 40,000-path import: the snapshot the
// command takes first, then undoing it, each timed until the program
// answers again (the step's and the replaced objects' freeing follows in
// the background, untimed). The bare baseline copies as many plain blocks
// of the same sizes twice, once for the snapshot and once for the restore.
// Also reported: the memory the step says it holds against the heap's
// growth while it was taken.
void BM_UndoStepOfLargeDocument(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString file = w.file(40000);
    w.newDocumentMs();
    w.importMs(file);
    CDrawn* drawn = w.area->getDrawn();
    drawn->clearChanges();
    CObjectReaper::instance().waitUntilIdle();
    const int objects = drawn->getFrame()->getCount();
    double bareMs = 0, snapshotMs = 0, restoreMs = 0, heldMiB = 0, heapMiB = 0;
    // Objects, vertices and pens come from their own pools, beside the heap.
    const auto heapAndPoolBytes = [] {
        return double(mallinfo2().uordblks)
            + double(C2DMesh::recordPool().blocksInUse() * C2DMesh::recordPool().blockSize())
            + double(C2DVertex::recordPool().blocksInUse() * C2DVertex::recordPool().blockSize())
            + double(CPen::recordPool().blocksInUse() * CPen::recordPool().blockSize());
    };
    for (auto _ : state) {
        bareMs += 2 * bareCopyMs(drawn->getFrame());
        const double heapBefore = heapAndPoolBytes();
        QElapsedTimer clock;
        clock.start();
        drawn->commit();
        QCoreApplication::processEvents();
        const double snapshot = elapsedMs(clock);
        heapMiB += (heapAndPoolBytes() - heapBefore) / (1 << 20);
        heldMiB += double(drawn->getChanges().last()->heldBytes()) / (1 << 20);
        clock.restart();
        w.area->rollbackDrawn();
        QCoreApplication::processEvents();
        const double restore = elapsedMs(clock);
        CObjectReaper::instance().waitUntilIdle();
        snapshotMs += snapshot;
        restoreMs += restore;
        state.SetIterationTime((snapshot + restore) / 1000);
        if (drawn->getFrame()->getCount() != objects)
            state.SkipWithError("objects lost");
    }
    w.newDocumentMs();
    const double n = double(state.iterations());
    state.counters["snapshot_ms"] = snapshotMs / n;
    state.counters["restore_ms"] = restoreMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = (snapshotMs + restoreMs) / bareMs;
    state.counters["held_mib"] = heldMiB / n;
    state.counters["heap_growth_mib"] = heapMiB / n;
}
BENCHMARK(BM_UndoStepOfLargeDocument)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Peak resident memory while a drawing is imported into a new document
// (the peak is reset just before), beside the file's size and what the
// import's memory budget expects it to take.
void peakMemoryOf(benchmark::State& state, const QString& file)
{
    Workspace& w = workspace();
    double before = 0;
    double peak = 0;
    for (auto _ : state) {
        w.newDocumentMs();
        before = statusMiB("VmRSS:");
        QFile reset("/proc/self/clear_refs");
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        reset.close();
        state.SetIterationTime(w.importMs(file) / 1000);
        peak = statusMiB("VmHWM:");
        // The allocator's view at the peak: blocks in use (with their
        // headers) and free blocks it keeps.
        const struct mallinfo2 heap = mallinfo2();
        const double after = statusMiB("VmRSS:");
        state.counters["heap_used_mib"] = double(heap.uordblks + heap.hblkhd) / (1 << 20);
        state.counters["heap_free_mib"] = double(heap.fordblks) / (1 << 20);
        // The vertices and objects made (handle objects' not counted).
        long long objectPoints = 0;
        long long objects = 0;
        for (const C2DMesh* object : w.area->getDrawn()->getFrame()->meshes)
            if (object->kind != C2DMeshRenderBase::KindHandle) {
                objectPoints += object->getCount();
                objects++;
            }
        state.counters["object_points"] = double(objectPoints);
        state.counters["objects"] = double(objects);
        // What handing the free memory back would take and give.
        QElapsedTimer trim;
        trim.start();
        malloc_trim(0);
        state.counters["trim_ms"] = elapsedMs(trim);
        state.counters["trim_returned_mib"] = after - statusMiB("VmRSS:");
    }
    w.newDocumentMs();
    // Counted after the peak: the parse's memory stays with the process.
    SvgImportSize size;
    if (SvgImage* image = svgParseFromFile(QFile::encodeName(file).constData(), "px", 96.0f)) {
        size = svgImportSize(image, SvgClipPathIndex(image->shapes));
        svgDelete(image);
    }
    const double added = (peak - before) * (1 << 20);
    state.counters["file_mib"] = double(QFileInfo(file).size()) / (1 << 20);
    state.counters["rss_before_mib"] = before;
    state.counters["peak_rss_mib"] = peak;
    state.counters["peak_added_mib"] = peak - before;
    // What the budget counts, what each counted point took, and the peak
    // against what the budget expects (below 1: the budget holds).
    state.counters["points"] = double(size.vertices);
    state.counters["counted_objects"] = double(size.objects);
    state.counters["bytes_per_point"] = size.vertices > 0 ? added / double(size.vertices) : 0;
    state.counters["peak_over_expected"] = size.bytes() > 0 ? added / double(size.bytes()) : 0;
}

void BM_PeakMemoryOf40000(benchmark::State& state)
{
    peakMemoryOf(state, workspace().file(40000));
}
BENCHMARK(BM_PeakMemoryOf40000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeakMemoryOfLines(benchmark::State& state)
{
    peakMemoryOf(state, workspace().linesFile(100000));
}
BENCHMARK(BM_PeakMemoryOfLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 5 million points in 200,000 paths: whether the budget of a machine with
// 8 GB (half of it, less the undo history's, the canvas's and the
// program's shares) takes
// the drawing into a new document, and what its import takes (about 3 GB;
// run it alone).
void BM_PeakMemoryOf5MillionPoints(benchmark::State& state)
{
    const QString file = workspace().denseFile(200000);
    bool fits = false;
    if (SvgImage* image = svgParseFromFile(QFile::encodeName(file).constData(), "px", 96.0f)) {
        const SvgClipPathIndex clips(image->shapes);
        fits = svgIsImportable(image, clips, CMemoryBudget::ContentShare(qint64(4) << 30), nullptr);
        svgDelete(image);
    }
    state.counters["fits_8gb_budget"] = fits ? 1 : 0;
    peakMemoryOf(state, file);
}
BENCHMARK(BM_PeakMemoryOf5MillionPoints)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same drawing offered to a machine with 8 GB: the first pass over its
// path data refuses it before the parse. Reports the time of the refusal
// and the peak of the resident set above the start, against reading the
// file's bytes (`ratio`).
void BM_RefusedEarlyOf5MillionPoints(benchmark::State& state)
{
    Workspace& w = workspace();
    const QString file = w.denseFile(200000);
    CMemoryBudget::TestBytes = qint64(4) << 30;
    double refusalMs = 0, bareMs = 0, peakAdded = 0;
    bool imported = true;
    for (auto _ : state) {
        w.newDocumentMs();
        QElapsedTimer bare;
        bare.start();
        {
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(in.readAll().size());
        }
        bareMs = elapsedMs(bare);
        malloc_trim(0);
        const double before = statusMiB("VmRSS:");
        QFile reset("/proc/self/clear_refs");
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        reset.close();
        refusalMs = w.importMs(file, &imported);
        peakAdded = statusMiB("VmHWM:") - before;
        state.SetIterationTime(refusalMs / 1000);
    }
    CMemoryBudget::TestBytes = 0;
    if (imported)
        state.SkipWithError("the drawing was taken");
    state.counters["refusal_ms"] = refusalMs;
    state.counters["bare_read_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? refusalMs / bareMs : 0;
    state.counters["peak_added_mib"] = peakAdded;
    state.counters["file_mib"] = double(QFileInfo(file).size()) / (1 << 20);
}
BENCHMARK(BM_RefusedEarlyOf5MillionPoints)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every SVG of the installed icon themes, each imported into a new
// document: how many import, how many are refused, and the median time.
void BM_IconThemeCorpus(benchmark::State& state)
{
    Workspace& w = workspace();
    QStringList files;
    QDirIterator it("/usr/share/icons", {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    int imported = 0;
    int refused = 0;
    std::vector<double> times;
    for (auto _ : state) {
        imported = refused = 0;
        times.clear();
        for (const QString& file : files) {
            w.newDocumentMs();
            bool ok = false;
            times.push_back(w.importMs(file, &ok));
            ok ? ++imported : ++refused;
        }
    }
    w.newDocumentMs();
    std::sort(times.begin(), times.end());
    state.counters["files"] = double(files.size());
    state.counters["imported"] = imported;
    state.counters["refused"] = refused;
    state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_IconThemeCorpus)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
