/*
 * Sets up a form with a frame number, two option boxes and the choice between morphing and hiding,
 * and hands the answers out through getters that read the widgets directly. The caller should read
 * them before the dialog is destroyed.
 */
#include "selection/CMergedImportingDialog.h"

#include <algorithm>
#include <limits>

#include "ui_CMergedImportingDialog.h"

CMergedImportingDialog::CMergedImportingDialog(unsigned int firstFrame, unsigned int lastFrame, QWidget* parent)
    : QDialog(parent), ui(new Ui::CMergedImportingDialog)
{
    ui->setupUi(this);
    // The spin box holds signed values; frames beyond its range are clamped.
    const unsigned int highest = unsigned(std::numeric_limits<int>::max());
    // With frames 10 to 3000000000 the box runs from 10 to 2147483647; a plain cast of the last
    // frame would turn negative.
    ui->frameSpinBox->setMinimum(int(std::min(firstFrame, highest)));
    ui->frameSpinBox->setMaximum(int(std::min(lastFrame, highest)));
    optionTexts << tr("Morph bones skins into new ones") << tr("Morph current objects into new ones")
                << tr("Hide current bones skins") << tr("Hide current objects that share same groups");
    // The texts must be filled by now, since checking the button can run on_radioMorph_toggled,
    // which reads them.
    ui->radioMorph->setChecked(true);
    updateMergeUIOptions();
}

CMergedImportingDialog::~CMergedImportingDialog()
{
    delete ui;
}

int CMergedImportingDialog::getFrame() const
{
    return ui->frameSpinBox->value();
}

bool CMergedImportingDialog::getShouldInvalidateOldSkins() const
{
    return ui->invalidateOldSkinCheckBox->isChecked();
}

bool CMergedImportingDialog::getShouldInvalidateOldObjects() const
{
    return ui->invalidateOldGroupsCheckBox->isChecked();
}

bool CMergedImportingDialog::shouldMorph() const
{
    return ui->radioMorph->isChecked();
}

void CMergedImportingDialog::updateMergeUIOptions()
{
    const bool hide = ui->radioHide->isChecked();
    // Entries 0 and 1 are the morphing texts, 2 and 3 the hiding ones.
    ui->invalidateOldSkinCheckBox->setText(optionTexts.at(hide ? 2 : 0));
    ui->invalidateOldGroupsCheckBox->setText(optionTexts.at(hide ? 3 : 1));
}

void CMergedImportingDialog::on_okButton_clicked()
{
    accept();
}

void CMergedImportingDialog::on_cancelButton_clicked()
{
    reject();
}

void CMergedImportingDialog::on_radioMorph_toggled(bool)
{
    updateMergeUIOptions();
}
