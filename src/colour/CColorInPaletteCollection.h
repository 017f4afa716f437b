#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "colour/CColorInPalette.h"

class CColorPaletteWidget;

// One named palette: columns x rows cells, row by row. Owns its cells.
class CColorInPaletteCollection
{
public:
    explicit CColorInPaletteCollection(const QString& name = QString());
    CColorInPaletteCollection(const CColorInPaletteCollection&) = delete;
    CColorInPaletteCollection& operator=(const CColorInPaletteCollection&) = delete;
    ~CColorInPaletteCollection();

    // Makes columns x rows empty cells when the size differs; an equal size
    // keeps the cells as they are.
    void create(int columns, int rows);
    // The cell at that place, or null outside the collection.
    CColorInPalette* getColorAtCell(int column, int row) const;
    // Takes the grid's size and the colour and name of each of its cells.
    void copyFromWidget(CColorPaletteWidget* widget);

    int getColumnCount() const { return columns; }
    int getRowCount() const { return rows; }

    QString name;

private:
    void clear();

    QHash<int, QVector<CColorInPalette*>> cells;
    int columns = 0;
    int rows = 0;
};
