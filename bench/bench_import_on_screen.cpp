// What the user waits for when a large SVG drawing comes in: the main
// window, built and shown maximised as the program shows it, runs File >
// "Import svg file" and is timed until it has drawn the result and answers
// input again (a call posted after the canvas's paint has arrived), with
// resident memory beside the file size. Measured in one run beside
// rsvg-convert rendering the same file to PNG:
// - the 10,000- and 40,000-path drawings imported and drawn, against
//   rsvg-convert (ratio), and the first paint of each against the same
//   stencil fills sent from one buffer (ratio);
// - a 1 MB drawing of playing cards (520 cards, about 37,000 objects)
//   imported into the 40,000-path document, against the same into a new
//   document (ratio of medians), and the undo of each;
// - the 160,000-path drawing imported with the memory budget of a machine
//   of 8 GB: refused early, or drawn with the peak inside the budget;
// - Cancel pressed on the progress bar at 60 % (and 90 %) of the
//   160,000-path import, timed from the press until the window answers;
// - the 20,000-path import, each run the first of a new process: the
//   slowest against the fastest;
// - the 40,000-path import's document opened from disk (File > Open)
//   against rsvg-convert rendering the drawing.
// The drawing is the one users make (onScreenDrawing): blobs of lines,
// cubics and arcs over the 1920 x 1080 page of a new document, every one
// of them on the canvas at the view the document opens with, overlapping;
// each time reports the share of the drawing on screen (on_screen). The
// grid drawing, most of it off the canvas, is the second case of
// BM_ImportAndDraw.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "BenchCanvas.h"
#include "BenchEventWaits.h"
#include "BenchMemory.h"
#include "BenchPrompts.h"
#include "BenchSentFills.h"
#include "BenchSvgDrawings.h"
#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CMemoryBudget.h"
#include "document/CResolution.h"
#include "document/CVeluminaSettings.h"
#include "model/CFrame.h"
#include "model/CObjectReaper.h"
#include "prompt/CPromptService.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"

namespace {

// The main window as main.cpp builds and shows it (maximised on the
// 1920 x 1080 screen), with settings and standard folders kept in a
// temporary folder, and the generated files.
class ShownMainWindow
{
public:
    ShownMainWindow()
    {
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
        CGlobalDefinitions::createInstance();
        QString styleSheet;
        QFile styleSheetFile(":images/stylesheet.css");
        if (styleSheetFile.open(QIODevice::ReadOnly))
            styleSheet = QString::fromUtf8(styleSheetFile.readAll());
        qApp->setStyleSheet(styleSheet);
        window = std::make_unique<CRenderWindow>(false, QString(), nullptr);
        window->applyStyleSheet(styleSheet);
        if (QPointer<CSplashForm> splash = CSplashForm::instance)
            splash->close();
        area = window->getRenderArea();
        // The user opens the import's file chooser and picks a file: the
        // window is idle for that long, and draws its warm-up meanwhile.
        showMaximisedAndWarm(window.get());
        area->installEventFilter(&paints);
        settle();
    }

    ~ShownMainWindow()
    {
        area->removeEventFilter(&paints);
        window.reset();
    }

    bool ready() const { return area->isValid() && area->isRenderingReady(); }

    QAction* fileAction(const QString& text) const { return menuAction(window.get(), text); }

    QString made(const QString& name, const std::function<QByteArray()>& make)
    {
        return writtenOnce(dir.path(), name, make);
    }
    QString drawingFile(int paths)
    {
        return made("drawing-" + QString::number(paths), [paths] { return onScreenDrawing(paths); });
    }
    QString gridFile(int paths)
    {
        return made("grid-" + QString::number(paths), [paths] { return gridDrawing(paths); });
    }
    QString cardsFile() { return made("cards", [] { return cardTable(CardCount); }); }

    // A new document, everything the old one held freed, the window drawn.
    void newDocument()
    {
        area->newDrawn(CResolution("New", 1920, 1080, 0), Qt::white);
        area->getDrawn()->clearChanges();
        settle();
    }

    // Lets the window draw and handle what is pending, and the freeing
    // thread finish.
    void settle()
    {
        QCoreApplication::processEvents();
        CObjectReaper::instance().waitUntilIdle();
        answeredMs(QElapsedTimer());
    }

