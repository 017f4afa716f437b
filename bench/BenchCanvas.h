#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QCoreApplication>
#include <QScreen>
#include <QTest>
#include <QElapsedTimer>
#include <QPointer>
#include <QEventLoop>
#include <QTimer>
#include <QGLFormat>
#include <QThread>
#include <memory>
#include <random>

#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"

// Shows the window as main.cpp shows it, maximised on the screen (sized to
// the screen's available area, as a window manager would; the virtual
// display has none, and the window would stay at its first size), and waits
// until its canvas can draw and has drawn its warm-up, as it has by the time
// the user has chosen a file. Prints the window's and the canvas's sizes.
inline void showMaximisedAndWarm(CRenderWindow* window)
{
    CRenderArea* area = window->getRenderArea();
    window->show();
    area->centerDrawn();
    area->setFocus(Qt::OtherFocusReason);
    window->showMaximized();
    window->setGeometry(window->screen()->availableGeometry());
    area->centerDrawn();
    area->setFocus(Qt::OtherFocusReason);
    area->warmUpDrawingSoon();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("the main window was not shown");
    QElapsedTimer wait;
    wait.start();
    while ((!area->isRenderingReady() || !area->hasWarmedUpDrawing()) && wait.elapsed() < 15000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    qInfo("window %dx%d, canvas %dx%d", window->width(), window->height(), area->width(), area->height());
}

// The main window as main.cpp makes it (its splash closed), shown by
// showMaximisedAndWarm().
inline std::unique_ptr<CRenderWindow> shownMainWindow()
{
    CGlobalDefinitions::createInstance();
    auto window = std::make_unique<CRenderWindow>(false, QString(), nullptr);
    if (QPointer<CSplashForm> splash = CSplashForm::instance)
        splash->close();
    showMaximisedAndWarm(window.get());
    return window;
}

// Lets a freshly shown canvas set up its GL resources, for five seconds at
// the most; callers check isRenderingReady() themselves.
inline void waitForRenderingReady(CRenderArea* area)
{
    QElapsedTimer wait;
    wait.start();
    while (!area->isRenderingReady() && wait.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

// A pen stroke of `vertices` points wandering from a random place on a
// 1920 x 1080 page by steps of up to `step` pixels, not yet in a frame.
inline C2DMesh* makeRandomPenStroke(C2DMeshRender* pen, std::mt19937& random, int vertices, float step)
{
    std::uniform_real_distribution<float> x(0, 1920);
    std::uniform_real_distribution<float> y(0, 1080);
    std::uniform_real_distribution<float> move(-step, step);
    C2DMesh* object = pen->createMesh();
    float px = x(random);
    float py = y(random);
    for (int k = 0; k < vertices; ++k) {
        object->addPoint(px, py, pen->pen, -1);
        px += move(random);
        py += move(random);
    }
    return object;
}

// Appends `count` pen strokes of six vertices each, placed at random (always
// the same) over a 1920 x 1080 page, to the canvas's current frame; returns
// the last one.
inline C2DMesh* addRandomPenStrokes(CRenderArea* area, int count)
{
    std::mt19937 random(7);
    C2DMeshRender* pen = area->getMeshRenderByKind(C2DMeshRender::KindPen);
    CFrame* frame = area->getKeyFrame();
    C2DMesh* object = nullptr;
    for (int i = 0; i < count; ++i) {
        object = makeRandomPenStroke(pen, random, 6, 40);
        frame->add(object);
    }
    return object;
}

// The share of the current frame's drawn objects (handle objects left out)
// that lie wholly on the canvas at its present view: what a benchmark of a
// drawing drew on screen, reported beside its time.
inline double shareOnScreen(CRenderArea* area)
{
    const CFrame* frame = area->getKeyFrame();
    if (!frame)
        return 0;
    long long drawn = 0;
    long long shown = 0;
    for (const C2DMesh* object : frame->meshes) {
        if (object->hasDummyNature())
            continue;
        ++drawn;
        bool inside = true;
        for (const C2DVertex* v : object->vertices) {
            const float x = v->x * area->scale + area->offsetX;
            const float y = v->y * area->scale + area->offsetY;
            if (x < 0 || y < 0 || x > float(area->width()) || y > float(area->height())) {
                inside = false;
                break;
            }
        }
        shown += inside ? 1 : 0;
    }
    return drawn ? double(shown) / double(drawn) : 0;
}

// One fixture shared by the benchmarks of an executable, made on first use.
// Widgets must go while the application object still exists, so it is
// released by the application's own clean-up, not at exit.
template <typename Fixture>
Fixture& sharedBenchFixture()
{
    static Fixture* instance = nullptr;
    if (!instance) {
        instance = new Fixture();
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

// Settings, a main window and its canvas, shown at the given size with its
// GL resources set up (when the machine can); torn down in reverse.
struct ShownCanvas
{
    ShownCanvas(int width, int height)
    {
        settings = std::make_unique<CVeluminaSettings>();
        CVeluminaSettings::Instance = settings.get();
        window = std::make_unique<CRenderWindow>();
        area = new CRenderArea(QGLFormat::defaultFormat(), window.get());
        window->setRenderArea(area);
        area->resize(width, height);
        area->show();
        waitForRenderingReady(area);
    }

    ~ShownCanvas()
    {
        delete area;
        window.reset();
        CVeluminaSettings::Instance = nullptr;
        settings.reset();
    }

    bool ready() const { return area->isValid() && area->isRenderingReady(); }

    std::unique_ptr<CVeluminaSettings> settings;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
};

// The canvas most benchmarks use: shown at 1280 x 720.
struct BenchCanvas : ShownCanvas
{
    BenchCanvas()
        : ShownCanvas(1280, 720)
    {
    }
};

// What a synced playback showed: the canvas's paints (frames shown), the
// player's timer ticks, the seconds played and the frame reached.
struct SyncedPlayback
{
    int paints = 0;
    int ticks = 0;
    double seconds = 0;
    long long lastFrame = 0;
};

// Counts the canvas's paints.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// After a paint: while the canvas draws its frozen layer over several turns
// of the event loop, handles events until the last turn is drawn and a
// frame has been painted since (the last turn asks for one, which may come
// within the same round of events; one more costs a copy of the picture).
inline void waitForWholeLayer(CRenderArea* area, const PaintCounter& paints)
{
    while (area->isFillingFrozenLayer()) {
        while (area->isFillingFrozenLayer())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const int before = paints.paints;
        area->update();
        while (paints.paints == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

// Handles events until the canvas has painted after `paintsBefore` (for ten
// minutes at the most), every turn of its frozen layer is drawn and a call
// posted after that has arrived: the window has drawn and answers input.
inline void waitUntilAnswered(CRenderArea* area, const PaintCounter& paints, int paintsBefore)
{
    QElapsedTimer wait;
    wait.start();
    while (paints.paints <= paintsBefore && wait.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    waitForWholeLayer(area, paints);
    bool arrived = false;
    QMetaObject::invokeMethod(qApp, [&arrived] { arrived = true; }, Qt::QueuedConnection);
    while (!arrived)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The row of the window's menus with the given text, or null.
inline QAction* menuAction(CRenderWindow* window, const QString& text)
{
    for (QAction* menu : window->getMenuBar()->actions())
        if (menu->menu())
            for (QAction* row : menu->menu()->actions())
                if (row->text() == text)
                    return row;
    return nullptr;
}

// Plays the canvas's document from frame 0 through the real play timer for
// `milliseconds`, synced to `framesPerSecond`, and counts what it showed.
inline SyncedPlayback playSynced(CVeluminaSettings* settings, CRenderWindow* window, CRenderArea* area,
                                 int framesPerSecond, int milliseconds)
{
    settings->setPlayIsSynchedToFps(true);
    area->getDrawn()->frameRate = framesPerSecond;
    PaintCounter counter;
    area->installEventFilter(&counter);
    SyncedPlayback played;
    QObject::connect(&window->playTimer, &QTimer::timeout, &counter, [&played] { ++played.ticks; });
    window->goToFrame(0, false, true, false, false);
    QElapsedTimer clock;
    clock.start();
    window->playOrStop();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    window->stop();
    played.seconds = double(clock.elapsed()) / 1000.0;
    played.lastFrame = area->getDrawn()->currentFrame;
    area->removeEventFilter(&counter);
    played.paints = counter.paints;
    return played;
}
