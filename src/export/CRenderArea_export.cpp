// The canvas's export commands: the still-image export and its dialog, and
// objects rendered alone into a page-size picture. The tile loop they share
// with every other export is CExportRendering.
#include "canvas/CRenderArea.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QtDebug>

#include "colour/CSimpleColorSelector.h"
#include "document/CDrawn.h"
#include "export/CDrawnExporterDialog.h"
#include "export/CExportRendering.h"
#include "export/CImageExporter.h"
#include "export/CPictureWork.h"
#include "prompt/CPromptService.h"
#include "renderers/CImageFilters.h"
#include "shell/CRenderWindow.h"
#include "shell/CWidgetUtils.h"

namespace {

// Supersampled renderings are this many times the page in each direction.
constexpr float SupersamplingFactor = 4.0f;

void showDialogProgress(CDrawnExporterDialog* dialog, const QString& status)
{
    dialog->getStatusLabel()->setText(status);
    dialog->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void CRenderArea::showExportDrawnDialog()
{
    if (!drawn)
        return;
    QWidget* parent = renderWindow ? static_cast<QWidget*>(renderWindow) : static_cast<QWidget*>(this);
    QPointer<CDrawnExporterDialog> dialog =
        new CDrawnExporterDialog(parent, drawn->targetPath, drawn->backgroundColor, drawn->isTargetOnlySelection);
    CPromptService::instance().run(dialog);
    // A dialog closed without exporting goes as well.
    if (dialog)
        dialog->deleteLater();
}

bool CRenderArea::exportDrawnToFile(QString path, CDrawnExporterDialog* dialog)
{
    if (!drawn || !dialog)
        return false;
    QProgressBar* bar = dialog->getProgressBar();
    bar->show();
    showDialogProgress(dialog, tr("Rendering..."));

    const QColor colour = dialog->getColorSelector()->getColor();
    const bool onlySelection = dialog->isExportOnlySelection();
    const bool supersampling = dialog->isFilterSSAAOn();
    const bool softenAlpha = dialog->isFilterAlphaAAOn();
    const float factor = supersampling ? SupersamplingFactor : 1.0f;

    CExportRendering rendering(this, factor);
    CExportRendering::Options options;
    options.factor = factor;
    options.clearColor = colour;
    options.format = QImage::Format_ARGB32_Premultiplied;
    if (onlySelection)
        options.onlyObjects = getSelectedObjects(true, false);
    options.progress = [dialog, bar](int done, int tiles) {
        if (done == 0) {
            bar->setMinimum(0);
            bar->setMaximum(tiles * 10);
        }
        bar->setValue(done * 10);
        dialog->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QString error;
    QImage image = rendering.renderFrame(options, &error);

    dialog->getStatusLabel()->clear();
    bar->setRange(0, 100);
    bar->setValue(0);
    dialog->repaint();

    bool written = false;
    if (!image.isNull()) {
        if (supersampling)
            showDialogProgress(dialog, tr("Applying Anti-Aliasing filters..."));
        // Cropped, scaled down and made straight alpha in the pool, while the
        // dialog goes on drawing with its bar busy.
        bar->setRange(0, 0);
        image = CPictureWork::awaitDrawing(
            CPictureWork::start([rendered = std::move(image), onlySelection, supersampling, factor, softenAlpha]() {
                QImage picture = onlySelection ? CWidgetUtils::CropImage(rendered) : rendered;
                // A crop narrower than the factor still keeps one pixel.
                if (supersampling)
                    picture = CImageFilters::applySSAA(&picture, qMax(1, int(float(picture.width()) / factor)),
                                                       qMax(1, int(float(picture.height()) / factor)), softenAlpha,
                                                       nullptr);
                return picture.convertToFormat(QImage::Format_ARGB32);
            }));
        bar->setRange(0, 100);
        if (supersampling && image.isNull()) {
            error = tr("The picture could not be scaled down.");
        } else {
            showDialogProgress(dialog, tr("Saving to file..."));
            written = CImageExporter::exportImage(&image, path, bar, &error);
        }
    }

    rendering.leave();
    if (!written) {
        // The dialog stays open for another try; the document is untouched.
        dialog->getStatusLabel()->clear();
        bar->hide();
        update();
        const QString title = tr("Export");
        const QString text = tr("The picture could not be exported to %1.\n\n%2").arg(path, error);
        CPromptService::instance().showMessage(dialog, QMessageBox::Warning, title, text);
        return false;
    }

    dialog->close();
    dialog->deleteLater();
    // The canvas shows its own view again at the next repaint.
    update();
    drawn->backgroundColor = colour;
    drawn->isTargetOnlySelection = onlySelection;
    drawn->targetPath = path;
    drawn->commit();
    drawn->updateWidgets();
    if (renderWindow)
        renderWindow->setStatusMessage(tr("Exported to %1").arg(path), 3000, false);
    return true;
}

QImage CRenderArea::renderMeshToImage(QList<C2DMesh*> objects)
{
    if (!renderingReady || !scenePainter)
        return QImage();
    CExportRendering rendering(this, 1.0f);
    CExportRendering::Options options;
    options.factor = 1.0f;
    // Transparent; the colour channels are barely above black.
    options.clearColor = QColor::fromRgba64(255, 255, 255, 0);
    options.format = QImage::Format_ARGB32;
    options.postProcess = false;
    options.onlyObjects.assign(objects.begin(), objects.end());
    return rendering.renderFrame(options);
}
