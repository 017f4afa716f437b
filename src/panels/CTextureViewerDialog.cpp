/*
 * Passes a borrowed texture to the viewer widget, writes its pixel size in a label, and closes
 * when the button box is accepted.
 */
#include "panels/CTextureViewerDialog.h"

#include "model/CTexture.h"
#include "panels/CTextureWidget.h"
#include "ui_CTextureViewerDialog.h"

CTextureViewerDialog::CTextureViewerDialog(QWidget* parent, CTexture* shown)
    : QDialog(parent), texture(shown), ui(new Ui::CTextureViewerDialog)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    ui->viewer->setTexture(texture);
    // Without a texture the label keeps the form's own text.
    if (texture)
        ui->sizeLabel->setText(QString::asprintf("%dx%d px", texture->width(), texture->height()));
}

CTextureViewerDialog::~CTextureViewerDialog()
{
    delete ui;
}

// setupUi connects this slot by its name, so it must match the button box's name.
void CTextureViewerDialog::on_buttonBox_accepted()
{
    close();
}
