/*
 * Wraps a generated form and reads the name and the choice straight from its controls, so both are
 * available only while the dialog exists.
 */
#include "colour/CNewColorPaletteDialog.h"

#include "ui_CNewColorPaletteDialog.h"

CNewColorPaletteDialog::CNewColorPaletteDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::CNewColorPaletteDialog)
{
    ui->setupUi(this);
    // Equal limits fix the window's size.
    setMinimumSize(501, 184);
    setMaximumSize(501, 184);
    ui->paletteNameLineEdit->setFocus();
}

CNewColorPaletteDialog::~CNewColorPaletteDialog()
{
    delete ui;
}

QString CNewColorPaletteDialog::getName() const
{
    return ui->paletteNameLineEdit->text();
}

bool CNewColorPaletteDialog::isNewFreshPalette() const
{
    return ui->newFreshRadioButton->isChecked();
}
