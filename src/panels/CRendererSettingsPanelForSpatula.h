#pragma once

#include "panels/CRendererSettingsPanel.h"

class QSlider;

// The spatula's panel: only a "Size" slider, the spatula's pen width x 100
// (the pen width is the radius factor of the push circle).
class CRendererSettingsPanelForSpatula : public CRendererSettingsPanel
{
    Q_OBJECT

public:
    CRendererSettingsPanelForSpatula(C2DMeshRender* tool, QWidget* parent);

    void updateSettings() override;

    QSlider* spatulaWidthSlider = nullptr;

public slots:
    void onSpatulaPenWidthSliderValueChanged(int value);
};
