// The document level of the SVG parser: the tokenizer's rules, defs, g and
// clipPath, the view box, path data, basic shapes and gradients.
#include "SvgTestSupport.h"

#include <QFile>
#include <QTemporaryFile>

#include <cmath>

#include "support/PeakGrowth.h"

namespace {

// Red sits in the lowest byte, the layout the paints and stops are compared in: rgba(255, 0, 0) is
// 0xFF0000FF.
unsigned rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The index counts points, not floats: point 3 is pts[6] and pts[7]. The assertion keeps a short
// path from being read past its end, but it leaves just this helper, and the calling test goes on.
void expectPoint(const SvgPath* path, int i, float x, float y, float tolerance = 1e-4f)
{
    ASSERT_LT(i, path->npts);
    EXPECT_NEAR(path->pts[i * 2], x, tolerance) << "point " << i;
    EXPECT_NEAR(path->pts[i * 2 + 1], y, tolerance) << "point " << i;
}

} // namespace

// ---- Tokenizer --------------------------------------------------------------

TEST(SvgTokenizer, TextThatIsNotSvgGivesAnEmptyImage)
{
    // Text without an svg element is not a failure: the parser still returns an image, with no
    // shapes and a size of zero. The last text, "<svg", has no closing bracket, so its tag is not
    // taken either.
    for (const char* text : {"", "hello world", "<html><body>x</body></html>", "<<<>>>", "<svg"}) {
        SvgImagePtr image = parseSvg(text);
        ASSERT_TRUE(image) << text;
        EXPECT_EQ(image->shapes, nullptr) << text;
        EXPECT_EQ(image->width, 0.0f) << text;
        EXPECT_EQ(image->height, 0.0f) << text;
    }
}

// A text that ends early (cut off, or without its closing tags) gives the
// shapes whose tags it holds whole; a tag cut off in the middle makes
// nothing.
TEST(SvgTokenizer, TextEndingEarlyGivesTheShapesItHolds)
{
    struct Case {
        const char* text;
        size_t shapes;
    };
    const Case cases[] = {
        {"<svg width='10' height='10'><rect width='5' height='5'/></svg>", 1},
        {"<svg width='10' height='10'><rect width='5' height='5'/>", 1},
        {"<svg width='10' height='10'><g><g><g><rect width='5' height='5'/>", 1},
        {"<svg width='10' height='10'><rect width='5' height='5'/><path d='M0 0 L10", 1},
        {"<svg width='10' height='10'><rect width='5' height='5'/><path d='M0 0 L10 10'/><path d='M0 0 L1", 2},
        {"<svg width='10' height='10'><rect width='5' height='5'/></svg", 1},
        {"<svg width='10' height='10'><svg><rect width='5' height='5'/></svg>", 1},
    };
    // The svg tag is whole in these texts, so the width of 10 is read even where the end is
    // missing. In the fifth text the rect and the first path are complete and the second path is
    // cut inside its data, which leaves two shapes.
    for (const Case& c : cases) {
        SvgImagePtr image = parseSvg(c.text);
        ASSERT_TRUE(image) << c.text;
        EXPECT_EQ(shapesOf(image.get()).size(), c.shapes) << c.text;
        EXPECT_EQ(image->width, 10.0f) << c.text;
    }
}

TEST(SvgTokenizer, CommentsEndAtTheirFirstCloser)
{
    SvgImagePtr image = parseBody("<!-- a > b <rect width='1' height='1'/> --><rect width='5' height='5'/>");
    const auto shapes = shapesOf(image.get());
    // The rect inside the comment is read once the comment ended early.
    ASSERT_EQ(shapes.size(), 2u);
    // The bracket in "a > b" closes the comment, so the 1 x 1 rect becomes shape 0 and the 5 x 5
    // one shape 1. Bounds are stored as left, top, right and bottom, which makes index 2 the right
    // edge.
    EXPECT_EQ(shapes[1]->bounds[2], 5.0f);
}

