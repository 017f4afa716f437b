#include "shell/CStartUp.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <cmath>
#include <iostream>

#include "document/CVeluminaSettings.h"
#include "platform/CPlatform.h"

namespace {

QFile logFile;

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
    if (!logFile.open(QIODevice::Append | QIODevice::Text)) {
        qDebug("Não foi possível abrir o arquivo de log: %s", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

void CStartUp::CloseLog()
{
    if (logFile.isOpen())
        logFile.close();
}

void CStartUp::LogMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The terminal gets what a user may need to act on; the debug trail
    // goes to the log only.
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << std::endl;
    if (logFile.isOpen()) {
        QTextStream stream(&logFile);
        stream << message << "\n";
    }
}
