#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class C2DMesh;

// Frees what has left the document on a thread of its own, so that clearing
// or undoing a large drawing returns before its memory is handed back (a
// few hundred thousand objects take longer to free than to take out).
//
// What is handed over must be cut loose first: nothing that stays points at
// it (the frame, the groups, the group index, the selection and the tools
// have let go), and whatever it points at goes in the same batch or stays
// untouched by its destruction. Objects destroyed on this thread skip the
// upkeep of their links (handle objects, groups, brush links), which would
// reach into what stays; they only free their memory. Qt values held by them
// are implicitly shared with atomic counts, so copies kept elsewhere (undo
// steps sharing keyframe arrays) stay valid.
class CObjectReaper
{
public:
    static CObjectReaper& instance();

    // Deletes the objects there.
    void deleteObjects(std::vector<C2DMesh*> objects);
    // Deletes lists that borrow their vertices (group objects) there: each
    // lets go of them first.
    void deleteLists(std::vector<C2DMesh*> lists);
    // Destroys value there (the containers of a dropped index, say).
    template <typename T>
    void dispose(T&& value)
    {
        post(std::make_unique<Holder<std::decay_t<T>>>(std::forward<T>(value)));
    }
    // Returns once everything handed over so far is freed.
    void waitUntilIdle();
    // Called on the reaper's thread whenever it has freed all it was
    // given, before waiters are woken: where the program hands the freed
    // memory back to the system. Null calls nothing.
    void setAfterFreeing(void (*call)());

    // While one is alive the thread starts no freeing (a wait for it still
    // does): a command that hands objects over and then goes on allocating
    // (undo making its copies, then the groups) keeps the heap to itself.
    // The usual pause follows its end.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // True while objects are destroyed by the reaper: their destructors
    // free memory and touch nothing else.
    static bool isReaping();

    CObjectReaper(const CObjectReaper&) = delete;
    CObjectReaper& operator=(const CObjectReaper&) = delete;

private:
    struct Job
    {
        virtual ~Job() = default;
    };
    template <typename T>
    struct Holder : Job
    {
        explicit Holder(T&& v) : value(std::move(v)) { }
        explicit Holder(const T& v) : value(v) { }
        T value;
    };
    struct Objects : Job
    {
        Objects(std::vector<C2DMesh*> list, bool borrowing) : objects(std::move(list)), borrowing(borrowing) { }
        ~Objects() override;
        std::vector<C2DMesh*> objects;
        bool borrowing;
    };

    CObjectReaper() = default;
    void post(std::unique_ptr<Job> job);
    void run();
    // Drains the queue and ends the thread; later work is done in place.
    void shutDown();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::unique_ptr<Job>> queue;
    // Set from taking the first job of a run until the queue is empty.
    bool busy = false;
    // Callers waiting for the queue to empty: no pause before the work.
    int hurry = 0;
    // Live Hold objects.
    int holds = 0;
    static constexpr std::chrono::milliseconds SettleTime{250};
    bool stopping = false;
    void (*afterFreeing)() = nullptr;
    std::thread thread;
};
