#pragma once

// Generated SVG drawings like a user's large files, shared by the import
// benchmarks.
#include <QByteArray>
#include <functional>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cmath>
#include <vector>

#include <sys/resource.h>

#include "BenchTiming.h"

inline QByteArray svgNumber(double value, int decimals = 2)
{
    return QByteArray::number(value, 'f', decimals);
}

// The start of the element of path i of a generated drawing: its id (each
// id becomes a group) and its fill, a fifth of them semi-transparent.
inline QByteArray filledPathStart(int i)
{
    const unsigned colour = 0x204060u + (unsigned(i) * 2654435761u) % 0x9f9f9fu;
    QByteArray start = "  <path id=\"shape-" + QByteArray::number(i) + "\" fill=\"#" +
                       QByteArray::number(colour, 16).rightJustified(6, '0') + "\"";
    if (i % 5 == 1)
        start += " fill-opacity=\"0.55\"";
    return start;
}

// A number of 0 .. 1 drawn from (seed, k): the same for the same pair on
// every machine, so that a drawing's path i is the same whatever its size.
inline double unitHash(unsigned seed, unsigned k)
{
    unsigned long long h = (seed + 1ull) * 0x9e3779b97f4a7c15ull ^ (k + 1ull) * 0xc2b2ae3d27d4eb4full;
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 29;
    return double(h >> 11) / double(1ull << 53);
}

// The page of the drawings users make, the size of a new document.
constexpr int PageWidth = 1920;
constexpr int PageHeight = 1080;

// One blob of the on-screen drawing: a closed path of 6 to 16 segments
// (lines, cubic curves and elliptical arcs in a mix) around a point of the
// page, 12 to 90 pixels across its middle, wholly inside the page; every
// fourth has a hole of 5 to 8 lines and a cubic (drawn with the even-odd
// rule). Numbers with three decimals: about 480 bytes and 17.5 objects a
// path, as dense as users' large drawings.
inline QByteArray blobPathData(int i)
{
    const unsigned n = unsigned(i);
    const double radius = 6 + 39 * unitHash(n, 0) * unitHash(n, 1);
    const double margin = radius * 1.3 + 2;
    const double cx = margin + (PageWidth - 2 * margin) * unitHash(n, 2);
    const double cy = margin + (PageHeight - 2 * margin) * unitHash(n, 3);
    const int segments = 6 + int(11 * unitHash(n, 4));
    auto point = [&](double angle, double r) {
        return svgNumber(cx + r * std::cos(angle), 3) + "," + svgNumber(cy + r * std::sin(angle), 3);
    };
    const double step = 2 * M_PI / segments;
    const double turn = 2 * M_PI * unitHash(n, 5);
    std::vector<double> angles(size_t(segments) + 1), radii(size_t(segments) + 1);
    for (int k = 0; k < segments; ++k) {
        angles[size_t(k)] = turn + step * (k + 0.35 * (unitHash(n, 10 + unsigned(k)) - 0.5));
        radii[size_t(k)] = radius * (0.75 + 0.3 * unitHash(n, 30 + unsigned(k)));
    }
    angles[size_t(segments)] = angles[0] + 2 * M_PI;
    radii[size_t(segments)] = radii[0];
    QByteArray d = "M" + point(angles[0], radii[0]);
    for (int k = 1; k <= segments; ++k) {
        const double a0 = angles[size_t(k - 1)], a1 = angles[size_t(k)];
        const double r0 = radii[size_t(k - 1)], r1 = radii[size_t(k)];
        const double kind = unitHash(n, 50 + unsigned(k));
        if (kind < 0.35) {
            d += " L" + point(a1, r1);
        } else if (kind < 0.75) {
            const double third = (a1 - a0) / 3;
            d += " C" + point(a0 + third, r0 * 1.2) + " " + point(a1 - third, r1 * 0.95) + " " + point(a1, r1);
        } else {
            // An arc through the two ends whose radii are at least half
            // the chord, so that it is drawn as written.
            const double chord = 2 * radius * std::sin((a1 - a0) / 2) + 0.5;
            d += " A" + svgNumber(chord * 0.8, 3) + "," + svgNumber(chord * 0.65, 3) + " " +
                 QByteArray::number(int(90 * unitHash(n, 70 + unsigned(k)))) + " 0 1 " + point(a1, r1);
        }
    }
    d += " Z";
    if (i % 4 == 0) {
        const int corners = 5 + int(4 * unitHash(n, 6));
        const double inner = radius * 0.35;
        for (int k = 0; k < corners; ++k) {
            const double a = turn + 2 * M_PI * k / corners;
            d += (k == 0 ? " M" : " L") + point(a, inner * (0.8 + 0.3 * unitHash(n, 90 + unsigned(k))));
        }
        d += " C" + point(turn - 0.6, inner * 1.2) + " " + point(turn - 0.3, inner * 1.2) + " " + point(turn, inner) +
             " Z";
    }
    return d;
}

