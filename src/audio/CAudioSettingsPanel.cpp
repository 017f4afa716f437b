/*
 * Fills the audio page from the devices found and the stored settings, and writes it back when
 * apply is called. The constructor only reads the settings; edits stay in the widgets until apply
 * stores them and then hands device and rate to the main window. Both the settings object and the
 * window may be absent, and each is tested before use.
 */
#include "audio/CAudioSettingsPanel.h"

#include <QSignalBlocker>
#include <algorithm>

#include "audio/CAudioDevice.h"
#include "document/CVeluminaSettings.h"
#include "shell/CRenderWindow.h"
#include "ui_CAudioSettingsPanel.h"

CAudioSettingsPanel::CAudioSettingsPanel(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CAudioSettingsPanel)
{
    ui->setupUi(this);
    {
        // Keeps the box silent while it is filled and preselected; its signals return at the end
        // of this block.
        const QSignalBlocker blocker(ui->deviceComboBox);
        ui->deviceComboBox->addItem(QString(), -1);
        const QHash<int, QString> devices = CAudioDevice::GetDeviceList();
        // A QHash has no fixed order, so the indices are sorted to list the devices alike each
        // time.
        QList<int> indices = devices.keys();
        std::sort(indices.begin(), indices.end());
        for (int index : indices)
            ui->deviceComboBox->addItem(devices.value(index), index);

        // Cleared first because adding items may select one: a stored name that matches no entry
        // then leaves none chosen.
        ui->deviceComboBox->setCurrentIndex(-1);
        const QString stored = CVeluminaSettings::Instance ? CVeluminaSettings::Instance->getAudioDeviceName()
                                                           : QString();
        for (int i = 0; i < ui->deviceComboBox->count(); ++i)
            if (ui->deviceComboBox->itemText(i) == stored) {
                ui->deviceComboBox->setCurrentIndex(i);
                break;
            }
    }
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        ui->radio48000->setChecked(settings->getAudioSampleRate() == 48000);
        ui->radio44100->setChecked(settings->getAudioSampleRate() == 44100);
        ui->scrubbingCheckbox->setChecked(settings->getUseAudioScrubbing());
    }
}

CAudioSettingsPanel::~CAudioSettingsPanel()
{
    delete ui;
}

void CAudioSettingsPanel::apply()
{
    const QString device = ui->deviceComboBox->currentText();
    // Any state other than a checked 44100 button gives 48000.
    const int rate = ui->radio44100->isChecked() ? 44100 : 48000;
    if (CVeluminaSettings* settings = CVeluminaSettings::Instance) {
        settings->setAudioDeviceName(device);
        settings->setAudioSampleRate(rate);
        settings->setUseAudioScrubbing(ui->scrubbingCheckbox->isChecked());
    }
    if (CRenderWindow::instance)
        CRenderWindow::instance->applyAudioSettingsChange(device, rate);
}
