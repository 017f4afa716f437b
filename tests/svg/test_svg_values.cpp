// Attribute values of the SVG parser: colours, numbers, units, styles,
// opacities, dash arrays and transform lists.
#include "SvgTestSupport.h"

#include <cfloat>
#include <cstring>
#include <cmath>

namespace {

// Red sits in the lowest byte and blue in bits 16 to 23, so rgb(255, 128, 0) is 0x0080FF and the
// top byte stays 0. Arguments are not masked: a value above 255 would spill into the next channel.
unsigned rgb(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}

struct ColorCase
{
    const char* text;
    unsigned expected;
};

class SvgColor : public ::testing::TestWithParam<ColorCase>
{
};

} // namespace

TEST_P(SvgColor, ReadsAsTheTableSays)
{
    EXPECT_EQ(svgParseColor(GetParam().text), GetParam().expected) << GetParam().text;
}

// Mid grey is also the expected result for text that gives no colour, such as "#zz" or
// "currentColor". The rows fix that names match by case, that a leading blank is skipped while a
// trailing one is not, and that 50% of 255, 127.5, rounds up to 128.
INSTANTIATE_TEST_SUITE_P(
    Table, SvgColor,
    ::testing::Values(ColorCase{"#f00", rgb(255, 0, 0)}, ColorCase{"#ff0000", rgb(255, 0, 0)},
                      ColorCase{"#12345", rgb(0x12, 0x34, 0x05)}, ColorCase{"#zz", rgb(128, 128, 128)},
                      ColorCase{"rgb(255, 128, 0)", rgb(255, 128, 0)}, ColorCase{"rgb(255,128,0)", rgb(255, 128, 0)},
                      ColorCase{"rgb(100%, 50%, 0%)", rgb(255, 128, 0)}, ColorCase{"rgb(300, 0, 0)", rgb(255, 0, 0)},
                      ColorCase{"rgb(50.%, 0%, 0%)", rgb(128, 128, 128)},
                      // A percentage far beyond 100 saturates instead of wrapping.
                      ColorCase{"rgb(99999999999999999999%, 0%, 0%)", rgb(255, 0, 0)},
                      ColorCase{"Red", rgb(128, 128, 128)}, ColorCase{"currentColor", rgb(128, 128, 128)},
                      ColorCase{"transparent", rgb(128, 128, 128)}, ColorCase{" red", rgb(255, 0, 0)},
                      ColorCase{"red ", rgb(128, 128, 128)}, ColorCase{"green", rgb(0, 128, 0)},
                      ColorCase{"gray", rgb(128, 128, 128)}, ColorCase{"white", rgb(255, 255, 255)}));