TEST(SvgTokenizer, AttributeLimitsAndQuotes)
{
    // The junk attributes have distinct names and empty values. They take up places in the
    // attribute list without changing the rect.
    std::string junk;
    for (int i = 0; i < 125; ++i)
        junk += " a" + std::to_string(i) + "=\"\"";
    // 125 junk attributes, then width and height (126th and 127th); the
    // fill after them is dropped.
    SvgImagePtr image = parseBody("<rect" + junk + " width=\"10\" height=\"10\" fill=\"red\"/>");
    auto shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 1u);
    // Black is the fill of a shape that sets none, so it shows that the red in the 128th place was
    // not read.
    EXPECT_EQ(shapes[0]->fill.color, rgba(0, 0, 0));

    // A name without a quoted value takes the next one; its owner is lost.
    image = parseBody("<rect height=\"7\" width=10 y=\"5\"/>");
    shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 1u);
    // width is paired with the "5" quoted after y, so the rect is 5 wide and not 10, and y keeps
    // its default of 0. The height came before the unquoted value and stands.
    EXPECT_EQ(shapes[0]->bounds[1], 0.0f);
    EXPECT_EQ(shapes[0]->bounds[2], 5.0f);
    EXPECT_EQ(shapes[0]->bounds[3], 7.0f);

    // An unquoted last value ends the list.
    image = parseBody("<rect width=\"5\" height=\"5\" fill=red>");
    shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 1u);
    // No quoted text follows fill, so there is no value to pair it with and the default black
    // remains, while the width and height before it still make the shape.
    EXPECT_EQ(shapes[0]->fill.color, rgba(0, 0, 0));
}

TEST(SvgTokenizer, GroupsPushAndPopTheirAttributes)
{
    // A group inside defs pushes nothing and pops nothing: the enclosing
    // group keeps its fill.
    SvgImagePtr image = parseBody("<g fill='red'><rect width='1' height='1'/><g fill='blue' />"
                                  "<defs><g fill='green'></g></defs><circle r='1'/></g>"
                                  "<rect width='1' height='1'/>");
    // The circle is the telling shape. It comes after a self-closed blue group and a green group
    // inside defs, and it is still red only if both left the attribute stack as they found it. The
    // last rect lies outside the red group and is black again.
    const auto shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->fill.color, rgba(255, 0, 0));
    EXPECT_EQ(shapes[1]->fill.color, rgba(255, 0, 0));
    EXPECT_EQ(shapes[2]->fill.color, rgba(0, 0, 0));
}

// The red fill is set on the 151st of 200 open groups. It has to reach the first rect although the
// stack has stopped growing, and it must be gone from the second rect after the 200 closing tags.
TEST(SvgTokenizer, NestingBeyondTheStackStopsPushingAndStillPops)
{
    std::string body;
    for (int i = 0; i < 200; ++i)
        body += i == 150 ? "<g fill='red'>" : "<g>";
    body += "<rect width='1' height='1'/>";
    for (int i = 0; i < 200; ++i)
        body += "</g>";
    body += "<rect width='1' height='1'/>";
    SvgImagePtr image = parseBody(body);
    const auto shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->fill.color, rgba(255, 0, 0));
    // The extra pops stop at the root.
    EXPECT_EQ(shapes[1]->fill.color, rgba(0, 0, 0));
}

// ---- defs and clipPath --------------------------------------------------------

TEST(SvgDefs, OnlyPathsOfClipPathsMakeShapesInsideDefs)
{
    SvgImagePtr image = parseBody("<defs><rect width='9' height='9'/><path d='M0 0 L1 1'/>"
                                  "<clipPath id='c'><rect width='9' height='9'/>"
                                  "<g transform='translate(5 0)'><path d='M0 0 L10 0 L10 10 Z'/></g>"
                                  "<path d='M0 0 L2 2'/></clipPath></defs>");
    // Two rects and three paths are given, and two shapes come out: the paths inside the clipPath.
    // The path directly under defs and both rects leave nothing behind, so shape 0 is the
    // translated triangle and shape 1 the line to (2, 2).
    const auto shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_TRUE(shapes[0]->isClip);
    EXPECT_TRUE(shapes[0]->inDefs);
    // Only the first shape of the clip path carries its id.
    EXPECT_STREQ(shapes[0]->id, "c");
    EXPECT_STREQ(shapes[1]->id, "");
    EXPECT_TRUE(shapes[1]->isClip);
    // The g inside the clip path applies its transform.
    expectPoint(shapes[0]->paths, 0, 5, 0);
}

