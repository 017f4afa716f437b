/*
 * Draws a grid of colour cells and turns mouse actions, dropped text, dialogs and a context menu
 * into edits of them. Painting stores a rectangle in each cell and the mouse handlers search those
 * rectangles, so hit tests find nothing before the first paint. An invalid colour marks an empty
 * cell. An edit is made in this grid first and then carried to the other live grids by one guarded
 * helper. Raw cell pointers such as the selection are borrowed from the cell table, so they must
 * be cleared or looked up again whenever that table is replaced.
 */
#include "colour/CColorPaletteWidget.h"

#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "canvas/CRenderArea.h"
#include "colour/CColorPaletteUIManager.h"
#include "colour/CImageColorPickerDialog.h"
#include "colour/CPaletteImporterDialog.h"
#include "document/CVeluminaSettings.h"
#include "panels/CRendererSettingsPanel.h"
#include "prompt/CPromptService.h"
#include "shell/CRenderWindow.h"

QVector<CColorPaletteWidget*> CColorPaletteWidget::AllColorPaletteWidgets;
CColorPaletteWidget* CColorPaletteWidget::CurrentColorPalletWidget = nullptr;

namespace {

const QColor EmptyCellColor(30, 30, 30, 255);
const QColor EmptyCellCrossColor(50, 50, 50, 255);

} // namespace

CColorPaletteWidget::CColorPaletteWidget(QWidget* parent)
    : QWidget(parent)
{
    // Lets the pointer type travel as a signal argument through queued connections, which need it
    // registered by name.
    qRegisterMetaType<CColorInPalette*>("CColorInPalette*");
    // Registered before reorder(), whose propagation then also empties the grids built earlier,
    // unless a propagation is already running.
    AllColorPaletteWidgets.append(this);
    // Without tracking, Qt sends move events only while a button is held, and the tooltip branch
    // of mouseMoveEvent would not run.
    setMouseTracking(true);
    reorder();
    setAcceptDrops(true);
}

CColorPaletteWidget::~CColorPaletteWidget()
{
    // Leaving the list keeps later propagations away from a dead grid; propagate() checks the same
    // list before each call.
    AllColorPaletteWidgets.removeAll(this);
    // If this grid dies while its own propagation runs, a guard left set would block all later
    // propagations.
    if (CurrentColorPalletWidget == this)
        CurrentColorPalletWidget = nullptr;
    cells.clear();
}

// Calls fn on the other grids and returns false without calling it when a propagation is already
// under way. That lets an operation propagate by calling itself on the others: reorder() on grid A
// calls reorder() on B, whose own propagate() stops at the guard instead of going back to A.
template <typename Fn>
bool CColorPaletteWidget::propagate(Fn fn)
{
    if (CurrentColorPalletWidget)
        return false;
    CurrentColorPalletWidget = this;
    // Iterates over a copy, since fn could lead to a grid being built or destroyed; the contains()
    // test then skips grids that have gone from the live list.
    const QVector<CColorPaletteWidget*> grids = AllColorPaletteWidgets;
    for (CColorPaletteWidget* grid : grids)
        if (grid != this && AllColorPaletteWidgets.contains(grid))
            fn(grid);
    CurrentColorPalletWidget = nullptr;
    return true;
}

// ---------------------------------------------------------------------------
// Size and cells

void CColorPaletteWidget::setColumnCount(int count)
{
    // Negative counts become 0, an empty grid. Even an unchanged count goes through reorder(), so
    // the colours held so far are dropped.
    columns = qMax(0, count);
    reorder();
}

void CColorPaletteWidget::setRowCount(int count)
{
    rows = qMax(0, count);
    reorder();
}

void CColorPaletteWidget::reorder()
{
    // These three point into the table about to be cleared, so they are nulled first. Code that
    // waits on a dialog relies on this and tests selectedCell again afterwards.
    pressCell = nullptr;
    dropTargetCell = nullptr;
    selectedCell = nullptr;
    cells.clear();
    for (int r = 0; r < rows; ++r) {
        QVector<QSharedPointer<CColorInPalette>> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(QSharedPointer<CColorInPalette>::create(c, r));
        cells.insert(r, row);
    }
    update();
    propagate([](CColorPaletteWidget* grid) { grid->reorder(); });
}