// The two calls work as a pair: svgParseNumber copies the number's characters into buf and returns
// where it stopped, then svgAtof converts buf. In "2em" the e must stay with the unit, since no
// exponent digits follow it, while "1e2" is read whole.
TEST(SvgNumber, TokensAndValues)
{
    struct Case
    {
        const char* text;
        double value;
        const char* rest;
    };
    const Case cases[] = {{"1e2", 100.0, ""},     {"2em", 2.0, "em"},   {"3.em", 3.0, "em"},
                          {".5", 0.5, ""},        {"-.5e-1", -0.05, ""}, {"+7px", 7.0, "px"},
                          {"4ex", 4.0, "ex"},     {"abc", 0.0, "abc"}};
    for (const Case& c : cases) {
        char buf[64];
        const char* rest = svgParseNumber(c.text, buf, 64);
        EXPECT_NEAR(svgAtof(buf), c.value, 1e-9) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(SvgNumber, HugeAndLongNumbersStayFiniteAndRight)
{
    // The limit is FLT_MAX although the result is a double, so narrowing it to float cannot give
    // infinity.
    EXPECT_EQ(svgAtof("1e400"), double(FLT_MAX));
    EXPECT_EQ(svgAtof("-1e400"), -double(FLT_MAX));
    // A zero with a huge exponent must stay 0; multiplying 0 by an overflowed power of ten would
    // give NaN.
    EXPECT_EQ(svgAtof("0e99999"), 0.0);
    EXPECT_TRUE(std::isfinite(svgAtof("999999999999999999999999999999")));
    // Fraction digits past what a float holds do not spoil the value.
    EXPECT_NEAR(svgAtof("0.333333333333333333333333333"), 1.0 / 3.0, 1e-12);
    // A token longer than the buffer is consumed and cut.
    char buf[64];
    const std::string longNumber(200, '7');
    EXPECT_STREQ(svgParseNumber(longNumber.c_str(), buf, 64), "");
    // 63 characters and the terminator fill the 64 bytes. The empty rest above shows the other 137
    // digits were consumed too, so they are not read as a second number.
    EXPECT_EQ(std::strlen(buf), 63u);
}

TEST(SvgUnits, PixelsAt96Dpi)
{
    auto p = makeParser();
    // The em and ex rows depend on this size: 2em is 2 * 10 = 20 and 1ex is 0.52 * 10 = 5.2.
    p->attr[0].fontSize = 10;
    const struct { const char* text; float px; } cases[] = {
        {"1in", 96}, {"72pt", 96}, {"25.4mm", 96}, {"2.54cm", 96}, {"6pc", 96},
        {"2em", 20}, {"1ex", 5.2f}, {"12px", 12}, {"12", 12}, {"50%", 10 + 50}};
    // The origin 10 is added only to percentages: "50%" gives 10 + 0.5 * 100 = 60, but "12" stays
    // 12.
    for (const auto& c : cases)
        EXPECT_NEAR(svgParseCoordinate(p.get(), c.text, 10.0f, 100.0f), c.px, 1e-3) << c.text;
}

TEST(SvgAttributes, StyleOpacityPaintAndDashes)
{
    auto p = makeParser();
    SvgAttrib* a = svgGetAttr(p.get());
    svgParseStyle(p.get(), "fill:#00ff00; stroke : blue ;");
    EXPECT_EQ(a->hasFill, 1);
    EXPECT_EQ(a->fillColor, rgb(0, 255, 0));
    EXPECT_EQ(a->hasStroke, 1);
    EXPECT_EQ(a->strokeColor, rgb(0, 0, 255));

    // Opacities are clamped to the range 0 to 1. The percent sign does not scale, so 50% ends at 1
    // and not at 0.5.
    svgParseStyle(p.get(), "fill-opacity:1.5;opacity:-2;stroke-opacity:50%");
    EXPECT_EQ(a->fillOpacity, 1.0f);
    EXPECT_EQ(a->opacity, 0.0f);
    EXPECT_EQ(a->strokeOpacity, 1.0f);

    svgParseAttr(p.get(), "fill", "url(#grad1)");
    // 1 means a plain colour and 2 a gradient reference, whose id is stored without the "#", which
    // may be left out.
    EXPECT_EQ(a->hasFill, 2);
    EXPECT_STREQ(a->fillGradient, "grad1");
    svgParseAttr(p.get(), "stroke", "url(grad2)");
    EXPECT_STREQ(a->strokeGradient, "grad2");

    // Dashes that sum to zero count as none, and at most 8 are kept. "none" comes after the row of
    // 8, so it also shows that an earlier count is cleared.
    const struct { const char* text; int count; } dashes[] = {
        {"0 0", 0}, {"5,3,2", 3}, {"1 2 3 4 5 6 7 8 9 10", 8}, {"none", 0}, {"", 0}};
    for (const auto& d : dashes) {
        EXPECT_TRUE(svgParseAttr(p.get(), "stroke-dasharray", d.text));
        EXPECT_EQ(a->strokeDashCount, d.count) << d.text;
    }
    // The result tells whether the attribute name is one this function handles, not whether its
    // value was useful: "none" above still returns true.
    EXPECT_FALSE(svgParseAttr(p.get(), "x", "1"));

    // A style naming a style is read too; over-long ids are cut.
    svgParseAttr(p.get(), "style", "style:display:none");
    EXPECT_EQ(a->visible, 0);
    const std::string longId(100, 'a');
    svgParseAttr(p.get(), "id", longId.c_str());
    EXPECT_EQ(std::strlen(a->id), 63u);
}

TEST(SvgTransform, ListsApplyRightToLeft)
{
    struct Case
    {
        const char* text;
        float x, y;   // input point
        float ex, ey; // expected
    };
    // In the third row (1, 1) is scaled to (2, 2) and then moved to (12, 2); the other order would
    // give (22, 2).
    const Case cases[] = {
        {"translate(10)", 1, 1, 11, 1},
        {"scale(2)", 1, 1, 2, 2},
        {"translate(10 0) scale(2)", 1, 1, 12, 2},
        {"rotate(90 10 10)", 20, 10, 10, 20},
        {"skewX(45)", 0, 10, 10, 10},
        {"matrix(1 0 0 1 0 0 7)", 3, 4, 3, 4},  // too many numbers: ignored
        {"rotate(30 5)", 3, 4, 3, 4},           // no defined matrix: skipped
        {"translate 5", 3, 4, 3, 4},            // no parentheses: skipped
        {"translate(5, 6) nonsense(1)", 0, 0, 5, 6},
    };
    for (const Case& c : cases) {
        // Left unset on purpose: svgParseTransform must fill all six numbers, giving the identity
        // when each item is skipped.
        float t[6];
        svgParseTransform(t, c.text);
        float x, y;
        svgXformPoint(&x, &y, c.x, c.y, t);
        EXPECT_NEAR(x, c.ex, 1e-4) << c.text;
        EXPECT_NEAR(y, c.ey, 1e-4) << c.text;
    }
    float t[6];
    svgParseTransform(t, "translate(10)");
    EXPECT_EQ(std::vector<float>(t, t + 6), (std::vector<float>{1, 0, 0, 1, 10, 0}));
    // Reusing t shows that each parse starts afresh: the 10 at index 4, the x offset, is gone.
    svgParseTransform(t, "scale(2)");
    EXPECT_EQ(std::vector<float>(t, t + 6), (std::vector<float>{2, 0, 0, 2, 0, 0}));

    // A singular transform inverts to the identity.
    float singular[6] = {0, 0, 0, 0, 5, 5};
    float inv[6];
    // The determinant is 0, so there is nothing to divide by; the offset of 5, 5 is dropped as
    // well.
    svgXformInverse(inv, singular);
    EXPECT_EQ(std::vector<float>(inv, inv + 6), (std::vector<float>{1, 0, 0, 1, 0, 0}));
}

TEST(SvgTransform, ElementTransformActsBeforeTheInheritedOne)
{
    auto p = makeParser();
    svgParseAttr(p.get(), "transform", "translate(100 0)");
    // The push must come between the two transforms, so that the scale belongs to the inner level
    // and combines with the inherited translation: (1, 1) becomes (2, 2), then (102, 2). The
    // reverse order would give x = 202.
    svgPushAttr(p.get());
    svgParseAttr(p.get(), "transform", "scale(2)");
    float x, y;
    svgXformPoint(&x, &y, 1, 1, svgGetAttr(p.get())->xform);
    EXPECT_FLOAT_EQ(x, 102);
    EXPECT_FLOAT_EQ(y, 2);
}
