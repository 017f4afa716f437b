#pragma once

#include <QWidget>

namespace Ui {
class CGPUSettingsPanel;
}

// The preferences' "GPU" page: the rendering profile and interface scale of
// the next start, and the two rendering-optimisation levels of the canvas.
class CGPUSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CGPUSettingsPanel(QWidget* parent = nullptr);
    ~CGPUSettingsPanel() override;

    // Stores the page; warns that a changed profile or scale needs a
    // restart.
    void apply();

private slots:
    void on_viewPortQualityComboBox_currentIndexChanged(int index);
    void on_brushRenderingOptimizationCombobox_currentIndexChanged(int index);
    void updateViewPortQualityExplanation(int index);
    void updateBrushRenderingOptimizationExplanation(int index);

private:
    Ui::CGPUSettingsPanel* ui;
};
