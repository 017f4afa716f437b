#pragma once

#include <QWidget>

namespace Ui {
class CAudioSettingsPanel;
}

// The preferences' "Audio" page: output device, sample rate and mouse
// scrubbing of the audio row.
class CAudioSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CAudioSettingsPanel(QWidget* parent = nullptr);
    ~CAudioSettingsPanel() override;

    // Stores the page into the settings (in memory) and puts the device,
    // rate and scrubbing into effect through the main window.
    void apply();

private:
    Ui::CAudioSettingsPanel* ui;
};