// Returns null for a place outside the grid, so callers can pass (-1, -1) to mean no cell. The
// pointer stays owned by the table and must not be kept across reorder() or shareCellsOf().
CColorInPalette* CColorPaletteWidget::getColorAtCell(int column, int row) const
{
    if (row < 0 || row >= rows || column < 0)
        return nullptr;
    const auto found = cells.constFind(row);
    // The column is checked against the stored row itself, so a row shorter than the column count
    // gives null rather than an access past its end.
    if (found == cells.constEnd() || column >= found->size())
        return nullptr;
    return found->at(column).data();
}

CColorInPalette* CColorPaletteWidget::getColorAtXY(QPoint point) const
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            CColorInPalette* cell = getColorAtCell(c, r);
            // A null rectangle belongs to a cell that has not been painted yet. The gaps between
            // cells match nothing either, so callers must handle null even for points inside the
            // widget.
            if (cell && !cell->rect.isNull() && cell->rect.contains(point))
                return cell;
        }
    return nullptr;
}

QVector<QColor> CColorPaletteWidget::getColorsAsAVector() const
{
    QVector<QColor> colors;
    colors.reserve(rows * columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const CColorInPalette* cell = getColorAtCell(c, r);
            // Missing cells still take a slot, which keeps index = row * columns + column true;
            // with 10 columns, column 3 of row 2 is entry 23.
            colors.append(cell ? cell->color : QColor());
        }
    return colors;
}

void CColorPaletteWidget::setDraggingColor(CColorInPalette* cell)
{
    dropTargetCell = cell;
    update();
}

CColorInPalette* CColorPaletteWidget::cellAtSamePlace(const CColorInPalette* cell) const
{
    return cell ? getColorAtCell(cell->column, cell->row) : nullptr;
}

// Moves the pressed, target and selected cells over by position, because the old records may be
// freed once the table is replaced. A selection at column 7 becomes null if the source has only 5
// columns.
void CColorPaletteWidget::shareCellsOf(const CColorPaletteWidget* source)
{
    const auto place = [](const CColorInPalette* cell) { return cell ? QPoint(cell->column, cell->row) : QPoint(-1, -1); };
    const QPoint pressed = place(pressCell);
    const QPoint target = place(dropTargetCell);
    const QPoint selected = place(selectedCell);
    // Copies the table but not the cells: the shared pointers now refer to the source's records.
    // The counts must follow at once, as getColorAtCell() below checks against rows.
    cells = source->cells;
    columns = source->columns;
    rows = source->rows;
    pressCell = getColorAtCell(pressed.x(), pressed.y());
    dropTargetCell = getColorAtCell(target.x(), target.y());
    selectedCell = getColorAtCell(selected.x(), selected.y());
}

void CColorPaletteWidget::copyCellToOtherGrids(const CColorInPalette* cell)
{
    propagate([cell](CColorPaletteWidget* grid) {
        CColorInPalette* other = grid->cellAtSamePlace(cell);
        // When both grids already share the record there is nothing to copy, but the other grid
        // still has to repaint, so update() stays outside the test.
        if (other && other != cell) {
            other->color = cell->color;
            other->name = cell->name;
        }
        grid->update();
    });
}

// ---------------------------------------------------------------------------
// Propagating operations

void CColorPaletteWidget::applyColorToAll()
{
    propagate([this](CColorPaletteWidget* grid) {
        grid->shareCellsOf(this);
        grid->update();
    });
    update();
}

// Empties cells by colour alone and leaves their names as they are. Grids sharing records clear
// the same cells again, which does no harm, while grids with their own records need the propagated
// call.
void CColorPaletteWidget::reset()
{
    for (const auto& row : cells)
        for (const auto& cell : row)
            cell->color = QColor();
    update();
    propagate([](CColorPaletteWidget* grid) { grid->reset(); });
}

void CColorPaletteWidget::updateAll()
{
    propagate([](CColorPaletteWidget* grid) { grid->update(); });
    update();
}

// ---------------------------------------------------------------------------
// Filling

