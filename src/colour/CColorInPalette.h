#pragma once

#include <QColor>
#include <QMetaType>
#include <QRect>
#include <QString>

// One cell of a palette: an invalid colour marks an empty cell. The
// rectangle is the one the grid painted last.
class CColorInPalette
{
public:
    CColorInPalette() = default;
    CColorInPalette(int column, int row)
        : column(column), row(row)
    {
    }

    QString name;
    QColor color;
    QRect rect;
    int column = 0;
    int row = 0;
};

Q_DECLARE_METATYPE(CColorInPalette*)
