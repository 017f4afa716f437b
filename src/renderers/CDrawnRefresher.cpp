/*
 * Starts its thread on construction and joins it on destruction; run returns at once, so the join
 * is short.
 */
#include "renderers/CDrawnRefresher.h"

CDrawnRefresher::CDrawnRefresher(CRenderArea* area)
    : QThread(nullptr), renderArea(area)
{
    running = false;
    start(QThread::InheritPriority);
}

CDrawnRefresher::~CDrawnRefresher()
{
    stopNow();
}

void CDrawnRefresher::stopNow()
{
    running = false;
    quit();
    wait();
}

void CDrawnRefresher::run()
{
}
