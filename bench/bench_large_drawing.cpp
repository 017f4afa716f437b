// A large drawing on the main window, built and shown maximised on the
// 1920 x 1080 screen as the program shows it (sized to the screen's
// available area, as a window manager would), with the drawing users make
// (onScreenDrawing: overlapping blobs of lines, cubic curves and arcs over
// the new document's 1920 x 1080 page, a quarter with a hole, an id on
// every path; about 17.5 objects and 480 bytes a path; all of it on the
// canvas at the view the document opens with) imported through File >
// Import svg file. Each key is a real key event; each time runs until the window has
// drawn the result and answers input again (a queued call posted after the
// paint arrives). Measured in one run:
// - resident memory after importing and drawing 10,000, 40,000 and
//   160,000 paths with the budget of a machine of 8 GB (the 160,000 paths
//   drawn, or refused), beside the file's size and rsvg-convert's peak
//   rendering the same file (ratio), with the bytes the canvas keeps to
//   draw, and the peak against the budget;
// - Ctrl+Z and Ctrl+N after the 10,000- and 40,000-path imports against
//   the same key after the 2,500-path import (ratio);
// - resident memory after Ctrl+N or Ctrl+Z against before the import and
//   against the window's at its start (ratios);
// - frame steps (Right, Left) and playback after the 40,000-path import
//   against the same after the 2,500-path import (ratios).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchCanvas.h"
#include "BenchEventWaits.h"
#include "BenchMemory.h"
#include "BenchPrompts.h"
#include "BenchSvgDrawings.h"
#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CMemoryBudget.h"
#include "document/CVeluminaSettings.h"
#include "model/CFrame.h"
#include "model/CObjectReaper.h"
#include "prompt/CPromptService.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CStrokeGeometryCache.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CNewProjectDialog.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"

namespace {

// Answers the window's questions as the user would: the SVG file to import,
// the first template of File > New's dialog, and no to saving (in a message
// box or in the question asked before New).
class UserAnswers : public BenchPrompts
{
public:
    int run(QDialog* dialog) override
    {
        if (auto* newProject = qobject_cast<CNewProjectDialog*>(dialog))
            newProject->apply(1920, 1080);
        // No to saving the changes.
        if (qobject_cast<QMessageBox*>(dialog))
            return QMessageBox::No;
        return QDialog::Accepted;
    }
};

// The main window as main.cpp shows it, maximised on the 1920 x 1080
// screen, and the generated files in a temporary folder.
class MainWindowOnScreen
{
public:
    MainWindowOnScreen()
    {
        window = shownMainWindow();
        area = window->getRenderArea();
        area->installEventFilter(&painted);
        answered();
        startMiB = statusMiB("VmRSS:");
    }
    ~MainWindowOnScreen()
    {
        area->removeEventFilter(&painted);
        window.reset();
    }

    bool ready() const { return area->isValid() && area->isRenderingReady(); }

    QString file(int paths)
    {
        return writtenOnce(dir.path(), "drawing-" + QString::number(paths), [paths] { return onScreenDrawing(paths); });
    }

    // Milliseconds until the canvas has painted at least once more than
    // `paintsBefore` and a queued call posted after that arrives.
    double answered(int paintsBefore = -1, const QElapsedTimer* since = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        waitUntilAnswered(area, painted, paintsBefore);
        return since ? elapsedMs(*since) : elapsedMs(clock);
    }

    // File > Import svg file, then the window drawing the result.
    double importAndDraw(const QString& path)
    {
        QAction* import = menuAction("Import &svg file");
        answers.chosenFile = path;
        QElapsedTimer clock;
        clock.start();
        import->trigger();
        // The repaints while the import ran showed the frame from before;
        // the result is drawn by a paint after it (a refused drawing asks
        // for none).
        const int before = painted.paints;
        area->update();
        return answered(before, &clock);
    }

    // A key the user presses on the canvas, timed until the window has
    // drawn the result and answers again.
    double key(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The window is active again once the import's progress bar is
        // gone, as the user finds it.
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the main window is not active");
        area->setFocus(Qt::OtherFocusReason);
        const int before = painted.paints;
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(area, key, modifiers);
        return answered(before, &clock);
    }

    // Ctrl+N with its dialog answered; the old document's freeing in the
    // background is then waited for.
    double newDocument()
    {
        const double ms = key(Qt::Key_N, Qt::ControlModifier);
        CObjectReaper::instance().waitUntilIdle();
        return ms;
    }

    QAction* menuAction(const QString& text) const { return ::menuAction(window.get(), text); }

    long long objects() const { return area->getDrawn()->getFrame()->getCount(); }
    double keptMiB() const
    {
        return double(area->cubicMeshRender->getGeometryCache().bytes()) / (1 << 20);
    }

