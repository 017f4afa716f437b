#pragma once

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "renderers/C2DMeshRender.h"
#include "renderers/CPainter.h"

class C2DMesh;

// Draws a run of a frame's objects through a painter in their order, with
// the strokes whose renderers allow it (C2DMeshRender::tessellatesApart)
// tessellated on worker threads (afresh, or replayed from their kept
// geometry, made anew where it is stale) while this thread sends those
// already done to the painter. The painter gets the very triangles, in the
// very order and GL states, that drawing each object in turn gives it.
class CParallelStrokes
{
public:
    // `workers` threads besides the caller's (at least one).
    explicit CParallelStrokes(int workers);
    ~CParallelStrokes();

    CParallelStrokes(const CParallelStrokes&) = delete;
    CParallelStrokes& operator=(const CParallelStrokes&) = delete;

    // Draws objects[begin, end) on `painter` (current context, inside its
    // begin() ... end()); `drawInTurn` draws, on this thread and in its
    // place, each object that is not tessellated apart.
    void draw(CPainter* painter, const std::vector<C2DMesh*>& objects, size_t begin, size_t end,
              const std::function<void(C2DMesh*)>& drawInTurn);

    // Strokes a frame needs before its tessellation is shared out.
    static constexpr size_t LeastStrokes = 16;

private:
    struct Job {
        C2DMesh* mesh = nullptr;
        C2DMeshRender* renderer = nullptr;
        C2DMeshRender::ApartStroke stroke;
        CPainter::Capture capture;
        std::atomic<bool> done{false};
    };
    // Tessellates the next job nobody has taken; false when none is left.
    bool runNextJob(CPainter* capturing);

    QThreadPool pool;
    std::vector<std::unique_ptr<CPainter>> capturing;   // the workers', then this thread's
    std::vector<std::unique_ptr<Job>> jobs;
    std::vector<long long> jobOf;   // per object of the run, its job or -1
    size_t jobCount = 0;
    std::atomic<size_t> nextJob{0};
    int runningWorkers = 0;   // guarded by doneMutex
    std::mutex doneMutex;
    std::condition_variable doneSignal;
};
