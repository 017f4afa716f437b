/*
 * Keeps the recent paths in memory and mirrors them in an INI file. Construction loads the list
 * and writes it back; later, addProjectPath reorders it and saves only when it changed.
 */
#include "document/CLastSavedProjects.h"

#include <QDebug>
#include <QSettings>

#include "document/CVeluminaSettings.h"

namespace {

QString slotKey(int position)
{
    return QString("lastOpenedProject_") + QString::number(position);
}

} // namespace

CLastSavedProjects::CLastSavedProjects()
{
    // Missing keys load as empty strings, so the save that follows writes a value for every slot.
    loadFromFile();
    saveToFile();
}

CLastSavedProjects::~CLastSavedProjects() = default;

void CLastSavedProjects::loadFromFile()
{
    QSettings settings(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
    settings.sync();
    list.clear();
    for (int i = 0; i < Count; ++i)
        list.append(settings.value(slotKey(i), QString()).toString());
}

void CLastSavedProjects::saveToFile()
{
    QSettings settings(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
    settings.sync();
    for (int i = 0; i < Count; ++i)
        settings.setValue(slotKey(i), list.value(i));
    // Flushes now, so that status() reports a failed write here.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("CLastSavedProjects::saveToFile: cannot write %s", qPrintable(settings.fileName()));
}

void CLastSavedProjects::addProjectPath(QString path)
{
    if (path.isEmpty()) {
        qWarning("CLastSavedProjects::addProjectPath: ignoring an empty path");
        return;
    }
    // With A B C D E, adding C gives C A B D E, and adding F drops E. Paths match by exact text,
    // so another spelling of one file takes its own slot.
    const QStringList before = list;
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > Count)
        list.removeAt(Count);
    // A path that was listed twice leaves a gap; keep the five slots.
    while (list.size() < Count)
        list.append(QString());
    // Writing waits for the disk: a file opened again as the latest
    // changes nothing.
    if (list != before)
        saveToFile();
}

QStringList CLastSavedProjects::getLastProjectsPath() const
{
    return list;
}
