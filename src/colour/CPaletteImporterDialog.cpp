/*
 * Runs one colour extraction at a time and keeps its colours as the dialog's result. importPalette
 * starts the worker, whose queued signals bring progress and colours back to the interface thread;
 * done then disposes of it and accepts, or stays open when the threshold let nothing through.
 * Cancelling and destruction go through abandonWorker, which does not wait for the thread. A
 * non-null worker marks an import in progress.
 */
#include "colour/CPaletteImporterDialog.h"

#include <QButtonGroup>
#include <QMessageBox>

#include "prompt/CPromptService.h"
#include "colour/CImageProcessorThread.h"
#include "ui_CPaletteImporterDialog.h"

// The image is held by reference, so the caller's image must outlive the dialog.
CPaletteImporterDialog::CPaletteImporterDialog(QImage& image, int maximumColors, QWidget* parent)
    : QDialog(parent), maximumColors(maximumColors), image(image), ui(new Ui::CPaletteImporterDialog)
{
    ui->setupUi(this);
    ui->progressBar->hide();
    setWindowTitle(tr("Palette Importer"));
    // With another policy the pixmap's size would feed back into the layout, and the resulting
    // resize would scale the pixmap again.
    ui->previewLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ui->previewLabel->setAlignment(Qt::AlignCenter);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(ui->rawRadio);
    group->addButton(ui->presenceRadio);
    updateRadioChoices();
    adjustSize();
    updatePixmap();
}

CPaletteImporterDialog::~CPaletteImporterDialog()
{
    // Must come before the form is deleted, because the progress handler writes to its progress
    // bar.
    abandonWorker();
    delete ui;
}

void CPaletteImporterDialog::updateRadioChoices()
{
    // Everything is derived from the current control states, so it does no harm that switching the
    // radio buttons calls this once for each.
    const bool raw = ui->rawRadio->isChecked();
    ui->colorPresenceFrame->setVisible(!raw);
    ui->colorSimilarityFrame->setVisible(!raw);
    const bool similar = ui->ignoreSimilarColorsCheckbox->isChecked();
    ui->similarityLabel->setVisible(similar);
    ui->similarityThresholdSlider->setVisible(similar);
}

void CPaletteImporterDialog::updatePixmap()
{
    if (image.isNull())
        return;
    const int height = qMax(1, ui->previewLabel->height());
    ui->previewLabel->setPixmap(
        QPixmap::fromImage(image).scaledToHeight(height, Qt::SmoothTransformation));
}

void CPaletteImporterDialog::importPalette()
{
    if (worker)
        return;
    // The spin box holds a percentage: 5 becomes a fraction of 0.05.
    worker = new CImageProcessorThread(maximumColors, image, ui->rawRadio->isChecked(),
                                       ui->presencyThresholdSpinBox->value() / 100.0,
                                       ui->ignoreSimilarColorsCheckbox->isChecked(),
                                       ui->similarityThresholdSlider->value());
    connect(worker, &CImageProcessorThread::progress, this,
            [this](int percent) { ui->progressBar->setValue(percent); }, Qt::QueuedConnection);
    // This is the worker's signal with the colours, not QThread's. It is emitted from inside run,
    // so the thread may still be returning when done is called.
    connect(worker, &CImageProcessorThread::finished, this,
            [this](QVector<QColor> colors) {
                resultColors = colors;
                done();
            },
            Qt::QueuedConnection);
    ui->progressBar->show();
    worker->start(QThread::InheritPriority);
}

void CPaletteImporterDialog::done()
{
    if (worker) {
        worker->quit();
        delete worker;   // waits for its run to return
        worker = nullptr;
    }
    setEnabled(true);
    // No colour reached the presence threshold: an empty palette would
    // replace the user's colours for nothing. Say so and let the user lower
    // the threshold; the palette stays as it was.
    if (resultColors.isEmpty() && !ui->rawRadio->isChecked() && !image.isNull()) {
        ui->progressBar->hide();
        CPromptService::instance().showMessage(this, QMessageBox::Information, tr("Palette Importer"),
                                 tr("No colour of the image is present in at least %1 % of it, so the palette is "
                                    "kept as it was. Lower the threshold of presence and import again.")
                                     .arg(ui->presencyThresholdSpinBox->value()));
        // The worker is already cleared, so the import can be started again with other settings.
        return;
    }
    accept();
}

void CPaletteImporterDialog::abandonWorker()
{
    if (!worker)
        return;
    CImageProcessorThread* running = worker;
    worker = nullptr;
    // Disconnecting comes before cancelling, because a cancelled raw extraction emits finished
    // with an empty list, which would otherwise lead to done.
    disconnect(running, nullptr, this, nullptr);
    running->cancel();
    // Connected after the general disconnect and to QThread's own signal, so deletion waits for
    // the end of the thread and not for the delivery of colours.
    connect(running, &QThread::finished, running, &QObject::deleteLater);
    // A thread that has already ended will not signal again, so deletion is requested here;
    // requesting it twice is harmless.
    if (running->isFinished())
        running->deleteLater();
}

void CPaletteImporterDialog::on_cancelButton_clicked()
{
    reject();
}

void CPaletteImporterDialog::reject()
{
    // Escape and closing the window also arrive here, so they abandon the worker just as Cancel
    // does.
    abandonWorker();
    QDialog::reject();
}

void CPaletteImporterDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The preview follows the label's height and keeps its proportions: a 400 by 200 image in a
    // label 100 high is drawn 200 wide.
    updatePixmap();
}

void CPaletteImporterDialog::on_rawRadio_toggled(bool)
{
    updateRadioChoices();
}

void CPaletteImporterDialog::on_presenceRadio_toggled(bool)
{
    updateRadioChoices();
}

void CPaletteImporterDialog::on_ignoreSimilarColorsCheckbox_toggled(bool)
{
    updateRadioChoices();
}

void CPaletteImporterDialog::on_importButton_clicked()
{
    importPalette();
}
