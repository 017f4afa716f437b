#pragma once

#include <QByteArray>
#include <QFile>

// A figure of /proc/self/status in MiB ("VmRSS:" the resident set,
// "VmHWM:" its peak); 0 where the file cannot be read.
inline double statusMiB(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}
