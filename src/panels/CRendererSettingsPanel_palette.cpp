// The panel's part of the shared palette: its combo box, the add and remove
// buttons, the palette grid, and the colour drags between the grid, the
// pickers and the canvas.
#include "panels/CRendererSettingsPanel.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include "canvas/CRenderArea.h"
#include "colour/CColorPaletteUIManager.h"
#include "colour/CColorPaletteWidget.h"
#include "colour/CColorWheelWidget.h"
#include "colour/CHSVColorWidget.h"
#include "colour/CNewColorPaletteDialog.h"
#include "prompt/CPromptService.h"
#include "renderers/C2DMeshRender.h"
#include "shell/CRenderWindow.h"

namespace {

// The canvas point under a global position, when the position is on it.
bool canvasPointAt(QPoint globalPos, QPoint* point)
{
    // The area pointer can be null or the canvas hidden, and in both cases the position counts as
    // off the canvas.
    CRenderArea* area = CRenderArea::renderArea;
    if (!area || !area->isVisible())
        return false;
    // A global position becomes the canvas's own coordinates: with the canvas's top left corner at
    // global (100, 50), global (130, 90) becomes (30, 40).
    const QPoint local = area->mapFromGlobal(globalPos);
    if (!area->rect().contains(local))
        return false;
    *point = local;
    // The out parameter is written only on success, so callers must test the result before they
    // use their point.
    return true;
}

// A null or hidden widget counts as not hit, so callers can pass a picker or the grid without
// testing it first.
bool isOver(QWidget* widget, QPoint globalPos)
{
    return widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPos));
}

} // namespace

void CRendererSettingsPanel::createColorPalette()
{
    colorPaletteCombobox = new QComboBox(colorsPanel);
    addWidget(colorPaletteCombobox, QString(), 250, 25, -1, 140, false, 0);
    // Read after addWidget, so that the buttons follow the place and size the combo box has by
    // then. With left 10 and width 250, the add button starts at 260 and the remove button at 290.
    const QRect combo = colorPaletteCombobox->geometry();
    btnAddColorPalette = new QPushButton("+", colorsPanel);
    btnAddColorPalette->setGeometry(combo.left() + combo.width(), combo.top(), 30, combo.height());
    btnAddColorPalette->setToolTip(tr("New Color Palette"));
    // Without keyboard focus, a click on the button leaves the focus with the widget that had it.
    btnAddColorPalette->setFocusPolicy(Qt::NoFocus);
    btnRemoveColorPalette = new QPushButton("-", colorsPanel);
    btnRemoveColorPalette->setGeometry(combo.left() + combo.width() + 30, combo.top(), 30, combo.height());
    btnRemoveColorPalette->setToolTip(tr("Delete Color Palette"));
    btnRemoveColorPalette->setFocusPolicy(Qt::NoFocus);

    colorPaletteWidget = new CColorPaletteWidget(colorsPanel);
    addWidget(colorPaletteWidget, QString(), 310, 240, 0, -5, false, 0);
    // Four rows of fifteen give 60 cells, set before the manager receives the grid.
    colorPaletteWidget->setRowCount(4);
    colorPaletteWidget->setColumnCount(15);

    connect(colorPaletteWidget, &CColorPaletteWidget::onDragOutMove, this,
            &CRendererSettingsPanel::onColorPaletteMouseMoveDragOut);
    connect(colorPaletteWidget, &CColorPaletteWidget::onDragOut, this, &CRendererSettingsPanel::onColorPaletteDragOut);
    connect(colorPaletteWidget, &CColorPaletteWidget::onColorChanged, this,
            &CRendererSettingsPanel::onPaletteColorChanged);
    connect(colorPaletteWidget, &CColorPaletteWidget::onApplyToBackgroundColor, this,
            &CRendererSettingsPanel::onColorPaletteApplyToBackground);
    connect(colorPaletteWidget, &CColorPaletteWidget::onApplyToContourColor, this,
            &CRendererSettingsPanel::onColorPaletteApplyToContour);
    PaletteManager->addComboBox(colorPaletteCombobox);
    PaletteManager->addPaletteWidget(colorPaletteWidget);
    // Connected after the combo box went to the manager, so index changes made while it is being
    // registered do not reach the slot.
    connect(colorPaletteCombobox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CRendererSettingsPanel::onColorPaletteComboboxChanged);
    connect(btnAddColorPalette, &QPushButton::clicked, this, &CRendererSettingsPanel::onAddColorPaletteButtonClick);
    connect(btnRemoveColorPalette, &QPushButton::clicked, this,
            &CRendererSettingsPanel::onRemoveColorPaletteButtonClick);
}

// Pickers connected here share the same two slots, and the drop slot tells them apart by sender().
// Call it once per picker: a second call would double the connections and handle each drop twice.
void CRendererSettingsPanel::connectWheelDrags(CHSVColorWidget* picker)
{
    connect(picker->getWheel(), &CColorWheelWidget::onTryingDragOutTo, this,
            &CRendererSettingsPanel::onWheelColorTryingDragOutTo);
    connect(picker->getWheel(), &CColorWheelWidget::onDragOut, this, &CRendererSettingsPanel::onWheelColorDraggedOut);
}

