#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

class QFileDevice;
class QIODevice;

// Starts the disk writing the part of a file already written while the rest
// is still being produced, so the sync that ends a save finds little left to
// wait for. A thread of its own asks the system to start writing, so the
// thread producing the file never waits for the disk. It only starts the
// writing: the data is safe once the file is synced, as before. Does nothing
// for devices that are not files, and where the system cannot start writing
// a range early.
class CWriteBehind
{
public:
    explicit CWriteBehind(QIODevice& device);
    // Waits for the requests made so far to be handed to the system.
    ~CWriteBehind();

    CWriteBehind(const CWriteBehind&) = delete;
    CWriteBehind& operator=(const CWriteBehind&) = delete;

    // Called as the file grows: every few megabytes, hands what was written
    // since the last time to the system and has the disk start on it.
    void written();

private:
    void work();

    QFileDevice* file = nullptr;
    int handle = -1;
    qint64 handed = 0;

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    qint64 requested = 0;
    bool stopping = false;
};
