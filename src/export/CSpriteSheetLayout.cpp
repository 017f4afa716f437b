/*
 * Works out the grid of a frame range, estimates the memory its export needs and copies finished
 * cells into the sheet. The constructor fixes the grid, and the estimate, the refusal and the
 * placing all read it.
 */
#include "export/CSpriteSheetLayout.h"

#include <QCoreApplication>
#include <QImage>

#include <cstring>

#include "document/CDrawn.h"
#include "document/CMemoryBudget.h"
#include "export/CPictureWork.h"

CSpriteSheetLayout::CSpriteSheetLayout(const CDrawn& drawn, int columnCount)
    : columns(qMax(1, columnCount)), cellWidth(drawn.width), cellHeight(drawn.height)
{
    const qint64 frames = qMax<qint64>(1, drawn.frameEnd - drawn.frameStart + 1);
    // Rounds up so that a part-filled last row counts: 10 frames in 4 columns give (10 + 3) / 4 =
    // 3 rows.
    rows = (frames + columns - 1) / columns;
}

qint64 CSpriteSheetLayout::bytesToMake() const
{
    const qint64 cell = qint64(qMax(0, cellWidth)) * qMax(0, cellHeight) * 4;
    // Supersampling applies in both directions, so a 40,000 byte cell comes from a 640,000 byte
    // frame.
    const qint64 frame = qint64(float(cell) * Supersampling * Supersampling);
    return width() * height() * 4 + qint64(CPictureWork::workers() + 1) * (frame + 2 * cell);
}

QString CSpriteSheetLayout::refusal(const CDrawn& drawn) const
{
    const qint64 bytes = bytesToMake();
    const CMemoryBudget budget(&drawn);
    if (budget.fits(bytes))
        return QString();
    return budget.refusal(
        QCoreApplication::translate("CSpriteSheetLayout", "The sprite sheet of %1 x %2 pixels").arg(width()).arg(height()),
        bytes);
}

void CSpriteSheetLayout::place(QImage& sheet, qint64 index, const QImage& cell) const
{
    const qint64 x = qint64(cellWidth) * (index % columns);
    const qint64 y = qint64(cellHeight) * (index / columns);
    // A cell starting outside the sheet is skipped; one crossing its edge is clipped below.
    if (x >= sheet.width() || y >= sheet.height())
        return;
    const size_t bytes = size_t(qMin<qint64>(cell.width(), sheet.width() - x)) * 4;
    const int lines = int(qMin<qint64>(cell.height(), sheet.height() - y));
    for (int line = 0; line < lines; ++line)
        std::memcpy(sheet.scanLine(int(y) + line) + x * 4, cell.constScanLine(line), bytes);
}
