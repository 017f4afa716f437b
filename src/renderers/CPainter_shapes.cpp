// Lines, points, shapes, stamps and images of the painter.
#include "renderers/CPainter.h"
#include "model/CMathCommon.h"
#include "renderers/CPainterRecording.h"

#include <QDebug>
#include <QGLFramebufferObject>
#include <QGLFunctions>
#include <QGLWidget>

#include <cmath>
#include <initializer_list>

namespace {

// Upper bound on length divided by spacing in drawTexturedline(). It is a double so that the ratio
// can be compared before it is converted to int, where a huge value would overflow.
const double MaxLineStamps = 1e6;

struct Vec {
    double x;
    double y;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }


// Lines shorter than this on both axes are left out.
constexpr float ZeroLength = 1e-3f;

// The four corners of an axis-aligned rectangle, inside a GL_QUADS bracket.
void rectVertices(float x, float y, float w, float h)
{
    // The corners go round the outline, as GL_QUADS expects; sending them row by row would give a
    // crossed, bow-tie shape.
    glVertex2f(x, y);
    glVertex2f(x + w, y);
    glVertex2f(x + w, y + h);
    glVertex2f(x, y + h);
}

// One segment as triangle strips: a solid core of half-width t with fading
// edges of width R on both sides. Below width 3 the direction is classified
// by slope instead of computing a normal, and the ends are flat; from width
// 3 on the ends get feathered caps centred on the end points.
//
// With `alphaBlend` the core is (r, g, b, a) and the edges (r, g, b, 0),
// where a is the first of the three trailing values; without it the core is
// opaque and the edges take the opaque background colour (br, bg, bb).
//
// Each strip goes to `sink(vertices, count)`.
template <typename Sink>
void line(double x1, double y1, double x2, double y2, double w, double r, double g, double b, double br,
          double bg, double bb, bool alphaBlend, Sink sink)
{
    double a = br;
    double lr = r;
    double lg = g;
    double lb = b;
    // The fraction places w between two whole widths, and the branches below interpolate t and R
    // with it. From width 1 on, t runs on without a jump from branch to branch. For w = 2.5, f is
    // 0.5, t is 0.38 + 0.29 = 0.67 and R is 1.08, so the line reaches 1.75 to each side of its
    // axis.
    const float f = float(w) - std::trunc(float(w));
    double t = 0;
    double R = 0;
    if (w < 1) {
        t = 0.05;
        R = 0.48 + 0.32 * f;
        if (alphaBlend) {
            // Below width 1 the line gets fainter rather than much thinner: f equals w here, so a
            // width of 0.25 keeps a quarter of the alpha. The opaque variant lightens the colour
            // towards white instead, by 0.88 * 0.75 = 0.66 per channel for the same width.
            a *= f;
        } else {
            lr = std::min(1.0, lr + 0.88 * (1 - f));
            lg = std::min(1.0, lg + 0.88 * (1 - f));
            lb = std::min(1.0, lb + 0.88 * (1 - f));
        }
    } else if (w < 2) {
        t = 0.05 + 0.33 * f;
        R = 0.768 + 0.312 * f;
    } else if (w < 3) {
        t = 0.38 + 0.58 * f;
        R = 1.08;
    } else if (w < 4) {
        t = 0.96 + 0.48 * f;
        R = 1.08;
    } else if (w < 5) {
        t = 1.44 + 0.46 * f;
        R = 1.08;
    } else if (w < 6) {
        t = 1.9 + 0.6 * f;
        R = 1.08;
    } else {
        t = 2.5 + 0.5 * (w - 6);
        R = 1.08;
    }

    const double dx = x2 - x1;
    const double dy = y2 - y1;
    Vec T{0, 0};
    Vec V{0, 0};
    Vec c{0, 0};
    // Nearly vertical lines are taken first, which also keeps dx = 0 away from the division in the
    // slope branch. In both axis-aligned branches c stays zero, so P1 and P2 are the given end
    // points and the cap strips collapse to no area.
    if (std::fabs(dx) < 0.01) {
        // An axis-aligned line up to one pixel wide gets a solid core exactly one pixel across.
        // With R = 0 the fading edges have no area.
        if (w > 0 && w <= 1) {
            t = 0.5;
            R = 0;
        }
        T = {t, 0};
        V = {R, 0};
    } else if (std::fabs(dy) < 0.01) {
        if (w > 0 && w <= 1) {
            t = 0.5;
            R = 0;
        }
        T = {0, t};
        V = {0, R};
    } else if (w < 3) {
        // The limits are the tangents of 22.5 and 67.5 degrees, so each class covers 45 degrees of
        // direction and shares one fixed offset. A line with dx = 10 and dy = 5 has m = 0.5 and
        // takes the diagonal offset (-0.7071, 0.7071), which is perpendicular to (1, 1). The final
        // else is left with the falling diagonals, above -2.4142 and up to -0.4142.
        const double m = dy / dx;
        if (m > -0.4142 && m <= 0.4142) {
            T = {0.1 * t, t};
            V = {0.6 * R, R};
        } else if (m > 0.4142 && m <= 2.4142) {
            T = {-0.7071 * t, 0.7071 * t};
            V = {-0.7071 * R, 0.7071 * R};
        } else if (m > 2.4142 || m <= -2.4142) {
            T = {t, 0.1 * t};
            V = {R, 0.6 * R};
        } else {
            T = {0.7071 * t, 0.7071 * t};
            V = {0.7071 * R, 0.7071 * R};
        }
    } else {
        // L cannot be zero, because both dx and dy are at least 0.01 in size here. n is the unit
        // normal, and c is the unit vector pointing back from the second end to the first. For a
        // line from (0, 0) to (30, 40), L is 50, n is (-0.8, 0.6) and c is (-0.6, -0.8).
        const double L = std::sqrt(dx * dx + dy * dy);
        const Vec n{-dy / L, dx / L};
        T = n * t;
        V = n * R;
        c = {-dx / L, -dy / L};
    }

    // Both ends move outwards by half a pixel. The body strip then starts and stops one pixel
    // further in, at P1 - c and P2 + c, and the caps fill those gaps. In the example above P1 is
    // (-0.3, -0.4) and the body starts at (0.3, 0.4).
    const Vec P1 = Vec{x1, y1} + c * 0.5;
    const Vec P2 = Vec{x2, y2} - c * 0.5;

    float coreColor[4] = {float(lr), float(lg), float(lb), alphaBlend ? float(a) : 1.0f};
    float edgeColor[4] = {float(lr), float(lg), float(lb), 0.0f};
    if (!alphaBlend) {
        edgeColor[0] = float(br);
        edgeColor[1] = float(bg);
        edgeColor[2] = float(bb);
        edgeColor[3] = 1.0f;
    }
    auto put = [&](CPainter::StripVertex& v, Vec p, const float* colour) {
        v.x = float(p.x);
        v.y = float(p.y);
        v.colour = colour;
    };

    // The vertex pairs go across the line from one outer edge to the other, giving a fading band,
    // the core and a second fading band that share their border vertices. The strip and colour
    // arrays live only during this call, so the sink must use or copy them before it returns.
    CPainter::StripVertex strip[8];
    put(strip[0], P1 - T - V - c, edgeColor);
    put(strip[1], P2 - T - V + c, edgeColor);
    put(strip[2], P1 - T - c, coreColor);
    put(strip[3], P2 - T + c, coreColor);
    put(strip[4], P1 + T - c, coreColor);
    put(strip[5], P2 + T + c, coreColor);
    put(strip[6], P1 + T + V - c, edgeColor);
    put(strip[7], P2 + T + V + c, edgeColor);
    sink(strip, 8);

    if (w < 3)
        return;
    // A cap reaching from the end point P outwards along `out`.
    auto cap = [&](Vec P, Vec out) {
        CPainter::StripVertex capStrip[6];
        // The vertices at P have the edge colour and only the two core vertices at P + out have
        // the full colour, so the cap fades along the line as well as across it.
        put(capStrip[0], P - T - V + out, edgeColor);
        put(capStrip[1], P - T - V, edgeColor);
        put(capStrip[2], P - T + out, coreColor);
        put(capStrip[3], P + T + V, edgeColor);
        put(capStrip[4], P + T + out, coreColor);
        put(capStrip[5], P + T + V + out, edgeColor);
        sink(capStrip, 6);
    };
    // The direction passed points into the line: -c at the first end, c at the second. Each cap
    // therefore ends exactly where the body strip begins, without overlapping it.
    cap(P1, c * -1.0);
    cap(P2, c);
}

void setColor(const QColor& color)
{
    glColor4f(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
}

// Dashed, untextured lines in painter pixels: `mode` of GL's lines through
// the points sent by `send`. The dashes start anew at each line's start (GL
// begins the stipple again with each separate line).
template <typename Send>
void dashed(const QColor& color, float lineWidth, GLenum mode, Send send)
{
    // Stipple and width have to be set before glBegin(), since GL rejects state changes inside the
    // bracket; for the same reason `send` may do no more than send vertices. The pattern
    // alternates single bits stretched to five pixels and is read from the lowest bit, so a line
    // starts with a five-pixel gap followed by a five-pixel dash.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LINE_STIPPLE);
    setColor(color);
    glLineStipple(5, 0xAAAA);
    glLineWidth(lineWidth);
    glBegin(mode);
    send();
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

// A dashed line through the points.
void dashedStrip(const QColor& color, float lineWidth, std::initializer_list<QPointF> points)
{
    dashed(color, lineWidth, GL_LINE_STRIP, [&points] {
        for (const QPointF& p : points)
            glVertex2f(float(p.x()), float(p.y()));
    });
}

// Stamps and images add the texture to the current colour.
void bindAddedTexture(unsigned int textureId)
{
    // In GL_ADD mode the colours are summed while the alphas are multiplied: a colour alpha of 0.5
    // and a texel alpha of 0.5 give 0.25. The mode stays in force after this call, so the callers
    // set GL_REPLACE again once they have drawn.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
}

} // namespace

// --- lines -------------------------------------------------------------------

void CPainter::drawLine(float x1, float y1, float x2, float y2, float width, QColor color)
{
    // Recording comes before the checks, so the call is stored with its original arguments even if
    // the painter is not valid or the width is not positive.
    if (recording) {
        recording->drawLine(x1, y1, x2, y2, width, color);
        return;
    }
    if (!valid || width <= 0)
        return;
    // A line whose ends (nearly) meet covers no pixel: its strips and caps
    // have no area.
    if (std::fabs(x2 - x1) < ZeroLength && std::fabs(y2 - y1) < ZeroLength)
        return;
    if (textureEndDeferred)
        flushBatch();
    float alpha = float(color.alphaF());
    // Without multisampling a line thinner than two pixels breaks up; it is
    // drawn two pixels wide with its alpha reduced instead.
    if (!highProfile && width < 2) {
        // The alpha must be scaled before width is overwritten. A line of width 1 with alpha 0.8
        // becomes one of width 2 with alpha 0.4.
        alpha *= width * 0.5f;
        width = 2;
    }
    // The alpha travels in the first background slot; the two ones after it are not used when
    // alphaBlend is true.
    line(x1, y1, x2, y2, width, color.redF(), color.greenF(), color.blueF(), alpha, 1, 1, true,
         [this](const StripVertex* strip, int count) { appendLineStrip(strip, count); });
    afterAppend();
}

// Returns how much alpha changes per pixel across the fading edge, that is the core alpha divided
// by the edge width R. The constants repeat those in line() and must be changed together with
// them. For width 1 and alpha 1 without highProfile, the line is widened to 2 at alpha 0.5, and
// the result is 0.5 / 1.08, about 0.46.
float CPainter::lineEdgeSlope(float width, float alpha, bool highProfile)
{
    // The widening drawLine() applies, then the fading edge line() makes.
    if (!highProfile && width < 2) {
        alpha *= width * 0.5f;
        width = 2;
    }
    const float f = width - std::trunc(width);
    float fade = 1.08f;
    if (width < 1) {
        alpha *= f;
        fade = 0.48f + 0.32f * f;
    } else if (width < 2) {
        fade = 0.768f + 0.312f * f;
    }
    return alpha / fade;
}

// --- points and shapes ---------------------------------------------------------

void CPainter::beginDrawPoints(float size, bool multisample)
{
    // On success this returns with the GL_POINTS bracket still open: the caller sends the vertices
    // and has to close it. For an invalid painter no bracket is opened.
    if (!valid)
        return;
    breakBatch();
    if (multisample)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_POLYGON_SMOOTH);
    if (highProfile)
        glDisable(GL_POINT_SMOOTH);
    else
        glEnable(GL_POINT_SMOOTH);
    glEnable(GL_BLEND);
    glPointSize(size);
    standardBlending();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_POINTS);
}

