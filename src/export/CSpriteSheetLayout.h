#pragma once

#include <QString>
#include <QtGlobal>

class CDrawn;
class QImage;

// The grid of a sprite sheet of the document's frame range: cells of the
// page's size in the given number of columns, filled row by row from the
// top left.
class CSpriteSheetLayout
{
public:
    // Each frame is rendered at this many times the page's size and scaled
    // down into its cell.
    static constexpr float Supersampling = 4.0f;

    CSpriteSheetLayout(const CDrawn& drawn, int columnCount);

    qint64 width() const { return qint64(cellWidth) * columns; }
    qint64 height() const { return qint64(cellHeight) * rows; }
    // What making the sheet holds at most: the sheet itself, and each frame
    // in the pool's hands or being rendered, with its cell scaled and
    // converted.
    qint64 bytesToMake() const;
    // Why the sheet is not made for `drawn` (it would take more memory than
    // the document may); empty when it is.
    QString refusal(const CDrawn& drawn) const;
    // Copies the cell of the range's frame `index` into the sheet line by
    // line, so that a sheet taller than a painter reaches (32767 pixels) is
    // filled to its end. Both pictures are Format_ARGB32.
    void place(QImage& sheet, qint64 index, const QImage& cell) const;

    int columns;
    qint64 rows = 1;
    int cellWidth;
    int cellHeight;
};
