#pragma once

#include <QImage>

class QProgressBar;

// Image filters of the export renderings (toolkit images, no GL).
class CImageFilters
{
public:
    // Turns an over-sized export rendering into the final picture: with
    // `softenEdges` the alpha of the upper and lower edge of every opaque
    // run of each column is softened first; the result is then scaled
    // smoothly to exactly targetWidth x targetHeight (aspect ratio ignored).
    // The source is left unchanged. The progress bar, when given, follows the
    // softening column by column.
    static QImage applySSAA(QImage* source, int targetWidth, int targetHeight, bool softenEdges,
                            QProgressBar* progress);

    // A premultiplied copy whose pixels two or more pixels away from every
    // border are averaged over their 3 x 3 neighbourhood.
    static QImage fastBlurredImage(const QImage& source);
};

// The 32-bit pixel at (x, y) of a 32-bit image, or null when the point lies
// outside the image or the image has another depth.
QRgb* getColorFrom(QImage* image, int x, int y);
