// Recent files, the first-use flag and lessons of the main window.
#include "shell/CRenderWindow.h"

#include <QFile>

#include "document/CVeluminaSettings.h"

bool CRenderWindow::NoSettingsFileYet()
{
    return !QFile::exists(CVeluminaSettings::GetApplicationSettingsFileName());
}

void CRenderWindow::updateRecentFilesMenu()
{
    // The Recent Files menu is built with the menu bar; until then there is
    // nothing to refresh.
}

void CRenderWindow::showLesson(int index, bool showModal)
{
    qDebug("CRenderWindow::showLesson() - lesson %d (modal %d) has no lessons window to show in", index,
           int(showModal));
}
