#include "online/CCrashHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/CPlatform.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Opens a new file for writing without following a link at that name.
bool createPrivateFile(QFile& file, const QString& path)
{
    QFile::remove(path);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#endif
}

} // namespace

void WinCrashHandler::install(QString) {}

QStringList WinCrashHandler::ReportFiles(QString const& folder)
{
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList files;
    for (const QString& name :
         dir.entryList({"Velumina64*.ips", "Velumina64*.crash"}, QDir::Files | QDir::NoSymLinks, QDir::Name))
        files << dir.absoluteFilePath(name);
    return files;
}

bool WinCrashHandler::hasDumps(QString const&)
{
    return !ReportFiles(CPlatform::CrashReportsFolder()).isEmpty();
}

bool WinCrashHandler::concatenateLogs(QString const& folder, QString const& dumpFile)
{
    QFile dump;
    if (!createPrivateFile(dump, dumpFile)) {
        qDebug("Could not create the crash dump file %s", qPrintable(dumpFile));
        return false;
    }
    dump.write(QString("Velumina %1 crash reports\n").arg(QCoreApplication::applicationVersion()).toUtf8());
    for (const QString& path : ReportFiles(folder)) {
        QFile report(path);
        if (!report.open(QIODevice::ReadOnly))
            continue;
        dump.write(QString("\n===== %1 =====\n").arg(QFileInfo(path).fileName()).toUtf8());
        // Reports are small text files; keep the dump bounded all the same.
        dump.write(report.read(4 * 1024 * 1024));
        report.close();
        QFile::remove(path);
    }
    return dump.error() == QFileDevice::NoError;
}
