/*
 * Forwards reads to the source in pieces and turns the source's position, plus the work reported
 * through tellWork, into one fraction for the progress callback. A callback that returns false
 * sets stop, which nothing clears again, so the current read and the later ones fail.
 */
#include "document/CReadProgressDevice.h"

#include <algorithm>

CReadProgressDevice::CReadProgressDevice(QIODevice& source, std::function<bool(double)> progress)
    : source(source), progress(std::move(progress)), total(source.size())
{
    open(QIODevice::ReadOnly);
}

bool CReadProgressDevice::seek(qint64 pos)
{
    return QIODevice::seek(pos) && source.seek(pos);
}

qint64 CReadProgressDevice::readData(char* data, qint64 maxSize)
{
    // A large read goes in pieces, each reported: one record may be most of
    // the file.
    constexpr qint64 Piece = 64 * 1024;
    qint64 done = 0;
    while (!stop && done < maxSize) {
        const qint64 read = source.read(data + done, std::min(Piece, maxSize - done));
        if (read < 0)
            return done > 0 ? done : -1;
        done += read;
        tell();
        if (read == 0)
            break;
    }
    return stop ? -1 : done;
}

bool CReadProgressDevice::tell()
{
    if (stop || !progress)
        return !stop;
    const qint64 read = std::min(source.pos(), total);
    if (firstLook) {
        if (total > 0 && !progress(LookShare * double(read) / double(total)))
            stop = true;
        return !stop;
    }
    const qint64 whole = total + workTotal;
    // With total 800, workTotal 200, read 400 and workDone 100 this tells 500 / 1000 = 0.5.
    // Capping both parts keeps the fraction from passing 1.
    if (whole > 0 && !progress(double(read + std::min(workDone, workTotal)) / double(whole)))
        stop = true;
    return !stop;
}

bool CReadProgressDevice::tellWork(qint64 bytesWorth)
{
    workDone = bytesWorth;
    return tell();
}
