#include "export/CImageExporter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QImageWriter>
#include <QProgressBar>
#include <QSaveFile>

#include <cerrno>

#include "export/CBuffer.h"
#include "platform/CPlatform.h"

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CImageExporter", text);
}

bool fail(QString* error, const QString& why)
{
    qWarning() << "CImageExporter::exportImage() -" << why;
    if (error)
        *error = why;
    return false;
}

} // namespace

bool CImageExporter::exportImage(QImage* image, QString path, QProgressBar* bar, QString* error)
{
    if (!image || image->isNull())
        return fail(error, tr("There is no picture to write."));
    if (path.isEmpty())
        return fail(error, tr("No file name was given."));

    QByteArray bytes;
    CBuffer buffer(&bytes);
    buffer.written = 0;
    buffer.progressBar = bar;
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

    // The reasons are taken as soon as a step fails: cancelling or closing
    // the file replaces them with their own, and a write that stops part way
    // (a full disk) leaves only the system's error number.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const QString why = CPlatform::WriteFailureReason(file.errorString(), errno);
        return fail(error, tr("The file %1 could not be opened for writing: %2").arg(path, why));
    }
    bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        const QString why = CPlatform::WriteFailureReason(file.errorString(), errno);
        file.cancelWriting();
        return fail(error, tr("The file %1 could not be written: %2").arg(path, why));
    }
    errno = 0;
    if (!file.commit()) {
        const QString why = CPlatform::WriteFailureReason(file.errorString(), errno);
        return fail(error, tr("The file %1 could not be written: %2").arg(path, why));
    }
    return true;
}
