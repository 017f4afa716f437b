#pragma once

#include <QByteArray>

// The generated drawings of the SVG benchmarks, like a user's large file:
// one closed path per 30-pixel grid cell, 200 cells a row, each a line, a
// cubic curve, an elliptical arc and a line back; every fourth with a
// square hole; seven in eight stroked, one in five with a semi-transparent
// fill, an id on every path (each id becomes a group).

inline QByteArray svgNumber(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// The path data of grid cell i.
inline QByteArray svgPathData(int i)
{
    const double x = (i % 200) * 30 + 0.25;
    const double y = (i / 200) * 30 + 0.5;
    QByteArray d = "M" + svgNumber(x) + "," + svgNumber(y) + " L" + svgNumber(x + 18.5) + "," + svgNumber(y) +
                   " C" + svgNumber(x + 24.25) + "," + svgNumber(y + 1.75) + " " + svgNumber(x + 26.5) + "," +
                   svgNumber(y + 7.25) + " " + svgNumber(x + 25.75) + "," + svgNumber(y + 13.5) +
                   " A 9.5,8.25 15 0 1 " + svgNumber(x + 12.75) + "," + svgNumber(y + 24.5) + " L" +
                   svgNumber(x + 1.25) + "," + svgNumber(y + 20.75) + " Z";
    if (i % 4 == 0)
        d += " M" + svgNumber(x + 6.5) + "," + svgNumber(y + 6.5) + " L" + svgNumber(x + 14.5) + "," +
             svgNumber(y + 6.5) + " L" + svgNumber(x + 14.5) + "," + svgNumber(y + 14.5) + " L" +
             svgNumber(x + 6.5) + "," + svgNumber(y + 14.5) + " Z";
    return d;
}

// The opening of a drawing of `paths` cells, 6,000 pixels wide and as many
// rows high as its paths take.
inline QByteArray svgGridOpening(int paths, bool viewBox)
{
    const QByteArray height = QByteArray::number((paths + 199) / 200 * 30);
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "width=\"6000\" height=\"" +
                     height + "\"";
    if (viewBox)
        svg += " viewBox=\"0 0 6000 " + height + "\"";
    return svg + ">\n";
}

inline QByteArray svgGridDrawing(int paths)
{
    QByteArray svg = svgGridOpening(paths, true);
    for (int i = 0; i < paths; ++i) {
        const unsigned colour = 0x204060u + (unsigned(i) * 2654435761u) % 0x9f9f9fu;
        svg += "  <path id=\"shape-" + QByteArray::number(i) + "\" fill=\"#" +
               QByteArray::number(colour, 16).rightJustified(6, '0') + "\"";
        if (i % 5 == 1)
            svg += " fill-opacity=\"0.55\"";
        if (i % 8 != 7)
            svg += " stroke=\"#1b2b3b\" stroke-width=\"1.25\" stroke-linejoin=\"round\"";
        svg += " d=\"" + svgPathData(i) + "\"/>\n";
    }
    return svg + "</svg>\n";
}
