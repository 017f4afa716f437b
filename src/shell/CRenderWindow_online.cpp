// The main window's part in the online features: offering a newer version.
#include "shell/CRenderWindow.h"

#include "online/CNewVersionDialog.h"

void CRenderWindow::onVersion(QString version)
{
    CNewVersionDialog::ShowUpdateDialog(version, this);
}
