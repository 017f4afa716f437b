/*
 * Builds the base panel, then hides its texture, adjustment and dynamics sections and its
 * foreground colour controls, whose label is found by its text.
 */
#include "panels/CRendererSettingsPanelForBucket.h"

#include <QLabel>
#include <QPushButton>

#include "colour/CHSVColorWidget.h"
#include "shell/ToolItem.h"

CRendererSettingsPanelForBucket::CRendererSettingsPanelForBucket(C2DMeshRender* tool, QWidget* parent)
    : CRendererSettingsPanel(tool, parent)
{
    for (ToolItem* item : {texturesItem, adjustmentsItem, dynamicsItem})
        if (item)
            item->hide();
    // The list type is spelled out because pointers to different widget classes give a bare list
    // no common type.
    for (QWidget* widget : std::initializer_list<QWidget*>{foregroundColorWidget, btnForegroundDialog,
                                                          btnForegroundDropper})
        if (widget)
            widget->hide();
    const QString contour = tr("Contour");
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text() == contour)
            label->hide();
}
