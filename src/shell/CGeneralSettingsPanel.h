#pragma once

#include <QWidget>

namespace Ui {
class CGeneralSettingsPanel;
}

// The preferences' "General" page: drawing, simplification, timeline,
// canvas and undo options.
class CGeneralSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CGeneralSettingsPanel(QWidget* parent = nullptr);
    ~CGeneralSettingsPanel() override;

    // Writes every control into a copy of the settings instance, saves the
    // copy to the settings file and makes the instance equal to it.
    void apply();

private:
    Ui::CGeneralSettingsPanel* ui;
};
