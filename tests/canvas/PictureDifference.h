#pragma once

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

// Pixels of two pictures that differ by more than `tolerance` levels in
// some channel; every pixel when their sizes differ.
inline int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    if (x.size() != y.size())
        return x.width() * x.height();
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int col = 0; col < x.width() * 4; col += 4) {
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(p[col + c]) - int(q[col + c])));
            if (worst > tolerance)
                ++count;
        }
    }
    return count;
}

// The picture without the player's icon, centred 40 pixels from the
// bottom right corner.
inline QImage withoutPlayingIcon(QImage image)
{
    QPainter painter(&image);
    painter.fillRect(image.width() - 72, image.height() - 72, 64, 64, Qt::black);
    return image;
}
