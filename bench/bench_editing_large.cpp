// Editing a large drawing on the main window, built and shown maximised on
// the 1920 x 1080 screen as the program shows it (sized to the screen's
// available area, as a window manager would), the drawing users make (blobs
// all over the page, all on the canvas at the opening view, overlapping)
// imported through File > Import svg file. The user presses Tab (edit mode),
// clicks a point of an object in the middle of the drawing's order (a
// selection), drags it, turns it with R (five pointer moves and a click),
// turns the mouse wheel one notch (a zoom) and presses Tab again; each
// action is a real key, pointer or wheel event, timed until the window has
// drawn the whole result (every turn of its layers) and answers input
// again, while a thread posts an event every 5 ms and the longest wait of
// those is kept. The bare baseline is the same actions on a
// drawing of 500 paths, in the same run; the ratio of the longest waits is
// the result, with resident memory and the share on screen beside it.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

#include "BenchCanvas.h"
#include "BenchEventWaits.h"
#include "BenchMemory.h"
#include "BenchPrompts.h"
#include "BenchSvgDrawings.h"
#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CResolution.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CObjectReaper.h"
#include "prompt/CPromptService.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"

namespace {

// What one action cost: until the window had drawn it whole and answered,
// and the longest an event posted meanwhile waited.
struct Waited
{
    double ms = 0;
    double longestWaitMs = 0;
};

// The actions of one drawing.
struct Editing
{
    long long objects = 0;
    double importMs = 0;
    Waited tab, select, drag, rotate, zoom, tabOut;
    double residentMiB = 0;
    double shareOnScreen = 0;

    double longestWaitMs() const
    {
        return std::max({tab.longestWaitMs, select.longestWaitMs, drag.longestWaitMs, rotate.longestWaitMs,
                         zoom.longestWaitMs, tabOut.longestWaitMs});
    }
};

class EditingWindow
{
public:
    EditingWindow()
    {
        window = shownMainWindow();
        area = window->getRenderArea();
        area->installEventFilter(&painted);
        answered(-1);
    }
    ~EditingWindow()
    {
        area->removeEventFilter(&painted);
        window.reset();
    }

    bool ready() const { return area->isValid() && area->isRenderingReady(); }

    void answered(int paintsBefore) { waitUntilAnswered(area, painted, paintsBefore); }

    // `act` timed until the window has drawn its result whole and answers.
    template <typename Act>
    Waited timed(Act act)
    {
        QApplication::setActiveWindow(window.get());
        area->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        PostedEventWaits waits;
        QElapsedTimer clock;
        clock.start();
        waits.start();
        act();
        // Frames painted while the action ran (an import's progress) may
        // show the canvas from before it: its result is drawn by a paint
        // after it, which also starts the turns of any layer it changed.
        const int after = painted.paints;
        area->update();
        answered(after);
        Waited w;
        w.ms = elapsedMs(clock);
        w.longestWaitMs = waits.stop();
        return w;
    }

    void newDocument()
    {
        area->newDrawn(CResolution("New", 1920, 1080, 0), Qt::white);
        area->getDrawn()->clearChanges();
        CObjectReaper::instance().waitUntilIdle();
        answered(-1);
    }

    double importDrawing(const QString& path)
    {
        QAction* import = menuAction(window.get(), "Import &svg file");
        chooser.chosenFile = path;
        return timed([import] { import->trigger(); }).ms;
    }

