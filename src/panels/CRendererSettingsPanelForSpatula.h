#pragma once

#include "panels/CRendererSettingsPanel.h"
#include "shell/CSlider.h"

// The spatula's panel: the base panel's items hidden and one "Adjustments"
// item with a "Size" slider, the spatula's pen width x 100 (the pen width is
// the radius of the push circle).
class CRendererSettingsPanelForSpatula : public CRendererSettingsPanel
{
    Q_OBJECT

public:
    CRendererSettingsPanelForSpatula(C2DMeshRender* tool, QWidget* parent);

    void updateSettings() override;

    CSlider* spatulaWidthSlider = nullptr;

public slots:
    void onSpatulaPenWidthSliderValueChanged(int value);
};
