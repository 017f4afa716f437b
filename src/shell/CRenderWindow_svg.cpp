// The File menu's SVG import.
#include "shell/CRenderWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"
#include "prompt/CPromptService.h"

// Asks for an SVG file, hands its path to the render area to import, and turns the outcome into at
// most one message: the reason for a failure, or a warning about gradients after a success.
void CRenderWindow::onImportSvgFile()
{
    if (!renderArea)
        return;
    const QString caption = tr("Import Svg");
    // Without a settings instance the prompt gets a null folder string.
    const QString folder = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getLastSvgFolder() : QString();
    const QString path = CPromptService::instance().askOpenFile(this, caption, folder, tr("Svg files (*.svg)"));
    // A path that names no existing file ends the import here, without a message.
    if (!QFile::exists(path))
        return;

    bool gradientFound = false;
    QString why;
    if (!renderArea->importSvgFile(path, gradientFound, &why)) {
        // Nothing was imported: say why rather than doing nothing (a
        // cancelled import has nothing to say).
        if (why.isEmpty())
            return;
        // Only the file name is shown: for /art/cat.svg the message names cat.svg, then gives the
        // reason after a blank line.
        CPromptService::instance().showMessage(this, QMessageBox::Warning, caption,
                                               tr("Velumina could not import %1.").arg(QFileInfo(path).fileName())
                                                   + "\n\n" + why);
        return;
    }
    // Reached only when the import succeeded, so this warning never follows a failure message.
    if (gradientFound)
        CPromptService::instance().showMessage(
            nullptr, QMessageBox::Warning, tr("Ouch!"),
            tr("Your svg file has gradient color patterns. Until this version, Velumina get's a little bit "
               "crazy about it and dosen't deal as it should do, loosing gradient fill information. This "
               "will be improved in future"));
}
