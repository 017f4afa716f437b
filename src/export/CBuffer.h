#pragma once

#include <QBuffer>

class QProgressBar;

// An in-memory device that moves a progress bar as an image encoder writes
// into it: the bar shows the bytes written as a percentage of the image's
// uncompressed size (four bytes a pixel), so a well-compressed picture ends
// far below 100.
class CBuffer : public QBuffer
{
    Q_OBJECT

public:
    using QBuffer::QBuffer;

    qint64 written = 0;
    QProgressBar* progressBar = nullptr;
    int width = 0;
    int height = 0;

    // The bar's value for the bytes written so far: 0 to 100, and 0 for an
    // image without pixels.
    int progressValue() const;

protected:
    qint64 writeData(const char* data, qint64 length) override;
};
