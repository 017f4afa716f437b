#pragma once

#include <QIODevice>
#include <functional>

// Reads another device (open for reading, at its start) and tells, as the
// reading goes, how much of it is read (0 to 1). Once told to stop, every
// read fails: the reader on top ends as on a damaged file, and stopped()
// says why.
class CReadProgressDevice : public QIODevice
{
public:
    CReadProgressDevice(QIODevice& source, std::function<bool(double)> progress);

    bool isSequential() const override { return source.isSequential(); }
    qint64 size() const override { return source.size(); }
    bool seek(qint64 pos) override;
    bool stopped() const { return stop; }
    // Tells how much is read as it stands, between reads that the work on
    // what was read keeps apart; false once told to stop.
    bool tell();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& source;
    std::function<bool(double)> progress;
    // The source's size, asked once (a file asks the system each time).
    const qint64 total;
    bool stop = false;
};
