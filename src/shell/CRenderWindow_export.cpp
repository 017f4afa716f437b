// Export commands of the main window: the still image and the animation
// (through the canvas's dialogs) and the shape library.
#include "shell/CRenderWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CSaveFileSet.h"
#include "document/CVeluminaSettings.h"
#include "export/CImageExporter.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "panels/CRendererSettingsPanelForImporter.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CWidgetUtils.h"

namespace {

void warnShapeExport(QWidget* parent, const QString& text)
{
    CPromptService::instance().showMessage(parent, QMessageBox::Warning, CRenderWindow::tr("Export to shape library"),
                                           text);
}

bool sameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

void CRenderWindow::onExportDrawingActionTriggered()
{
    if (renderArea)
        renderArea->showExportDrawnDialog();
}

void CRenderWindow::onExportAnimationActionTriggered()
{
    if (renderArea)
        renderArea->showExportAnimationDialog();
}

void CRenderWindow::onExportShape()
{
    CDrawn* drawn = renderArea ? renderArea->getDrawn() : nullptr;
    CFrame* frame = drawn && drawn->frameArray ? drawn->frameArray->getCurrentFrame() : nullptr;
    if (!frame)
        return;

    const QString caption = tr("Export drawn as shape");
    const QString folder = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getShapesFolder() : QString();
    const QString name = CPromptService::instance().askSaveFile(this, caption, folder, tr("Velumina drawn (*.vel)"),
                                                                QFileDialog::DontUseNativeDialog);
    if (name.isNull() || name.trimmed().isEmpty())
        return;

    // The shape is a copy: the open document keeps its own file, path,
    // title and undo stack, and its file is never written over.
    QString documentPath = name;
    if (!documentPath.toLower().endsWith(".vel"))
        documentPath += ".vel";
    if (sameFile(documentPath, drawn->filePath)) {
        warnShapeExport(this,
                        tr("%1 is the file of the open drawing; choose another name for the shape.").arg(documentPath));
        return;
    }
    QString picturePath = name;
    if (picturePath.toLower().endsWith(".vel"))
        picturePath.chop(4);
    picturePath += ".png";

    QList<C2DMesh*> objects;
    for (C2DMesh* object : frame->meshes)
        if (object && !object->isInvalid)
            objects.append(object);
    QImage picture = CWidgetUtils::CropImage(renderArea->renderMeshToImage(objects));
    renderArea->update();
    QByteArray pictureBytes;
    QString error;
    if (picture.isNull())
        error = tr("The drawing could not be rendered.");
    else
        CImageExporter::encodePng(&picture, pictureBytes, nullptr, &error);

    // The document and its picture are saved together: both, or neither
    // (an earlier shape of that name then stays as it was).
    if (error.isEmpty()) {
        CSaveFileSet files;
        files.add(documentPath, [drawn, &documentPath](QIODevice& device) {
            return drawn->writeCopy(device, documentPath);
        });
        files.add(picturePath, [&pictureBytes](QIODevice& device) {
            return device.write(pictureBytes) == pictureBytes.size();
        });
        if (!files.save())
            error = files.errorString();
    }
    if (!error.isEmpty()) {
        warnShapeExport(this, tr("The shape could not be saved; the shape library is as it was.\n\n%1").arg(error));
        return;
    }

    // A shapes panel not made yet lists the new shape when it is made.
    if (C2DMeshRender* importer = renderArea->importerMeshRender)
        if (auto* panel = qobject_cast<CRendererSettingsPanelForImporter*>(importer->settingsPanel))
            panel->reloadAllShapes();
    setStatusMessage(tr("Shape saved as %1").arg(documentPath), 3000, false);
}
