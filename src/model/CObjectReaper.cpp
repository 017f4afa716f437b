#include "model/CObjectReaper.h"

#include <algorithm>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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
        std::unique_ptr<Job> job = std::move(queue.front());
        queue.pop_front();
        busy = true;
        lock.unlock();
        freedSinceTrim += job->weight();
        job.reset();
        if (queue.empty() && freedSinceTrim >= TrimAfter) {
            // Gathers the heap's small free blocks here, and hands the free
            // pages back, rather than leaving it to the next large
            // allocation of the user's thread.
            freedSinceTrim = 0;
#ifdef __GLIBC__
            malloc_trim(0);
#endif
        }
        lock.lock();
        busy = false;
        if (queue.empty())
            idle.notify_all();
    }
}

void CObjectReaper::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && !busy; });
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