TEST(SvgDefs, ShapesKeepTheClipReferenceAndIdInForce)
{
    SvgImagePtr image = parseBody("<g id='eyes' clip-path='url(#c)'><circle r='3'/><rect id='own' width='1' "
                                  "height='1'/></g>");
    // The circle has no id and takes the one of its group, while the rect's own id replaces it.
    // The clip reference is kept as written, with its url() around it. Being clipped does not make
    // a shape part of a clip path, so isClip stays false.
    const auto shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_STREQ(shapes[0]->id, "eyes");
    EXPECT_STREQ(shapes[0]->clipRef, "url(#c)");
    EXPECT_STREQ(shapes[1]->id, "own");
    EXPECT_FALSE(shapes[0]->isClip);
}

// ---- View box -------------------------------------------------------------------

TEST(SvgViewBox, ScalesAlignsMeetsAndSlices)
{
    struct Case
    {
        const char* svgAttributes;
        float x, y; // where the document point (10, 10) lands
    };
    // Without preserveAspectRatio the axes scale apart: a 50 x 25 box on 100 x 100 gives factors 2
    // and 4, so (10, 10) lands on (20, 40). Slice takes the larger factor: 2 for a 50 x 50 box on
    // 100 x 50, which is 100 high, 50 too many, so centring shifts it up by 25 and y is 20 - 25 =
    // -5. Meet takes the smaller factor, 1, and centring adds 25 to x, giving 35. In the last case
    // an inch is 96 pixels, the factor is 9.6, and (10 - 5) * 9.6 = 48.
    const Case cases[] = {
        {"width='100' height='50'", 10, 10},
        {"width='100' height='50' viewBox='0 0 50 25'", 20, 20},
        {"width='100' height='100' viewBox='0 0 50 25'", 20, 40},
        {"width='100' height='50' viewBox='0,0,50,50' preserveAspectRatio='xMidYMid slice'", 20, -5},
        {"width='100' height='50' viewBox='0 0 50 50' preserveAspectRatio='xMidYMid meet'", 35, 10},
        {"width='100' height='50' viewBox='0 0 50 50' preserveAspectRatio='xMaxYMax meet'", 60, 10},
        {"width='50' height='100' viewBox='0 0 50 50' preserveAspectRatio='xMinYMax meet'", 10, 60},
        {"width='50' height='100' viewBox='0 0 50 50' preserveAspectRatio='xMinYMin'", 10, 10},
        {"width='1in' height='1in' viewBox='5 5 10 10'", 48, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svgAttributes);
        // The svg element is written out here because parseBody would supply its own size and no
        // view box.
        SvgImagePtr image = parseSvg(std::string("<svg ") + c.svgAttributes + "><path d='M10 10 L11 10'/></svg>");
        const auto shapes = shapesOf(image.get());
        ASSERT_EQ(shapes.size(), 1u) << c.svgAttributes;
        expectPoint(shapes[0]->paths, 0, c.x, c.y);
    }
}

TEST(SvgViewBox, ShortViewBoxEndsTheElementAndSizesComeFromIt)
{
    // The view box has three numbers instead of four, and reading of the svg element stops there.
    // The width and height written after it do not count; the 50 of the view box becomes the
    // image's width.
    SvgImagePtr image = parseSvg("<svg viewBox='0 0 50' width='100' height='80'><path d='M0 0 L10 20'/></svg>");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 50.0f);
    // No height and no view height: the drawing's bounds give both.
    EXPECT_EQ(image->height, 20.0f);

    // Without any size the drawing moves to the origin.
    image = parseSvg("<svg><path d='M30 40 L50 80'/></svg>");
    // The path spans 30 to 50 across and 40 to 80 down. Its top left corner is taken off every
    // point, so the start lands on (0, 0) and the size is 20 x 40.
    expectPoint(shapesOf(image.get())[0]->paths, 0, 0, 0);
    EXPECT_EQ(image->width, 20.0f);
    EXPECT_EQ(image->height, 40.0f);
}

TEST(SvgViewBox, StrokeWidthsFollowTheTransformAndTheViewBox)
{
    SvgImagePtr image = parseSvg("<svg width='200' height='200' viewBox='0 0 100 100'>"
                                 "<path transform='scale(3)' stroke-width='2' stroke-dasharray='1 2' d='M0 0 L1 1'/>"
                                 "</svg>");
    const auto shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 1u);
    // The width of 2 is multiplied by 3 for the path's transform and by 200 / 100 = 2 for the view
    // box. Dash lengths scale by the same 6, so the second dash of 2 is also 12.
    EXPECT_FLOAT_EQ(shapes[0]->strokeWidth, 12.0f);
    EXPECT_EQ(shapes[0]->strokeDashCount, 2);
    EXPECT_FLOAT_EQ(shapes[0]->strokeDashArray[1], 12.0f);
}

