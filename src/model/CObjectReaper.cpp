#include "model/CObjectReaper.h"

#include <algorithm>
#include <cstdlib>

#include "model/C2DMesh.h"

namespace {

thread_local bool reaping = false;

// Marks the calling thread as destroying cut-loose objects for a while.
class ReapingScope
{
public:
    ReapingScope() : previous(reaping) { reaping = true; }
    ~ReapingScope() { reaping = previous; }

private:
    bool previous;
};

} // namespace

CObjectReaper& CObjectReaper::instance()
{
    // Never destroyed: the program's exit drains it and joins its thread
    // first, and whatever is handed over after that is freed in place.
    static CObjectReaper* reaper = [] {
        auto* made = new CObjectReaper();
        std::atexit([] { instance().shutDown(); });
        return made;
    }();
    return *reaper;
}

bool CObjectReaper::isReaping()
{
    return reaping;
}

CObjectReaper::Objects::~Objects()
{
    // An object listed twice is deleted once.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    for (C2DMesh* object : objects) {
        if (borrowing && object)
            object->removeAll();
        delete object;
    }
}

void CObjectReaper::deleteObjects(std::vector<C2DMesh*> objects)
{
    if (!objects.empty())
        post(std::make_unique<Objects>(std::move(objects), false));
}

void CObjectReaper::deleteLists(std::vector<C2DMesh*> lists)
{
    if (!lists.empty())
        post(std::make_unique<Objects>(std::move(lists), true));
}

void CObjectReaper::post(std::unique_ptr<Job> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!stopping) {
            if (!thread.joinable())
                thread = std::thread(&CObjectReaper::run, this);
            queue.push_back(std::move(job));
            wake.notify_one();
            return;
        }
    }
    const ReapingScope scope;
    job.reset();
}

void CObjectReaper::run()
{
    reaping = true;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty())
            break;
        wake.wait(lock, [this] { return stopping || hurry || holds == 0; });
        // Work arriving after a pause waits a moment: the command that
        // handed it over finishes (and its window redraws) without sharing
        // the heap with the freeing.
        if (!busy)
            wake.wait_for(lock, SettleTime, [this] { return stopping || hurry; });
        std::unique_ptr<Job> job = std::move(queue.front());
        queue.pop_front();
        busy = true;
        lock.unlock();
        job.reset();
        lock.lock();
        if (queue.empty() && afterFreeing) {
            void (*call)() = afterFreeing;
            lock.unlock();
            call();
            lock.lock();
        }
        if (queue.empty()) {
            busy = false;
            idle.notify_all();
        }
    }
}

CObjectReaper::Hold::Hold()
{
    CObjectReaper& reaper = instance();
    std::lock_guard<std::mutex> lock(reaper.mutex);
    ++reaper.holds;
}

CObjectReaper::Hold::~Hold()
{
    CObjectReaper& reaper = instance();
    std::lock_guard<std::mutex> lock(reaper.mutex);
    if (--reaper.holds == 0)
        reaper.wake.notify_one();
}

void CObjectReaper::setAfterFreeing(void (*call)())
{
    std::lock_guard<std::mutex> lock(mutex);
    afterFreeing = call;
}

void CObjectReaper::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex);
    ++hurry;
    wake.notify_one();
    idle.wait(lock, [this] { return queue.empty() && !busy; });
    --hurry;
}

void CObjectReaper::shutDown()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping)
            return;
        stopping = true;
        wake.notify_one();
    }
    if (thread.joinable())
        thread.join();
}