void CPainter::drawEmptyCircle(float x, float y, float radius, float lineWidth, QColor color, int segments)
{
    if (!valid || segments < 1)
        return;
    breakBatch();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    setColor(color);
    glLineWidth(lineWidth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glBegin(GL_LINE_STRIP);
    // The strip needs segments + 1 vertices to close. The modulo makes the last angle exactly 0
    // again, so the end meets the start without rounding error; 4 segments give 0, 90, 180, 270
    // and 0 degrees.
    for (int i = 0; i <= segments; ++i) {
        const double a = 2 * CMathCommon::Pi * (i % segments) / segments;
        glVertex2f(float(radius * std::cos(a)), float(radius * std::sin(a)));
    }
    glEnd();
}

void CPainter::drawDashLine(float x1, float y1, float x2, float y2, float lineWidth, QColor color)
{
    if (!valid)
        return;
    breakBatch();
    dashedStrip(color, lineWidth, {{x1, y1}, {x2, y2}});
}

void CPainter::drawDashLines(const std::vector<QLineF>& lines, float lineWidth, QColor color)
{
    if (!valid || lines.empty())
        return;
    breakBatch();
    dashed(color, lineWidth, GL_LINES, [&lines] {
        for (const QLineF& line : lines) {
            glVertex2f(float(line.x1()), float(line.y1()));
            glVertex2f(float(line.x2()), float(line.y2()));
        }
    });
}

void CPainter::drawDashQuad(float x1, float y1, float x2, float y2, float lineWidth, QColor color)
{
    if (!valid)
        return;
    breakBatch();
    // The first corner is repeated to close the outline. As it is a single strip, the dash pattern
    // runs on round the corners.
    dashedStrip(color, lineWidth, {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}});
}

