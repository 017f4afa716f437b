#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "canvas/CRenderArea.h"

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
