#pragma once

#include <QString>
#include <QStringList>

// The five most recently opened or saved document paths, newest first, kept
// in the settings file under "lastOpenedProject_0" to "lastOpenedProject_4".
// The list always holds five entries; an empty slot is an empty string.
class CLastSavedProjects
{
public:
    static constexpr int Count = 5;

    CLastSavedProjects();
    ~CLastSavedProjects();

    void loadFromFile();
    void saveToFile();
    void addProjectPath(QString path);
    QStringList getLastProjectsPath() const;

private:
    QStringList list;
};
