#pragma once

#include <QElapsedTimer>

// Milliseconds since `timer` was started.
inline double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}
