/*
 * Derives new colour lists from given ones, by averaging, by turning the hue, or by moving toward
 * a palette. Each public function builds a new list in input order, one result per colour; those
 * that take a palette return an empty list when either list is empty. Colours are read as integer
 * components through hslOf or rgbOf, the palette searches share nearest, and HSL results are put
 * together by hsl. No state is kept between calls.
 */
#include "colour/CColorHarmonizer.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Integer HSL components; an invalid colour reads 0 everywhere.
struct Hsl
{
    int h = 0;
    int s = 0;
    int l = 0;
};

// A valid grey has no hue and Qt reports -1 for it, so h runs from -1 to 359 and that -1 enters
// the arithmetic below as a plain number.
Hsl hslOf(const QColor& color)
{
    Hsl hsl;
    if (color.isValid())
        color.getHsl(&hsl.h, &hsl.s, &hsl.l);
    return hsl;
}

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb rgbOf(const QColor& color)
{
    if (!color.isValid())
        return Rgb();
    return Rgb{color.red(), color.green(), color.blue()};
}

// Distance along the shorter side of the circle, 0 to 180: hues 350 and 10 differ by 340, which
// becomes 20.
int hueDistance(int h, int ph)
{
    int dh = std::abs(h - ph);
    if (dh > 180)
        dh = 360 - dh;
    return dh;
}

