/*
 * Joins an image preview to a colour readout, while keys pressed in the window act on the drawing.
 * The connection made in the constructor carries picked colours from one to the other. openImage
 * only finds a file name; loading, remembering the folder and showing the window happen in
 * showImageFile.
 */
#include "colour/CImageColorPickerDialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "canvas/CRenderArea.h"
#include "colour/CColorInfoWidget.h"
#include "colour/CImagePreviewWidget.h"
#include "document/CVeluminaSettings.h"
#include "prompt/CPromptService.h"

CImageColorPickerDialog::CImageColorPickerDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Image Color Picker"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    instructions = new QLabel(tr("Click and drag over any pixel in the image to pick a color. Then, you can drag "
                                 "it onto the color palette or onto any object in the drawing"),
                              this);
    layout->addWidget(instructions);
    auto* row = new QHBoxLayout;
    preview = new CImagePreviewWidget(this);
    preview->setMinimumSize(100, 100);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    info = new CColorInfoWidget(this);
    info->setMinimumSize(190, 120);
    info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(preview);
    row->addWidget(info);
    layout->addLayout(row);
    connect(preview, &CImagePreviewWidget::colorPicked, info, &CColorInfoWidget::updateColor);
}

void CImageColorPickerDialog::openImage()
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    const QString file = CPromptService::instance().askOpenFile(
        this, tr("Open Image"), CPromptService::userFolder(settings ? settings->getLastImageFolder() : QString()),
        tr("Images (*.png *.jpg *.bmp)"));
    // An empty name means that no file was chosen; the window then closes even if it was already
    // showing an image.
    if (file.isEmpty()) {
        close();
        return;
    }
    showImageFile(file);
}

void CImageColorPickerDialog::showImageFile(const QString& fileName)
{
    preview->loadImage(fileName);
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        // Only the folder is kept, so "/pictures/sky.png" stores "/pictures"; openImage starts
        // there next time.
        settings->setLastImageFolder(QFileInfo(fileName).absolutePath());
        settings->saveToFile();
    }
    adjustSize();
    show();
}

void CImageColorPickerDialog::keyPressEvent(QKeyEvent* event)
{
    // The key does not reach QDialog's own handler, so Escape does not close the window from here.
    // With no render area the key has no effect.
    if (CRenderArea::renderArea)
        CRenderArea::renderArea->dokeyDown(event);
}

void CImageColorPickerDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (CRenderArea::renderArea)
        CRenderArea::renderArea->dokeyUp(event);
}
