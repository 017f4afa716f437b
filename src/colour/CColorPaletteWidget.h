#pragma once

#include <QColor>
#include <QHash>
#include <QSharedPointer>
#include <QVector>
#include <QWidget>

#include "colour/CColorHarmonizerDialog.h"
#include "colour/CColorInPalette.h"

class QColorDialog;
class QMenu;

// The grid of palette cells shown in every tool settings panel. Once the
// palette store has shown a palette, every grid holds the very same cell
// records, so an edit in one grid is an edit in all of them; operations that
// could leave a grid behind propagate to all grids under a static guard.
//
// CColorPaletteWidget_harmonize.cpp holds the colour harmonizer's driver.
class CColorPaletteWidget : public QWidget
{
    Q_OBJECT

public:
    using CellTable = QHash<int, QVector<QSharedPointer<CColorInPalette>>>;

    explicit CColorPaletteWidget(QWidget* parent = nullptr);
    ~CColorPaletteWidget() override;

    // Every grid in the order of construction, and the grid whose
    // propagation is running (null when none).
    static QVector<CColorPaletteWidget*> AllColorPaletteWidgets;
    static CColorPaletteWidget* CurrentColorPalletWidget;

    // Recolours the open document with one harmonizer algorithm in one undo
    // step; false for an algorithm number outside 0 to 6.
    static bool HarmonizeCurrentDrawn(CColorHarmonizerDialog::HarmonizeAlgorithm algorithm,
                                      CColorHarmonizerDialog::HarmonizeByColorRulesOption rule,
                                      CColorHarmonizerDialog::HarmonizeByColorSemblanceLumemOption lumem);

    int getColumnCount() const { return columns; }
    int getRowCount() const { return rows; }
    void setColumnCount(int count);
    void setRowCount(int count);
    int getItemCount() const { return rows * columns; }
    // Replaces the cells with empty ones (in every grid, each with its own
    // size) and repaints.
    void reorder();

    CColorInPalette* getColorAtCell(int column, int row) const;
    CColorInPalette* getColorAtXY(QPoint point) const;
    // rows x columns colours row by row; empty cells are invalid colours.
    QVector<QColor> getColorsAsAVector() const;
    CellTable getColors() const { return cells; }

    void setDraggingColor(CColorInPalette* cell);
    CColorInPalette* getDraggingColor() const { return dropTargetCell; }
    CColorInPalette* getSelectedColor() const { return selectedCell; }

    QColor getBackgroundColor() const { return backgroundColor; }
    void setBackgroundColor(const QColor& color) { backgroundColor = color; }
    QColor getEmptyColor() const { return emptyColor; }
    void setEmptyColor(const QColor& color) { emptyColor = color; }

    // Propagating operations.
    void applyColorToAll();
    void reset();
    void updateAll();

    void loadAllColorsFromNamedColors();
    void loadAllColorsFromDialog(QColorDialog& dialog);
    // Empties the grid, then gives the first cells the colours in order,
    // each named after its colour; shared with every grid and written to the
    // palette file. The end of an import from an image.
    void loadColorsFromList(const QVector<QColor>& colors);

    QMenu* getContextMenu() const { return contextMenu; }
    void buildContextMenuAtPos(QPoint point);

signals:
    void onDragOutMove(QPoint globalPos);
    void onDragOut(QPoint globalPos, CColorInPalette* color);
    void onColorChanged(CColorInPalette* color);
    void onApplyToContourColor(QColor color);
    void onApplyToBackgroundColor(QColor color);

private slots:
    void onRenameColorAction(bool checked);
    void onRemoveColorAction(bool checked);
    void onUseAsContourAction(bool checked);
    void onUseAsBackgroundAction(bool checked);
    void onLoadColorsFromImageAction(bool checked);
    void onSelectColorsFromImageAction(bool checked);
    void onHarmonizeColorsAction(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Runs fn on every other grid under the guard, unless a propagation is
    // running already.
    template <typename Fn>
    bool propagate(Fn fn);
    // Takes another grid's cell table, keeping its own selection on the
    // same places.
    void shareCellsOf(const CColorPaletteWidget* source);
    // Gives the cell at the same place of every other grid this cell's
    // colour and name.
    void copyCellToOtherGrids(const CColorInPalette* cell);
    CColorInPalette* cellAtSamePlace(const CColorInPalette* cell) const;
    void saveToPaletteFile();

    QMenu* contextMenu = nullptr;
    CellTable cells;
    int columns = 10;
    int rows = 4;
    CColorInPalette* pressCell = nullptr;
    CColorInPalette* dropTargetCell = nullptr;
    CColorInPalette* selectedCell = nullptr;
    QColor backgroundColor = QColor(48, 48, 48, 255);
    QColor emptyColor = QColor(0, 0, 0, 0);
};
