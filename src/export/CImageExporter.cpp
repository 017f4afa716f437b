/*
 * Writes a picture as PNG, either through memory with a progress bar or straight to the file's
 * device. exportImage() has encodePng() finish the whole encoding before it sets up the file, so
 * an encoding error leaves the target alone; writeImage() encodes while saving and needs no second
 * buffer. Both save through CSaveFileSet and report failures through fail().
 */
#include "export/CImageExporter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QImageWriter>
#include <QProgressBar>

#include "document/CSaveFileSet.h"
#include "export/CBuffer.h"

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CImageExporter", text);
}

// Returns false in every case, so callers can report and return in one expression.
bool fail(QString* error, const QString& why)
{
    qWarning() << "CImageExporter::exportImage() -" << why;
    if (error)
        *error = why;
    return false;
}

} // namespace

bool CImageExporter::encodePng(QImage* image, QByteArray& bytes, QProgressBar* bar, QString* error)
{
    if (!image || image->isNull())
        return fail(error, tr("There is no picture to write."));
    bytes.clear();
    // The buffer writes into the caller's array, which may hold part of a PNG when encoding fails.
    CBuffer buffer(&bytes);
    buffer.written = 0;
    buffer.progressBar = bar;
    // The size must be set before the encoder writes, or the bar would stay at 0.
    buffer.width = image->width();
    buffer.height = image->height();
    if (bar) {
        bar->setMaximum(100);
        bar->setValue(0);
    }
    if (!buffer.open(QIODevice::WriteOnly))
        return fail(error, tr("The picture could not be encoded in memory."));
    QImageWriter encoder(&buffer, "PNG");
    if (!encoder.write(*image))
        return fail(error, tr("The picture could not be encoded as PNG: %1").arg(encoder.errorString()));
    buffer.close();
    return true;
}

bool CImageExporter::exportImage(QImage* image, QString path, QProgressBar* bar, QString* error)
{
    QByteArray bytes;
    if (!encodePng(image, bytes, bar, error))
        return false;
    if (path.isEmpty())
        return fail(error, tr("No file name was given."));
    CSaveFileSet file;
    // A short write counts as a failure. The array is captured by reference and outlives the file
    // set, which is declared after it.
    file.add(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
    return file.save() || fail(error, file.errorString());
}

bool CImageExporter::writeImage(const QImage& image, const QString& path, QString* error)
{
    if (image.isNull())
        return fail(error, tr("There is no picture to write."));
    if (path.isEmpty())
        return fail(error, tr("No file name was given."));
    CSaveFileSet file;
    file.add(path, [&image](QIODevice& device) { return QImageWriter(&device, "PNG").write(image); });
    return file.save() || fail(error, file.errorString());
}
