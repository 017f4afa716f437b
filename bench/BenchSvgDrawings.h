#pragma once

// Generated SVG drawings like a user's large files, shared by the import
// benchmarks.
#include <QByteArray>
#include <functional>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <sys/resource.h>

#include "BenchTiming.h"

inline QByteArray svgNumber(double value, int decimals = 2)
{
    return QByteArray::number(value, 'f', decimals);
}

// One closed path at grid cell i: a line, a cubic curve, an elliptical arc
// and a line back; every fourth has a square hole. A detailed path is as
// dense as users' large drawings (about 17.5 objects and 480 bytes a path,
// numbers with three decimals): its top edge bends through a line and a
// cubic, lines come before and after the arc, and it comes back through
// another cubic and arc; its holes are octagons.
inline QByteArray gridPathData(int i, bool detailed = false)
{
    const int decimals = detailed ? 3 : 2;
    const double x = (i % 200) * 30 + 0.25;
    const double y = (i / 200) * 30 + 0.5;
    auto point = [&](double dx, double dy) { return svgNumber(x + dx, decimals) + "," + svgNumber(y + dy, decimals); };
    QByteArray d = "M" + point(0, 0);
    if (detailed)
        d += " L" + point(8.75, -0.5) + " C" + point(11.5, 0.75) + " " + point(15.25, -0.75) + " " + point(18.5, 0);
    else
        d += " L" + point(18.5, 0);
    d += " C" + point(24.25, 1.75) + " " + point(26.5, 7.25) + " " + point(25.75, 13.5);
    if (detailed)
        d += " L" + point(25.5, 15.25);
    d += " A 9.5,8.25 15 0 1 " + point(12.75, 24.5);
    if (detailed)
        d += " L" + point(6.5, 23.25);
    d += " L" + point(1.25, 20.75);
    if (detailed)
        d += " C" + point(-0.75, 17.5) + " " + point(-1.25, 13.25) + " " + point(0.5, 10.75) + " A 4.5,5.25 0 0 1 " +
             point(1.75, 4.5) + " L" + point(0.25, 2.25);
    d += " Z";
    if (i % 4 == 0 && !detailed)
        d += " M" + point(6.5, 6.5) + " L" + point(14.5, 6.5) + " L" + point(14.5, 14.5) + " L" + point(6.5, 14.5) +
             " Z";
    else if (i % 4 == 0)
        d += " M" + point(8.5, 6.5) + " L" + point(12.5, 6.5) + " L" + point(15.5, 9.5) + " L" + point(15.5, 13.5) +
             " L" + point(12.5, 16.5) + " L" + point(8.5, 16.5) + " L" + point(5.5, 13.5) + " L" + point(5.5, 9.5) +
             " Z";
    return d;
}

// The opening of a generated drawing laid out in rows of 200 cells of 30
// pixels, as many rows as its paths take.
inline QByteArray gridOpening(int paths, bool viewBox)
{
    const QByteArray height = QByteArray::number((paths + 199) / 200 * 30);
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "width=\"6000\" height=\"" +
                     height + "\"";
    if (viewBox)
        svg += " viewBox=\"0 0 6000 " + height + "\"";
    return svg + ">\n";
}