// The drawing users make, and the one the large-drawing benchmarks draw:
// `paths` blobs scattered over a page of 1920 x 1080 pixels (a new
// document's), all of them on the canvas at the view a document opens with
// and overlapping one another. Each is filled, a fifth of the fills
// semi-transparent; most are stroked; every fourth has an even-odd hole;
// an id on every path (each id becomes a group).
inline QByteArray onScreenDrawing(int paths)
{
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "width=\"" + QByteArray::number(PageWidth) + "\" height=\"" + QByteArray::number(PageHeight) +
                     "\" viewBox=\"0 0 " + QByteArray::number(PageWidth) + " " + QByteArray::number(PageHeight) +
                     "\">\n";
    svg.reserve(paths * 520);
    for (int i = 0; i < paths; ++i) {
        svg += filledPathStart(i);
        if (i % 4 == 0)
            svg += " fill-rule=\"evenodd\"";
        if (i % 8 != 7)
            svg += " stroke=\"#1b2b3b\" stroke-width=\"" + svgNumber(0.75 + (i % 3) * 0.75) +
                   "\" stroke-linejoin=\"round\"";
        svg += " d=\"" + blobPathData(i) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

// The grid drawing, the second case of the large-drawing benchmarks: one
// closed path at grid cell i, its top edge bending through a line and a
// cubic, lines before and after an arc, back through another cubic and
// arc; every fourth has an octagon hole. As dense as the blobs (about 17.5
// objects and 480 bytes a path), but laid out 6,000 pixels wide, so that
// most of it lies off the canvas at the opening view.
inline QByteArray gridPathData(int i)
{
    const double x = (i % 200) * 30 + 0.25;
    const double y = (i / 200) * 30 + 0.5;
    auto point = [&](double dx, double dy) { return svgNumber(x + dx, 3) + "," + svgNumber(y + dy, 3); };
    QByteArray d = "M" + point(0, 0) + " L" + point(8.75, -0.5) + " C" + point(11.5, 0.75) + " " +
                   point(15.25, -0.75) + " " + point(18.5, 0) + " C" + point(24.25, 1.75) + " " + point(26.5, 7.25) +
                   " " + point(25.75, 13.5) + " L" + point(25.5, 15.25) + " A 9.5,8.25 15 0 1 " + point(12.75, 24.5) +
                   " L" + point(6.5, 23.25) + " L" + point(1.25, 20.75) + " C" + point(-0.75, 17.5) + " " +
                   point(-1.25, 13.25) + " " + point(0.5, 10.75) + " A 4.5,5.25 0 0 1 " + point(1.75, 4.5) + " L" +
                   point(0.25, 2.25) + " Z";
    if (i % 4 == 0)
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
inline QByteArray gridDrawing(int paths)
{
    QByteArray svg = gridOpening(paths, true);
    for (int i = 0; i < paths; ++i) {
        svg += filledPathStart(i);
        if (i % 8 != 7)
            svg += " stroke=\"#1b2b3b\" stroke-width=\"1.25\" stroke-linejoin=\"round\"";
        svg += " d=\"" + gridPathData(i) + "\"/>\n";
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
