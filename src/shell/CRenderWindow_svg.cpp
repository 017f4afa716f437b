// The File menu's SVG import.
#include "shell/CRenderWindow.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"

namespace {

// A message box, answered by the canvas's hook when one is set.
void showMessage(CRenderArea* area, QWidget* parent, QMessageBox::Icon icon, const QString& title,
                 const QString& text)
{
    if (area->dialogHooks.message) {
        area->dialogHooks.message(int(icon), title, text, int(QMessageBox::Ok));
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void CRenderWindow::onImportSvgFile()
{
    if (!renderArea)
        return;
    const QString caption = tr("Import Svg");
    const QString folder = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getLastSvgFolder() : QString();
    const QString path = renderArea->dialogHooks.openFileName
                             ? renderArea->dialogHooks.openFileName(caption, folder)
                             : QFileDialog::getOpenFileName(this, caption, folder, tr("Svg files (*.svg)"));
    if (!QFile::exists(path))
        return;

    bool gradientFound = false;
    QString why;
    if (!renderArea->importSvgFile(path, gradientFound, &why)) {
        // Nothing was imported: say why rather than doing nothing.
        showMessage(renderArea, this, QMessageBox::Warning, caption,
                    tr("Velumina could not import %1.").arg(QFileInfo(path).fileName()) + "\n\n" + why);
        return;
    }
    if (gradientFound)
        showMessage(renderArea, nullptr, QMessageBox::Warning, tr("Ouch!"),
                    tr("Your svg file has gradient color patterns. Until this version, Velumina get's a little bit "
                       "crazy about it and dosen't deal as it should do, loosing gradient fill information. This "
                       "will be improved in future"));
}
