#pragma once

#include <QIODevice>
#include <algorithm>
#include <functional>

// Reads another device (open for reading, at its start) and tells, as the
// reading goes, how far the read is (0 to 1): the bytes read and, beside
// them, the work on what was read that the reader expects (linking,
// groups, the shown frame), in as many bytes' worth as it takes time. Once
// told to stop, every read fails: the reader on top ends as on a damaged
// file, and stopped() says why.
class CReadProgressDevice : public QIODevice
{
public:
    CReadProgressDevice(QIODevice& source, std::function<bool(double)> progress);

    bool isSequential() const override { return source.isSequential(); }
    qint64 size() const override { return source.size(); }
    bool seek(qint64 pos) override;
    bool stopped() const { return stop; }
    // Tells how far the read is as it stands, between reads that the work
    // on what was read keeps apart; false once told to stop.
    bool tell();
    // The work that the reader will do beside the reads, in bytes' worth;
    // and how much of it is done, told at once.
    void expectWork(qint64 bytesWorth) { workTotal = std::max<qint64>(0, bytesWorth); }
    bool tellWork(qint64 bytesWorth);
    // A first look through the file that goes back to its start: its
    // reads are told as the first LookShare of the progress, so that the
    // window answers and Cancel works while a large file is looked
    // through; the read after it is told from the start again (a bar that
    // never goes back stands until the read passes the look).
    static constexpr double LookShare = 0.02;
    void setFirstLook(bool on) { firstLook = on; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& source;
    std::function<bool(double)> progress;
    // The source's size, asked once (a file asks the system each time).
    const qint64 total;
    qint64 workTotal = 0;
    qint64 workDone = 0;
    bool firstLook = false;
    bool stop = false;
};
