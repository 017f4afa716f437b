#include "platform/CLaunchClock.h"

#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

namespace {

// Started while the program is loaded, before main runs.
struct LoadTime
{
    LoadTime() { timer.start(); }
    QElapsedTimer timer;
};

LoadTime& loadTime()
{
    static LoadTime time;
    return time;
}

// Reached at load so that the clock starts then, not at its first reading.
const bool clockStarted = loadTime().timer.isValid();

bool firstFrameMarked = false;

} // namespace

qint64 CLaunchClock::ElapsedMs()
{
    Q_UNUSED(clockStarted)
    return loadTime().timer.elapsed();
}

qint64 CLaunchClock::ResidentBytes()
{
    // The second field of statm is the resident size in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return fields[1].toLongLong() * qint64(page > 0 ? page : 4096);
}

void CLaunchClock::Mark(const char* step)
{
    qDebug("Start-up: %s at %lld ms, %lld MB resident", step, ElapsedMs(), ResidentBytes() / (1024 * 1024));
}

void CLaunchClock::MarkFirstFrame()
{
    if (firstFrameMarked)
        return;
    firstFrameMarked = true;
    Mark("first frame shown");
}
