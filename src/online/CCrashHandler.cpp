/*
 * Gathers the crash reports of earlier runs into one dump file and remembers which ones went into
 * it. concatenateLogs finds the reports through ReportFiles, copies them one after another and
 * fills a list shared by the whole process. DeleteGatheredReports later removes just the files in
 * that list, so it has an effect only after a successful concatenateLogs. install and uninstall
 * pass on to the platform's signal handler.
 */
#include "online/CCrashHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/CCrashSignalHandler.h"
#include "platform/CPlatform.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The one list behind GatheredReports and DeleteGatheredReports, created at first use. It has no
// lock, so its users must stay on one thread.
QStringList& gatheredReports()
{
    static QStringList reports;
    return reports;
}

// Opens a new file for writing without following a link at that name.
bool createPrivateFile(QFile& file, const QString& path)
{
    // An old dump has to go first, since the exclusive open below fails when the name exists.
    QFile::remove(path);
#ifdef Q_OS_UNIX
    // O_EXCL with O_CREAT refuses an existing name, even a link, and mode 0600 gives access to the
    // owner alone.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return false;
    // AutoCloseHandle makes the QFile close the descriptor later. If open fails, the descriptor is
    // still ours to close.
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

// Copies a report's text into the dump in pieces, so a large report never
// sits in memory whole. False when the report cannot be opened.
bool appendReport(QFile& dump, const QString& path)
{
    QFile report(path);
    if (!report.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    dump.write(QString("===== %1 =====\n").arg(QFileInfo(path).fileName()).toUtf8());
    while (!report.atEnd()) {
        const QByteArray piece = report.read(64 * 1024);
        // A read error yields an empty piece while atEnd may stay false, so without this check the
        // loop might not end.
        if (piece.isEmpty())
            break;
        dump.write(piece);
    }
    dump.write("\n\n");
    return true;
}

} // namespace

// Reads the application's name and version at this moment, so both must be set on QCoreApplication
// before the call.
void WinCrashHandler::install(QString folder)
{
    if (folder.isEmpty())
        return;
    CCrashSignalHandler::Install(folder, QCoreApplication::applicationName().toUtf8(),
                                 QCoreApplication::applicationVersion().toUtf8());
}

void WinCrashHandler::uninstall()
{
    CCrashSignalHandler::Uninstall();
}

QStringList WinCrashHandler::ReportFiles(QString const& folder)
{
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList files;
    // Links are left out, so only real files in the folder are copied and later deleted.
    for (const QString& name : dir.entryList({"Velumina64*.ips", "Velumina64*.crash"},
                                             QDir::Files | QDir::NoSymLinks, QDir::Name))
        files << dir.absoluteFilePath(name);
    return files;
}

bool WinCrashHandler::hasDumps(QString const&)
{
    return !ReportFiles(CPlatform::CrashReportsFolder()).isEmpty();
}

bool WinCrashHandler::concatenateLogs(QString const& folder, QString const& dumpFile)
{
    // Cleared before the first return, so that a failed call leaves no list from an earlier one to
    // be deleted.
    gatheredReports().clear();
    const QString reportsFolder = CPlatform::CrashReportsFolder();
    if (reportsFolder.isEmpty() || !QDir(reportsFolder).exists()) {
        qDebug() << "Pasta não existe:" << folder;
        return false;
    }
    const QStringList reports = ReportFiles(reportsFolder);
    if (reports.isEmpty()) {
        qDebug() << "Nenhum arquivo encontrado.";
        return false;
    }
    QFile dump;
    if (!createPrivateFile(dump, dumpFile)) {
        qDebug() << "Erro ao abrir arquivo de saída:" << dumpFile;
        return false;
    }
    dump.write(CPlatform::SystemName().toUtf8() + "\n");
    dump.write("Version:" + QCoreApplication::applicationVersion().toUtf8() + "\n");
    for (const QString& path : reports) {
        // A report that cannot be opened is skipped and not listed, so it stays on disk when the
        // gathered ones are deleted.
        if (!appendReport(dump, path)) {
            qDebug() << "Erro ao abrir:" << QFileInfo(path).fileName();
            continue;
        }
        gatheredReports() << path;
    }
    // Closing writes out what is still buffered, so the error is checked after it. On failure the
    // partial dump goes and the list is emptied, which keeps the reports for another try.
    dump.close();
    if (dump.error() != QFileDevice::NoError) {
        qDebug() << "Erro ao escrever:" << dumpFile;
        QFile::remove(dumpFile);
        gatheredReports().clear();
        return false;
    }
    return true;
}

QStringList WinCrashHandler::GatheredReports()
{
    return gatheredReports();
}

void WinCrashHandler::DeleteGatheredReports()
{
    for (const QString& path : gatheredReports())
        QFile::remove(path);
    gatheredReports().clear();
}