void CColorPaletteWidget::loadAllColorsFromNamedColors()
{
    const QStringList names = QColor::colorNames();
    int index = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns && index < names.size(); ++c, ++index)
            if (CColorInPalette* cell = getColorAtCell(c, r))
                cell->color = QColor(names.at(index));
    applyColorToAll();
}

// Reads the custom colours that QColorDialog keeps for the whole application, which is why the
// dialog argument is not needed. Cells past customCount() are left alone.
void CColorPaletteWidget::loadAllColorsFromDialog(QColorDialog&)
{
    int index = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns && index < QColorDialog::customCount(); ++c, ++index)
            if (CColorInPalette* cell = getColorAtCell(c, r))
                cell->color = QColorDialog::customColor(index);
    applyColorToAll();
}

void CColorPaletteWidget::loadColorsFromList(const QVector<QColor>& colors)
{
    reset();
    // Surplus colours are ignored and surplus cells stay empty: a 10 by 4 grid given 50 colours
    // takes the first 40.
    const int count = qMin(getItemCount(), colors.size());
    for (int i = 0; i < count && columns > 0; ++i)
        if (CColorInPalette* cell = getColorAtCell(i % columns, i / columns)) {
            cell->color = colors.at(i);
            cell->name = colors.at(i).name();
        }
    applyColorToAll();
    saveToPaletteFile();
    update();
}

void CColorPaletteWidget::saveToPaletteFile()
{
    // Saving is skipped while no palette manager exists.
    if (CRendererSettingsPanel::PaletteManager)
        CRendererSettingsPanel::PaletteManager->saveColorPalettes();
}

// ---------------------------------------------------------------------------
// Painting

void CColorPaletteWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor);
    // Guards the division below; with no columns there are no cells to draw.
    if (columns <= 0)
        return;
    // Cells are square and sized from the width alone. At 400 pixels and 10 columns the pitch is
    // 40 and the side 38, so column 3 of row 1 covers x 121 and y 40, 38 pixels each way.
    const float size = float(width()) / float(columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            CColorInPalette* cell = getColorAtCell(c, r);
            if (!cell)
                continue;
            const int side = int(size - 2.0f);
            // Written on each paint because getColorAtXY() and the two outlines below read it.
            cell->rect = QRect(int(float(c) * size + 1.0f), int(float(r) * size), side, side);
            if (cell->color.isValid()) {
                painter.fillRect(cell->rect, cell->color);
            } else {
                painter.fillRect(cell->rect, EmptyCellColor);
                painter.setPen(EmptyCellCrossColor);
                painter.drawLine(cell->rect.topLeft(), cell->rect.bottomRight());
                painter.drawLine(cell->rect.bottomLeft(), cell->rect.topRight());
            }
        }
    // Outlines come after the loop so that neighbouring cells cannot paint over them.
    if (selectedCell) {
        painter.setPen(Qt::white);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selectedCell->rect);
    }
    if (dropTargetCell) {
        painter.setPen(QPen(Qt::white, 1, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(dropTargetCell->rect);
    }
}

// ---------------------------------------------------------------------------
// Mouse

void CColorPaletteWidget::mousePressEvent(QMouseEvent* event)
{
    pressCell = nullptr;
    dropTargetCell = nullptr;
    // buttons() is compared for equality, so a press with several buttons held only clears the
    // drag state.
    if (event->buttons() == Qt::RightButton) {
        // The menu slots act on selectedCell, so it is set before the menu opens. pressCell stays
        // null, which makes the following release a no-op.
        selectedCell = getColorAtXY(event->pos());
        update();
        buildContextMenuAtPos(event->pos());
    } else if (event->buttons() == Qt::LeftButton) {
        CColorInPalette* cell = getColorAtXY(event->pos());
        pressCell = cell;
        selectedCell = cell;
        update();
    }
}

void CColorPaletteWidget::mouseMoveEvent(QMouseEvent* event)
{
    dropTargetCell = nullptr;
    if (event->buttons() == Qt::LeftButton) {
        CColorInPalette* cell = getColorAtXY(event->pos());
        // While still over the pressed cell this is a click, not a drag, so no drop target is
        // shown.
        if (cell && cell == pressCell) {
            setCursor(Qt::ArrowCursor);
            return;
        }
        setCursor(Qt::DragMoveCursor);
        // Null when the pointer is over a gap or outside the grid, which leaves no target
        // outlined.
        dropTargetCell = cell;
        update();
        if (!rect().contains(event->pos()))
            emit onDragOutMove(event->globalPos());
    } else if (event->buttons() == Qt::NoButton) {
        const CColorInPalette* cell = getColorAtXY(event->pos());
        QString tip;
        if (cell && cell->color.isValid())
            tip = cell->name.isEmpty() ? cell->color.name() : cell->name + " (" + cell->color.name() + ")";
        else
            tip = tr("You can drag and drop colors from Color Wheel to this palette and vice-versa");
        setToolTip(tip);
    }
}

void CColorPaletteWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Null after a right press, or when the grid was rebuilt during the drag; then there is no
    // source to copy from.
    if (!pressCell)
        return;
    CColorInPalette* cell = getColorAtXY(event->pos());
    setCursor(Qt::ArrowCursor);
    if (cell && cell != pressCell) {
        selectedCell = cell;
        // Dragging copies: the source cell keeps its colour and name, and the target's are
        // overwritten.
        cell->color = pressCell->color;
        cell->name = pressCell->name;
        copyCellToOtherGrids(cell);
        pressCell = nullptr;
        dropTargetCell = nullptr;
        update();
        return;
    }
    // A release in a gap inside the widget drops nothing; only one outside the widget is offered
    // to listeners. The signal must go out before pressCell is cleared, as it carries that cell.
    if (!cell && !rect().contains(event->pos()))
        emit onDragOut(event->globalPos(), pressCell);
    pressCell = nullptr;
    if (dropTargetCell) {
        dropTargetCell = nullptr;
        update();
    }
}

void CColorPaletteWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    CColorInPalette* cell = getColorAtXY(event->pos());
    if (!cell)
        return;
    QColorDialog dialog(this);
    dialog.setWindowTitle(tr("Select color"));
    dialog.setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    // Offers the grid's colours as the dialog's custom colours, row by row up to customCount().
    // This overwrites the application-wide set even if the user then cancels.
    int index = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns && index < QColorDialog::customCount(); ++c, ++index) {
            const CColorInPalette* source = getColorAtCell(c, r);
            QColorDialog::setCustomColor(index, source ? source->color : QColor());
        }
    dialog.setCurrentColor(cell->color.isValid() ? cell->color : QColor(Qt::black));
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;
    // The dialog ran an event loop: the cell may have left this grid.
    cell = getColorAtXY(event->pos());
    if (!cell)
        return;
    cell->color = dialog.currentColor();
    copyCellToOtherGrids(cell);
    selectedCell = cell;
    pressCell = nullptr;
    dropTargetCell = nullptr;
    update();
}

// ---------------------------------------------------------------------------
// Drops

void CColorPaletteWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CColorPaletteWidget::dropEvent(QDropEvent* event)
{
    CColorInPalette* cell = getColorAtXY(event->pos());
    if (!cell || !event->mimeData())
        return;
    QColor color;
    // Accepts what QColor can parse, such as "red" or "#ff8800"; trimming removes line ends that
    // would make it fail. Other text leaves the grid unchanged.
    color.setNamedColor(event->mimeData()->text().trimmed());
    if (!color.isValid())
        return;
    cell->color = color;
    applyColorToAll();
    saveToPaletteFile();
    update();
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------
// Context menu

void CColorPaletteWidget::buildContextMenuAtPos(QPoint point)
{
    // Built on first use and then kept; as a child of the widget it is destroyed with it.
    if (!contextMenu) {
        contextMenu = new QMenu(this);
        const auto add = [this](const QString& text, void (CColorPaletteWidget::*slot)(bool)) {
            QAction* action = contextMenu->addAction(text);
            connect(action, &QAction::triggered, this, slot);
        };
        add(tr("R&ename Color"), &CColorPaletteWidget::onRenameColorAction);
        add(tr("&Remove Color"), &CColorPaletteWidget::onRemoveColorAction);
        add(tr("Apply To &Contour Color"), &CColorPaletteWidget::onUseAsContourAction);
        add(tr("Apply To &Fill Color"), &CColorPaletteWidget::onUseAsBackgroundAction);
        add(tr("Load Colors From Image"), &CColorPaletteWidget::onLoadColorsFromImageAction);
        add(tr("Select Colors From Image"), &CColorPaletteWidget::onSelectColorsFromImageAction);
    }
    // popup() returns at once, so the chosen slot runs later and reads selectedCell at that time.
    contextMenu->popup(mapToGlobal(point));
}

void CColorPaletteWidget::onRenameColorAction(bool)
{
    if (!selectedCell)
        return;
    QWidget* parent = CRenderArea::renderArea ? static_cast<QWidget*>(CRenderArea::renderArea) : this;
    const QString preset = selectedCell->name.isEmpty() ? selectedCell->color.name() : selectedCell->name;
    bool ok = false;
    const QString text =
        CPromptService::instance().askText(parent, tr("Rename this color"), tr("New name:"), preset, &ok);
    // Checks selectedCell again because the grid may have been rebuilt while the prompt was open.
    // Cancelling or entering nothing keeps the old name.
    if (!ok || text.isEmpty() || !selectedCell)
        return;
    selectedCell->name = text;
    applyColorToAll();
    emit onColorChanged(selectedCell);
}

void CColorPaletteWidget::onRemoveColorAction(bool)
{
    if (!selectedCell)
        return;
    // Removing means making the colour invalid; the cell record stays in the table and its name is
    // kept.
    selectedCell->color = QColor();
    applyColorToAll();
    emit onColorChanged(selectedCell);
}

void CColorPaletteWidget::onUseAsContourAction(bool)
{
    if (selectedCell)
        emit onApplyToContourColor(selectedCell->color);
}

void CColorPaletteWidget::onUseAsBackgroundAction(bool)
{
    // An empty cell sends an invalid colour, so receivers have to expect one.
    if (selectedCell)
        emit onApplyToBackgroundColor(selectedCell->color);
}

void CColorPaletteWidget::onLoadColorsFromImageAction(bool)
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    const QString file = CPromptService::instance().askOpenFile(CRenderWindow::instance, tr("Select an Image"),
                                                                settings ? settings->getLastImageFolder() : QString(),
                                                                tr("Images (*.png *.jpg *.bmp *.gif)"));
    if (file.isEmpty())
        return;
    QImage image;
    // The folder is remembered only after the image has loaded, so an unreadable file does not
    // change the setting.
    if (!image.load(file)) {
        qDebug("CColorPaletteWidget::onLoadColorsFromImageAction() - cannot read image [%s]", qPrintable(file));
        return;
    }
    if (settings) {
        settings->setLastImageFolder(QFileInfo(file).absolutePath());
        settings->saveToFile();
    }
    // The importer is given the number of cells in this grid, and loadColorsFromList() cuts any
    // longer result to fit.
    CPaletteImporterDialog dialog(image, getItemCount(), this);
    if (CPromptService::instance().run(&dialog) == QDialog::Accepted)
        loadColorsFromList(dialog.getResult());
}

void CColorPaletteWidget::onSelectColorsFromImageAction(bool)
{
    auto* picker = new CImageColorPickerDialog(CRenderWindow::instance);
    // With no main window as parent nothing else would free the picker, so it deletes itself when
    // closed.
    if (!CRenderWindow::instance)
        picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->openImage();
}

void CColorPaletteWidget::onHarmonizeColorsAction(bool)
{
    CColorHarmonizerDialog dialog(CRenderWindow::instance);
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted)
        return;
    HarmonizeCurrentDrawn(CColorHarmonizerDialog::HarmonizeAlgorithm(dialog.getHarmonizerOption()),
                          CColorHarmonizerDialog::HarmonizeByColorRulesOption(dialog.getHarmonizerByColorRulesOtion()),
                          CColorHarmonizerDialog::HarmonizeByColorSemblanceLumemOption(
                              dialog.getHarmonizeByColotSemblanceLumemOption()));
}
