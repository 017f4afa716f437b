#pragma once

#include "panels/CRendererSettingsPanel.h"

// The bucket fill tool's panel: the base panel without its stroke colour,
// so that the "Fill" picker (whose colour the bucket pours) remains.
class CRendererSettingsPanelForBucket : public CRendererSettingsPanel
{
    Q_OBJECT

public:
    CRendererSettingsPanelForBucket(C2DMeshRender* tool, QWidget* parent);

    // The panel is loaded from the tool once, while it is built; later
    // activations leave it as the user left it.
    void updateSettings() override {}
};
