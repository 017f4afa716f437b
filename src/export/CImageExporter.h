#pragma once

#include <QByteArray>
#include <QString>

class QImage;
class QProgressBar;

// Writes export pictures as PNG files.
class CImageExporter
{
public:
    // Encodes the image as PNG in memory, moving the bar (when given) as the
    // encoder writes, then writes the bytes to a temporary file beside
    // `path` that replaces `path` only once it is complete: a failed export
    // leaves no half file and never damages an older file of that name.
    // False, with the reason in `error` (when given), when nothing was
    // written.
    static bool exportImage(QImage* image, QString path, QProgressBar* bar, QString* error = nullptr);
    // The PNG encoding of exportImage alone, into bytes. False, with the
    // reason in `error` (when given), when the image could not be encoded.
    static bool encodePng(QImage* image, QByteArray& bytes, QProgressBar* bar, QString* error = nullptr);
    // Encodes the image as PNG straight into the temporary file beside
    // `path`, for a picture too large to be held twice (the sprite sheet);
    // otherwise as exportImage.
    static bool writeImage(const QImage& image, const QString& path, QString* error = nullptr);
};
