#pragma once

#include <QColor>
#include <QImage>
#include <QThread>
#include <QVector>
#include <atomic>

// One palette import from an image, on its own thread: the first distinct
// colours met (raw), or the most present ones, optionally merging colours
// closer than a threshold. The image and settings are the worker's own; the
// cancel flag is the only value shared with the interface thread.
class CImageProcessorThread : public QThread
{
    Q_OBJECT

public:
    struct SColorCount
    {
        QColor color;
        int count = 0;
    };

    CImageProcessorThread(int maximumColors, const QImage& image, bool raw, double presenceFraction,
                          bool ignoreSimilarColors, int similarityThreshold);
    ~CImageProcessorThread() override;

    void cancel() { cancelled.store(true); }
    bool isCancelled() const { return cancelled.load(std::memory_order_relaxed); }

    // The extractions, also callable on the calling thread.
    void extractRawPaletteFromImage();
    void extractPresencePaletteFromImage();
    void extractPresencePaletteAndIgnoreSimilarColorsFromImage();

signals:
    void progress(int percent);
    void finished(QVector<QColor> colors);

protected:
    void run() override;

private:
    // Emits progress only when the value changed.
    void report(int percent);
    // Sorts the counted colours, most present first, and delivers those at
    // or above the presence threshold; false when cancelled.
    bool deliverMostPresent(QVector<SColorCount>& counts);

    int maximumColors = 0;
    QImage image;
    bool raw = false;
    double presenceFraction = 0;
    bool ignoreSimilarColors = false;
    int similarityThreshold = 0;
    std::atomic<bool> cancelled{false};
    int lastProgress = -1;
};