// ---- Path data ---------------------------------------------------------------------

TEST(SvgPathData, LinesAreCubicsAtThirdsAndZCloses)
{
    SvgImagePtr image = parseBody("<path d='M 10 10 L 40 10'/>");
    SvgPath* path = shapesOf(image.get())[0]->paths;
    // A path holds its start and then three points per segment: two controls and an end. One line
    // therefore makes 4 points, with the controls a third and two thirds of the way along.
    ASSERT_EQ(path->npts, 4);
    EXPECT_FALSE(path->closed);
    expectPoint(path, 0, 10, 10);
    expectPoint(path, 1, 20, 10);
    expectPoint(path, 2, 30, 10);
    expectPoint(path, 3, 40, 10);

    image = parseBody("<path d='M 0 0 L 10 0 L 10 10 Z'/>");
    path = shapesOf(image.get())[0]->paths;
    // Z adds a line back to the start besides setting the flag: 1 + 3 * 3 = 10 points for two
    // drawn lines and the closing one.
    ASSERT_EQ(path->npts, 10);
    EXPECT_TRUE(path->closed);
    expectPoint(path, 9, 0, 0);

    // Pairs after a moveto are lines.
    image = parseBody("<path d='M 0 0 10 0 10 10'/>");
    EXPECT_EQ(shapesOf(image.get())[0]->paths->npts, 7);
}

TEST(SvgPathData, SubpathsStartWhereTheLastClosedOne)
{
    // Z takes the current point back to (0, 0), so the relative moveto starts the second subpath
    // at (5, 5) and its line ends at (6, 6).
    SvgImagePtr image = parseBody("<path d='M 0 0 L 10 0 Z m 5 5 l 1 1'/>");
    const auto paths = pathsOf(shapesOf(image.get())[0]);
    ASSERT_EQ(paths.size(), 2u);
    // Newest first.
    EXPECT_FALSE(paths[0]->closed);
    expectPoint(paths[0], 0, 5, 5);
    expectPoint(paths[0], 3, 6, 6);
    EXPECT_TRUE(paths[1]->closed);

    // A line before the first moveto is ignored.
    image = parseBody("<path d='L 10 10 M 0 0 L 5 5'/>");
    const auto one = pathsOf(shapesOf(image.get())[0]);
    ASSERT_EQ(one.size(), 1u);
    // Four points are one line: the dropped L neither starts a subpath of its own nor adds a
    // segment to the later one.
    EXPECT_EQ(one[0]->npts, 4);
    expectPoint(one[0], 0, 0, 0);
}

TEST(SvgPathData, CurvesAndShortForms)
{
    SvgImagePtr image = parseBody("<path d='M0 0 C 10 20 30 40 50 60 S 90 100 110 120 Q 0 0 10 10 T 30 30'/>");
    SvgPath* path = shapesOf(image.get())[0]->paths;
    // One start and four curves of three points each, since the quadratic forms Q and T are stored
    // as cubics too.
    ASSERT_EQ(path->npts, 13);
    expectPoint(path, 1, 10, 20);
    expectPoint(path, 3, 50, 60);
    // S reflects the last control point.
    expectPoint(path, 4, 70, 80);
    expectPoint(path, 6, 110, 120);
    // Q as a cubic: controls two thirds of the way to the quadratic one.
    expectPoint(path, 7, 110 + 2.0f / 3 * (0 - 110), 120 + 2.0f / 3 * (0 - 120));
    expectPoint(path, 9, 10, 10);
    // T reflects the quadratic control (0,0) about (10,10) to (20,20).
    expectPoint(path, 10, 10 + 2.0f / 3 * 10, 10 + 2.0f / 3 * 10);
    expectPoint(path, 12, 30, 30);

    image = parseBody("<path d='M10 10 h 5 v 5 H 0 V 0 z 1 2 3'/>");
    path = shapesOf(image.get())[0]->paths;
    // Five segments make 1 + 3 * 5 = 16 points: the lines of h, v, H and V, then the closing one
    // from (0, 0) to (10, 10). The numbers after z belong to no command and add nothing.
    ASSERT_EQ(path->npts, 16);
    expectPoint(path, 3, 15, 10);
    expectPoint(path, 6, 15, 15);
    expectPoint(path, 9, 0, 15);
    expectPoint(path, 12, 0, 0);
}

