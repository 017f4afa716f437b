#include "renderers/CParallelStrokes.h"

#include <algorithm>
#include <thread>

#include "model/C2DMesh.h"
#include "model/CObjectReaper.h"
#include "renderers/C2DMeshRender.h"

namespace {

// How often the drawing thread yields while it waits for a stroke before
// it sleeps until one is done.
constexpr int MostYields = 1000;

// Jobs whose captured triangles keep their storage for the next frame:
// those of a played frame of many strokes (a few megabytes). A large
// drawing's full redraw makes more, which the object reaper frees once it
// is drawn; between frames the heap keeps what it frees (CHeapReuse).
constexpr size_t KeptJobs = 1024;

} // namespace

CParallelStrokes::CParallelStrokes(int workers)
{
    workers = std::max(1, workers);
    pool.setMaxThreadCount(workers);
    // Threads stay between frames instead of being made anew for each.
    pool.setExpiryTimeout(-1);
    for (int i = 0; i <= workers; ++i)
        capturing.push_back(CPainter::makeCapturing());
}

CParallelStrokes::~CParallelStrokes()
{
    pool.waitForDone();
}

bool CParallelStrokes::runNextJob(CPainter* painter)
{
    const size_t index = nextJob.fetch_add(1);
    if (index >= jobCount)
        return false;
    Job& job = *jobs[index];
    painter->captureInto(&job.capture);
    job.renderer->tessellate(job.mesh, painter, job.stroke);
    painter->flush();
    painter->captureInto(nullptr);
    {
        std::lock_guard<std::mutex> lock(doneMutex);
        job.done.store(true, std::memory_order_release);
    }
    doneSignal.notify_all();
    return true;
}

void CParallelStrokes::draw(CPainter* painter, const std::vector<C2DMesh*>& objects, size_t begin, size_t end,
                            const std::function<void(C2DMesh*)>& drawInTurn)
{
    end = std::min(end, objects.size());
    if (begin >= end)
        return;
    jobCount = 0;
    jobOf.assign(end - begin, -1);
    for (size_t i = begin; i < end; ++i) {
        C2DMesh* object = objects[i];
        if (!object || object->isInvalid || !object->renderer)
            continue;
        C2DMeshRender* renderer = C2DMeshRender::of(object);
        if (!renderer->tessellatesApart(object))
            continue;
        if (jobCount == jobs.size())
            jobs.push_back(std::make_unique<Job>());
        Job& job = *jobs[jobCount];
        job.mesh = object;
        job.renderer = renderer;
        job.done.store(false, std::memory_order_relaxed);
        jobOf[i - begin] = (long long)jobCount++;
    }
    if (jobCount < LeastStrokes || !painter->isValid()) {
        // Few strokes: each is drawn in turn.
        jobCount = 0;
        for (size_t i = begin; i < end; ++i)
            drawInTurn(objects[i]);
        return;
    }
    // The renderers set each stroke up before any tessellation starts;
    // those they turn down after all are drawn in turn.
    size_t kept = 0;
    for (size_t i = begin; i < end; ++i) {
        const long long index = jobOf[i - begin];
        if (index < 0)
            continue;
        Job& job = *jobs[size_t(index)];
        if (!job.renderer->prepareApart(job.mesh, job.stroke)) {
            jobOf[i - begin] = -1;
            continue;
        }
        if (size_t(index) != kept)
            std::swap(jobs[size_t(index)], jobs[kept]);
        jobOf[i - begin] = (long long)kept++;
    }
    jobCount = kept;

    for (const std::unique_ptr<CPainter>& c : capturing)
        painter->prepareCapturing(*c);
    nextJob.store(0);
    const int workers = pool.maxThreadCount();
    runningWorkers = workers;
    for (int w = 0; w < workers; ++w) {
        CPainter* own = capturing[size_t(w)].get();
        pool.start([this, own] {
            while (runNextJob(own)) {
            }
            {
                std::lock_guard<std::mutex> lock(doneMutex);
                --runningWorkers;
            }
            doneSignal.notify_all();
        });
    }
    CPainter* mine = capturing.back().get();
    for (size_t i = begin; i < end; ++i) {
        const long long index = jobOf[i - begin];
        if (index < 0) {
            drawInTurn(objects[i]);
            continue;
        }
        Job& job = *jobs[size_t(index)];
        // What the object draws before its tessellated part is drawn here
        // while the part may still be made.
        const bool drawCapture = job.renderer->drawBeforeCapture(job.mesh, painter, job.stroke);
        // Until this one is done this thread waits: sending triangles to
        // the driver is the frame's longest path, and a later stroke
        // tessellated here would hold it back for longer than the stroke
        // being tessellated takes to finish. With a single worker this
        // thread takes later strokes instead. The wait yields a while
        // before it sleeps, so that it notices the end soon.
        for (int spins = 0; !job.done.load(std::memory_order_acquire); ++spins) {
            if (workers < 2 && runNextJob(mine))
                continue;
            if (spins < MostYields) {
                std::this_thread::yield();
                continue;
            }
            std::unique_lock<std::mutex> lock(doneMutex);
            doneSignal.wait(lock, [&job] { return job.done.load(std::memory_order_acquire); });
        }
        if (drawCapture)
            painter->drawCapture(job.capture);
        job.renderer->finishApart(job.mesh, job.stroke);
    }
    // The workers go back to the pool, whose threads stay for the next
    // frame (waiting for the pool to be done would end them).
    std::unique_lock<std::mutex> lock(doneMutex);
    doneSignal.wait(lock, [this] { return runningWorkers == 0; });
    lock.unlock();
    if (jobs.size() > KeptJobs) {
        std::vector<std::unique_ptr<Job>> drawn(std::make_move_iterator(jobs.begin() + long(KeptJobs)),
                                                std::make_move_iterator(jobs.end()));
        jobs.resize(KeptJobs);
        CObjectReaper::instance().dispose(std::move(drawn));
    }
}