// Index of the palette colour with the smallest distance; the first of
// equally near ones wins. -1 for an empty palette.
template <typename Distance>
int nearest(const QVector<QColor>& palette, Distance distance)
{
    double best = std::numeric_limits<double>::max();
    int found = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const double d = distance(palette.at(i));
        // The strict comparison is what keeps the first of equal candidates. Callers index the
        // palette with the result, so they must rule out an empty palette beforehand.
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

int nearestByHsl(const Hsl& c, const QVector<QColor>& palette)
{
    return nearest(palette, [&c](const QColor& p) {
        const Hsl ph = hslOf(p);
        const int dh = hueDistance(c.h, ph.h);
        // The hue distance counts the same per unit as saturation and lightness. The sum stays
        // below 162451, well within int.
        const int sum = dh * dh + (c.s - ph.s) * (c.s - ph.s) + (c.l - ph.l) * (c.l - ph.l);
        return std::sqrt(double(sum));
    });
}

// A tenth of the way around the shorter side of the circle; wrapped into
// 0 .. 359 (or 360, which the colour model reads as 0).
double hueDelta(double hue, double target)
{
    // Returns the whole signed difference; the caller takes the tenth. From 350 to 10 the raw -340
    // becomes +20, so the step goes forward by 2 to 352 instead of back through the circle.
    double d = target - hue;
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

// One correction is enough, because a tenth of at most 180 degrees leaves the range by less than
// one turn. A value such as 359.7 passes unchanged and later rounds to 360, which hsl turns into
// 0.
double wrapHue(double hue)
{
    if (hue < 0)
        hue += 360;
    else if (hue >= 360)
        hue -= 360;
    return hue;
}

// The cast truncates toward zero, so this rounds correctly only for values that are not negative,
// as hues after wrapHue, the other HSL components and RGB channels are.
int roundHalfUp(double value)
{
    return int(value + 0.5);
}

// QColor::fromHsl accepts hues only up to 359 and would return an invalid colour for 360. Alpha is
// fixed at 255, so the input's transparency is not carried over.
QColor hsl(int h, int s, int l)
{
    return QColor::fromHsl(h == 360 ? 0 : h, s, l, 255);
}

// A tenth of the way toward the nearest palette colour, in doubles rounded
// half up. Without lightness, the nearest is found by hue and saturation
// alone and the lightness stays.
QVector<QColor> stepTowardNearest(const QVector<QColor>& colors, const QVector<QColor>& palette, bool withLightness)
{
    QVector<QColor> result;
    if (colors.isEmpty() || palette.isEmpty())
        return result;
    result.reserve(colors.size());
    for (const QColor& color : colors) {
        const Hsl c = hslOf(color);
        const int at = nearest(palette, [&c, withLightness](const QColor& p) {
            const Hsl ph = hslOf(p);
            const double dh = hueDistance(c.h, ph.h);
            const double ds = double(c.s) - ph.s;
            // With the lightness term at zero, palette colours that differ only in lightness tie,
            // and the first in the palette is the target.
            const double dl = withLightness ? double(c.l) - ph.l : 0.0;
            return std::sqrt(dh * dh + ds * ds + dl * dl);
        });
        const Hsl t = hslOf(palette.at(at));
        const double hue = wrapHue(c.h + hueDelta(c.h, t.h) * 0.1);
        const double s = c.s + (t.s - c.s) * 0.1;
        const int l = withLightness ? roundHalfUp(c.l + (t.l - c.l) * 0.1) : c.l;
        result.append(hsl(roundHalfUp(hue), roundHalfUp(s), l));
    }
    return result;
}

// The mean hue, saturation and lightness of a non-empty list of colours.
struct MeanHsl
{
    double h = 0;
    double s = 0;
    double l = 0;
};

// An empty list would divide by zero, so callers return before this. Hues are averaged as plain
// numbers, not around the circle: 350 and 10 give 180.
MeanHsl meanHslOf(const QVector<QColor>& colors)
{
    MeanHsl sum;
    for (const QColor& color : colors) {
        const Hsl c = hslOf(color);
        sum.h += c.h;
        sum.s += c.s;
        sum.l += c.l;
    }
    const double count = colors.size();
    return {sum.h / count, sum.s / count, sum.l / count};
}

} // namespace

// Moves each colour halfway to the list's own mean, dropping fractions. Hues 10 and 51 have the
// mean 30.5, taken as 30, and become 20 and 40.
QVector<QColor> CColorHarmonizer::harmonizeColors(const QVector<QColor>& colors)
{
    QVector<QColor> result;
    if (colors.isEmpty())
        return result;
    const MeanHsl mean = meanHslOf(colors);
    const int avgH = int(mean.h);
    const int avgS = int(mean.s);
    const int avgL = int(mean.l);
    result.reserve(colors.size());
    for (const QColor& color : colors) {
        const Hsl c = hslOf(color);
        result.append(hsl((c.h + avgH) / 2, (c.s + avgS) / 2, (c.l + avgL) / 2));
    }
    return result;
}

QVector<QColor> CColorHarmonizer::harmonizeByColorRules(const QVector<QColor>& colors, HarmonyType type)
{
    int turn = 0;
    switch (type) {
    case Analogous:
        turn = 30;
        break;
    case Complementary:
        turn = 180;
        break;
    case Triadic:
        turn = 120;
        break;
    }
    QVector<QColor> result;
    result.reserve(colors.size());
    for (const QColor& color : colors) {
        const Hsl c = hslOf(color);
        // The remainder keeps the turned hue within the circle: 300 + 120 = 420 becomes 60. A type
        // outside the three cases leaves turn at 0 and the hue as it was.
        const int hue = turn == 0 ? c.h : (c.h + turn) % 360;
        result.append(hsl(hue, c.s, c.l));
    }
    return result;
}

QVector<QColor> CColorHarmonizer::mapToClosestPaletteColor(QVector<QColor>& colors, QVector<QColor>& palette)
{
    QVector<QColor> result;
    if (colors.isEmpty() || palette.isEmpty())
        return result;
    result.reserve(colors.size());
    // The results are copies of palette entries, alpha included, and one entry may appear several
    // times. Neither list is changed, although both are taken by non-const reference.
    for (const QColor& color : colors)
        result.append(palette.at(nearestByHsl(hslOf(color), palette)));
    return result;
}

QVector<QColor> CColorHarmonizer::harmonizeColorsWithPalette(const QVector<QColor>& colors,
                                                             const QVector<QColor>& palette)
{
    QVector<QColor> result;
    if (colors.isEmpty() || palette.isEmpty())
        return result;
    // The mean comes from the palette, not from the colours being changed, so each result depends
    // only on its own colour and the palette.
    const MeanHsl mean = meanHslOf(palette);
    const double avgH = mean.h, avgS = mean.s, avgL = mean.l;
    result.reserve(colors.size());
    for (const QColor& color : colors) {
        const Hsl c = hslOf(color);
        result.append(hsl(int((c.h + avgH) * 0.5), int((c.s + avgS) * 0.5), int((c.l + avgL) * 0.5)));
    }
    return result;
}

QVector<QColor> CColorHarmonizer::harmonizeByColorWithPaletteSemblance(QVector<QColor>& colors,
                                                                       QVector<QColor>& palette)
{
    QVector<QColor> result;
    if (colors.isEmpty() || palette.isEmpty())
        return result;
    result.reserve(colors.size());
    for (const QColor& color : colors) {
        const Hsl c = hslOf(color);
        const Hsl t = hslOf(palette.at(nearestByHsl(c, palette)));
        int d = t.h - c.h;
        if (d > 180)
            d -= 360;
        else if (d < -180)
            d += 360;
        // Integer division drops the remainder: a hue less than 10 degrees from its target does
        // not move, and a difference of -25 moves it by -2.
        int hue = c.h + d / 10;
        if (hue < 0)
            hue += 360;
        else if (hue >= 360)
            hue -= 360;
        // Truncation treats the directions differently: 100 toward 105 gives 100.5 and stays 100,
        // while 105 toward 100 gives 104.5 and drops to 104. stepTowardNearest rounds instead, so
        // the two are not interchangeable.
        const int s = int(c.s + (t.s - c.s) * 0.1);
        const int l = int(c.l + (t.l - c.l) * 0.1);
        result.append(hsl(hue, s, l));
    }
    return result;
}

QVector<QColor> CColorHarmonizer::harmonizeByColorWithPaletteSemblanceLumem1(const QVector<QColor>& colors,
                                                                             const QVector<QColor>& palette)
{
    return stepTowardNearest(colors, palette, true);
}

QVector<QColor> CColorHarmonizer::harmonizeByColorWithPaletteSemblanceLumem2(const QVector<QColor>& colors,
                                                                             const QVector<QColor>& palette)
{
    // Passing false keeps each colour's own lightness in the result.
    return stepTowardNearest(colors, palette, false);
}

QVector<QColor> CColorHarmonizer::harmonizeByColorWithPaletteRGB(const QVector<QColor>& colors,
                                                                 const QVector<QColor>& palette)
{
    QVector<QColor> result;
    if (colors.isEmpty() || palette.isEmpty())
        return result;
    result.reserve(colors.size());
    for (const QColor& color : colors) {
        const Rgb c = rgbOf(color);
        const int at = nearest(palette, [&c](const QColor& p) {
            const Rgb pc = rgbOf(p);
            const double dr = double(c.r) - pc.r, dg = double(c.g) - pc.g, db = double(c.b) - pc.b;
            return std::sqrt(dr * dr + dg * dg + db * db);
        });
        const Rgb t = rgbOf(palette.at(at));
        // Each channel moves by itself: 200 toward 100 gives 190, and 10 toward 15 gives 10.5,
        // rounded to 11. A difference of 4 or less rounds back to the start, so repeated calls can
        // stop short of the palette colour.
        const auto step = [](int from, int to) { return roundHalfUp(from + (to - from) * 0.1); };
        result.append(QColor(step(c.r, t.r), step(c.g, t.g), step(c.b, t.b), 255));
    }
    return result;
}
