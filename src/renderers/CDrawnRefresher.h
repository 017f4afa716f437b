#pragma once

#include <QThread>

class CRenderArea;

// A thread bound to the canvas that does no work of its own (its run
// returns at once); kept for the canvas to grow a background refresh into.
class CDrawnRefresher : public QThread
{
    Q_OBJECT

public:
    explicit CDrawnRefresher(CRenderArea* area);
    ~CDrawnRefresher() override;

    // Clears the running flag, ends the event loop and waits for the thread.
    void stopNow();
    bool isRunningRefresh() const { return running; }

protected:
    void run() override;

private:
    CRenderArea* renderArea = nullptr;
    bool running = false;
};
