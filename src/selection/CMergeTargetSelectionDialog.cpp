/*
 * Wraps a form whose selectionRadio gives the answer; the dialog owns the form object and deletes
 * it with itself.
 */
#include "selection/CMergeTargetSelectionDialog.h"

#include "ui_CMergeTargetSelectionDialog.h"

CMergeTargetSelectionDialog::CMergeTargetSelectionDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::CMergeTargetSelectionDialog)
{
    ui->setupUi(this);
}

CMergeTargetSelectionDialog::~CMergeTargetSelectionDialog()
{
    delete ui;
}

bool CMergeTargetSelectionDialog::isOnlySelection() const
{
    return ui->selectionRadio->isChecked();
}
