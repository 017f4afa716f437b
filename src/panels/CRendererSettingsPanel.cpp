#include "panels/CRendererSettingsPanel.h"

#include <QVBoxLayout>

#include "colour/CHSVColorWidget.h"
#include "model/CPen.h"
#include "renderers/C2DMeshRender.h"

CColorPaletteUIManager* CRendererSettingsPanel::PaletteManager = nullptr;

CRendererSettingsPanel::CRendererSettingsPanel(C2DMeshRender* tool, QWidget* parent)
    : QWidget(parent), tool(tool)
{
    auto* layout = new QVBoxLayout(this);
    foregroundColorPicker = new CHSVColorWidget(this);
    fillColorPicker = new CHSVColorWidget(this);
    foregroundColorPicker->setObjectName("Contour");
    fillColorPicker->setObjectName("Fill");
    for (CHSVColorWidget* picker : {foregroundColorPicker, fillColorPicker})
        picker->setMinimumSize(140, 150);
    layout->addWidget(foregroundColorPicker);
    layout->addWidget(fillColorPicker);
    connect(foregroundColorPicker, &CHSVColorWidget::onColorChange, this,
            &CRendererSettingsPanel::onHsvForegroundColorChange);
    connect(fillColorPicker, &CHSVColorWidget::onColorChange, this, &CRendererSettingsPanel::onHsvColorChange);
    connectWheelDrags(foregroundColorPicker);
    connectWheelDrags(fillColorPicker);
    createColorPalette(this);
    updateSettings();
}

void CRendererSettingsPanel::updateSettings()
{
    if (!tool)
        return;
    foregroundColorPicker->setVisible(tool->useForegroundColor());
    fillColorPicker->setVisible(tool->useFillColor());
    foregroundColorPicker->setColor(tool->foregroundColor, false);
    fillColorPicker->setColor(tool->fillColor, false);
}

void CRendererSettingsPanel::onHsvColorChange(QColor colour)
{
    if (!tool)
        return;
    if (!tool->useForegroundColor() && tool->pen) {
        tool->pen->color = colour;
        tool->pen->applyColorToTexture(colour);
    }
    if (tool->isAutoOpaque())
        tool->shouldCreateObjectAsOpaque = true;
    tool->fillColor = colour;
}

void CRendererSettingsPanel::onHsvForegroundColorChange(QColor colour)
{
    if (tool)
        tool->foregroundColor = colour;
}
