#pragma once

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

// Where the exports convert, scale and encode the pictures they render.
//
// Qt splits the format conversion and the smooth scaling of a large picture
// over the threads of its global pool and waits for the parts on a
// semaphore on the calling thread's stack. Qt 5.15's semaphore may write to
// that stack once more after the caller has gone on: a conversion followed
// by a scaling in one function, as in the scaling down of every
// supersampled frame, now and then overwrote the stack guard of the scaling
// and took the program down. Called on a thread of the global pool, Qt does
// the work whole on that thread and waits for nothing. So every export does
// its picture work through this class, and only here.
class CPictureWork
{
public:
    // Starts `work` on a thread of the global pool (runs it at once when
    // called on one).
    template <class Work>
    static std::future<std::invoke_result_t<Work>> start(Work work)
    {
        using Result = std::invoke_result_t<Work>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        std::future<Result> result = task->get_future();
        QThreadPool* pool = QThreadPool::globalInstance();
        if (pool->contains(QThread::currentThread()))
            (*task)();
        else
            pool->start([task]() { (*task)(); });
        return result;
    }

    // Runs `work` on a thread of the global pool and waits for its result.
    template <class Work>
    static std::invoke_result_t<Work> run(Work work)
    {
        return start(std::move(work)).get();
    }

    // How many pictures an export keeps in the pool's hands while it renders
    // the next: one per core beside the rendering thread.
    static size_t workers() { return size_t(std::max(1, QThread::idealThreadCount() - 1)); }

    // Waits for started work while the windows go on drawing; user input
    // waits too.
    template <class Result>
    static Result awaitDrawing(std::future<Result> work)
    {
        while (work.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return work.get();
    }
};
