#pragma once

#include <deque>
#include <functional>
#include <future>

#include "export/CPictureWork.h"

// The frames of an animation export on their way through the pool: the
// work of each starts as it is rendered, and the results are taken back on
// the rendering thread in the order the frames came, at most
// CPictureWork::workers() being in the pool's hands at a time.
template <class Result>
class CPictureQueue
{
public:
    // `take` gets each result in turn; false says the export failed there.
    explicit CPictureQueue(std::function<bool(Result&)> take) : take(std::move(take)) {}
    // Waits for the work still in the pool, whose results nobody takes.
    ~CPictureQueue()
    {
        for (std::future<Result>& work : pending)
            work.wait();
    }
    CPictureQueue(const CPictureQueue&) = delete;
    CPictureQueue& operator=(const CPictureQueue&) = delete;

    // Starts the next frame's work, taking the oldest results while more
    // than the pool's share are pending. False once a take said false.
    template <class Work>
    bool push(Work work)
    {
        pending.push_back(CPictureWork::start(std::move(work)));
        while (pending.size() > depth)
            takeOldest();
        return ok;
    }
    // Takes every result still pending; false when any take said false.
    bool finish()
    {
        while (!pending.empty())
            takeOldest();
        return ok;
    }

private:
    void takeOldest()
    {
        Result result = pending.front().get();
        pending.pop_front();
        ok = take(result) && ok;
    }

    const size_t depth = CPictureWork::workers();
    std::function<bool(Result&)> take;
    std::deque<std::future<Result>> pending;
    bool ok = true;
};
