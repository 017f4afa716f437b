/*
 * Draws a small outline of the sheet's grid with the resulting pixel size beside it. The setters
 * store the measures and request a repaint, and painting derives the rows and proportions afresh
 * from them.
 */
#include "export/CSpriteSheetPreviewer.h"

#include <QPainter>
#include <cmath>

CSpriteSheetPreviewer::CSpriteSheetPreviewer(QWidget* parent)
    : QWidget(parent)
{
}

void CSpriteSheetPreviewer::setDrawingSize(float width, float height, float frames, float columns)
{
    frameWidth = width;
    frameHeight = height;
    frameCount = frames;
    columnCount = columns;
    update();
}

void CSpriteSheetPreviewer::updateColumnCount(float columns)
{
    columnCount = columns;
    update();
}

int CSpriteSheetPreviewer::rowCount() const
{
    // Guards the division; painting stops on zero rows.
    if (columnCount < 1.0f)
        return 0;
    return int(std::ceil(frameCount / columnCount));
}

QSize CSpriteSheetPreviewer::sheetSize() const
{
    return QSize(int(columnCount * frameWidth), int(float(rowCount()) * frameHeight));
}

void CSpriteSheetPreviewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces the old pixels, whereas blending a transparent fill over them would
    // change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const float rows = float(rowCount());
    const float sheetWidth = columnCount * frameWidth;
    const float sheetHeight = rows * frameHeight;
    if (rows <= 0.0f || sheetWidth <= 0.0f || sheetHeight <= 0.0f)
        return;
    float drawnWidth = 0;
    float drawnHeight = 0;
    // A tall or square sheet fills the widget's height, a wide one a quarter of its width: 400 x
    // 200 in a widget 400 wide is drawn 100 x 50.
    if (sheetWidth <= sheetHeight) {
        drawnHeight = float(height());
        drawnWidth = sheetWidth * drawnHeight / sheetHeight;
    } else {
        drawnWidth = float(width()) / 4.0f;
        drawnHeight = sheetHeight * drawnWidth / sheetWidth;
    }
    painter.fillRect(20, 1, int(drawnWidth), int(drawnHeight), Qt::white);
    const float cellWidth = drawnWidth / columnCount;
    const float cellHeight = drawnHeight / rows;
    for (int c = 0; float(c) < columnCount; ++c) {
        for (int r = 0; float(r) < rows; ++r)
            painter.drawRect(int(float(c) * cellWidth + 20), int(float(r) * cellHeight), int(cellWidth) - 1,
                             int(cellHeight) - 1);
    }
    // The text starts 4 pixels right of the sheet, which itself begins at 20.
    painter.drawText(int(drawnWidth) + 24, 15, tr("Result size:"));
    painter.drawText(int(drawnWidth) + 24, 30, tr("%1 x %2 px").arg(int(sheetWidth)).arg(int(sheetHeight)));
}
