/*
 * Counts the bytes an encoder writes, shows them as a percentage and leaves the storing to
 * QBuffer.
 */
#include "export/CBuffer.h"

#include <QProgressBar>

int CBuffer::progressValue() const
{
    // The 64-bit product cannot overflow for large pages; 10 x 10 pixels make 400 bytes, so 100
    // written give 25.
    const qint64 uncompressed = qint64(qMax(width, 0)) * qint64(qMax(height, 0)) * 4;
    if (uncompressed <= 0)
        return 0;
    return int(qBound<qint64>(0, written * 100 / uncompressed, 100));
}

qint64 CBuffer::writeData(const char* data, qint64 length)
{
    written += qMax<qint64>(length, 0);
    if (progressBar) {
        progressBar->setValue(progressValue());
        progressBar->update();
    }
    return QBuffer::writeData(data, length);
}