TEST(SvgPathData, ArcsSplitByQuarterTurns)
{
    SvgImagePtr image = parseBody("<path d='M0,0 A10,10 0 0,1 20,0'/>");
    SvgPath* path = shapesOf(image.get())[0]->paths;
    // The half turn is stored as three cubics, 1 + 3 * 3 points. Code that reads the end of an arc
    // should go by npts, as the checks below do, and not assume two curves for a half turn.
    ASSERT_EQ(path->npts, 10);
    expectPoint(path, 9, 20, 0);
    // The sweep passes through the far side of the circle.
    EXPECT_NEAR(path->bounds[1], -10.0f, 1e-3);

    // Flags read one digit each.
    image = parseBody("<path d='M0 0A10 10 0 1120 0'/>");
    path = shapesOf(image.get())[0]->paths;
    // After the rotation of 0, "1120" is read as the flags 1 and 1 and then the number 20, so the
    // arc ends at (20, 0) just as with separators.
    expectPoint(path, path->npts - 1, 20, 0);

    // Radii too small are scaled up until the arc just fits: a half circle.
    image = parseBody("<path d='M0 0 A1 1 0 0 1 20 0'/>");
    path = shapesOf(image.get())[0]->paths;
    // The ends are 20 apart, so the radius grows from 1 to 10 and the top of the arc lies at y =
    // -10, as for the first arc.
    EXPECT_NEAR(path->bounds[1], -10.0f, 1e-3);

    // A zero radius is a straight line.
    image = parseBody("<path d='M0 0 A0 10 0 0 1 20 0'/>");
    EXPECT_EQ(shapesOf(image.get())[0]->paths->npts, 4);

    // Radii at the float limit never loop or explode.
    image = parseBody("<path d='M0 0 A1e38 1e38 1e38 1 1 1e38 -1e38 a 1e400 1 0 1 0 5 5'/>");
    // The check is that parsing ends and returns an image. Whatever paths remain may hold at most
    // 49 points, a start and sixteen curves, and having no path left is accepted as well.
    ASSERT_TRUE(image);
    for (const SvgShape* s : shapesOf(image.get()))
        for (const SvgPath* p : pathsOf(s))
            EXPECT_LE(p->npts, 1 + 3 * 16);
}

TEST(SvgPathData, MalformedDataIsSkippedItemByItem)
{
    SvgImagePtr image = parseBody("<path d='M 0 0 L 10 10 # 0 L 5 5 X 3 3 L 6 6'/>");
    SvgPath* path = shapesOf(image.get())[0]->paths;
    // '#' cancels L until the next command, X likewise; numbers without a
    // command are dropped.
    ASSERT_EQ(path->npts, 10);
    // The three L commands with complete pairs give 1 + 3 * 3 = 10 points, ending at (10, 10), (5,
    // 5) and (6, 6). The lone 0 after '#' and the pair after X leave no trace.
    expectPoint(path, 3, 10, 10);
    expectPoint(path, 6, 5, 5);
    expectPoint(path, 9, 6, 6);

    // A moveto without a segment, empty data and a missing d attribute are all dropped without
    // making a shape.
    image = parseBody("<path d='M 5 5'/><path d=''/><path/>");
    EXPECT_TRUE(shapesOf(image.get()).empty());
}

// ---- Basic shapes ----------------------------------------------------------------------

