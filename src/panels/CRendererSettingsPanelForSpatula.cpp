/*
 * Hides the base panel's items and puts a single slider in their place, tied to the tool's pen in
 * both directions. The constructor connects the slider before loading it through updateSettings,
 * and each move by the user then writes the width back.
 */
#include "panels/CRendererSettingsPanelForSpatula.h"

#include <QSignalBlocker>

#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CSlider.h"
#include "shell/CToolBox.h"
#include "shell/ToolItem.h"

CRendererSettingsPanelForSpatula::CRendererSettingsPanelForSpatula(C2DMeshRender* tool, QWidget* parent)
    : CRendererSettingsPanel(tool, parent)
{
    for (ToolItem* item : {texturesItem, colorsItem, adjustmentsItem, dynamicsItem})
        if (item)
            item->hide();

    QWidget* section = createNewToolPanel(200);
    spatulaWidthSlider = new CSlider(Qt::Horizontal, section);
    spatulaWidthSlider->setRange(0, 1500);
    addWidget(spatulaWidthSlider, tr("Size"), 300, 10, 0, 0, true, 0);
    connect(spatulaWidthSlider, &QSlider::valueChanged, this,
            &CRendererSettingsPanelForSpatula::onSpatulaPenWidthSliderValueChanged);
    toolBox->addItem(new ToolItem(tr("Adjustments"), section, QPixmap(":images/penSettings.png")));
    updateSettings();
}

void CRendererSettingsPanelForSpatula::updateSettings()
{
    if (!spatulaWidthSlider || !render || !render->pen)
        return;
    // Without the blocker, setValue would write the rounded or clamped position back into the pen:
    // a width of 20 would stop at 1500 and return as 15.
    const QSignalBlocker blocker(spatulaWidthSlider);
    spatulaWidthSlider->setValue(int(render->pen->width * 100));
}

void CRendererSettingsPanelForSpatula::onSpatulaPenWidthSliderValueChanged(int value)
{
    if (render && render->pen)
        render->pen->width = float(value) / 100;
}
