#include "panels/CRendererSettingsPanelForBucket.h"

#include <QLabel>

#include "colour/CHSVColorWidget.h"

CRendererSettingsPanelForBucket::CRendererSettingsPanelForBucket(C2DMeshRender* tool, QWidget* parent)
    : CRendererSettingsPanel(tool, parent)
{
    if (foregroundColorPicker)
        foregroundColorPicker->hide();
    const QString contour = tr("Contour");
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text() == contour)
            label->hide();
}