    // Handles events until the canvas has painted once more, with its frozen
    // layer whole (drawn over several turns of the event loop when it holds
    // many objects), and a call posted after that paint has arrived: the
    // window has drawn and answers input. The milliseconds since `clock`
    // started then (0 for a clock not started); firstShownMs, when given,
    // gets those until the first paint.
    double answeredMs(const QElapsedTimer& clock, double* firstShownMs = nullptr)
    {
        const int before = paints.paints;
        area->update();
        while (paints.paints == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (firstShownMs)
            *firstShownMs = clock.isValid() ? elapsedMs(clock) : 0;
        waitForWholeLayer(area, paints);
        bool arrived = false;
        QMetaObject::invokeMethod(window.get(), [&arrived] { arrived = true; }, Qt::QueuedConnection);
        while (!arrived)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return clock.isValid() ? elapsedMs(clock) : 0;
    }

    // File > "Import svg file" with `file` chosen, timed until the window
    // has drawn the result and answers.
    double importMs(const QString& file)
    {
        prompts.chosenFile = file;
        QElapsedTimer clock;
        clock.start();
        fileAction("Import &svg file")->trigger();
        lastActionMs = elapsedMs(clock);
        return answeredMs(clock, &lastFirstShownMs);
    }

    // The import action alone, and the time until the first frame after
    // it was shown, of the last importMs.
    double lastActionMs = 0;
    double lastFirstShownMs = 0;

    long long objectCount() const { return area->getDrawn()->getFrame()->getCount(); }

    // Peak resident memory counts from here.
    static void resetPeakMemory()
    {
        QFile reset("/proc/self/clear_refs");
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
    }

    static constexpr int CardCount = 520;

    QTemporaryDir home;
    QTemporaryDir dir;
    BenchPrompts prompts;
    PaintCounter paints;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
};

ShownMainWindow& shown()
{
    return sharedBenchFixture<ShownMainWindow>();
}

void reportMemory(benchmark::State& state, const QString& file)
{
    state.counters["file_mib"] = double(QFileInfo(file).size()) / (1 << 20);
    state.counters["rss_mib"] = statusMiB("VmRSS:");
    state.counters["peak_rss_mib"] = statusMiB("VmHWM:");
    state.counters["objects_now"] = double(shown().objectCount());
    state.counters["on_screen"] = shareOnScreen(shown().area);
}

// The drawing imported into a new document and drawn, against rsvg-convert
// rendering it, in turns; beside it the longest an event posted to the
// window waited meanwhile (from the import's start until the window has
// drawn the whole drawing), and the time until the first frame after the
// import was shown. The second argument picks the drawing: 0 the one users
// make, all of it on screen; 1 the grid, most of it off the canvas.
void BM_ImportAndDraw(benchmark::State& state)
{
    ShownMainWindow& w = shown();
    if (!w.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const int paths = int(state.range(0));
    const QString file = state.range(1) ? w.gridFile(paths) : w.drawingFile(paths);
    const QString png = w.dir.path() + "/drawing.png";
    long long objects = 0;
    double actionMs = 0;
    double firstShownMs = 0;
    double longestWaitMs = 0;
    PostedEventWaits waits;
    timeAgainstBare(state, [&] { return rsvgRenderMs(file, png); },
                    [&] {
                        w.newDocument();
                        ShownMainWindow::resetPeakMemory();
                        waits.start();
                        const double ms = w.importMs(file);
                        longestWaitMs = std::max(longestWaitMs, waits.stop());
                        objects = w.objectCount();
                        actionMs += w.lastActionMs;
                        firstShownMs += w.lastFirstShownMs;
                        return ms;
                    });
    reportMemory(state, file);
    // What stays once the window has been idle for a while: the heap kept
    // for the layer's turns is given back 1.5 s after the last one, and the
    // freeing thread is done. Beside it, the bytes the program's heap holds
    // in use, what the code allocates.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 2500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    CObjectReaper::instance().waitUntilIdle();
    state.counters["rss_idle_mib"] = statusMiB("VmRSS:");
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_used_mib"] = double(heap.uordblks + heap.hblkhd) / (1 << 20);
    state.counters["objects"] = double(objects);
    state.counters["action_ms"] = actionMs / double(state.iterations());
    state.counters["first_shown_ms"] = firstShownMs / double(state.iterations());
    state.counters["longest_wait_ms"] = longestWaitMs;
    state.counters["canvas_width"] = w.area->width();
    state.counters["canvas_height"] = w.area->height();
    w.newDocument();
}
BENCHMARK(BM_ImportAndDraw)
    ->ArgNames({"paths", "grid"})
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Args({10000, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The first paint of the imported drawing against the rasteriser's own
// limit: a full redraw of every object (as the first frame after the import
// draws them), timed until the window has drawn it whole and answers,
// against the very stencil fills and stroke triangles that frame drew sent
// from one vertex buffer by a bare GL loop (SentFills), in turns.
void BM_FirstPaintAgainstBareFills(benchmark::State& state)
{
    ShownMainWindow& w = shown();
    if (!w.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const QString file = w.drawingFile(int(state.range(0)));
    w.newDocument();
    w.importMs(file);
    std::vector<CPainter::SentFill> fills;
    std::vector<QPointF> points;
    std::vector<CPainter::SentVertex> corners;
    CPainter::setFillSink(&fills, &points);
    CPainter::setTriangleSink(&corners);
    w.area->refresh(true);
    w.answeredMs(QElapsedTimer());
    CPainter::setFillSink(nullptr, nullptr);
    CPainter::setTriangleSink(nullptr);
    w.area->makeCurrent();
    auto bare = std::make_unique<SentFills>(w.area, fills, points, corners);
    state.counters["fills"] = double(bare->fillCount());
    state.counters["triangles"] = double(bare->triangleCount());
    std::vector<CPainter::SentFill>().swap(fills);
    std::vector<QPointF>().swap(points);
    std::vector<CPainter::SentVertex>().swap(corners);
    double longestWaitMs = 0;
    PostedEventWaits waits;
    timeAgainstBare(state, [&] { return bare->draw(); },
                    [&] {
                        waits.start();
                        QElapsedTimer clock;
                        clock.start();
                        w.area->refresh(true);
                        const double ms = w.answeredMs(clock);
                        longestWaitMs = std::max(longestWaitMs, waits.stop());
                        return ms;
                    });
    state.counters["longest_wait_ms"] = longestWaitMs;
    state.counters["on_screen"] = shareOnScreen(w.area);
    bare.reset();
    w.newDocument();
}
BENCHMARK(BM_FirstPaintAgainstBareFills)->Arg(10000)->Arg(40000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 160,000-path drawing (76 MiB, 2.8 million objects) imported with the
// memory budget of a machine of 8 GB (4 GiB) in the view a new document
// opens with: refused at once with the reason, or imported and drawn with
// the process's peak inside the budget (peak_of_budget at most 1). The
// bare baseline is rsvg-convert's peak rendering the same file.
void BM_ImportOnMachineOf8GB(benchmark::State& state)
{
    ShownMainWindow& w = shown();
    if (!w.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const QString file = w.drawingFile(160000);
    const qint64 budget = qint64(4) << 30;
    double rsvgPeak = 0;
    long long objects = 0;
    double before = 0;
    CMemoryBudget::TestBytes = budget;
    for (auto _ : state) {
        rsvgPeak = rsvgPeakMiB(file, w.dir.path() + "/drawing.png");
        w.newDocument();
        before = statusMiB("VmRSS:");
        ShownMainWindow::resetPeakMemory();
        state.SetIterationTime(w.importMs(file) / 1000);
        objects = w.objectCount();
    }
    CMemoryBudget::TestBytes = 0;
    reportMemory(state, file);
    state.counters["refused"] = objects == 0 ? 1 : 0;
    state.counters["rss_before_mib"] = before;
    state.counters["peak_of_budget"] = state.counters["peak_rss_mib"] / (double(budget) / (1 << 20));
    state.counters["rsvg_peak_mib"] = rsvgPeak;
    state.counters["ratio_peak"] = rsvgPeak > 0 ? state.counters["peak_rss_mib"] / rsvgPeak : 0;
    w.newDocument();
}
BENCHMARK(BM_ImportOnMachineOf8GB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The card drawing imported into a new document, then into the
// 40,000-path document (about 700,000 objects), each import undone after
// it; the ratio of the medians.
void BM_ImportIntoLargeDocument(benchmark::State& state)
{
    ShownMainWindow& w = shown();
    if (!w.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const QString cards = w.cardsFile();
    const QString large = w.drawingFile(40000);
    auto importAndUndo = [&w, &cards](std::vector<double>& times, std::vector<double>& undos) {
        times.push_back(w.importMs(cards));
        QElapsedTimer clock;
        clock.start();
        w.area->rollbackDrawn();
        undos.push_back(w.answeredMs(clock));
        w.settle();
    };
    std::vector<double> bare;
    std::vector<double> measured;
    std::vector<double> bareUndo;
    std::vector<double> measuredUndo;
    long long cardObjects = 0;
    long long largeObjects = 0;
    w.newDocument();
    // The first import of a session makes what later ones find ready.
    w.importMs(cards);
    cardObjects = w.objectCount();
    w.newDocument();
    for (auto _ : state) {
        importAndUndo(bare, bareUndo);
        state.SetIterationTime(bare.back() / 1000);
    }
    w.importMs(large);
    w.area->getDrawn()->clearChanges();
    w.settle();
    largeObjects = w.objectCount();
    for (int i = 0; i < int(state.iterations()); ++i)
        importAndUndo(measured, measuredUndo);
    state.counters["objects_before"] = double(largeObjects);
    state.counters["card_objects"] = double(cardObjects);
    state.counters["new_document_ms"] = median(bare);
    state.counters["large_document_ms"] = median(measured);
    state.counters["ratio"] = median(measured) / median(bare);
    // The undo of each import, until the window has drawn and answers.
    state.counters["undo_new_document_ms"] = median(bareUndo);
    state.counters["undo_large_document_ms"] = median(measuredUndo);
    state.counters["undo_ratio"] = median(measuredUndo) / median(bareUndo);
    reportMemory(state, cards);
    w.newDocument();
}
BENCHMARK(BM_ImportIntoLargeDocument)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Cancel pressed on the progress bar of the 160,000-path import once the
// bar has reached the given per cent, timed from the press until the
// window has drawn and answers; the document must be as it was.
void BM_CancelImport(benchmark::State& state)
{
    ShownMainWindow& w = shown();
    if (!w.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const QString file = w.drawingFile(160000);
    const int percent = int(state.range(0));
    double pressedAtBar = 0;
    for (auto _ : state) {
        w.newDocument();
        ShownMainWindow::resetPeakMemory();
        QElapsedTimer sincePress;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* bar = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!bar || sincePress.isValid() || bar->value() * 100 < percent * bar->maximum())
                return;
            pressedAtBar = 100.0 * bar->value() / bar->maximum();
            sincePress.start();
            bar->cancel();
        });
        watch.start();
        w.prompts.chosenFile = file;
        w.fileAction("Import &svg file")->trigger();
        watch.stop();
        if (!sincePress.isValid()) {
            state.SkipWithError("the bar never reached the mark");
            break;
        }
        state.SetIterationTime(w.answeredMs(sincePress) / 1000);
        if (w.objectCount() != 0)
            state.SkipWithError("objects left after Cancel");
    }
    state.counters["pressed_at_percent"] = pressedAtBar;
    reportMemory(state, file);
    w.newDocument();
}
BENCHMARK(BM_CancelImport)->Arg(60)->Arg(90)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The machine's pace in this process, the bare baseline of an import in a
// new process: milliseconds to map 256 MiB of fresh memory, write every
// page of it (the faults a new process's first import takes) and run a
// fixed computation over it.
double machinePaceMs()
{
    constexpr size_t Bytes = size_t(256) << 20;
    QElapsedTimer clock;
    clock.start();
    void* region = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return -1;
    auto* words = static_cast<quint64*>(region);
    const size_t count = Bytes / sizeof(quint64);
    quint64 value = 88172645463325252ull;
    for (size_t i = 0; i < count; i += 512)
        words[i] = value;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < count; ++i) {
            value ^= value << 13;
            value ^= value >> 7;
            value ^= value << 17;
            words[i] += value;
        }
    benchmark::DoNotOptimize(words[value % count]);
    munmap(region, Bytes);
    return elapsedMs(clock);
}

// The 20,000-path import into the new document of this process, once (the
// file named by BENCH_IMPORT_FILE when set). Run alone in a new process it
// is what BM_ImportInNewProcesses times.
void BM_ImportOnceInThisProcess(benchmark::State& state)
{
    const QString given = qEnvironmentVariable("BENCH_IMPORT_FILE");
    ShownMainWindow& w = shown();
    if (!w.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const QString file = given.isEmpty() ? w.drawingFile(20000) : given;
    rusage before{};
    rusage after{};
    for (auto _ : state) {
        w.newDocument();
        getrusage(RUSAGE_SELF, &before);
        state.SetIterationTime(w.importMs(file) / 1000);
        getrusage(RUSAGE_SELF, &after);
    }
    CObjectReaper::instance().waitUntilIdle();
    state.counters["bare_ms"] = machinePaceMs();
    // What the process's threads ran, and how often another process took
    // the processor from them, during the import.
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    state.counters["action_ms"] = w.lastActionMs;
    state.counters["cpu_ms"] = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
    state.counters["preempted"] = double(after.ru_nivcsw - before.ru_nivcsw);
    reportMemory(state, file);
    w.newDocument();
}
BENCHMARK(BM_ImportOnceInThisProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten runs of BM_ImportOnceInThisProcess, each in a new process of this
// executable (on the same processors): the slowest against the fastest.
void BM_ImportInNewProcesses(benchmark::State& state)
{
    const QString file = shown().drawingFile(20000);
    std::vector<double> times;
    struct RunDetail
    {
        double actionMs, cpuMs, preempted, bareMs;
    };
    std::vector<RunDetail> runDetails;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BENCH_IMPORT_FILE", file);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--benchmark_filter=^BM_ImportOnceInThisProcess/", "--benchmark_format=json"});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the child run failed");
            break;
        }
        const QJsonArray runs = QJsonDocument::fromJson(child.readAllStandardOutput())["benchmarks"].toArray();
        if (runs.isEmpty()) {
            state.SkipWithError("the child run reported nothing");
            break;
        }
        const QJsonObject run = runs.at(0).toObject();
        times.push_back(run["real_time"].toDouble());
        runDetails.push_back({run["action_ms"].toDouble(), run["cpu_ms"].toDouble(), run["preempted"].toDouble(),
                              run["bare_ms"].toDouble()});
        state.SetIterationTime(times.back() / 1000);
    }
    if (times.empty())
        return;
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    const RunDetail& fast = runDetails[size_t(fastest - times.begin())];
    const RunDetail& slow = runDetails[size_t(slowest - times.begin())];
    qInfo("import in new processes, ms (action, process cpu, preempted, bare):");
    std::vector<double> paced;
    for (size_t i = 0; i < times.size(); ++i) {
        qInfo("  %.0f (%.0f, %.0f, %.0f, %.0f)", times[i], runDetails[i].actionMs, runDetails[i].cpuMs,
              runDetails[i].preempted, runDetails[i].bareMs);
        paced.push_back(times[i] / runDetails[i].bareMs);
    }
    // Each run's time in its own process's pace: the spread the program
    // makes, apart from the machine's.
    const auto [fastestPaced, slowestPaced] = std::minmax_element(paced.begin(), paced.end());
    state.counters["ratio_paced"] = *slowestPaced / *fastestPaced;
    state.counters["bare_spread"] = [&runDetails] {
        const auto [low, high] = std::minmax_element(runDetails.begin(), runDetails.end(),
                                                     [](const RunDetail& a, const RunDetail& b) { return a.bareMs < b.bareMs; });
        return high->bareMs / low->bareMs;
    }();
    state.counters["fastest_ms"] = *fastest;
    state.counters["fastest_cpu_ms"] = fast.cpuMs;
    state.counters["fastest_preempted"] = fast.preempted;
    state.counters["slowest_ms"] = *slowest;
    state.counters["slowest_action_ms"] = slow.actionMs;
    state.counters["slowest_cpu_ms"] = slow.cpuMs;
    state.counters["slowest_preempted"] = slow.preempted;
    state.counters["median_ms"] = median(times);
    state.counters["ratio"] = *slowest / *fastest;
}
BENCHMARK(BM_ImportInNewProcesses)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 40,000-path import saved as a document and opened again through File
// > Open, timed until drawn, against rsvg-convert rendering the drawing,
// with the longest wait of an event posted to the window meanwhile.
void BM_OpenLargeDocument(benchmark::State& state)
{
    ShownMainWindow& w = shown();
    if (!w.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const QString file = w.drawingFile(40000);
    const QString saved = w.dir.path() + "/drawing-40000.vel";
    const QString png = w.dir.path() + "/drawing.png";
    w.newDocument();
    w.importMs(file);
    if (!w.area->getDrawn()->saveCopy(saved)) {
        state.SkipWithError("the document was not saved");
        return;
    }
    long long objects = 0;
    double longestWaitMs = 0;
    PostedEventWaits waits;
    timeAgainstBare(state, [&] { return rsvgRenderMs(file, png); },
                    [&] {
                        w.newDocument();
                        ShownMainWindow::resetPeakMemory();
                        w.prompts.chosenFile = saved;
                        waits.start();
                        QElapsedTimer clock;
                        clock.start();
                        w.fileAction("&Open")->trigger();
                        const double ms = w.answeredMs(clock);
                        longestWaitMs = std::max(longestWaitMs, waits.stop());
                        objects = w.objectCount();
                        return ms;
                    });
    state.counters["objects"] = double(objects);
    state.counters["longest_wait_ms"] = longestWaitMs;
    reportMemory(state, saved);
    w.newDocument();
}
BENCHMARK(BM_OpenLargeDocument)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