TEST(SvgShapes, RectCornersCirclesAndPolylines)
{
    // A size of zero on either axis makes no shape. The ellipse has no ry, which counts as zero.
    SvgImagePtr image = parseBody("<rect width='0' height='5'/><circle r='0'/><ellipse rx='5'/>");
    EXPECT_TRUE(shapesOf(image.get()).empty());

    // The outline starts after the top left corner at (5, 0). Points 1 to 3 are the top edge to
    // (35, 0) and points 4 to 6 the corner curve, so point 6 is where the right edge begins, 5
    // down.
    image = parseBody("<rect width='40' height='20' rx='5'/>");
    SvgPath* path = shapesOf(image.get())[0]->paths;
    // rx alone rounds both axes.
    expectPoint(path, 0, 5, 0);
    expectPoint(path, path->npts - 1, 5, 0);
    expectPoint(path, 6, 40, 5);

    // A radius too large is cut to half the side on each axis: 20 across and 10 down. The start
    // moves to the middle of the top edge and the first corner ends halfway down the right side.
    image = parseBody("<rect width='40' height='20' rx='100'/>");
    path = shapesOf(image.get())[0]->paths;
    expectPoint(path, 0, 20, 0);
    expectPoint(path, 6, 40, 10);

    image = parseBody("<rect x='1' y='2' width='3' height='4'/>");
    path = shapesOf(image.get())[0]->paths;
    // Four sides of three points after the start, the last side being the closing line.
    EXPECT_EQ(path->npts, 13);
    EXPECT_TRUE(path->closed);

    image = parseBody("<circle cx='10' cy='10' r='-5'/>");
    const SvgShape* circle = shapesOf(image.get())[0];
    // Four quarter curves and the closing line make five segments, 1 + 3 * 5 points. The radius of
    // -5 acts as 5, so the bounds run from 5 to 15 around the centre.
    EXPECT_EQ(circle->paths->npts, 16);
    EXPECT_NEAR(circle->bounds[0], 5, 1e-4);
    EXPECT_NEAR(circle->bounds[3], 15, 1e-4);

    image = parseBody("<polyline points='10,10 20,20 30'/><polygon points='10,10 20,20 30'/>"
                      "<line x1='1' y1='2' x2='3' y2='4'/>");
    // The lone 30 has no partner and is dropped, which leaves two points. The polyline is then one
    // line of 4 points, and the polygon has the closing line besides, 7 points.
    const auto shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0]->paths->npts, 4);
    EXPECT_FALSE(shapes[0]->paths->closed);
    EXPECT_EQ(shapes[1]->paths->npts, 7);
    EXPECT_TRUE(shapes[1]->paths->closed);
    expectPoint(shapes[2]->paths, 3, 3, 4);
}

TEST(SvgShapes, PaintOpacityAndVisibility)
{
    SvgImagePtr image = parseBody("<rect width='1' height='1' fill='white' fill-opacity='0.5' stroke='none' "
                                  "display='none' opacity='0.25' fill-rule='evenodd' stroke-linecap='round'/>");
    const SvgShape* s = shapesOf(image.get())[0];
    EXPECT_EQ(s->fill.type, SvgPaintColor);
    // Half of 255 is 127.5 and is cut down to 127. The shape's own opacity of 0.25 is not
    // multiplied into the colour; it is kept apart in the opacity field.
    EXPECT_EQ(s->fill.color, rgba(255, 255, 255, 127));
    EXPECT_EQ(s->stroke.type, SvgPaintNone);
    // A shape with display='none' stays in the list and merely loses its visible flag, so code
    // that draws the list has to look at the flag.
    EXPECT_EQ(s->flags & SvgFlagsVisible, 0);
    EXPECT_EQ(s->opacity, 0.25f);
    EXPECT_EQ(s->fillRule, SvgFillRuleEvenOdd);
    EXPECT_EQ(s->strokeLineCap, SvgCapRound);
}

// ---- Gradients -----------------------------------------------------------------------------

namespace {

// Looks at the first shape alone. An image without shapes or a paint that is not a gradient gives
// null, so that a test can stop with ASSERT_TRUE instead of reading a gradient that is not there.
const SvgGradient* fillGradientOf(const SvgImage* image)
{
    const auto shapes = shapesOf(image);
    if (shapes.empty())
        return nullptr;
    const SvgShape* s = shapes[0];
    return (s->fill.type == SvgPaintLinearGradient || s->fill.type == SvgPaintRadialGradient) ? s->fill.gradient
                                                                                                : nullptr;
}

} // namespace

TEST(SvgGradients, StopsSortByOffsetKeepingDocumentOrder)
{
    SvgImagePtr image = parseBody("<linearGradient id='g'><stop offset='0.5' stop-color='red'/>"
                                  "<stop offset='0.5' stop-color='blue'/><stop offset='20%' stop-color='white' "
                                  "stop-opacity='0.5'/></linearGradient>"
                                  "<rect width='10' height='10' fill='url(#g)'/>");
    const SvgGradient* g = fillGradientOf(image.get());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->nstops, 3);
    // The stop written last comes first, since 20% is 0.2 and lies before 0.5. Red and blue share
    // 0.5 and keep the order they were written in; swapping them would turn the sharp edge between
    // them around.
    EXPECT_EQ(g->stops[0].color, rgba(255, 255, 255, 127));
    EXPECT_FLOAT_EQ(g->stops[0].offset, 0.2f);
    EXPECT_EQ(g->stops[1].color, rgba(255, 0, 0));
    EXPECT_EQ(g->stops[2].color, rgba(0, 0, 255));
}

