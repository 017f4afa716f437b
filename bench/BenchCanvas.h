#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGLFormat>
#include <QThread>
#include <memory>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"
#include "shell/CRenderWindow.h"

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