void CPainter::drawGradientQuad(float x, float y, float w, float h, QColor bottom, QColor top)
{
    if (!valid)
        return;
    breakBatch();
    if (highProfile)
        glEnable(GL_MULTISAMPLE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    standardBlending();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    // The colour set last applies to the vertices that follow, so each edge has one colour and GL
    // blends between them. y grows downwards here, which puts the bottom colour at y + h.
    setColor(bottom);
    glVertex2f(x, y + h);
    glVertex2f(x + w, y + h);
    setColor(top);
    glVertex2f(x + w, y);
    glVertex2f(x, y);
    glEnd();
}

void CPainter::drawBackgroundForTransparency(float x, float y, float w, float h, unsigned int textureId,
                                             int tileWidth, int tileHeight)
{
    if (!valid || tileWidth <= 0 || tileHeight <= 0)
        return;
    breakBatch();
    if (highProfile)
        glEnable(GL_MULTISAMPLE);
    glDisable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glColor4f(1, 1, 1, 1);

    const double ratio = widgetPixelRatio();
    const double widgetHeight = widgetSize().height();
    double sx = x;
    // glScissor() counts from the lower left corner in device pixels, while y counts down from the
    // top. With a widget 600 high, y = 100 and h = 200, the box starts at 300, or at 600 for a
    // pixel ratio of 2.
    double sy = widgetHeight - (y + h);
    double sw = w;
    double sh = h;
    if (ratio > 1) {
        sx *= ratio;
        sy *= ratio;
        sw *= ratio;
        sh *= ratio;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(int(sx), int(sy), int(sw), int(sh));

    const float tw = float(tileWidth);
    const float th = float(tileHeight);
    glBegin(GL_QUADS);
    // Tiles are drawn whole, and the scissor box cuts off what hangs over. For w = 40 and 16-pixel
    // tiles, columns start at 0, 16 and 32, and the last loses 8 pixels.
    for (float oy = 0; oy < h; oy += th) {
        for (float ox = 0; ox < w; ox += tw) {
            glTexCoord2f(0, 1);
            glVertex2f(x + ox, y + oy + th);
            glTexCoord2f(1, 1);
            glVertex2f(x + ox + tw, y + oy + th);
            glTexCoord2f(1, 0);
            glVertex2f(x + ox + tw, y + oy);
            glTexCoord2f(0, 0);
            glVertex2f(x + ox, y + oy);
        }
    }
    glEnd();
    glDisable(GL_SCISSOR_TEST);
}

void CPainter::drawBackgroundForTransparency(float x, float y, float w, float h, QColor base, QColor square,
                                             float squareSize)
{
    if (!valid || squareSize <= 0)
        return;
    breakBatch();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setColor(base);
    glBegin(GL_QUADS);
    rectVertices(x, y, w, h);
    glEnd();

    glEnable(GL_SCISSOR_TEST);
    setScissor(QRectF(x, y, w, h));
    setColor(square);
    glBegin(GL_QUADS);
    int row = 0;
    // The base already fills the rectangle, so only every second cell is drawn, with odd rows
    // shifted by one square. For squares of 10, even rows start at x and odd rows at x + 10, both
    // in steps of 20. The scissor trims squares that cross the border.
    for (float sy = y; sy < y + h; sy += squareSize, ++row) {
        for (float sx = x + (row % 2) * squareSize; sx < x + w; sx += 2 * squareSize) {
            rectVertices(sx, sy, squareSize, squareSize);
        }
    }
    glEnd();
    glDisable(GL_SCISSOR_TEST);
}

// --- stamps ----------------------------------------------------------------------

GLuint CPainter::flippedQuadList(bool flipX, bool flipY) const
{
    if (flipX && flipY)
        return quadFlipXYList;
    if (flipX)
        return quadFlipXList;
    if (flipY)
        return quadFlipYList;
    // Zero is never a valid display list name in GL, so it can stand for "no flip"; drawTexture()
    // then uses quadList.
    return 0;
}

void CPainter::placeStamp(float x, float y, float scale, float angle) const
{
    // GL applies these to the vertices in reverse: scale, then rotate by degrees, then move.
    // Scaling first lets a non-square stamp keep its proportions as it turns. stampWidth and
    // stampHeight must be set before the call.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glRotatef(angle, 0, 0, 1);
    glScalef(stampWidth * scale, stampHeight * scale, 1);
}

void CPainter::drawTexture(float x, float y, unsigned int textureId, int width, int height, QColor color,
                           float scale, float angle, bool flipX, bool flipY)
{
    if (!valid)
        return;
    breakBatch();
    glEnable(GL_BLEND);
    glFunctions->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, stampAlphaKept());
    bindAddedTexture(textureId);
    stampWidth = width;
    stampHeight = height;
    placeStamp(x, y, scale, angle);
    setColor(color);
    const GLuint flipped = flippedQuadList(flipX, flipY);
    glCallList(flipped ? flipped : quadList);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void CPainter::drawEraserTexture(float x, float y, unsigned int textureId, QColor color, float scale, float angle)
{
    if (!valid)
        return;
    breakBatch();
    glEnable(GL_BLEND);
    // The source adds nothing; what is already there is multiplied by one minus the stamp's alpha.
    // A resulting alpha of 0.25 leaves 75 percent of the colour and alpha channels, whatever the
    // stamp's colour.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    bindAddedTexture(textureId);
    GLint width = 0;
    GLint height = 0;
    // The size is read from level 0 of the bound texture, so this has to follow
    // bindAddedTexture().
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    setColor(color);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glScalef(width * scale, height * scale, 1);
    glRotatef(angle, 0, 0, 1);
    setColor(color);
    glCallList(quadList);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_2D);
}

void CPainter::drawImage(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                         unsigned int textureId, float opacity)
{
    if (!valid)
        return;
    breakBatch();
    glEnable(GL_BLEND);
    glFunctions->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, stampAlphaKept());
    bindAddedTexture(textureId);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Black plus the texel leaves the texel's colour; its alpha is scaled.
    glColor4f(0, 0, 0, opacity);
    glBegin(GL_QUADS);
    // Points 4 and 3 take the texture's t = 0 edge, points 1 and 2 its t = 1 edge. The four points
    // must follow one another round the outline.
    glTexCoord2f(1, 0);
    glVertex2f(x3, y3);
    glTexCoord2f(0, 0);
    glVertex2f(x4, y4);
    glTexCoord2f(0, 1);
    glVertex2f(x1, y1);
    glTexCoord2f(1, 1);
    glVertex2f(x2, y2);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void CPainter::drawTexturedline(float x1, float y1, float x2, float y2, unsigned int textureId, int width,
                                int height, QColor color, float scale1, float scale2, float alpha1, float alpha2,
                                float angle1, float angle2, float spacing)
{
    if (!valid || spacing <= 0)
        return;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double count = std::sqrt(dx * dx + dy * dy) / spacing;
    // Written as a negated comparison so that a NaN count is refused too. It has to stand before
    // the conversion to int below.
    if (!(count < MaxLineStamps)) {
        qWarning("CPainter::drawTexturedline: %g stamps asked for; the line is not drawn", count);
        return;
    }
    // Rounding down makes the real gap at least `spacing`, unless the line is shorter than that. A
    // length of 100 with spacing 30 gives 3 steps and 4 stamps, 33.3 apart, with one on each end.
    // A line of zero length still gets two stamps, both on the same point.
    const int steps = std::max(1, int(count));
    beginTexture(textureId, width, height);
    for (int i = 0; i <= steps; ++i) {
        const double f = double(i) / steps;
        const QPointF p(x1 + dx * f, y1 + dy * f);
        // The clip tests only the stamp's centre: a stamp is drawn whole or skipped, so one near
        // the border can reach beyond the polygon.
        if (clipActive && !IsPointInsidePolygon(p))
            continue;
        QColor stampColor = color;
        // The interpolated alpha replaces the alpha of `color`. It is clamped because QColor
        // accepts only values from 0 to 1.
        stampColor.setAlphaF(std::max(0.0, std::min(1.0, alpha1 + (alpha2 - alpha1) * f)));
        continueTexture(float(p.x()), float(p.y()), stampColor, float(scale1 + (scale2 - scale1) * f),
                        float(angle1 + (angle2 - angle1) * f), false, false);
    }
    endTexture();
}
