#pragma once

#include <QColor>
#include <QVector>

// The colour harmonizer's algorithms: each takes the drawing's colours (and
// the palette's, where it uses one) and returns one new colour per drawing
// colour, in the same order, or an empty list. Stateless.
class CColorHarmonizer
{
public:
    // Any int is a rule: a value other than these three leaves the hue as
    // it is, so the type is fixed and every value of it is defined.
    enum HarmonyType : int { Analogous = 0, Complementary = 1, Triadic = 2 };

    CColorHarmonizer() = delete;

    static QVector<QColor> harmonizeColors(const QVector<QColor>& colors);
    static QVector<QColor> harmonizeByColorRules(const QVector<QColor>& colors, HarmonyType type);
    static QVector<QColor> mapToClosestPaletteColor(QVector<QColor>& colors, QVector<QColor>& palette);
    static QVector<QColor> harmonizeColorsWithPalette(const QVector<QColor>& colors, const QVector<QColor>& palette);
    static QVector<QColor> harmonizeByColorWithPaletteSemblance(QVector<QColor>& colors, QVector<QColor>& palette);
    static QVector<QColor> harmonizeByColorWithPaletteSemblanceLumem1(const QVector<QColor>& colors,
                                                                      const QVector<QColor>& palette);
    static QVector<QColor> harmonizeByColorWithPaletteSemblanceLumem2(const QVector<QColor>& colors,
                                                                      const QVector<QColor>& palette);
    static QVector<QColor> harmonizeByColorWithPaletteRGB(const QVector<QColor>& colors,
                                                          const QVector<QColor>& palette);
};
