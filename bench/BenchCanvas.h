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