// Closed paths of lines, cubics and arcs on a grid, a quarter with holes,
// most stroked, some fills semi-transparent, an id on every path (each id
// becomes a group).
inline QByteArray gridDrawing(int paths, bool detailed = false)
{
    QByteArray svg = gridOpening(paths, true);
    for (int i = 0; i < paths; ++i) {
        const unsigned colour = 0x204060u + (unsigned(i) * 2654435761u) % 0x9f9f9fu;
        svg += "  <path id=\"shape-" + QByteArray::number(i) + "\" fill=\"#" +
               QByteArray::number(colour, 16).rightJustified(6, '0') + "\"";
        if (i % 5 == 1)
            svg += " fill-opacity=\"0.55\"";
        if (i % 8 != 7)
            svg += " stroke=\"#1b2b3b\" stroke-width=\"1.25\" stroke-linejoin=\"round\"";
        svg += " d=\"" + gridPathData(i, detailed) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

// Playing cards laid out in rows of 13: each a group (its id) of a
// rounded card with a border, two corner marks and as many suit pips of
// cubic curves as its rank, the pips of red suits filled red.
inline QByteArray cardTable(int cards)
{
    constexpr double Width = 120;
    constexpr double Height = 170;
    const int rows = (cards + 12) / 13;
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "width=\"" +
                     QByteArray::number(13 * (Width + 10)) + "\" height=\"" +
                     QByteArray::number(rows * (Height + 10)) + "\">\n";
    auto point = [&](double x, double y) { return svgNumber(x) + "," + svgNumber(y); };
    for (int card = 0; card < cards; ++card) {
        const double x = (card % 13) * (Width + 10) + 5;
        const double y = (card / 13) * (Height + 10) + 5;
        const int suit = card % 4;
        const int rank = card % 13 + 1;
        const QByteArray ink = suit % 2 ? "#c8102e" : "#111111";
        constexpr double r = 9;
        svg += "  <g id=\"card-" + QByteArray::number(card) + "\">\n";
        svg += "    <path fill=\"#fdfdf8\" stroke=\"#333333\" stroke-width=\"1.5\" d=\"M" + point(x + r, y) + " L" +
               point(x + Width - r, y) + " C" + point(x + Width - 4, y) + " " + point(x + Width, y + 4) + " " +
               point(x + Width, y + r) + " L" + point(x + Width, y + Height - r) + " C" +
               point(x + Width, y + Height - 4) + " " + point(x + Width - 4, y + Height) + " " +
               point(x + Width - r, y + Height) + " L" + point(x + r, y + Height) + " C" +
               point(x + 4, y + Height) + " " + point(x, y + Height - 4) + " " + point(x, y + Height - r) + " L" +
               point(x, y + r) + " C" + point(x, y + 4) + " " + point(x + 4, y) + " " + point(x + r, y) +
               " Z\"/>\n";
        for (int corner = 0; corner < 2; ++corner) {
            const double cx = corner ? x + Width - 16 : x + 6;
            const double cy = corner ? y + Height - 24 : y + 6;
            svg += "    <path fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"2\" d=\"M" + point(cx, cy + 18) +
                   " L" + point(cx + 5, cy) + " L" + point(cx + 10, cy + 18) + " M" + point(cx + 2, cy + 11) +
                   " L" + point(cx + 8, cy + 11) + "\"/>\n";
        }
        for (int pip = 0; pip < rank; ++pip) {
            const double px = x + 30 + (pip % 3) * 30;
            const double py = y + 30 + (pip / 3) * 28;
            // A heart-like pip of four cubic curves.
            svg += "    <path fill=\"" + ink + "\" d=\"M" + point(px, py + 4) + " C" + point(px - 3, py - 3) + " " +
                   point(px - 11, py - 1) + " " + point(px - 9, py + 6) + " C" + point(px - 8, py + 10) + " " +
                   point(px - 3, py + 13) + " " + point(px, py + 17) + " C" + point(px + 3, py + 13) + " " +
                   point(px + 8, py + 10) + " " + point(px + 9, py + 6) + " C" + point(px + 11, py - 1) + " " +
                   point(px + 3, py - 3) + " " + point(px, py + 4) + " Z\"/>\n";
        }
        svg += "  </g>\n";
    }
    return svg + "</svg>\n";
}

// The generated drawing `name` in `folder`, written by `make` the first
// time it is asked for.
inline QString writtenOnce(const QString& folder, const QString& name, const std::function<QByteArray()>& make)
{
    const QString path = folder + "/" + name + ".svg";
    if (!QFile::exists(path)) {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(make());
    }
    return path;
}

// The bare baseline of drawing an SVG file: rsvg-convert (its start
// included) rendering it to a PNG; -1 when it fails.
inline double rsvgRenderMs(const QString& file, const QString& png)
{
    QElapsedTimer clock;
    clock.start();
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-o", png, file});
    if (!rsvg.waitForFinished(600000) || rsvg.exitCode() != 0)
        return -1;
    return elapsedMs(clock);
}

// rsvg-convert rendering the file to PNG: its peak resident memory in MiB
// (the largest of the children this process has waited for); -1 when it
// fails.
inline double rsvgPeakMiB(const QString& file, const QString& png)
{
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-o", png, file});
    if (!rsvg.waitForFinished(600000) || rsvg.exitCode() != 0)
        return -1;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}
