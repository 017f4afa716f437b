/*
 * Reduces an image to a list of colours away from the interface thread. run chooses one of three
 * scans: the raw one delivers its own list, while the two counting scans take progress to about 50
 * and leave sorting, filtering and delivery to deliverMostPresent. Cancelling is cooperative, by a
 * flag polled for each pixel. The colours leave through this class's finished signal, which hides
 * QThread's signal of the same name.
 */
#include "colour/CImageProcessorThread.h"

#include <QHash>
#include <QSet>
#include <algorithm>

// The scans read each line as an array of QRgb, which holds only because the image is converted to
// ARGB32 here. A null source stays null with height 0, so the loops do not run and nothing divides
// by the height.
CImageProcessorThread::CImageProcessorThread(int maximumColors, const QImage& source, bool raw,
                                             double presenceFraction, bool ignoreSimilarColors,
                                             int similarityThreshold)
    : QThread(nullptr),
      maximumColors(maximumColors),
      image(source.isNull() ? QImage() : source.convertToFormat(QImage::Format_ARGB32)),
      raw(raw),
      presenceFraction(presenceFraction),
      ignoreSimilarColors(ignoreSimilarColors),
      similarityThreshold(similarityThreshold)
{
    // Queued connections can carry the colour list between threads only if its type is registered.
    qRegisterMetaType<QVector<QColor>>("QVector<QColor>");
}

CImageProcessorThread::~CImageProcessorThread()
{
    // run uses the members, so they must outlive it. This blocks until run returns; calling cancel
    // first keeps the wait short.
    wait();
}

void CImageProcessorThread::run()
{
    // No percentage equals -1, so the first report of a run is emitted even when it is 0.
    lastProgress = -1;
    if (raw)
        extractRawPaletteFromImage();
    else if (ignoreSimilarColors)
        extractPresencePaletteAndIgnoreSimilarColorsFromImage();
    else
        extractPresencePaletteFromImage();
}

void CImageProcessorThread::report(int percent)
{
    if (percent != lastProgress) {
        lastProgress = percent;
        emit progress(percent);
    }
}

void CImageProcessorThread::extractRawPaletteFromImage()
{
    QSet<QRgb> found;
    QVector<QColor> colors;
    const int width = image.width();
    const int height = image.height();
    // A limit of zero or less skips the scan and delivers an empty list.
    bool full = maximumColors <= 0;
    for (int y = 0; y < height && !full; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (isCancelled()) {
                // A cancelled raw scan still emits finished, with no colours; the counting scans
                // return without emitting it.
                emit finished(QVector<QColor>());
                return;
            }
            if (!found.contains(line[x])) {
                found.insert(line[x]);
                colors.append(QColor::fromRgba(line[x]));
            }
            report(y * 100 / height);
            // The break leaves only the current row; the flag ends the outer loop.
            if (colors.size() >= maximumColors) {
                full = true;
                break;
            }
        }
    }
    emit finished(colors);
}

bool CImageProcessorThread::deliverMostPresent(QVector<SColorCount>& counts)
{
    // Being stable, the sort keeps colours with equal counts in the order they came in, which for
    // the merging scan is the order of first appearance.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const SColorCount& a, const SColorCount& b) { return a.count > b.count; });
    const double minimum = double(image.width()) * double(image.height()) * presenceFraction;
    // The fraction is dropped: 100 pixels at 0.005 give 0.5, hence 0, and every colour qualifies.
    const long long least = (long long)(minimum);
    QVector<QColor> result;
    if (maximumColors <= 0) {
        emit finished(result);
        return true;
    }
    const int n = counts.size();
    for (int k = 1; k <= n; ++k) {
        if (isCancelled())
            return false;
        const SColorCount& entry = counts.at(k - 1);
        if (entry.count >= least)
            result.append(entry.color);
        if (result.size() >= maximumColors)
            break;
        // Fills the second half of the progress: four entries report 62, 75, 87 and 100. Reaching
        // the colour limit leaves the loop earlier.
        report(int(float(k) / float(n) * 50.0f + 50.0f));
    }
    emit finished(result);
    return true;
}

void CImageProcessorThread::extractPresencePaletteFromImage()
{
    QHash<QRgb, int> counts;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The key includes alpha, so the same red, green and blue at two opacities count as
            // two colours.
            ++counts[line[x]];
            if (isCancelled())
                return;
            report((y * 100 / height) / 2);
        }
    }
    QVector<SColorCount> list;
    list.reserve(counts.size());
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        list.append(SColorCount{QColor::fromRgba(it.key()), it.value()});
    deliverMostPresent(list);
}

void CImageProcessorThread::extractPresencePaletteAndIgnoreSimilarColorsFromImage()
{
    struct Representative
    {
        int r, g, b;
        QRgb rgba;
        int count;
    };
    // The first pixel of a group stays its representative and is never averaged, so the result
    // depends on the scan order. Alpha is not compared; the group keeps that of its first pixel.
    QVector<Representative> representatives;
    // Squared distances are compared, which spares a root. A threshold of 10 gives 100: a
    // difference of (6, 8, 0) still merges, (6, 8, 1) does not, and a threshold of 0 merges only
    // equal red, green and blue.
    const long long limit = (long long)similarityThreshold * similarityThreshold;
    const int width = image.width();
    const int height = image.height();
    int last = -1;   // the representative of the previous pixel is tried first
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (isCancelled())
                return;
            const QRgb pixel = line[x];
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            const auto near = [&](const Representative& rep) {
                const long long dr = rep.r - r, dg = rep.g - g, db = rep.b - b;
                return dr * dr + dg * dg + db * db <= limit;
            };
            int match = -1;
            // This affects the result as well as the speed: a pixel near two representatives joins
            // the previous pixel's one, even if another stands earlier in the list.
            if (last >= 0 && near(representatives.at(last))) {
                match = last;
            } else {
                for (int i = 0; i < representatives.size(); ++i) {
                    // The list can grow long, so the flag is polled within the search for a single
                    // pixel too.
                    if (isCancelled())
                        return;
                    if (near(representatives.at(i))) {
                        match = i;
                        break;
                    }
                }
            }
            if (match >= 0) {
                ++representatives[match].count;
            } else {
                representatives.append(Representative{r, g, b, pixel, 1});
                match = representatives.size() - 1;
            }
            last = match;
            report((y * 100 / height) / 2);
        }
    }
    QVector<SColorCount> list;
    list.reserve(representatives.size());
    for (const Representative& rep : representatives)
        list.append(SColorCount{QColor::fromRgba(rep.rgba), rep.count});
    deliverMostPresent(list);
}
