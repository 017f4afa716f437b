#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

// A figure of /proc/self/status ("VmSize:", "VmHWM:"), in bytes.
inline qint64 processStatusBytes(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The most memory the process has held, in bytes.
inline qint64 peakResident()
{
    return processStatusBytes("VmHWM:");
}

// Measures how far the peak of resident memory rises above what the process
// holds when it is made. Memory the heap holds free is handed back first, so
// that what follows cannot hide in it, and the system's record of the peak
// is reset.
class PeakGrowth
{
public:
    PeakGrowth()
    {
        malloc_trim(0);
        QFile reset("/proc/self/clear_refs");
        applied = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        base = peakResident();
    }
    qint64 bytes() const { return peakResident() - base; }
    bool applied = false;

private:
    qint64 base = 0;
};
