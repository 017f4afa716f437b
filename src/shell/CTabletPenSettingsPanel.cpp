/*
 * Copies four tablet switches from the settings instance into check boxes and writes them back
 * only when apply() is called. The first box governs the other three, which are hidden while it is
 * off. Without a settings instance the page keeps the form's own values and apply() does nothing.
 */
#include "shell/CTabletPenSettingsPanel.h"

#include "document/CVeluminaSettings.h"
#include "ui_CTabletPenSettingsPanel.h"

CTabletPenSettingsPanel::CTabletPenSettingsPanel(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CTabletPenSettingsPanel)
{
    ui->setupUi(this);
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        ui->enableCheckBox->setChecked(settings->getEnableTabletPen());
        ui->applyOnWidthCheckbox->setChecked(settings->getEnableTabletPenOnWidth());
        ui->applyOnAlphaCheckbox->setChecked(settings->getEnableTabletPenOnAlpha());
        ui->useToolAsMinimumWIdthCheckBox->setChecked(settings->getConsiderPenWidthAsMinimum());
    }
    // Called directly because setChecked() signals only a change: a box already in the stored
    // state would leave the other three unadjusted.
    on_enableCheckBox_stateChanged(ui->enableCheckBox->checkState());
}

CTabletPenSettingsPanel::~CTabletPenSettingsPanel()
{
    delete ui;
}

void CTabletPenSettingsPanel::on_enableCheckBox_stateChanged(int state)
{
    const bool on = state != 0;
    for (QWidget* box : {static_cast<QWidget*>(ui->applyOnWidthCheckbox), static_cast<QWidget*>(ui->applyOnAlphaCheckbox),
                         static_cast<QWidget*>(ui->useToolAsMinimumWIdthCheckBox)}) {
        box->setEnabled(on);
        box->setVisible(on);
    }
}

void CTabletPenSettingsPanel::apply()
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    if (!settings)
        return;
    settings->setEnableTabletPen(ui->enableCheckBox->isChecked());
    // Hidden boxes keep their check marks, so these values are stored even while the first box is
    // off.
    settings->setEnableTabletPenOnWidth(ui->applyOnWidthCheckbox->isChecked());
    settings->setEnableTabletPenOnAlpha(ui->applyOnAlphaCheckbox->isChecked());
    settings->setConsiderPenWidthAsMinimum(ui->useToolAsMinimumWIdthCheckBox->isChecked());
}
