/*
 * Ties the two spin boxes together so that a change in one recomputes the other from the size
 * given to the constructor. setupUi() connects the slots to the controls by their names, so
 * renaming either side breaks the link. The caller reads the results while the dialog object still
 * exists, because its destructor deletes the controls.
 */
#include "shell/CResizeDialog.h"

#include <QSignalBlocker>

#include "ui_CResizeDialog.h"

CResizeDialog::CResizeDialog(int width, int height, QWidget* parent)
    : QDialog(parent)
    , pageWidth(width)
    , pageHeight(height)
    , ui(new Ui::CResizeDialog)
{
    ui->setupUi(this);
    ui->widthSpinBox->setValue(width);
    ui->heightSpinBox->setValue(height);
}

CResizeDialog::~CResizeDialog()
{
    delete ui;
}

QSize CResizeDialog::getResolution() const
{
    return QSize(ui->widthSpinBox->value(), ui->heightSpinBox->value());
}

bool CResizeDialog::shouldResizeMeshesToo() const
{
    return ui->resizeMeshesTooComboBox->isChecked();
}

void CResizeDialog::on_resizeButton_clicked()
{
    accept();
}

void CResizeDialog::on_cancelButton_clicked()
{
    reject();
}

// The other side follows in the proportion of the size the dialog was
// opened with, in single precision, truncated.
void CResizeDialog::on_widthSpinBox_valueChanged(int v)
{
    if (!ui->aspectRatioButton->isChecked() || pageWidth == 0)
        return;
    // For a 1920 by 1080 page, a width of 1000 gives 562.5, stored as 562. Unblocked, that would
    // come back as a width of 999.
    const QSignalBlocker blocker(ui->heightSpinBox);
    ui->heightSpinBox->setValue(int(float(pageHeight) * float(v) / float(pageWidth)));
}

void CResizeDialog::on_heightSpinBox_valueChanged(int v)
{
    if (!ui->aspectRatioButton->isChecked() || pageHeight == 0)
        return;
    const QSignalBlocker blocker(ui->widthSpinBox);
    ui->widthSpinBox->setValue(int(float(pageWidth) * float(v) / float(pageHeight)));
}
