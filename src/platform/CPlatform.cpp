/*
 * Answers the program's questions to a Linux desktop through Qt, glibc and /proc, with static
 * functions that hold almost no state. Larger answers are built on smaller ones: the settings file
 * lies in the configuration folder, the crash reports setting is read from that file, and the
 * document budget comes from the physical memory. What can be replaced at run time is the opener
 * program and the function pointer asked for memory sizes. Failures come back as an empty string,
 * 0, false or a fallback, some with a warning in the log.
 */
#include "platform/CPlatform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

const char* const crashReportsFolderKey = "crashReportsFolder";

// Held inside a function so that it is built on first use; OpenProgram, SetOpenProgram and
// OpenWithDesktop share this one string.
QString& openProgram()
{
    static QString program = QStringLiteral("xdg-open");
    return program;
}

} // namespace

QString CPlatform::SystemVersion()
{
    const QString version = QSysInfo::productVersion();
    return version == QLatin1String("unknown") ? QString() : version;
}

QString CPlatform::SystemName()
{
    const QString name = QSysInfo::prettyProductName().trimmed();
    return name.isEmpty() || name == QLatin1String("unknown") ? QStringLiteral("Linux") : name;
}

QString CPlatform::DownloadsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        return QString();
    if (!QDir().mkpath(folder)) {
        qWarning("CPlatform::DownloadsFolder: cannot make %s", qPrintable(folder));
        return QString();
    }
    return folder;
}

int CPlatform::MajorVersionOf(const QString& versionText)
{
    // Only the part before the first dot counts and it must be a number as a whole: "10.15.7"
    // gives 10, "12rc.1" gives 0, and an empty text gives 0.
    const QString first = versionText.trimmed().split('.').value(0);
    bool ok = false;
    const int major = first.toInt(&ok, 10);
    return ok ? major : 0;
}

int CPlatform::SystemMajorVersion()
{
    return MajorVersionOf(SystemVersion());
}

bool CPlatform::OpenWithDesktop(const QString& filePath)
{
    const QFileInfo file(filePath);
    if (filePath.isEmpty() || !file.exists()) {
        qWarning("CPlatform::OpenWithDesktop: no file to open at [%s]", qPrintable(filePath));
        return false;
    }
    // An absolute path never starts with '-', so the opener cannot take it
    // for an option.
    const QString path = file.absoluteFilePath();
    if (!QProcess::startDetached(openProgram(), {path})) {
        qWarning("CPlatform::OpenWithDesktop: cannot start [%s] for [%s]", qPrintable(openProgram()),
                 qPrintable(path));
        return false;
    }
    return true;
}

QString CPlatform::OpenProgram()
{
    return openProgram();
}

void CPlatform::SetOpenProgram(const QString& program)
{
    openProgram() = program;
}

QString CPlatform::DataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return folder.isEmpty() ? QDir::homePath() + "/.velumina" : folder;
}

QString CPlatform::DefaultCrashReportsFolder()
{
    return DataFolder() + "/crash-reports";
}

QString CPlatform::ConfigurationFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(folder + "/Velumina");
    return QDir(folder).absolutePath();
}

QString CPlatform::SettingsFileName()
{
    return ConfigurationFolder() + "/Velumina.ini";
}

QString CPlatform::CrashReportsFolder()
{
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    return settings.value(crashReportsFolderKey, DefaultCrashReportsFolder()).toString();
}

void CPlatform::SetCrashReportsFolder(const QString& folder)
{
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    settings.setValue(crashReportsFolderKey, folder);
    // QSettings may hold a change back; the sync writes it now, so that the status read next tells
    // about this write.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("CPlatform::SetCrashReportsFolder: cannot write %s", qPrintable(settings.fileName()));
}

QString CPlatform::DocumentPathFromArguments(const QStringList& arguments)
{
    if (arguments.size() >= 2 && QFileInfo(arguments.at(1)).isFile())
        return arguments.at(1);
    return QString();
}

QString CPlatform::FileOpenEventPath(const QEvent* event)
{
    if (!event || event->type() != QEvent::FileOpen)
        return QString();
    // The cast holds only because the type was tested above.
    return static_cast<const QFileOpenEvent*>(event)->file();
}

QString CPlatform::WriteFailureReason(const QString& fileReason, int systemError)
{
    // What a device says when nothing set its reason.
    const QString unknown = QFile().errorString();
    if (!fileReason.isEmpty() && fileReason != unknown)
        return fileReason;
    // Example: a reason equal to Qt's text for an unset error, with system error ENOSPC, gives the
    // system's words for a full disk; with error 0 the unset text itself is returned.
    if (systemError != 0)
        return QString::fromLocal8Bit(std::strerror(systemError));
    return fileReason.isEmpty() ? unknown : fileReason;
}

long (*CPlatform::SystemConfiguration)(int name) = &sysconf;

qint64 CPlatform::PhysicalMemoryBytes()
{
    const long pages = SystemConfiguration(_SC_PHYS_PAGES);
    const long pageSize = SystemConfiguration(_SC_PAGESIZE);
    // sysconf answers -1 for what it cannot tell, so both values are tested before they are
    // multiplied.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before the product, as a 32-bit long would overflow: 4194304 pages of 4096 bytes are
    // 17179869184 bytes.
    return qint64(pages) * qint64(pageSize);
}

qint64 CPlatform::AvailableMemoryBytes()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    // "MemAvailable:   12345678 kB"
    for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine()) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        // 13 is the length of "MemAvailable:". The line in the example above leaves "12345678" as
        // its first field, which gives 12641974272 bytes.
        const QList<QByteArray> fields = line.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = fields.isEmpty() ? 0 : fields.first().toLongLong(&ok);
        return ok && kilobytes > 0 ? kilobytes * 1024 : 0;
    }
    return 0;
}

qint64 CPlatform::DocumentMemoryBudgetBytes(qint64 fallback)
{
    const qint64 memory = PhysicalMemoryBytes();
    return memory > 0 ? memory / 2 : fallback;
}

int CPlatform::UsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's mask is larger than cpu_set_t; the count then comes from
    // the C++ library, which may answer 0, hence the lower bound of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}
