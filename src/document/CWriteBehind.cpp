/*
 * Splits the work between the producing thread, which flushes the file after each 8 MiB or more,
 * and a worker that passes the new range to sync_file_range. The mutex and condition variable
 * carry the end position and the stop signal between them. The file must stay open until the
 * destructor has joined the worker.
 */
#include "document/CWriteBehind.h"

#include <QDebug>
#include <QFileDevice>

#include <system_error>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

// How much is written before the disk is asked to start on it.
constexpr qint64 Step = qint64(8) << 20;

} // namespace

CWriteBehind::CWriteBehind(QIODevice& device)
{
#ifdef Q_OS_LINUX
    file = qobject_cast<QFileDevice*>(&device);
    if (!file || file->handle() < 0 || file->isSequential()) {
        file = nullptr;
        return;
    }
    handle = file->handle();
    handed = file->pos();
    requested = handed;
    try {
        thread = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        file = nullptr;
    }
#else
    Q_UNUSED(device)
#endif
}

CWriteBehind::~CWriteBehind()
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void CWriteBehind::written()
{
    if (!file)
        return;
    const qint64 position = file->pos();
    // From a handed position of 0, 5 MiB is left waiting and 9 MiB goes on to the flush, which the
    // system needs before it can see bytes still in Qt's buffer.
    if (position - handed < Step)
        return;
    // A failed flush leaves the error on the file, where the save finds it.
    if (!file->flush()) {
        file = nullptr;
        return;
    }
    handed = position;
    {
        std::lock_guard<std::mutex> lock(mutex);
        requested = position;
    }
    wake.notify_one();
}

void CWriteBehind::work()
{
#ifdef Q_OS_LINUX
    qint64 started = requested;
    for (;;) {
        qint64 end = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || requested > started; });
            // Stopping alone does not end the loop; a pending range is handed over first.
            if (requested <= started)
                return;
            end = requested;
        }
        if (sync_file_range(handle, started, end - started, SYNC_FILE_RANGE_WRITE) != 0) {
            qDebug() << "CWriteBehind: the disk cannot be asked to start early here; the final sync writes everything";
            return;
        }
        started = end;
    }
#endif
}
