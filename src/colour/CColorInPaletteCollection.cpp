/*
 * Holds a palette's cells as one vector per row, found by row number, and deletes them itself.
 * create sets the size, and copyFromWidget calls it before filling the cells from a grid.
 */
#include "colour/CColorInPaletteCollection.h"

#include "colour/CColorPaletteWidget.h"

CColorInPaletteCollection::CColorInPaletteCollection(const QString& name)
    : name(name)
{
}

CColorInPaletteCollection::~CColorInPaletteCollection()
{
    clear();
}

void CColorInPaletteCollection::clear()
{
    // The size members keep their old values here, so create sets them right after this call.
    for (const QVector<CColorInPalette*>& row : cells)
        qDeleteAll(row);
    cells.clear();
}

void CColorInPaletteCollection::create(int newColumns, int newRows)
{
    if (newColumns == columns && newRows == rows)
        return;
    clear();
    columns = qMax(0, newColumns);
    rows = qMax(0, newRows);
    for (int r = 0; r < rows; ++r) {
        QVector<CColorInPalette*> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(new CColorInPalette(c, r));
        cells.insert(r, row);
    }
}

CColorInPalette* CColorInPaletteCollection::getColorAtCell(int column, int row) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return nullptr;
    // Only pointers are handed out; they dangle once create changes the size.
    return cells.value(row).value(column, nullptr);
}

void CColorInPaletteCollection::copyFromWidget(CColorPaletteWidget* widget)
{
    if (!widget)
        return;
    create(widget->getColumnCount(), widget->getRowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const CColorInPalette* source = widget->getColorAtCell(c, r);
            CColorInPalette* target = getColorAtCell(c, r);
            // Values are copied rather than pointers, so later edits in the grid do not reach this
            // collection.
            if (source && target) {
                target->color = source->color;
                target->name = source->name;
            }
        }
}
