// SVG presentation attributes read into the attribute entry in force: the
// style declaration list, paint, opacities, stroke properties, transform
// lists, id and clip-path, gradient stop properties, and the number, unit
// and colour syntaxes they use; plus the affine transform arithmetic.
#include "svg/SvgParser.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// Characters and strings

bool svgIsSpace(char c)
{
    // Plain comparisons with no locale involved, so a byte outside ASCII, negative where char is
    // signed, is simply not a space.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool svgIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Looks past one sign at most, so "-.5" and "+3" pass while a lone "-" fails on the NUL behind it.
// It tests only how the text begins, not whether the rest is a well-formed number.
bool svgIsCoordinate(const char* s)
{
    if (*s == '-' || *s == '+')
        s++;
    return svgIsDigit(*s) || *s == '.';
}

// size must be at least 1, because the NUL is written even when nothing is copied. With the
// 64-byte ids used here, 63 characters survive and longer text is cut without notice.
void svgCopyString(char* dst, const char* src, int size)
{
    int i = 0;
    while (i < size - 1 && src[i]) {
        dst[i] = src[i];
        i++;
    }
    dst[i] = '\0';
}

// ---------------------------------------------------------------------------
// Transforms

void svgXformIdentity(float* t)
{
    t[0] = 1.0f;
    t[1] = 0.0f;
    t[2] = 0.0f;
    t[3] = 1.0f;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

void svgXformSetTranslation(float* t, float tx, float ty)
{
    svgXformIdentity(t);
    t[4] = tx;
    t[5] = ty;
}

void svgXformSetScale(float* t, float sx, float sy)
{
    svgXformIdentity(t);
    t[0] = sx;
    t[3] = sy;
}

namespace {

// The angle is in radians, as for the two functions below; parseTransformFunction converts from
// the degrees in the text.
void setSkewX(float* t, float a)
{
    svgXformIdentity(t);
    t[2] = std::tan(a);
}

void setSkewY(float* t, float a)
{
    svgXformIdentity(t);
    t[1] = std::tan(a);
}

// A positive angle turns the x axis towards the y axis: (1, 0) goes to (cs, sn).
void setRotation(float* t, float a)
{
    const float cs = std::cos(a);
    const float sn = std::sin(a);
    t[0] = cs;
    t[1] = sn;
    t[2] = -sn;
    t[3] = cs;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

} // namespace

// Works in place, so s must not be the same array as t: t[1] is overwritten while s[1] is still
// needed for t[3].
void svgXformMultiply(float* t, const float* s)
{
    // The new t[0], t[2] and t[4] wait in locals because the three assignments that follow still
    // read the old values.
    const float t0 = t[0] * s[0] + t[1] * s[2];
    const float t2 = t[2] * s[0] + t[3] * s[2];
    const float t4 = t[4] * s[0] + t[5] * s[2] + s[4];
    t[1] = t[0] * s[1] + t[1] * s[3];
    t[3] = t[2] * s[1] + t[3] * s[3];
    t[5] = t[4] * s[1] + t[5] * s[3] + s[5];
    t[0] = t0;
    t[2] = t2;
    t[4] = t4;
}

void svgXformPremultiply(float* t, const float* s)
{
    // The product is built in a copy of s, since svgXformMultiply changes its first argument; s
    // itself stays untouched.
    float s2[6];
    std::memcpy(s2, s, sizeof(float) * 6);
    svgXformMultiply(s2, t);
    std::memcpy(t, s2, sizeof(float) * 6);
}

void svgXformInverse(float* inv, const float* t)
{
    // Computed in double, as the difference of two products close to each other would lose most of
    // its digits in float.
    const double det = double(t[0]) * t[3] - double(t[2]) * t[1];
    // A matrix that flattens the plane, such as scale(0), has no inverse. Callers get the identity
    // instead of a division by zero and receive no sign that this happened.
    if (det > -1e-6 && det < 1e-6) {
        svgXformIdentity(inv);
        return;
    }
    const double invdet = 1.0 / det;
    // All six results are finished before inv is written, so inv and t may be the same array. For
    // a scale by 2 with a shift of 10 in x, det is 4, r[0] is 0.5 and r[4] is -20 / 4 = -5, which
    // takes 30 back to 10.
    float r[6];
    r[0] = float(t[3] * invdet);
    r[2] = float(-t[2] * invdet);
    r[4] = float((double(t[2]) * t[5] - double(t[3]) * t[4]) * invdet);
    r[1] = float(-t[1] * invdet);
    r[3] = float(t[0] * invdet);
    r[5] = float((double(t[1]) * t[4] - double(t[0]) * t[5]) * invdet);
    std::memcpy(inv, r, sizeof(r));
}

void svgXformPoint(float* dx, float* dy, float x, float y, const float* t)
{
    *dx = x * t[0] + y * t[2] + t[4];
    *dy = x * t[1] + y * t[3] + t[5];
}

// Leaves out t[4] and t[5]: a direction or an extent turns and scales with the matrix but does not
// move with it.
void svgXformVec(float* dx, float* dy, float x, float y, const float* t)
{
    *dx = x * t[0] + y * t[2];
    *dy = x * t[1] + y * t[3];
}

// ---------------------------------------------------------------------------
// Numbers and units

const char* svgParseNumber(const char* s, char* it, int size)
{
    const int last = size - 1;
    int i = 0;
    // Advances s even when the buffer is full, so an overlong number is cut in the copy but still
    // consumed whole and its tail is not read as another number.
    auto take = [&]() {
        if (i < last)
            it[i++] = *s;
        s++;
    };
    if (*s == '-' || *s == '+')
        take();
    while (*s && svgIsDigit(*s))
        take();
    if (*s == '.') {
        take();
        while (*s && svgIsDigit(*s))
            take();
    }
    // An 'e' that starts the units em or ex is no exponent.
    if ((*s == 'e' || *s == 'E') && (s[1] != 'm' && s[1] != 'x')) {
        take();
        if (*s == '-' || *s == '+')
            take();
        while (*s && svgIsDigit(*s))
            take();
    }
    it[i] = '\0';
    return s;
}

// Reads an optional sign, digits, fraction and exponent and ignores what follows, so "12px" gives
// 12. The decimal point is matched by hand, which keeps the result independent of the C locale.
// Text without a number gives 0.
double svgAtof(const char* s)
{
    const char* cur = s;
    double res = 0.0;
    double sign = 1.0;
    bool hasIntPart = false;
    bool hasFracPart = false;

    if (*cur == '+') {
        cur++;
    } else if (*cur == '-') {
        // The sign is kept apart and applied at the end; the integer part of "-0.5" is 0 and could
        // not carry it.
        sign = -1;
        cur++;
    }
    if (svgIsDigit(*cur)) {
        // Saturates at the 64-bit limit rather than overflowing.
        char* end = nullptr;
        const long long intPart = std::strtoll(cur, &end, 10);
        if (cur != end) {
            res = double(intPart);
            hasIntPart = true;
            cur = end;
        }
    }
    if (*cur == '.') {
        cur++;
        if (svgIsDigit(*cur)) {
            // Digits past the 18th cannot change a float; they are skipped
            // rather than overflowing the integer they are read into.
            long long fracPart = 0;
            // Counts the leading zeros too, which gives the fraction its scale: ".05" reads as 5
            // with two digits, so 5 / 100 = 0.05.
            int digits = 0;
            while (svgIsDigit(*cur)) {
                if (digits < 18) {
                    fracPart = fracPart * 10 + (*cur - '0');
                    digits++;
                }
                cur++;
            }
            res += double(fracPart) / std::pow(10.0, double(digits));
            hasFracPart = true;
        }
    }
    // Without a digit before or after the point there is no number, and an exponent alone does not
    // make one.
    if (!hasIntPart && !hasFracPart)
        return 0.0;
    if (*cur == 'e' || *cur == 'E') {
        cur++;
        char* end = nullptr;
        const long expPart = std::strtol(cur, &end, 10);
        // If no digits follow the 'e', as in "2em", strtol leaves end at cur and the value stays
        // 2. The test for zero matters for input like "0e999", where 0 times infinity would be NaN
        // and slip through the limits below.
        if (cur != end && res != 0.0)
            res *= std::pow(10.0, double(std::max(-400L, std::min(400L, expPart))));
    }
    // Every value stays a finite float.
    res = std::max(-double(FLT_MAX), std::min(double(FLT_MAX), res));
    return res * sign;
}

float svgParseOpacity(const char* str)
{
    const float val = float(svgAtof(str));
    return std::max(0.0f, std::min(1.0f, val));
}

namespace {

// Looks only at the first one or two characters behind the number. Anything unknown, including the
// end of the text, counts as user units.
int parseUnits(const char* units)
{
    if (units[0] == 'p' && units[1] == 'x')
        return SvgUnitsPx;
    if (units[0] == 'p' && units[1] == 't')
        return SvgUnitsPt;
    if (units[0] == 'p' && units[1] == 'c')
        return SvgUnitsPc;
    if (units[0] == 'm' && units[1] == 'm')
        return SvgUnitsMm;
    if (units[0] == 'c' && units[1] == 'm')
        return SvgUnitsCm;
    if (units[0] == 'i' && units[1] == 'n')
        return SvgUnitsIn;
    if (units[0] == '%')
        return SvgUnitsPercent;
    if (units[0] == 'e' && units[1] == 'm')
        return SvgUnitsEm;
    if (units[0] == 'e' && units[1] == 'x')
        return SvgUnitsEx;
    return SvgUnitsUser;
}

} // namespace

// Keeps the unit with the number instead of converting, for values whose reference length is known
// only later. "12.5mm" becomes 12.5 with SvgUnitsMm; text without a number becomes 0.
SvgCoordinate svgParseCoordinateRaw(const char* str)
{
    char buf[64];
    SvgCoordinate coord;
    coord.units = parseUnits(svgParseNumber(str, buf, 64));
    coord.value = float(svgAtof(buf));
    return coord;
}

SvgCoordinate svgCoord(float v, int units)
{
    SvgCoordinate coord = {v, units};
    return coord;
}

float svgActualOrigX(SvgParser* p)
{
    return p->viewMinx;
}

float svgActualOrigY(SvgParser* p)
{
    return p->viewMiny;
}

float svgActualWidth(SvgParser* p)
{
    return p->viewWidth;
}

float svgActualHeight(SvgParser* p)
{
    return p->viewHeight;
}

// The reference length for percentages that belong to neither axis, such as stroke widths: the
// view's diagonal divided by the square root of 2. A square view gives its side; 300 by 400 gives
// 500 / 1.4142, about 353.6.
float svgActualLength(SvgParser* p)
{
    const float w = svgActualWidth(p);
    const float h = svgActualHeight(p);
    return std::sqrt(w * w + h * h) / std::sqrt(2.0f);
}

// Absolute units go through inches to pixels at the parser's dpi: at 96 dpi, 12pt is 12 / 72 * 96
// = 16. orig and length matter only for percentages; 50% with orig 10 and length 200 gives 110.
float svgConvertToPixels(SvgParser* p, SvgCoordinate c, float orig, float length)
{
    const SvgAttrib* attr = svgGetAttr(p);
    switch (c.units) {
    case SvgUnitsUser:
    case SvgUnitsPx:
        return c.value;
    case SvgUnitsPt:
        return c.value / 72.0f * p->dpi;
    case SvgUnitsPc:
        return c.value / 6.0f * p->dpi;
    case SvgUnitsMm:
        return c.value / 25.4f * p->dpi;
    case SvgUnitsCm:
        return c.value / 2.54f * p->dpi;
    case SvgUnitsIn:
        return c.value * p->dpi;
    // Uses the font size of the entry in force at this moment, so the result depends on whether
    // the element's own font-size has been read yet. A font-size given in em itself multiplies the
    // value it is about to replace.
    case SvgUnitsEm:
        return c.value * attr->fontSize;
    case SvgUnitsEx:
        return c.value * attr->fontSize * 0.52f;
    case SvgUnitsPercent:
        return orig + c.value / 100.0f * length;
    default:
        return c.value;
    }
}

float svgParseCoordinate(SvgParser* p, const char* str, float orig, float length)
{
    return svgConvertToPixels(p, svgParseCoordinateRaw(str), orig, length);
}

// ---------------------------------------------------------------------------
// Colours

namespace {

// Red sits in the lowest byte, then green, then blue; the top byte stays 0. rgb(255, 128, 0) is
// 0x0080ff, the reverse of the order in "#ff8000".
unsigned int rgb(unsigned int r, unsigned int g, unsigned int b)
{
    return r | (g << 8) | (b << 16);
}

unsigned int parseColorHex(const char* str)
{
    unsigned int r = 0, g = 0, b = 0;
    // The long form has to be tried first, since the short pattern would also match the first
    // three digits of a six-digit colour. "#f80" fails here, because f8 and 0 use up its digits
    // before the third field.
    if (std::sscanf(str, "#%2x%2x%2x", &r, &g, &b) == 3)
        return rgb(r, g, b);
    // Multiplying by 17 doubles the hex digit: f becomes 15 * 17 = 255 and 8 becomes 136, the same
    // as 88.
    if (std::sscanf(str, "#%1x%1x%1x", &r, &g, &b) == 3)
        return rgb(r * 17, g * 17, b * 17);
    return rgb(128, 128, 128);
}

unsigned int parseColorRgb(const char* str)
{
    unsigned int rgbi[3];
    // Whole numbers are handled by this one pattern. On percentages it stops at the first '%', and
    // the loop below reads the text again from behind "rgb(".
    if (std::sscanf(str, "rgb(%u, %u, %u)", &rgbi[0], &rgbi[1], &rgbi[2]) != 3) {
        float rgbf[3];
        // The character that must follow each of the three parts. A missing delimiter or '%'
        // leaves the loop early with i below 3, and the whole colour becomes mid grey.
        const char delimiter[3] = {',', ',', ')'};
        const char* s = str + 4;
        int i = 0;
        for (; i < 3; ++i) {
            while (*s && svgIsSpace(*s))
                s++;
            if (*s == '+')
                s++;
            if (!*s)
                break;
            // svgAtof does not report where it stopped, so the lines after it step over the same
            // digits and fraction by hand.
            rgbf[i] = float(svgAtof(s));
            while (*s && svgIsDigit(*s))
                s++;
            if (*s == '.') {
                s++;
                if (!svgIsDigit(*s))
                    break;
                while (*s && svgIsDigit(*s))
                    s++;
            }
            if (*s == '%')
                s++;
            else
                break;
            while (*s && svgIsSpace(*s))
                s++;
            if (*s == delimiter[i])
                s++;
            else
                break;
        }
        if (i == 3) {
            for (int k = 0; k < 3; ++k) {
                // 100% maps to 255 and 20% to 51. The limits are checked while the value is still
                // a float, because converting an out-of-range float to unsigned is undefined.
                const float v = std::round(rgbf[k] * 2.55f);
                rgbi[k] = v > 255.0f ? 255u : v < 0.0f ? 0u : unsigned(v);
            }
        } else {
            rgbi[0] = rgbi[1] = rgbi[2] = 128;
        }
    }
    for (unsigned int& c : rgbi)
        if (c > 255)
            c = 255;
    return rgb(rgbi[0], rgbi[1], rgbi[2]);
}

// The match is exact, including case and trailing characters. Any name outside this short table
// gives the same mid grey as an unreadable hex or rgb() colour.
unsigned int parseColorName(const char* str)
{
    static const struct { const char* name; unsigned int color; } colors[] = {
        {"red", rgb(255, 0, 0)},       {"green", rgb(0, 128, 0)},    {"blue", rgb(0, 0, 255)},
        {"yellow", rgb(255, 255, 0)},  {"cyan", rgb(0, 255, 255)},   {"magenta", rgb(255, 0, 255)},
        {"black", rgb(0, 0, 0)},       {"grey", rgb(128, 128, 128)}, {"gray", rgb(128, 128, 128)},
        {"white", rgb(255, 255, 255)}};
    for (const auto& c : colors)
        if (std::strcmp(c.name, str) == 0)
            return c.color;
    return rgb(128, 128, 128);
}

} // namespace

unsigned int svgParseColor(const char* str)
{
    while (*str == ' ')
        ++str;
    const size_t len = std::strlen(str);
    if (len >= 1 && *str == '#')
        return parseColorHex(str);
    // parseColorRgb relies on this prefix test when it starts reading at str + 4.
    if (len >= 4 && str[0] == 'r' && str[1] == 'g' && str[2] == 'b' && str[3] == '(')
        return parseColorRgb(str);
    return parseColorName(str);
}

// ---------------------------------------------------------------------------
// Transform lists

namespace {

// Reads the numbers between the '(' and the ')' behind str. Returns the
// length to skip (0 when there is no "(...)" or when there are more numbers
// than maxNa).
int parseTransformArgs(const char* str, float* args, int maxNa, int* na)
{
    *na = 0;
    const char* ptr = str;
    while (*ptr && *ptr != '(')
        ++ptr;
    if (*ptr == 0)
        return 0;
    const char* end = ptr;
    while (*end && *end != ')')
        ++end;
    // An unclosed list is refused before any number is read, and end also bounds the loop below.
    if (*end == 0)
        return 0;
    char it[64];
    while (ptr < end) {
        // Everything that cannot start a number is stepped over, so commas, spaces and the '('
        // itself need no handling of their own. svgParseNumber consumes at least one character
        // from here, which keeps the loop moving.
        if (*ptr == '-' || *ptr == '+' || *ptr == '.' || svgIsDigit(*ptr)) {
            // Checked before the store: args has room for maxNa values only.
            if (*na >= maxNa)
                return 0;
            ptr = svgParseNumber(ptr, it, 64);
            args[(*na)++] = float(svgAtof(it));
        } else {
            ++ptr;
        }
    }
    // The length stops short of the ')'. svgParseTransform then meets it as an ordinary character
    // that starts no function and steps over it.
    return int(end - str);
}

// One transform function at str: its length (0 when it is rejected) and,
// when it has a defined matrix, that matrix with applied set.
int parseTransformFunction(const char* str, float* t, bool* applied)
{
    *applied = false;
    float args[6];
    int na = 0;
    int len = 0;
    // Each branch can return a positive length with applied still false, when the list is closed
    // but the count of numbers is wrong, as in "rotate(30 5)". The caller then skips the function
    // and must not read t.
    if (std::strncmp(str, "matrix", 6) == 0) {
        len = parseTransformArgs(str, args, 6, &na);
        if (len && na == 6) {
            std::memcpy(t, args, sizeof(float) * 6);
            *applied = true;
        }
    } else if (std::strncmp(str, "translate", 9) == 0) {
        len = parseTransformArgs(str, args, 2, &na);
        if (len && na > 0) {
            // A missing second number means no vertical shift here, whereas scale below repeats
            // its first number for both axes.
            svgXformSetTranslation(t, args[0], na == 1 ? 0.0f : args[1]);
            *applied = true;
        }
    } else if (std::strncmp(str, "scale", 5) == 0) {
        len = parseTransformArgs(str, args, 2, &na);
        if (len && na > 0) {
            svgXformSetScale(t, args[0], na == 1 ? args[0] : args[1]);
            *applied = true;
        }
    } else if (std::strncmp(str, "rotate", 6) == 0) {
        len = parseTransformArgs(str, args, 3, &na);
        if (len && (na == 1 || na == 3)) {
            float m[6];
            svgXformIdentity(t);
            if (na == 3) {
                // A rotation about a centre moves the centre to the origin, turns, and moves back,
                // in that order. With rotate(90 10 10), the point (20, 10) goes to (10, 0), then
                // (0, 10), and ends at (10, 20).
                svgXformSetTranslation(m, -args[1], -args[2]);
                svgXformMultiply(t, m);
            }
            setRotation(m, args[0] / 180.0f * SvgPi);
            svgXformMultiply(t, m);
            if (na == 3) {
                svgXformSetTranslation(m, args[1], args[2]);
                svgXformMultiply(t, m);
            }
            *applied = true;
        }
    } else if (std::strncmp(str, "skewX", 5) == 0) {
        len = parseTransformArgs(str, args, 1, &na);
        if (len && na == 1) {
            setSkewX(t, args[0] / 180.0f * SvgPi);
            *applied = true;
        }
    } else if (std::strncmp(str, "skewY", 5) == 0) {
        len = parseTransformArgs(str, args, 1, &na);
        if (len && na == 1) {
            setSkewY(t, args[0] / 180.0f * SvgPi);
            *applied = true;
        }
    } else {
        // No function name starts here, which is the usual result for separators between
        // functions.
        return -1;
    }
    return len;
}

} // namespace

void svgParseTransform(float* xform, const char* str)
{
    svgXformIdentity(xform);
    while (*str) {
        float t[6];
        bool applied = false;
        const int len = parseTransformFunction(str, t, &applied);
        // Not a function name, a rejected function, or one without a
        // defined matrix: the scan moves on.
        if (len <= 0) {
            ++str;
            continue;
        }
        str += len;
        // Each later function goes in front of those already gathered, because the rightmost one
        // in the text acts on the point first. "translate(10) scale(2)" takes x = 5 to 10 and then
        // to 20.
        if (applied)
            svgXformPremultiply(xform, t);
    }
}

// ---------------------------------------------------------------------------
// Attributes and styles

void svgParseUrl(char* id, const char* str)
{
    int i = 0;
    str += 4; // "url("
    if (*str == '#')
        str++;
    while (i < 63 && *str && *str != ')')
        id[i++] = *str++;
    id[i] = '\0';
}

namespace {

// Unknown keywords fall back to the default, here as in the join and fill rule readers below.
char parseLineCap(const char* str)
{
    if (std::strcmp(str, "round") == 0)
        return SvgCapRound;
    if (std::strcmp(str, "square") == 0)
        return SvgCapSquare;
    return SvgCapButt;
}

char parseLineJoin(const char* str)
{
    if (std::strcmp(str, "round") == 0)
        return SvgJoinRound;
    if (std::strcmp(str, "bevel") == 0)
        return SvgJoinBevel;
    return SvgJoinMiter;
}

char parseFillRule(const char* str)
{
    return std::strcmp(str, "evenodd") == 0 ? SvgFillRuleEvenOdd : SvgFillRuleNonZero;
}

// Reads one dash length up to the next space or comma and returns the position behind it. it needs
// 64 bytes; a longer item is cut but skipped whole. An empty item means only separators were left.
const char* nextDashItem(const char* s, char* it)
{
    int n = 0;
    it[0] = '\0';
    while (*s && (svgIsSpace(*s) || *s == ','))
        s++;
    while (*s && !svgIsSpace(*s) && *s != ',') {
        if (n < 63)
            it[n++] = *s;
        s++;
    }
    it[n] = '\0';
    return s;
}

// Returns how many lengths were stored; 0 stands for a solid line.
int parseStrokeDashArray(SvgParser* p, const char* str, float* strokeDashArray)
{
    if (str[0] == 'n' || str[0] == '\0')
        return 0;
    char item[64];
    int count = 0;
    while (*str) {
        str = nextDashItem(str, item);
        if (!*item)
            break;
        // The array holds 8 lengths; further ones are read past and dropped. Negative lengths lose
        // their sign.
        if (count < 8)
            strokeDashArray[count++] = std::fabs(svgParseCoordinate(p, item, 0.0f, svgActualLength(p)));
    }
    float sum = 0.0f;
    for (int i = 0; i < count; i++)
        sum += strokeDashArray[i];
    // A pattern whose lengths add up to nothing, such as "0 0", would never advance along the
    // path, so it counts as no dashes.
    if (sum <= 1e-6f)
        count = 0;
    return count;
}

// Writes only the field that the new kind of paint uses. The colour or gradient id left from
// before stays in the entry, so readers have to look at has first.
void parsePaint(const char* value, char* has, unsigned int* color, char* gradientId)
{
    if (std::strcmp(value, "none") == 0) {
        *has = 0;
    } else if (std::strncmp(value, "url(", 4) == 0) {
        *has = 2;
        svgParseUrl(gradientId, value);
    } else {
        *has = 1;
        *color = svgParseColor(value);
    }
}

} // namespace

// Changes the top entry of the attribute stack in place; entries pushed later copy the result,
// which is how children inherit it. False means the name is not handled here.
bool svgParseAttr(SvgParser* p, const char* name, const char* value)
{
    SvgAttrib* attr = svgGetAttr(p);
    if (!attr)
        return false;

    if (std::strcmp(name, "style") == 0) {
        svgParseStyle(p, value);
    } else if (std::strcmp(name, "display") == 0) {
        // Other values do not switch visible back on, so an element inside a hidden group stays
        // hidden through its copied entry.
        if (std::strcmp(value, "none") == 0)
            attr->visible = 0;
    } else if (std::strcmp(name, "fill") == 0) {
        parsePaint(value, &attr->hasFill, &attr->fillColor, attr->fillGradient);
    } else if (std::strcmp(name, "opacity") == 0) {
        attr->opacity = svgParseOpacity(value);
    } else if (std::strcmp(name, "fill-opacity") == 0) {
        attr->fillOpacity = svgParseOpacity(value);
    } else if (std::strcmp(name, "stroke") == 0) {
        parsePaint(value, &attr->hasStroke, &attr->strokeColor, attr->strokeGradient);
    } else if (std::strcmp(name, "stroke-width") == 0) {
        attr->strokeWidth = svgParseCoordinate(p, value, 0.0f, svgActualLength(p));
    } else if (std::strcmp(name, "stroke-dasharray") == 0) {
        attr->strokeDashCount = parseStrokeDashArray(p, value, attr->strokeDashArray);
    } else if (std::strcmp(name, "stroke-dashoffset") == 0) {
        attr->strokeDashOffset = svgParseCoordinate(p, value, 0.0f, svgActualLength(p));
    } else if (std::strcmp(name, "stroke-opacity") == 0) {
        attr->strokeOpacity = svgParseOpacity(value);
    } else if (std::strcmp(name, "stroke-linecap") == 0) {
        attr->strokeLineCap = parseLineCap(value);
    } else if (std::strcmp(name, "stroke-linejoin") == 0) {
        attr->strokeLineJoin = parseLineJoin(value);
    } else if (std::strcmp(name, "stroke-miterlimit") == 0) {
        attr->miterLimit = std::max(0.0f, float(svgAtof(value)));
    } else if (std::strcmp(name, "fill-rule") == 0) {
        attr->fillRule = parseFillRule(value);
    } else if (std::strcmp(name, "font-size") == 0) {
        attr->fontSize = svgParseCoordinate(p, value, 0.0f, svgActualLength(p));
    } else if (std::strcmp(name, "transform") == 0) {
        float xform[6];
        svgParseTransform(xform, value);
        // The element's own transform acts first and the one inherited from its parents after it,
        // so xform leads from local coordinates through all enclosing groups.
        svgXformPremultiply(attr->xform, xform);
    } else if (std::strcmp(name, "stop-color") == 0) {
        attr->stopColor = svgParseColor(value);
    } else if (std::strcmp(name, "stop-opacity") == 0) {
        attr->stopOpacity = svgParseOpacity(value);
    } else if (std::strcmp(name, "offset") == 0) {
        // With origin 0 and length 1, "50%" and "0.5" both give 0.5. The value is not limited to
        // the range 0 to 1 at this point.
        attr->stopOffset = svgParseCoordinate(p, value, 0.0f, 1.0f);
    } else if (std::strcmp(name, "clip-path") == 0) {
        svgCopyString(attr->clipRef, value, 64);
    } else if (std::strcmp(name, "id") == 0) {
        svgCopyString(attr->id, value, 64);
    } else {
        return false;
    }
    return true;
}

// Splits one declaration at its first colon and passes both halves to svgParseAttr, so styles and
// plain attributes share the same code. "fill : red" gives "fill" and "red"; without a colon the
// whole text is the name and the value is empty.
bool svgParseNameValue(SvgParser* p, const char* start, const char* end)
{
    const char* colon = start;
    while (colon < end && *colon != ':')
        ++colon;

    const char* nameEnd = colon;
    while (nameEnd > start && (nameEnd[-1] == ':' || svgIsSpace(nameEnd[-1])))
        --nameEnd;
    const char* val = colon;
    while (val < end && (*val == ':' || svgIsSpace(*val)))
        ++val;

    // svgParseAttr needs NUL-terminated text, and the declaration is only a range within the style
    // string, hence the copies. Each half is cut to 511 characters.
    char name[512];
    char value[512];
    int n = std::min(511, int(nameEnd - start));
    if (n > 0)
        std::memcpy(name, start, size_t(n));
    name[std::max(0, n)] = '\0';
    n = std::min(511, int(end - val));
    if (n > 0)
        std::memcpy(value, val, size_t(n));
    value[std::max(0, n)] = '\0';
    return svgParseAttr(p, name, value);
}

// Cuts the list at semicolons and trims each piece. An empty piece, as after a trailing "; ",
// yields an empty name that svgParseAttr does not know, so nothing changes.
void svgParseStyle(SvgParser* p, const char* str)
{
    while (*str) {
        while (*str && svgIsSpace(*str))
            ++str;
        const char* start = str;
        while (*str && *str != ';')
            ++str;
        const char* end = str;
        while (end > start && (end[-1] == ';' || svgIsSpace(end[-1])))
            --end;
        svgParseNameValue(p, start, end);
        // Steps over the semicolon, but not over the NUL at the end of the text.
        if (*str)
            ++str;
    }
}

// attr holds names and values in turn and ends at a null name. Results are ignored, so attributes
// that belong to the element itself, such as a rectangle's width, may be in the list.
void svgParseAttribs(SvgParser* p, const char** attr)
{
    for (int i = 0; attr[i]; i += 2) {
        if (std::strcmp(attr[i], "style") == 0)
            svgParseStyle(p, attr[i + 1]);
        else
            svgParseAttr(p, attr[i], attr[i + 1]);
    }
}
