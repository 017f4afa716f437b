#include "shell/CStartUp.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "document/CVeluminaSettings.h"
#include "platform/CLogRepeats.h"
#include "platform/CPlatform.h"

namespace {

QFile logFile;
// What this run wrote to the log file so far.
qint64 logBytes = 0;

// Keeps the newest part of the log once it passes its cap: the older
// lines go, a line says so, and appending goes on.
void trimLog()
{
    const QString path = logFile.fileName();
    logFile.close();
    QFile old(path);
    QByteArray kept;
    if (old.open(QIODevice::ReadOnly)) {
        old.seek(std::max<qint64>(0, old.size() - CStartUp::LogKeptBytes));
        kept = old.readAll();
        old.close();
        // From the first whole line on.
        kept.remove(0, kept.indexOf('\n') + 1);
    }
    kept.prepend("\u2026 older lines of this run left out\n");
    QFile fresh(path);
    if (fresh.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fresh.write(kept);
    fresh.close();
    logBytes = kept.size();
    logFile.open(QIODevice::Append | QIODevice::Text);
}

} // namespace

double CStartUp::ClampInterfaceScale(double value)
{
    return CVeluminaSettings::ClampUiScale(value);
}

bool CStartUp::ApplyInterfaceScale(const QString& settingsFile)
{
    if (!QFileInfo::exists(settingsFile))
        return false;
    QSettings settings(settingsFile, QSettings::IniFormat);
    const double scale = ClampInterfaceScale(settings.value("uiScale", 0.0).toDouble());
    if (scale <= 0.0)
        return false;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 6));
    return true;
}

void CStartUp::ApplySystemVersion(const QString& versionText)
{
#ifdef Q_OS_MACOS
    const QStringList parts = versionText.split(".", Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.isEmpty())
        return;
    const int major = CPlatform::MajorVersionOf(parts.first());
    if (major > 10)
        qputenv("QT_MAC_WANTS_LAYER", "1");
    qDebug("QT_MAC_WANTS_LAYER [%s] Version [%d][%s]", qgetenv("QT_MAC_WANTS_LAYER").constData(), major,
           versionText.toLocal8Bit().constData());
#else
    // Layer-backed views are a macOS matter; elsewhere there is nothing to
    // decide and nothing to report.
    Q_UNUSED(versionText);
#endif
}

QString CStartUp::CrashDumpFilePath()
{
    const QString folder = CPlatform::DataFolder() + "/crash";
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + "/fulldump.txt";
}

QString CStartUp::LogFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Velumina_log.txt";
}

bool CStartUp::OpenLog(const QString& path)
{
    if (logFile.isOpen())
        logFile.close();
    // A fresh account may have no Documents folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    logFile.setFileName(path);
    logBytes = 0;
    CLogRepeats::takeLeftOut(); // what an earlier log left out is not this one's
    if (!logFile.open(QIODevice::Append | QIODevice::Text)) {
        qDebug("Não foi possível abrir o arquivo de log: %s", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

void CStartUp::CloseLog()
{
    if (!logFile.isOpen())
        return;
    // What the last repeats left out.
    for (const QString& line : CLogRepeats::takeLeftOut())
        LogMessage(QtDebugMsg, QMessageLogContext(), line);
    logFile.close();
}

void CStartUp::LogMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Lines repeated by the thousand (a damaged file names the same missing
    // brush in every record) are counted, not written; a fatal one always
    // goes out.
    if (type != QtFatalMsg && !CLogRepeats::admit(message))
        return;
    // The terminal gets what a user may need to act on; the debug trail
    // goes to the log only.
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << std::endl;
    if (logFile.isOpen()) {
        const QByteArray line = message.toUtf8() + '\n';
        logFile.write(line);
        logFile.flush();
        logBytes += line.size();
        if (logBytes > MaxLogBytes)
            trimLog();
    }
}