    // Resident memory of the window as it started, shown and warmed up,
    // before any drawing came in.
    double startMiB = 0;
    UserAnswers answers;
    PaintCounter painted;
    QTemporaryDir dir;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
};

MainWindowOnScreen& screen()
{
    static MainWindowOnScreen* instance = nullptr;
    if (!instance) {
        instance = new MainWindowOnScreen();
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

// Resident memory after File > Import svg file has imported the drawing and
// the window has drawn it, beside the file's size and rsvg-convert's peak
// rendering it; the peak of the import and first paint, and what the
// canvas keeps to draw, beside it.
void BM_MemoryAfterImportAndDraw(benchmark::State& state)
{
    MainWindowOnScreen& s = screen();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const int paths = int(state.range(0));
    const QString file = s.file(paths);
    const double rsvg = rsvgPeakMiB(file, s.dir.path() + "/drawing.png");
    double before = 0, after = 0, peak = 0, kept = 0, onScreen = 0;
    long long objects = 0;
    // The budget of a machine of 8 GB.
    CMemoryBudget::TestBytes = qint64(4) << 30;
    for (auto _ : state) {
        s.newDocument();
        if (s.objects() != 0) {
            state.SkipWithError("File > New left objects");
            break;
        }
        before = statusMiB("VmRSS:");
        QFile reset("/proc/self/clear_refs");
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        reset.close();
        state.SetIterationTime(s.importAndDraw(file) / 1000);
        after = statusMiB("VmRSS:");
        peak = statusMiB("VmHWM:");
        kept = s.keptMiB();
        objects = s.objects();
        onScreen = shareOnScreen(s.area);
    }
    CMemoryBudget::TestBytes = 0;
    s.newDocument();
    state.counters["refused"] = objects == 0 ? 1 : 0;
    state.counters["file_mib"] = double(QFileInfo(file).size()) / (1 << 20);
    state.counters["objects"] = double(objects);
    state.counters["on_screen"] = onScreen;
    state.counters["rss_before_mib"] = before;
    state.counters["rss_mib"] = after;
    state.counters["peak_rss_mib"] = peak;
    state.counters["kept_mib"] = kept;
    state.counters["bytes_per_object"] = objects > 0 ? (after - before) * (1 << 20) / double(objects) : 0;
    state.counters["rsvg_peak_mib"] = rsvg;
    state.counters["ratio"] = rsvg > 0 ? after / rsvg : 0;
    // The process's peak against the budget the import was weighed
    // against (at most 1 for a drawing accepted), and against the window's
    // resident memory at its start.
    state.counters["budget_mib"] = double(qint64(4) << 30) / (1 << 20);
    state.counters["peak_of_budget"] = peak / state.counters["budget_mib"];
    state.counters["rss_start_mib"] = s.startMiB;
}
BENCHMARK(BM_MemoryAfterImportAndDraw)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Ctrl+Z (0) and Ctrl+N (1) pressed after the drawing of the given paths
// was imported and drawn, each timed until the window has drawn the result
// and answers again; the bare baseline is the same key after the 2,500-path
// drawing, in turns. The old objects' freeing in the background follows,
// untimed. Resident memory after it is reported against before the import
// (ratio_rss) and against the window's at its start, before any drawing
// came in (ratio_rss_start).
void BM_KeyAfterLargeImport(benchmark::State& state)
{
    MainWindowOnScreen& s = screen();
    if (!s.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const bool undo = state.range(0) == 0;
    const int paths = int(state.range(1));
    const QString small = s.file(2500);
    const QString large = s.file(paths);
    double bareMs = 0, measuredMs = 0, before = 0, after = 0;
    const auto pressAfterImport = [&](const QString& file) {
        s.newDocument();
        before = statusMiB("VmRSS:");
        s.importAndDraw(file);
        CObjectReaper::instance().waitUntilIdle();
        const double ms = s.key(undo ? Qt::Key_Z : Qt::Key_N, Qt::ControlModifier);
        CObjectReaper::instance().waitUntilIdle();
        after = statusMiB("VmRSS:");
        return ms;
    };
    for (auto _ : state) {
        bareMs += pressAfterImport(small);
        const double ms = pressAfterImport(large);
        measuredMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = measuredMs / bareMs;
    state.counters["objects_left"] = double(s.objects());
    state.counters["rss_before_import_mib"] = before;
    state.counters["rss_after_mib"] = after;
    state.counters["ratio_rss"] = after / before;
    state.counters["rss_start_mib"] = s.startMiB;
    state.counters["ratio_rss_start"] = after / s.startMiB;
}
BENCHMARK(BM_KeyAfterLargeImport)
    ->ArgsProduct({{0, 1}, {10000, 40000}})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Frame steps with the Right and Left keys after the 40,000-path drawing
// was imported and drawn (the whole drawing on the canvas), each timed until
// the window has drawn the frame and answers again, against the same steps
// after the 2,500-path drawing (ratio); then playback through the real play
// timer, synced to 24 frames a second, for five seconds: the frames shown a
// second against the same playback of the 2,500-path drawing
// (ratio_fps, below 1 when the large drawing plays slower).
void BM_FrameStepsAfterLargeImport(benchmark::State& state)
{
    MainWindowOnScreen& s = screen();
    if (!s.ready() || !CVeluminaSettings::Instance) {
        state.SkipWithError("no OpenGL");
        return;
    }
    struct Steps
    {
        std::vector<double> right, left;
        double fps = 0;
        long long lastFrame = 0;
        long long objects = 0;
        double onScreen = 0;
        long long firstFrame = 0;
        double rssImported = 0, rssStepped = 0, rssPlayed = 0;
        // The longest an event posted to the window waited during the
        // import and its first paint, and during the steps and playback.
        double importWaitMs = 0, stepsWaitMs = 0;
    };
    const auto stepAndPlay = [&s](const QString& file, int steps) {
        Steps measured;
        PostedEventWaits waits;
        s.newDocument();
        waits.start();
        s.importAndDraw(file);
        measured.importWaitMs = waits.stop();
        // The first paint after the import may start the layer's turns as
        // the import's wait ends: the steps start once the imported
        // drawing is on the canvas whole, so that the first step is not
        // charged with drawing the import.
        while (s.area->isFillingFrozenLayer())
            s.answered(s.painted.paints);
        CObjectReaper::instance().waitUntilIdle();
        measured.objects = s.objects();
        measured.onScreen = shareOnScreen(s.area);
        measured.firstFrame = s.area->getDrawn()->currentFrame;
        measured.rssImported = statusMiB("VmRSS:");
        qInfo("frame steps after %lld objects", measured.objects);
        waits.start();
        for (int i = 0; i < steps; ++i) {
            measured.right.push_back(s.key(Qt::Key_Right, Qt::NoModifier));
            measured.left.push_back(s.key(Qt::Key_Left, Qt::NoModifier));
        }
        measured.rssStepped = statusMiB("VmRSS:");
        const SyncedPlayback played = playSynced(CVeluminaSettings::Instance, s.window.get(), s.area, 24, 5000);
        measured.fps = double(played.paints) / played.seconds;
        measured.lastFrame = played.lastFrame;
        measured.stepsWaitMs = waits.stop();
        measured.rssPlayed = statusMiB("VmRSS:");
        // Back on the first frame, as the next drawing's import expects.
        s.window->goToFrame(0, false, true, false, false);
        s.answered();
        return measured;
    };
    const QString small = s.file(2500);
    const QString large = s.file(40000);
    Steps bare, measured;
    for (auto _ : state) {
        bare = stepAndPlay(small, 3);
        measured = stepAndPlay(large, 3);
        state.SetIterationTime(median(measured.right) / 1000);
    }
    s.newDocument();
    state.counters["right_ms"] = median(measured.right);
    state.counters["left_ms"] = median(measured.left);
    state.counters["slowest_step_ms"] =
        std::max(*std::max_element(measured.right.begin(), measured.right.end()),
                 *std::max_element(measured.left.begin(), measured.left.end()));
    state.counters["bare_right_ms"] = median(bare.right);
    state.counters["bare_left_ms"] = median(bare.left);
    state.counters["ratio"] = (median(measured.right) + median(measured.left)) / (median(bare.right) + median(bare.left));
    state.counters["fps"] = measured.fps;
    state.counters["bare_fps"] = bare.fps;
    state.counters["ratio_fps"] = measured.fps / bare.fps;
    state.counters["last_frame"] = double(measured.lastFrame);
    state.counters["objects"] = double(measured.objects);
    state.counters["on_screen"] = measured.onScreen;
    state.counters["rss_imported_mib"] = measured.rssImported;
    state.counters["rss_stepped_mib"] = measured.rssStepped;
    state.counters["rss_played_mib"] = measured.rssPlayed;
    state.counters["bare_rss_played_mib"] = bare.rssPlayed;
    state.counters["bare_objects"] = double(bare.objects);
    state.counters["import_longest_wait_ms"] = measured.importWaitMs;
    state.counters["steps_longest_wait_ms"] = measured.stepsWaitMs;
    if (measured.firstFrame != 0 || bare.firstFrame != 0)
        state.SkipWithError("a drawing was imported on another frame than the first");
}
BENCHMARK(BM_FrameStepsAfterLargeImport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
