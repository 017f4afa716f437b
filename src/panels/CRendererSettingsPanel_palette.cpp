// The panel's part of the shared palette: its combo box, the add and remove
// buttons, the palette grid, and the colour drags between the grid, the
// pickers and the canvas.
#include "panels/CRendererSettingsPanel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

#include "canvas/CRenderArea.h"
#include "colour/CColorPaletteUIManager.h"
#include "colour/CColorPaletteWidget.h"
#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "colour/CNewColorPaletteDialog.h"
#include "document/CVeluminaSettings.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// The canvas point under a global position, when the position is on it.
bool canvasPointAt(QPoint globalPos, QPoint* point)
{
    CRenderArea* area = CRenderArea::renderArea;
    if (!area || !area->isVisible())
        return false;
    const QPoint local = area->mapFromGlobal(globalPos);
    if (!area->rect().contains(local))
        return false;
    *point = local;
    return true;
}

bool isOver(QWidget* widget, QPoint globalPos)
{
    return widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPos));
}

} // namespace

void CRendererSettingsPanel::createColorPalette(QWidget* parent)
{
    if (!PaletteManager)
        PaletteManager = new CColorPaletteUIManager(CVeluminaSettings::GetApplicationDataPath() + "/palettes.json",
                                                    CRenderWindow::instance);

    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    colorPaletteComboBox = new QComboBox(section);
    colorPaletteComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addColorPaletteButton = new QPushButton("+", section);
    addColorPaletteButton->setToolTip(tr("New Color Palette"));
    addColorPaletteButton->setFixedSize(24, 24);
    removeColorPaletteButton = new QPushButton("-", section);
    removeColorPaletteButton->setToolTip(tr("Delete Color Palette"));
    removeColorPaletteButton->setFixedSize(24, 24);
    row->addWidget(colorPaletteComboBox);
    row->addWidget(addColorPaletteButton);
    row->addWidget(removeColorPaletteButton);
    column->addLayout(row);

    colorPaletteWidget = new CColorPaletteWidget(section);
    colorPaletteWidget->setRowCount(4);
    colorPaletteWidget->setColumnCount(15);
    colorPaletteWidget->setMinimumSize(300, 80);
    column->addWidget(colorPaletteWidget);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addWidget(section);

    connect(colorPaletteWidget, &CColorPaletteWidget::onDragOutMove, this,
            &CRendererSettingsPanel::onColorPaletteMouseMoveDragOut);
    connect(colorPaletteWidget, &CColorPaletteWidget::onDragOut, this, &CRendererSettingsPanel::onColorPaletteDragOut);
    connect(colorPaletteWidget, &CColorPaletteWidget::onColorChanged, this,
            &CRendererSettingsPanel::onPaletteColorChanged);
    connect(colorPaletteWidget, &CColorPaletteWidget::onApplyToBackgroundColor, this,
            &CRendererSettingsPanel::onColorPaletteApplyToBackground);
    connect(colorPaletteWidget, &CColorPaletteWidget::onApplyToContourColor, this,
            &CRendererSettingsPanel::onColorPaletteApplyToContour);
    PaletteManager->addComboBox(colorPaletteComboBox);
    PaletteManager->addPaletteWidget(colorPaletteWidget);
    connect(colorPaletteComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CRendererSettingsPanel::onColorPaletteComboboxChanged);
    connect(addColorPaletteButton, &QPushButton::clicked, this, &CRendererSettingsPanel::onAddColorPaletteButtonClick);
    connect(removeColorPaletteButton, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onRemoveColorPaletteButtonClick);
}

void CRendererSettingsPanel::connectWheelDrags(CHSVColorWidget* picker)
{
    connect(picker->getWheel(), &CColorWheelWidget::onTryingDragOutTo, this,
            &CRendererSettingsPanel::onWheelColorTryingDragOutTo);
    connect(picker->getWheel(), &CColorWheelWidget::onDragOut, this, &CRendererSettingsPanel::onWheelColorDraggedOut);
}

