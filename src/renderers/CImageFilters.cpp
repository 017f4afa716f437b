/*
 * Filters images pixel by pixel in main memory. Edge softening walks each column of the source
 * from the bottom up and writes into a copy, so the edges it looks for do not shift as alpha is
 * reduced; the copy is then scaled. The blur likewise reads one image and writes another. The free
 * function at the end gives direct access to one 32-bit pixel.
 */
#include "renderers/CImageFilters.h"

#include <QColor>
#include <QDebug>
#include <QProgressBar>

namespace {

const float DiagonalDivisor = 1.1f;

void divideAlpha(QImage& image, int x, int y, double divisor)
{
    // An edge pixel on the image border has neighbours outside the image, which are skipped here
    // so that callers need no bounds checks.
    if (!image.valid(x, y))
        return;
    QColor c = image.pixelColor(x, y);
    c.setAlphaF(c.alphaF() / divisor);
    image.setPixelColor(x, y, c);
}

// Softens one edge pixel: the pixel takes the source colour at a third of its
// alpha, its four direct neighbours lose half of theirs and its four diagonal
// neighbours are divided by 1.1. Neighbours are read from the result, so a
// pixel near several edges is attenuated several times.
void soften(const QImage& source, QImage& result, int x, int y)
{
    // The pixel is rewritten from the source, which discards any attenuation it had received as a
    // neighbour; an opaque pixel therefore ends this line at alpha 1/3, whatever came before.
    QColor c = source.pixelColor(x, y);
    c.setAlphaF(c.alphaF() / 3.0);
    result.setPixelColor(x, y, c);
    divideAlpha(result, x - 1, y, 2.0);
    divideAlpha(result, x + 1, y, 2.0);
    divideAlpha(result, x, y - 1, 2.0);
    divideAlpha(result, x, y + 1, 2.0);
    divideAlpha(result, x - 1, y - 1, DiagonalDivisor);
    divideAlpha(result, x + 1, y - 1, DiagonalDivisor);
    divideAlpha(result, x - 1, y + 1, DiagonalDivisor);
    divideAlpha(result, x + 1, y + 1, DiagonalDivisor);
}

} // namespace

QImage CImageFilters::applySSAA(QImage* source, int targetWidth, int targetHeight, bool softenEdges,
                                QProgressBar* progress)
{
    if (!source || source->isNull()) {
        qWarning("CImageFilters::applySSAA: there is no picture to scale");
        return QImage();
    }
    if (targetWidth <= 0 || targetHeight <= 0) {
        qWarning("CImageFilters::applySSAA: cannot scale to %d x %d pixels", targetWidth, targetHeight);
        return QImage();
    }
    const QImage& s = *source;
    QImage result = s.copy();

    if (softenEdges) {
        const int width = s.width();
        const int height = s.height();
        if (progress) {
            progress->setMaximum(width);
            progress->setValue(0);
        }
        for (int x = 0; x < width; ++x) {
            if (progress) {
                progress->setValue(x);
                progress->repaint();
            }
            // y is one past the next row to test. With height 6 and rows 2 to 4 opaque, row 5 is
            // skipped, row 4 is softened as the lower edge, and the upward search stops at row 1,
            // which is softened too; the scan then resumes at row 0.
            int y = height;
            while (y > 0) {
                const int yy = y - 1;
                if (qAlpha(s.pixel(x, yy)) == 0) {
                    y = yy;
                    continue;
                }
                // The lower edge of a run; look up for its upper edge.
                soften(s, result, x, yy);
                if (y <= 1)
                    break;
                int upper = -1;
                for (int l = yy - 1; l >= 0; --l) {
                    // This test is stricter than the one that starts a run: any alpha above 0
                    // starts one, but anything below 255 ends it. In a translucent area the pixels
                    // are thus handled in pairs.
                    if (qAlpha(s.pixel(x, l)) < 255) {
                        upper = l;
                        break;
                    }
                }
                // The run reaches the top row, so the column holds no further edge.
                if (upper < 0)
                    break;
                soften(s, result, x, upper);
                y = upper;
            }
        }
    }

    if (result.width() != targetWidth || result.height() != targetHeight)
        result = result.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result;
}

QImage CImageFilters::fastBlurredImage(const QImage& source)
{
    // Premultiplied colours weight the average by alpha, so transparent pixels add no colour. The
    // format also guarantees the 32-bit pixels that the casts below rely on.
    const QImage input = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The two images share data until scanLine() detaches the result, which keeps the input
    // unblurred for the later rows.
    QImage result = input;
    // An image less than 5 pixels wide or high has no such inner pixels and comes back merely
    // converted.
    for (int y = 2; y < input.height() - 2; ++y) {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 2; x < input.width() - 2; ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const auto* row = reinterpret_cast<const QRgb*>(input.constScanLine(y + dy));
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb p = row[x + dx];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    a += qAlpha(p);
                }
            }
            out[x] = qRgba(r / 9, g / 9, b / 9, a / 9);
        }
    }
    return result;
}

QRgb* getColorFrom(QImage* image, int x, int y)
{
    if (!image || image->depth() != 32 || !image->valid(x, y))
        return nullptr;
    // The pointer leads into the image's own buffer and must not outlive it; scanLine() first
    // detaches the image if its data is shared.
    return reinterpret_cast<QRgb*>(image->scanLine(y)) + x;
}