    void wheel(QPoint at, int delta)
    {
        QWheelEvent turn(QPointF(at), QPointF(area->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &turn);
    }

    // A point on the canvas of an object in the middle of the frame's
    // order, away from the canvas's edges.
    QPoint pointInTheMiddle() const
    {
        const std::vector<C2DMesh*>& objects = area->getKeyFrame()->meshes;
        const QRect inside = area->rect().adjusted(40, 40, -40, -40);
        for (size_t i = objects.size() / 2; i < objects.size(); ++i) {
            C2DMesh* object = objects[i];
            if (!object || object->isInvalid || object->vertices.empty() || object->hasDummyNature())
                continue;
            const C2DVertex p = area->wtos(object->vertices.front());
            const QPoint at(int(p.x), int(p.y));
            if (inside.contains(at))
                return at;
        }
        return area->rect().center();
    }

    Editing edit(const QString& file)
    {
        Editing e;
        newDocument();
        area->centerDrawn();
        e.importMs = importDrawing(file);
        e.objects = (long long)area->getKeyFrame()->meshes.size();
        e.shareOnScreen = shareOnScreen(area);
        QTest::qWait(BetweenClicksMs);
        e.tab = timed([this] { QTest::keyClick(area, Qt::Key_Tab); });
        const QPoint at = pointInTheMiddle();
        QTest::mouseMove(area, at);
        e.select = timed([this, at] {
            QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
        });
        QTest::qWait(BetweenClicksMs);
        e.drag = timed([this, at] {
            QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at);
            const QPoint to = movePointer(at, QPoint(4, 3), 10);
            QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
        });
        QTest::qWait(BetweenClicksMs);
        e.rotate = timed([this, at] {
            QTest::keyClick(area, Qt::Key_R);
            const QPoint to = movePointer(at, QPoint(2, 0), 5);
            QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, to);
        });
        e.zoom = timed([this, at] {
            wheel(at, 120);
            area->settleView();
        });
        e.tabOut = timed([this] { QTest::keyClick(area, Qt::Key_Tab); });
        e.residentMiB = statusMiB("VmRSS:");
        return e;
    }

    // Moves the pointer `count` times by `step` from `at`, each move handled
    // before the next as a user's are; where it ends.
    QPoint movePointer(QPoint at, QPoint step, int count)
    {
        for (int i = 0; i < count; ++i) {
            at += step;
            QTest::mouseMove(area, at);
            QCoreApplication::processEvents();
        }
        return at;
    }

    static constexpr int BetweenClicksMs = 400;

    BenchPrompts chooser;
    PaintCounter painted;
    QTemporaryDir dir;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
};

EditingWindow& shownWindow()
{
    return sharedBenchFixture<EditingWindow>();
}

QString drawingFile(EditingWindow& w, int paths)
{
    return writtenOnce(w.dir.path(), "drawing-" + QString::number(paths), [paths] { return onScreenDrawing(paths); });
}

void report(benchmark::State& state, const char* name, const Waited& large, const Waited& small)
{
    const std::string n(name);
    state.counters[n + "_ms"] = large.ms;
    state.counters[n + "_wait_ms"] = large.longestWaitMs;
    state.counters[n + "_bare_ms"] = small.ms;
    state.counters[n + "_ratio"] = large.ms / std::max(0.01, small.ms);
}

// The drawing of the given paths edited, against the 500-path drawing.
void BM_EditLargeDrawing(benchmark::State& state)
{
    EditingWindow& w = shownWindow();
    if (!w.ready()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    const int paths = int(state.range(0));
    constexpr int BarePaths = 500;
    const QString small = drawingFile(w, BarePaths);
    const QString large = drawingFile(w, paths);
    Editing bare, measured;
    for (auto _ : state) {
        bare = w.edit(small);
        measured = w.edit(large);
        state.SetIterationTime(measured.longestWaitMs() / 1000);
    }
    w.newDocument();
    report(state, "tab", measured.tab, bare.tab);
    report(state, "select", measured.select, bare.select);
    report(state, "drag", measured.drag, bare.drag);
    report(state, "rotate", measured.rotate, bare.rotate);
    report(state, "zoom", measured.zoom, bare.zoom);
    report(state, "tab_out", measured.tabOut, bare.tabOut);
    state.counters["objects"] = double(measured.objects);
    state.counters["bare_objects"] = double(bare.objects);
    state.counters["import_ms"] = measured.importMs;
    state.counters["longest_wait_ms"] = measured.longestWaitMs();
    state.counters["bare_longest_wait_ms"] = bare.longestWaitMs();
    state.counters["ratio"] = measured.longestWaitMs() / std::max(0.01, bare.longestWaitMs());
    state.counters["rss_mib"] = measured.residentMiB;
    state.counters["bare_rss_mib"] = bare.residentMiB;
    state.counters["canvas_px"] = double(w.area->width() * w.area->height());
    state.counters["share_on_screen"] = measured.shareOnScreen;
}
BENCHMARK(BM_EditLargeDrawing)->Arg(10000)->Arg(40000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