void CRendererSettingsPanel::onColorPaletteComboboxChanged(int index)
{
    if (PaletteManager)
        PaletteManager->loadColorPaletteToWidget(index);
}

void CRendererSettingsPanel::onAddColorPaletteButtonClick(bool)
{
    CNewColorPaletteDialog dialog(CRenderWindow::instance);
    if (dialog.exec() == QDialog::Accepted && !dialog.getName().isEmpty() && PaletteManager)
        PaletteManager->addNewColorPalette(dialog.getName(), dialog.isNewFreshPalette());
}

void CRendererSettingsPanel::onRemoveColorPaletteButtonClick(bool)
{
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Delete Color Palette"),
        tr("Are you really sure you want to delete color palette '") + colorPaletteComboBox->currentText() + "'?",
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes && PaletteManager)
        PaletteManager->removeCurrentColorPalette();
}

void CRendererSettingsPanel::onPaletteColorChanged(CColorInPalette*)
{
    if (PaletteManager)
        PaletteManager->saveColorPalettes();
}

void CRendererSettingsPanel::onColorPaletteDragOut(QPoint globalPos, CColorInPalette* cell)
{
    CRenderArea* area = CRenderArea::renderArea;
    for (CHSVColorWidget* picker : {foregroundColorPicker, fillColorPicker}) {
        if (cell && isOver(picker, globalPos)) {
            if (area)
                area->commitDrawn();
            picker->setColor(cell->color, true);
            if (area)
                area->update();
            return;
        }
    }
    QPoint point;
    if (cell && area && canvasPointAt(globalPos, &point))
        area->dropColorAtMousePos(point, cell->color, false);
}

void CRendererSettingsPanel::onColorPaletteMouseMoveDragOut(QPoint globalPos)
{
    CRenderArea* area = CRenderArea::renderArea;
    QPoint point;
    if (!area || !canvasPointAt(globalPos, &point))
        return;
    C2DMeshRender* current = area->getCurrentMeshRender();
    if (current && (current == area->selectionMeshRender || current->shouldAlwaysShowDrawInstructionOnMouseMove()))
        area->drawCurrentMeshRenderPaintingInstructionsOn(point);
}

void CRendererSettingsPanel::onColorPaletteApplyToContour(QColor colour)
{
    if (CRenderArea::renderArea)
        CRenderArea::renderArea->commitDrawn();
    foregroundColorPicker->setColor(colour, true);
    if (CRenderArea::renderArea)
        CRenderArea::renderArea->update();
}

void CRendererSettingsPanel::onColorPaletteApplyToBackground(QColor colour)
{
    if (CRenderArea::renderArea)
        CRenderArea::renderArea->commitDrawn();
    fillColorPicker->setColor(colour, true);
    if (CRenderArea::renderArea)
        CRenderArea::renderArea->update();
}

void CRendererSettingsPanel::onWheelColorTryingDragOutTo(QPoint globalPos, QColor colour)
{
    if (!colour.isValid())
        return;
    if (isOver(colorPaletteWidget, globalPos)) {
        colorPaletteWidget->setDraggingColor(
            colorPaletteWidget->getColorAtXY(colorPaletteWidget->mapFromGlobal(globalPos)));
        return;
    }
    onColorPaletteMouseMoveDragOut(globalPos);
}

void CRendererSettingsPanel::onWheelColorDraggedOut(QPoint globalPos, QColor colour)
{
    if (!colour.isValid())
        return;
    if (isOver(colorPaletteWidget, globalPos)) {
        colorPaletteWidget->setDraggingColor(nullptr);
        if (CColorInPalette* cell = colorPaletteWidget->getColorAtXY(colorPaletteWidget->mapFromGlobal(globalPos)))
            cell->color = colour;
        colorPaletteWidget->updateAll();
        if (PaletteManager)
            PaletteManager->saveColorPalettes();
        return;
    }
    QPoint point;
    CRenderArea* area = CRenderArea::renderArea;
    if (area && canvasPointAt(globalPos, &point)) {
        const bool contour = foregroundColorPicker && sender() == foregroundColorPicker->getWheel();
        area->dropColorAtMousePos(point, colour, contour);
    }
}
