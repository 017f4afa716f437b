#include "panels/CRendererSettingsPanelForSpatula.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "colour/CHSVColorWidget.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"

#include "shell/CSlider.h"

CRendererSettingsPanelForSpatula::CRendererSettingsPanelForSpatula(C2DMeshRender* tool, QWidget* parent)
    : CRendererSettingsPanel(tool, parent)
{
    if (foregroundColorPicker)
        foregroundColorPicker->hide();
    if (fillColorPicker)
        fillColorPicker->hide();

    auto* section = new QWidget(this);
    section->setMinimumHeight(200);
    auto* row = new QHBoxLayout(section);
    auto* label = new QLabel(tr("Size"), section);
    row->addWidget(label);
    spatulaWidthSlider = new CSlider(Qt::Horizontal, section);
    spatulaWidthSlider->setRange(0, 1500);
    spatulaWidthSlider->setFixedSize(185, 10);
    row->addWidget(spatulaWidthSlider);
    row->addStretch();
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addWidget(section);
    connect(spatulaWidthSlider, &QSlider::valueChanged, this,
            &CRendererSettingsPanelForSpatula::onSpatulaPenWidthSliderValueChanged);
    updateSettings();
}

void CRendererSettingsPanelForSpatula::updateSettings()
{
    if (!spatulaWidthSlider || !tool || !tool->pen)
        return;
    const QSignalBlocker blocker(spatulaWidthSlider);
    spatulaWidthSlider->setValue(int(tool->pen->width * 100));
}

void CRendererSettingsPanelForSpatula::onSpatulaPenWidthSliderValueChanged(int value)
{
    if (tool && tool->pen)
        tool->pen->width = float(value) / 100;
}