// One gradient of 1,024 stops filling and stroking many shapes: every
// paint shares the definition's stops, and the parse's peak stays with the
// shapes (a copy of the stops for each paint took 16 KB a shape).
TEST(SvgGradients, AGradientUsedByManyShapesHoldsItsStopsOnce)
{
    QByteArray body = "<linearGradient id='g'><stop offset='0' stop-color='rgb(10,200,30)'/>";
    // Starts at 1 because the first stop is already written, which brings the gradient exactly to
    // the limit with rising offsets below 1.
    for (int i = 1; i < SvgLimits::MaxStopsPerGradient; ++i)
        body += "<stop offset='" + QByteArray::number(i / 1024.0) + "' stop-color='blue'/>";
    body += "</linearGradient>";
    for (int i = 0; i < 20000; ++i)
        body += "<rect x='" + QByteArray::number(i % 100) + "' width='5' height='5' fill='url(#g)' stroke='url(#g)'/>";
    // Declared outside the block so that the shapes outlive the measurement and can be checked
    // after it.
    SvgImagePtr image;
    {
        // Made once the body is built, so that the body's own memory is part of the base and not
        // of the growth.
        PeakGrowth peak;
        // If the record of the peak were not reset, an earlier and higher peak would hide the
        // parse and the limit would hold for nothing.
        ASSERT_TRUE(peak.applied);
        image = parseBody(body.toStdString());
        // A copy per paint would come to 16 KB * 20,000, about 320 MB, far beyond the 64 MB
        // allowed here. The margin leaves room for the shapes, their paths and the copies of the
        // text.
        EXPECT_LT(peak.bytes(), qint64(64) << 20);
    }
    const auto shapes = shapesOf(image.get());
    ASSERT_EQ(shapes.size(), 20000u);
    // Compared by address below: equal contents would not show that the stops are shared. The
    // pointers are valid while the image lives.
    const SvgGradientStop* stops = shapes[0]->fill.gradient->stops;
    for (const SvgShape* s : shapes) {
        ASSERT_EQ(s->fill.type, SvgPaintLinearGradient);
        ASSERT_EQ(s->stroke.type, SvgPaintLinearGradient);
        EXPECT_EQ(s->fill.gradient->stops, stops);
        EXPECT_EQ(s->stroke.gradient->stops, stops);
        EXPECT_EQ(s->fill.gradient->nstops, SvgLimits::MaxStopsPerGradient);
    }
    EXPECT_EQ(stops[0].color, rgba(10, 200, 30));
    // Each paint keeps its own transform.
    EXPECT_NE(shapes[0]->fill.gradient, shapes[1]->fill.gradient);
    EXPECT_NE(shapes[0]->fill.gradient, shapes[0]->stroke.gradient);
}

TEST(SvgGradients, ReferencesLoopsAndRedefinitions)
{
    SvgImagePtr image = parseBody("<linearGradient id='base'><stop stop-color='blue'/></linearGradient>"
                                  "<radialGradient id='r' xlink:href='#base'/>"
                                  "<rect width='10' height='10' fill='url(#r)'/>");
    const SvgGradient* g = fillGradientOf(image.get());
    ASSERT_TRUE(g);
    // The gradient without stops takes those of the one it refers to but keeps its own kind, so a
    // radial gradient may borrow from a linear one.
    EXPECT_EQ(shapesOf(image.get())[0]->fill.type, SvgPaintRadialGradient);
    EXPECT_EQ(g->stops[0].color, rgba(0, 0, 255));

    image = parseBody("<linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/>"
                      "<linearGradient id='self' xlink:href='#self'/>"
                      "<rect width='10' height='10' fill='url(#a)' stroke='url(#self)'/>"
                      "<rect width='10' height='10' fill='url(#missing)'/>");
    // A loop of two, a reference to itself and an unknown id all end as no paint, and following
    // the references must come to an end. The second rect has no stroke attribute, and no stroke
    // is the default.
    for (const SvgShape* s : shapesOf(image.get())) {
        EXPECT_EQ(s->fill.type, SvgPaintNone);
        EXPECT_EQ(s->stroke.type, SvgPaintNone);
    }

    image = parseBody("<linearGradient id='g'><stop stop-color='red'/></linearGradient>"
                      "<linearGradient id='g'><stop stop-color='green'/></linearGradient>"
                      "<rect width='10' height='10' fill='url(#g)'/>");
    // Of two gradients with the same id the later one is used. The colour name green means (0,
    // 128, 0), not full green.
    EXPECT_EQ(fillGradientOf(image.get())->stops[0].color, rgba(0, 128, 0));
}

