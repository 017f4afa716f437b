/*
 * Decides whether two settings blocks are interchangeable, testing the numbers and colours before
 * the name and property table, which cost more.
 */
#include "model/C2DMeshAttributes.h"

#include <cstring>

// QColor is its spec followed by five 16-bit components, then padding.
static_assert(sizeof(QColor) == 16, "QColor layout changed");

bool C2DMeshAttributes::sameColor(const QColor& a, const QColor& b)
{
    // Covers 4 + 10 = 14 bytes; the two padding bytes stay out because they may differ between
    // equal colours.
    return std::memcmp(&a, &b, sizeof(int) + 5 * sizeof(ushort)) == 0;
}

bool C2DMeshAttributes::operator==(const C2DMeshAttributes& other) const
{
    return positionNoiseWidthScaling == other.positionNoiseWidthScaling && orientation == other.orientation
        && sameColor(fillColor, other.fillColor) && sameColor(foregroundColor, other.foregroundColor)
        && name == other.name && properties == other.properties;
}