void CRendererSettingsPanel::onColorPaletteComboboxChanged(int index)
{
    // QComboBox reports -1 when nothing is selected, and that value is passed on unchanged.
    if (PaletteManager)
        PaletteManager->loadColorPaletteToWidget(index);
}

void CRendererSettingsPanel::onAddColorPaletteButtonClick(bool)
{
    CNewColorPaletteDialog dialog(CRenderWindow::instance);
    // The name is read after the dialog has finished but while the object still lives on the
    // stack. Accepting with an empty name adds nothing.
    if (CPromptService::instance().run(&dialog) == QDialog::Accepted && !dialog.getName().isEmpty() && PaletteManager)
        PaletteManager->addNewColorPalette(dialog.getName(), dialog.isNewFreshPalette());
}

void CRendererSettingsPanel::onRemoveColorPaletteButtonClick(bool)
{
    const int answer = CPromptService::instance().showMessage(
        this, QMessageBox::Warning, tr("Delete Color Palette"),
        tr("Are you really sure you want to delete color palette '") + colorPaletteCombobox->currentText() + "'?",
        QMessageBox::Yes | QMessageBox::No);
    // Only an explicit Yes deletes; any other answer keeps the palette.
    if (answer == QMessageBox::Yes && PaletteManager)
        PaletteManager->removeCurrentColorPalette();
}

// The changed cell is ignored, since the palettes are saved through one call whichever cell it
// was.
void CRendererSettingsPanel::onPaletteColorChanged(CColorInPalette*)
{
    if (PaletteManager)
        PaletteManager->saveColorPalettes();
}

// Ends a drag that began on a palette cell: a picker under the mouse takes the cell's colour, and
// the canvas gets it as a drop at that point. Elsewhere nothing happens.
void CRendererSettingsPanel::onColorPaletteDragOut(QPoint globalPos, CColorInPalette* cell)
{
    if (!cell)
        return;
    for (CHSVColorWidget* picker : {foregroundColorWidget, fillColorWidget}) {
        if (isOver(picker, globalPos)) {
            // The commit comes before the colour change, so it works on the state with the old
            // colour; the repaint comes last so that it sees the new one. The two apply slots
            // below keep the same order.
            commitCanvas();
            picker->setColor(cell->color, true);
            repaintCanvas();
        }
    }
    CRenderArea* area = CRenderArea::renderArea;
    QPoint point;
    // The last argument is the contour flag that onWheelColorDraggedOut works out from its sender;
    // a palette colour is dropped with it off.
    if (area && canvasPointAt(globalPos, &point))
        area->dropColorAtMousePos(point, cell->color, false);
}

// Feedback while a colour is dragged over the canvas. Wheel drags come here too, through
// onWheelColorTryingDragOutTo.
void CRendererSettingsPanel::onColorPaletteMouseMoveDragOut(QPoint globalPos)
{
    CRenderArea* area = CRenderArea::renderArea;
    QPoint point;
    if (!area || !canvasPointAt(globalPos, &point))
        return;
    // There may be no current tool. Edit mode shows the instructions regardless; otherwise the
    // tool itself must ask for them.
    C2DMeshRender* current = area->getCurrentMeshRender();
    if (area->isInEditMode() || (current && current->shouldAlwaysShowDrawInstructionOnMouseMove()))
        area->drawCurrentMeshRenderPaintingInstructionsOn(point);
}

void CRendererSettingsPanel::onColorPaletteApplyToContour(QColor colour)
{
    commitCanvas();
    foregroundColorWidget->setColor(colour, true);
    repaintCanvas();
}

void CRendererSettingsPanel::onColorPaletteApplyToBackground(QColor colour)
{
    commitCanvas();
    fillColorWidget->setColor(colour, true);
    repaintCanvas();
}

// The colour only decides whether the drag counts; what is shown depends on the position alone.
void CRendererSettingsPanel::onWheelColorTryingDragOutTo(QPoint globalPos, QColor colour)
{
    if (!colour.isValid())
        return;
    if (isOver(colorPaletteWidget, globalPos)) {
        // getColorAtXY works in the grid's coordinates, hence the mapping. The cell found is
        // marked until onWheelColorDraggedOut clears it after a drop on the grid.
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
        // The mark is cleared before updateAll, so the grid is not refreshed with a drag that has
        // ended.
        colorPaletteWidget->setDraggingColor(nullptr);
        // A drop that hits no cell changes no colour.
        if (CColorInPalette* cell = colorPaletteWidget->getColorAtXY(colorPaletteWidget->mapFromGlobal(globalPos)))
            cell->color = colour;
        colorPaletteWidget->updateAll();
        // The cell's field was written directly, so the save is asked for here and not left to
        // onPaletteColorChanged.
        if (PaletteManager)
            PaletteManager->saveColorPalettes();
        return;
    }
    QPoint point;
    CRenderArea* area = CRenderArea::renderArea;
    if (area && canvasPointAt(globalPos, &point)) {
        // sender() is the wheel whose signal is being handled: the foreground picker's wheel drops
        // a contour colour, another wheel does not. A plain call to this slot has no sender and
        // would count as not contour.
        const bool contour = foregroundColorWidget && sender() == foregroundColorWidget->getWheel();
        area->dropColorAtMousePos(point, colour, contour);
    }
}