TEST(SvgGradients, DefaultsSpanTheShapesBox)
{
    // Local bounds (10, 20)-(110, 70). The stored transform maps page points
    // into the gradient's own space.
    SvgImagePtr image = parseBody("<linearGradient id='g'><stop stop-color='red'/></linearGradient>"
                                  "<rect x='10' y='20' width='100' height='50' fill='url(#g)'/>");
    const SvgGradient* g = fillGradientOf(image.get());
    ASSERT_TRUE(g);
    float gx, gy;
    svgXformPoint(&gx, &gy, 10, 20, g->xform);
    EXPECT_NEAR(gx, 0, 1e-5);
    EXPECT_NEAR(gy, 0, 1e-5);
    // The second coordinate in gradient space runs along the gradient, from 0 at its start to 1 at
    // its end. By default that is from the left edge of the box to the right, so (110, 20) maps to
    // (0, 1).
    svgXformPoint(&gx, &gy, 110, 20, g->xform);
    EXPECT_NEAR(gx, 0, 1e-5);
    EXPECT_NEAR(gy, 1, 1e-5);

    image = parseBody("<radialGradient id='g'><stop stop-color='red'/></radialGradient>"
                      "<rect x='10' y='20' width='100' height='50' fill='url(#g)'/>");
    g = fillGradientOf(image.get());
    ASSERT_TRUE(g);
    // The default radius is half of the box's diagonal divided by the square root of two: 111.8 /
    // 1.414 / 2, about 39.5. The centre is the middle of the box, (60, 45), and a point one radius
    // away from it maps to distance 1.
    const float r = 0.5f * std::sqrt(100.0f * 100.0f + 50.0f * 50.0f) / std::sqrt(2.0f);
    svgXformPoint(&gx, &gy, 60, 45, g->xform);
    EXPECT_NEAR(gx, 0, 1e-5);
    EXPECT_NEAR(gy, 0, 1e-5);
    svgXformPoint(&gx, &gy, 60 + r, 45, g->xform);
    EXPECT_NEAR(gx, 1, 1e-5);
    // Without fx and fy the focus falls on the centre, which is the origin of gradient space.
    EXPECT_EQ(g->fx, 0.0f);
    EXPECT_EQ(g->fy, 0.0f);
}

// ---- Limits -------------------------------------------------------------------------------------

TEST(SvgLimits, DrawingsBeyondTheBoundsAreRefusedWithAReason)
{
    std::string many;
    // One path element below is 20 bytes long, so the text is built without growing the buffer.
    many.reserve(size_t(SvgLimits::MaxShapes + 1) * 20);
    // The loop includes MaxShapes itself and so writes one shape more than is allowed. The parse
    // is then refused as a whole with a null image, not cut down to the shapes that fit.
    for (int i = 0; i <= SvgLimits::MaxShapes; ++i)
        many += "<path d='M0 0L1 1'/>";
    QString why;
    EXPECT_FALSE(parseSvg("<svg>" + many + "</svg>", &why));
    EXPECT_TRUE(why.contains("shapes")) << qPrintable(why);

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // Sets the length to one byte above the limit without writing any content; the size alone has
    // to be enough for the refusal.
    ASSERT_TRUE(file.resize(SvgLimits::MaxFileBytes + 1));
    // Closing keeps the file on disk: QTemporaryFile removes it when the object goes, so the name
    // can still be opened by the parser.
    file.close();
    EXPECT_FALSE(svgParseFromFile(QFile::encodeName(file.fileName()).constData(), "px", 96, &why));
    EXPECT_TRUE(why.contains("larger")) << qPrintable(why);

    EXPECT_FALSE(svgParseFromFile("/nonexistent/file.svg", "px", 96, &why));
    EXPECT_FALSE(why.isEmpty());
}
