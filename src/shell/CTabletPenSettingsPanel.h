#pragma once

#include <QWidget>

namespace Ui {
class CTabletPenSettingsPanel;
}

// The preferences' "Table/Pen" page: tablet input on or off and what the
// pen pressure changes in new points.
class CTabletPenSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CTabletPenSettingsPanel(QWidget* parent = nullptr);
    ~CTabletPenSettingsPanel() override;

    // Stores the four boxes in the settings instance (in memory only).
    void apply();

private slots:
    void on_enableCheckBox_stateChanged(int state);

private:
    Ui::CTabletPenSettingsPanel* ui;
};
