// SVG geometry turned into path and shape records: path data (every SVG 1.1
// command, arcs and quadratic curves as cubic segments), polyline and
// polygon point lists, the basic shapes, and the finishing of each path
// (closing segment, transform, tight bounds) and each shape (paint, scaled
// stroke, clip data).
#include "svg/SvgParser.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/CMemoryWeights.h"

namespace {

float sqr(float x)
{
    return x * x;
}

float vmag(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Cosine of the angle between two vectors. A vector of length zero makes it 0 / 0, a NaN that
// passes through vecang and is caught by the finite checks in pathArcTo.
float vecrat(float ux, float uy, float vx, float vy)
{
    return (ux * vx + uy * vy) / (vmag(ux, uy) * vmag(vx, vy));
}

// Signed angle from u to v, between minus pi and pi, its sign taken from the cross product: from
// (1, 0) to (0, 1) it is plus a quarter turn, to (0, -1) minus a quarter turn. The clamping is
// needed because rounding can push the cosine just past 1, where acos gives NaN.
float vecang(float ux, float uy, float vx, float vy)
{
    float r = vecrat(ux, uy, vx, vy);
    if (r < -1.0f)
        r = -1.0f;
    if (r > 1.0f)
        r = 1.0f;
    return ((ux * vy < uy * vx) ? -1.0f : 1.0f) * std::acos(r);
}

// Appends to the buffer of the path being built, which grows by doubling from 8 points and is kept
// from path to path. The limit is compared with the capacity, and only when the buffer is full;
// svgAddPath checks the exact count.
bool addPoint(SvgParser* p, float x, float y)
{
    if (p->npts + 1 > p->cpts) {
        if (p->cpts >= SvgLimits::MaxPathPoints) {
            p->fail(QCoreApplication::translate("SvgParser",
                                                "A path of the drawing has more than %1 points, more than "
                                                "Velumina imports.")
                        .arg(SvgLimits::MaxPathPoints));
            return false;
        }
        const int cpts = p->cpts ? p->cpts * 2 : 8;
        // The buffer of the path being built, by its largest size.
        if (!p->hold(CMemoryWeights::of(CMemoryWeights::SvgPoint, cpts - p->cpts)))
            return false;
        // Until realloc succeeds, p->pts and p->cpts still describe the old buffer, so a failure
        // loses nothing.
        auto* pts = static_cast<float*>(std::realloc(p->pts, size_t(cpts) * 2 * sizeof(float)));
        if (!pts) {
            p->fail(QCoreApplication::translate("SvgParser", "There is not enough memory to read the file."));
            return false;
        }
        p->pts = pts;
        p->cpts = cpts;
    }
    p->pts[p->npts * 2 + 0] = x;
    p->pts[p->npts * 2 + 1] = y;
    p->npts++;
    return true;
}

double evalBezier(double t, double p0, double p1, double p2, double p3)
{
    const double it = 1.0 - t;
    return it * it * it * p0 + 3.0 * it * it * t * p1 + 3.0 * it * t * t * p2 + t * t * t * p3;
}

// The edges count as inside, so control points lying on the box don't send svgCurveBounds into its
// root search.
bool ptInBounds(const float* pt, const float* bounds)
{
    return pt[0] >= bounds[0] && pt[0] <= bounds[2] && pt[1] >= bounds[1] && pt[1] <= bounds[3];
}

// One factor for lengths that have no direction, such as a stroke width: scaling by 2 across and 4
// down gives 3, and a pure rotation gives 1.
float averageScale(const float* t)
{
    const float sx = std::sqrt(t[0] * t[0] + t[2] * t[2]);
    const float sy = std::sqrt(t[1] * t[1] + t[3] * t[3]);
    return (sx + sy) * 0.5f;
}

// ---- Path commands ----------------------------------------------------------

struct Cursor
{
    float cpx = 0, cpy = 0;   // current point
    // Read by S and T, which mirror it through the current point. Commands without a control point
    // set it to the current point, so the mirrored point then falls there too.
    float cpx2 = 0, cpy2 = 0; // last control point
};

// A relative first moveto works as an absolute one, since the cursor starts at 0, 0.
void pathMoveTo(SvgParser* p, Cursor& c, const float* args, bool rel)
{
    if (rel) {
        c.cpx += args[0];
        c.cpy += args[1];
    } else {
        c.cpx = args[0];
        c.cpy = args[1];
    }
    svgMoveTo(p, c.cpx, c.cpy);
}

void pathLineTo(SvgParser* p, Cursor& c, float x, float y)
{
    svgLineTo(p, x, y);
    c.cpx = x;
    c.cpy = y;
}

// All three pairs of a relative curve are measured from the point where it starts, not from each
// other, so the cursor is moved last. From (10, 10), "c 0 5 10 5 10 0" has its control points at
// (10, 15) and (20, 15) and ends at (20, 10).
void pathCubicBezTo(SvgParser* p, Cursor& c, const float* args, bool rel)
{
    const float ox = rel ? c.cpx : 0.0f;
    const float oy = rel ? c.cpy : 0.0f;
    const float cx1 = args[0] + ox, cy1 = args[1] + oy;
    const float cx2 = args[2] + ox, cy2 = args[3] + oy;
    const float x2 = args[4] + ox, y2 = args[5] + oy;
    svgCubicBezTo(p, cx1, cy1, cx2, cy2, x2, y2);
    c.cpx2 = cx2;
    c.cpy2 = cy2;
    c.cpx = x2;
    c.cpy = y2;
}

void pathCubicBezShortTo(SvgParser* p, Cursor& c, const float* args, bool rel)
{
    const float ox = rel ? c.cpx : 0.0f;
    const float oy = rel ? c.cpy : 0.0f;
    const float x1 = c.cpx, y1 = c.cpy;
    const float cx2 = args[0] + ox, cy2 = args[1] + oy;
    const float x2 = args[2] + ox, y2 = args[3] + oy;
    // Mirrors the last control point so the join stays smooth: at (10, 0) with the last control
    // point at (8, 3), this one is (12, -3).
    const float cx1 = 2 * x1 - c.cpx2;
    const float cy1 = 2 * y1 - c.cpy2;
    svgCubicBezTo(p, cx1, cy1, cx2, cy2, x2, y2);
    c.cpx2 = cx2;
    c.cpy2 = cy2;
    c.cpx = x2;
    c.cpy = y2;
}

// Raises a quadratic curve to the same curve in cubic form by placing each control point two
// thirds of the way from an end to the quadratic one. From (0, 0) over (3, 3) to (6, 0) they are
// (2, 2) and (4, 2).
void quadTo(SvgParser* p, Cursor& c, float cx, float cy, float x2, float y2)
{
    const float x1 = c.cpx, y1 = c.cpy;
    const float cx1 = x1 + 2.0f / 3.0f * (cx - x1);
    const float cy1 = y1 + 2.0f / 3.0f * (cy - y1);
    const float cx2 = x2 + 2.0f / 3.0f * (cx - x2);
    const float cy2 = y2 + 2.0f / 3.0f * (cy - y2);
    svgCubicBezTo(p, cx1, cy1, cx2, cy2, x2, y2);
    // Keeps the quadratic control point, not the cubic one derived from it, since T has to mirror
    // the quadratic one.
    c.cpx2 = cx;
    c.cpy2 = cy;
    c.cpx = x2;
    c.cpy = y2;
}

void pathQuadBezTo(SvgParser* p, Cursor& c, const float* args, bool rel)
{
    const float ox = rel ? c.cpx : 0.0f;
    const float oy = rel ? c.cpy : 0.0f;
    quadTo(p, c, args[0] + ox, args[1] + oy, args[2] + ox, args[3] + oy);
}

void pathQuadBezShortTo(SvgParser* p, Cursor& c, const float* args, bool rel)
{
    const float ox = rel ? c.cpx : 0.0f;
    const float oy = rel ? c.cpy : 0.0f;
    quadTo(p, c, 2 * c.cpx - c.cpx2, 2 * c.cpy - c.cpy2, args[0] + ox, args[1] + oy);
}

// Turns an arc given by its end points into centre, start angle and sweep, then into cubic
// segments. The steps work in a frame turned by the ellipse's rotation, with its origin halfway
// between the end points.
void pathArcTo(SvgParser* p, Cursor& c, const float* args, bool rel)
{
    float rx = std::fabs(args[0]);
    float ry = std::fabs(args[1]);
    const float rotx = args[2] / 180.0f * SvgPi;
    const int fa = std::fabs(args[3]) > 1e-6f ? 1 : 0;
    const int fs = std::fabs(args[4]) > 1e-6f ? 1 : 0;
    const float x1 = c.cpx;
    const float y1 = c.cpy;
    const float x2 = rel ? c.cpx + args[5] : args[5];
    const float y2 = rel ? c.cpy + args[6] : args[6];

    float dx = x1 - x2;
    float dy = y1 - y2;
    float d = std::sqrt(dx * dx + dy * dy);
    // Without a distance or without a radius there is no ellipse to follow, and the divisions
    // below would fail, so a line is used.
    if (d < 1e-6f || rx < 1e-6f || ry < 1e-6f) {
        pathLineTo(p, c, x2, y2);
        return;
    }

    const float sinrx = std::sin(rotx);
    const float cosrx = std::cos(rotx);
    // Endpoint to centre conversion.
    const float x1p = cosrx * dx / 2.0f + sinrx * dy / 2.0f;
    const float y1p = -sinrx * dx / 2.0f + cosrx * dy / 2.0f;
    // Above 1 the radii are too small to reach both ends and are enlarged by the root. From (0, 0)
    // to (4, 0) with radii of 1 this is 4, so both radii become 2 and the arc is a half circle
    // around (2, 0).
    d = sqr(x1p) / sqr(rx) + sqr(y1p) / sqr(ry);
    if (d > 1) {
        d = std::sqrt(d);
        rx *= d;
        ry *= d;
    }
    float s = 0.0f;
    float sa = sqr(rx) * sqr(ry) - sqr(rx) * sqr(y1p) - sqr(ry) * sqr(x1p);
    const float sb = sqr(rx) * sqr(y1p) + sqr(ry) * sqr(x1p);
    // Enlarged radii make this zero in theory, and rounding may leave it slightly negative, which
    // sqrt would turn into NaN.
    if (sa < 0.0f)
        sa = 0.0f;
    if (sb > 0.0f)
        s = std::sqrt(sa / sb);
    // Two ellipses pass through both ends; the sign picks the centre that fits the two flags.
    if (fa == fs)
        s = -s;
    const float cxp = s * rx * y1p / ry;
    const float cyp = s * -ry * x1p / rx;
    const float cx = (x1 + x2) / 2.0f + cosrx * cxp - sinrx * cyp;
    const float cy = (y1 + y2) / 2.0f + sinrx * cxp + cosrx * cyp;
    const float ux = (x1p - cxp) / rx;
    const float uy = (y1p - cyp) / ry;
    const float vx = (-x1p - cxp) / rx;
    const float vy = (-y1p - cyp) / ry;
    const float a1 = vecang(1.0f, 0.0f, ux, uy);
    float da = vecang(ux, uy, vx, vy);
    // vecang returns the shorter way round. If that runs against the sweep flag, a full turn is
    // added or taken off: plus 90 degrees with flag 0 becomes minus 270.
    if (fs == 0 && da > 0)
        da -= 2 * SvgPi;
    else if (fs == 1 && da < 0)
        da += 2 * SvgPi;

    // Values out of float range (or angles of degenerate vectors) have no
    // arc: the end is reached by a line, so the segment count below stays
    // bounded.
    if (!std::isfinite(a1) || !std::isfinite(da) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !std::isfinite(rx) || !std::isfinite(ry)) {
        pathLineTo(p, c, x2, y2);
        return;
    }

    const float t[6] = {cosrx, sinrx, -sinrx, cosrx, cx, cy};
    // Each segment covers a quarter turn at most, where a cubic follows an ellipse closely: a
    // sweep of 60 degrees gives 1 segment, 135 degrees gives 2.
    const int ndivs = std::max(1, std::min(8, int(std::fabs(da) / (SvgPi * 0.5f) + 1.0f)));
    float hda = (da / float(ndivs)) / 2.0f;
    // For tiny angles the formula below nears 0 / 0, so its limit, half the angle, is used.
    if (hda < 1e-3f && hda > -1e-3f)
        hda *= 0.5f;
    else
        hda = (1.0f - std::cos(hda)) / std::sin(hda);
    // Length of the control arms as a fraction of the radius. For a 60 degree segment hda starts
    // at 30 degrees and becomes 0.268, which gives 0.357. A backward sweep turns the arms round.
    float kappa = std::fabs(4.0f / 3.0f * hda);
    if (da < 0.0f)
        kappa = -kappa;

    float px = 0, py = 0, ptanx = 0, ptany = 0;
    // The first pass only records the start point and its tangent, as that point is already in the
    // buffer; each later pass adds one segment from the previous point.
    for (int i = 0; i <= ndivs; i++) {
        const float a = a1 + da * (float(i) / float(ndivs));
        dx = std::cos(a);
        dy = std::sin(a);
        float x, y, tanx, tany;
        svgXformPoint(&x, &y, dx * rx, dy * ry, t);
        svgXformVec(&tanx, &tany, -dy * rx * kappa, dx * ry * kappa, t);
        if (i > 0)
            svgCubicBezTo(p, px + ptanx, py + ptany, x - tanx, y - tany, x, y);
        px = x;
        py = y;
        ptanx = tanx;
        ptany = tany;
    }
    // Takes the end as written and not as computed, so rounding doesn't build up over the commands
    // that follow.
    c.cpx = x2;
    c.cpy = y2;
}

// Runs one command once its arguments are complete. cmd stays set for the caller, so further
// numbers repeat it; only a moveto changes cmd and rargs, which is why both are references.
void runPathCommand(SvgParser* p, Cursor& c, char& cmd, int& rargs, char& initPoint, const float* args)
{
    switch (cmd) {
    case 'm':
    case 'M':
        pathMoveTo(p, c, args, cmd == 'm');
        // Pairs after a moveto are lines.
        cmd = (cmd == 'm') ? 'l' : 'L';
        rargs = svgGetArgsPerElement(cmd);
        c.cpx2 = c.cpx;
        c.cpy2 = c.cpy;
        // From here on svgParsePath accepts commands other than a moveto.
        initPoint = 1;
        break;
    case 'l':
    case 'L':
        pathLineTo(p, c, cmd == 'l' ? c.cpx + args[0] : args[0], cmd == 'l' ? c.cpy + args[1] : args[1]);
        // Clears the control point so that a following S or T doesn't mirror one from an earlier
        // curve.
        c.cpx2 = c.cpx;
        c.cpy2 = c.cpy;
        break;
    case 'H':
    case 'h':
        pathLineTo(p, c, cmd == 'h' ? c.cpx + args[0] : args[0], c.cpy);
        c.cpx2 = c.cpx;
        c.cpy2 = c.cpy;
        break;
    case 'V':
    case 'v':
        pathLineTo(p, c, c.cpx, cmd == 'v' ? c.cpy + args[0] : args[0]);
        c.cpx2 = c.cpx;
        c.cpy2 = c.cpy;
        break;
    case 'C':
    case 'c':
        pathCubicBezTo(p, c, args, cmd == 'c');
        break;
    case 'S':
    case 's':
        pathCubicBezShortTo(p, c, args, cmd == 's');
        break;
    case 'Q':
    case 'q':
        pathQuadBezTo(p, c, args, cmd == 'q');
        break;
    case 'T':
    case 't':
        pathQuadBezShortTo(p, c, args, cmd == 't');
        break;
    case 'A':
    case 'a':
        // The arc may have ended as a line; either way the cursor is at its end and the control
        // point is set to it.
        pathArcTo(p, c, args, cmd == 'a');
        c.cpx2 = c.cpx;
        c.cpy2 = c.cpy;
        break;
    default:
        // Numbers behind Z are read and dropped.
        break;
    }
}

} // namespace

// ---- Path data items -----------------------------------------------------

namespace {

const char* skipPathSeparators(const char* s)
{
    while (*s && (svgIsSpace(*s) || *s == ','))
        s++;
    return s;
}

// Where an arc's flag is due: a single 0 or 1 when one stands next.
const char* nextArcFlag(const char* s, char* it)
{
    it[0] = '\0';
    s = skipPathSeparators(s);
    if (*s == '0' || *s == '1') {
        it[0] = *s++;
        it[1] = '\0';
    }
    return s;
}

} // namespace

// Arc flags may be written without a separator, so they are read as single digits when the fourth
// or fifth argument is due. In "a5 5 0 0110 10" the flags are 0 and 1 and x is 10, where a plain
// number read would take 0110 whole. If no 0 or 1 stands there, the ordinary reading is used.
const char* svgNextPathItemOf(const char* s, char cmd, int nargs, char* it)
{
    it[0] = '\0';
    if ((cmd == 'A' || cmd == 'a') && (nargs == 3 || nargs == 4))
        s = nextArcFlag(s, it);
    if (!*it)
        s = svgNextPathItem(s, it);
    return s;
}

// Yields a number or a single other character and returns the place behind it. The item stays
// empty at the end of the text, which the callers take as the sign to stop. The buffer must hold
// 64 characters.
const char* svgNextPathItem(const char* s, char* it)
{
    it[0] = '\0';
    s = skipPathSeparators(s);
    if (!*s)
        return s;
    if (*s == '-' || *s == '+' || *s == '.' || svgIsDigit(*s)) {
        s = svgParseNumber(s, it, 64);
    } else {
        it[0] = *s++;
        it[1] = '\0';
    }
    return s;
}

// ---------------------------------------------------------------------------
// Point buffer

int svgGetArgsPerElement(char cmd)
{
    // Zero for Z means a command that takes nothing, while -1 marks a character that is no command
    // at all.
    switch (cmd) {
    case 'v':
    case 'V':
    case 'h':
    case 'H':
        return 1;
    case 'm':
    case 'M':
    case 'l':
    case 'L':
    case 't':
    case 'T':
        return 2;
    case 'q':
    case 'Q':
    case 's':
    case 'S':
        return 4;
    case 'c':
    case 'C':
        return 6;
    case 'a':
    case 'A':
        return 7;
    case 'z':
    case 'Z':
        return 0;
    }
    return -1;
}

void svgResetPath(SvgParser* p)
{
    // Only the count is cleared; the buffer and its capacity stay for the next path.
    p->npts = 0;
}

void svgMoveTo(SvgParser* p, float x, float y)
{
    // With points present the last one is moved instead of adding another, so the count stays at
    // one plus three per segment.
    if (p->npts > 0) {
        p->pts[(p->npts - 1) * 2 + 0] = x;
        p->pts[(p->npts - 1) * 2 + 1] = y;
    } else {
        addPoint(p, x, y);
    }
}

// Lines are stored as cubic curves with control points at the thirds, so later code meets one kind
// of segment: from (0, 0) to (9, 3) they are (3, 1) and (6, 2). Without a start point nothing is
// added.
void svgLineTo(SvgParser* p, float x, float y)
{
    if (p->npts > 0) {
        const float px = p->pts[(p->npts - 1) * 2 + 0];
        const float py = p->pts[(p->npts - 1) * 2 + 1];
        const float dx = x - px;
        const float dy = y - py;
        svgCubicBezTo(p, px + dx / 3.0f, py + dy / 3.0f, x - dx / 3.0f, y - dy / 3.0f, x, y);
    }
}

void svgCubicBezTo(SvgParser* p, float cpx1, float cpy1, float cpx2, float cpy2, float x, float y)
{
    // A segment needs a start point. If one of the three points can't be added, the count no
    // longer fits whole segments and svgAddPath won't store the path.
    if (p->npts > 0) {
        addPoint(p, cpx1, cpy1);
        addPoint(p, cpx2, cpy2);
        addPoint(p, x, y);
    }
}

void svgUnionBounds(float* bounds, const float* other)
{
    bounds[0] = std::min(bounds[0], other[0]);
    bounds[1] = std::min(bounds[1], other[1]);
    bounds[2] = std::max(bounds[2], other[2]);
    bounds[3] = std::max(bounds[3], other[3]);
}

// Tight box of one cubic segment of four points. It starts from the two end points and is widened
// where the curve turns back, not to the control points, which usually lie outside the curve.
void svgCurveBounds(float* bounds, const float* curve)
{
    const double epsilon = 1e-12;
    const float* v0 = &curve[0];
    const float* v1 = &curve[2];
    const float* v2 = &curve[4];
    const float* v3 = &curve[6];

    bounds[0] = std::min(v0[0], v3[0]);
    bounds[1] = std::min(v0[1], v3[1]);
    bounds[2] = std::max(v0[0], v3[0]);
    bounds[3] = std::max(v0[1], v3[1]);

    // Control points inside the end points' box leave it as it is.
    if (ptInBounds(v1, bounds) && ptInBounds(v2, bounds))
        return;

    for (int i = 0; i < 2; i++) {
        // Coefficients of the derivative, a t² + b t + c, for x and then y. For y values 0, 10,
        // 10, 0 they are 0, -60 and 30; the linear branch finds t = 0.5 and the curve reaches 7.5
        // there, not 10.
        const double a = -3.0 * v0[i] + 9.0 * v1[i] - 9.0 * v2[i] + 3.0 * v3[i];
        const double b = 6.0 * v0[i] - 12.0 * v1[i] + 6.0 * v2[i];
        const double c = 3.0 * v1[i] - 3.0 * v0[i];
        double roots[2];
        int count = 0;
        // With a near zero the quadratic formula would divide by almost nothing. If b is near zero
        // as well, this coordinate has no single turning point to add.
        if (std::fabs(a) < epsilon) {
            if (std::fabs(b) > epsilon) {
                const double t = -c / b;
                // Roots at or beyond the ends are left out, as the end points are already in the
                // box.
                if (t > epsilon && t < 1.0 - epsilon)
                    roots[count++] = t;
            }
        } else {
            const double b2ac = b * b - 4.0 * c * a;
            // Without two distinct roots the curve doesn't turn back in this coordinate.
            if (b2ac > epsilon) {
                double t = (-b + std::sqrt(b2ac)) / (2.0 * a);
                if (t > epsilon && t < 1.0 - epsilon)
                    roots[count++] = t;
                t = (-b - std::sqrt(b2ac)) / (2.0 * a);
                if (t > epsilon && t < 1.0 - epsilon)
                    roots[count++] = t;
            }
        }
        for (int j = 0; j < count; j++) {
            const double v = evalBezier(roots[j], v0[i], v1[i], v2[i], v3[i]);
            bounds[0 + i] = std::min(bounds[0 + i], float(v));
            bounds[2 + i] = std::max(bounds[2 + i], float(v));
        }
    }
}

// ---------------------------------------------------------------------------
// Paths and shapes

void svgAddPath(SvgParser* p, char closed)
{
    if (p->failed || p->npts < 4)
        return;
    // Adds a segment even when the path already ends at its start: four corners are 10 points and
    // become 13, an ellipse's 13 become 16.
    if (closed)
        svgLineTo(p, p->pts[0], p->pts[1]);
    // A path is a start point and three points per cubic segment.
    if ((p->npts % 3) != 1)
        return;
    // The sum runs over all paths stored so far, so many small paths reach the limit as well as
    // one large one.
    if (p->pointCount + p->npts > SvgLimits::MaxPathPoints) {
        p->fail(QCoreApplication::translate("SvgParser",
                                            "The drawing has more than %1 path points, more than Velumina imports.")
                    .arg(SvgLimits::MaxPathPoints));
        return;
    }

    if (!p->hold(CMemoryWeights::bytes(CMemoryWeights::SvgPath) + CMemoryWeights::of(CMemoryWeights::SvgPoint, p->npts)))
        return;
    const SvgAttrib* attr = svgGetAttr(p);
    auto* path = static_cast<SvgPath*>(std::calloc(1, sizeof(SvgPath)));
    float* pts = static_cast<float*>(std::malloc(size_t(p->npts) * 2 * sizeof(float)));
    // Both blocks are requested before the test, and free accepts null, so one branch covers the
    // failure of either.
    if (!path || !pts) {
        std::free(path);
        std::free(pts);
        p->fail(QCoreApplication::translate("SvgParser", "There is not enough memory to read the file."));
        return;
    }
    path->pts = pts;
    path->closed = closed;
    path->npts = p->npts;
    p->pointCount += p->npts;

    // The transform is the one set at this moment, so callers must have read all attributes of the
    // element before they add a path.
    for (int i = 0; i < p->npts; ++i)
        svgXformPoint(&path->pts[i * 2], &path->pts[i * 2 + 1], p->pts[i * 2], p->pts[i * 2 + 1], attr->xform);

    // Measured on the transformed points. Neighbouring segments share a point, hence steps of
    // three; the first box is copied because path->bounds still holds zeros.
    for (int i = 0; i < path->npts - 1; i += 3) {
        float bounds[4];
        svgCurveBounds(bounds, &path->pts[i * 2]);
        if (i == 0)
            std::memcpy(path->bounds, bounds, sizeof(bounds));
        else
            svgUnionBounds(path->bounds, bounds);
    }

    // Added in front, so a shape's paths end up in the reverse of their document order.
    path->next = p->plist;
    p->plist = path;
}

// Makes one shape from the paths collected in p->plist and the current attributes. Without a path
// there is no shape, so elements with empty or unusable geometry disappear here.
void svgAddShape(SvgParser* p)
{
    if (!p->plist || p->failed)
        return;
    if (p->shapeCount >= SvgLimits::MaxShapes) {
        p->fail(QCoreApplication::translate("SvgParser",
                                            "The drawing has more than %1 shapes, more than Velumina imports.")
                    .arg(SvgLimits::MaxShapes));
        return;
    }
    if (!p->hold(CMemoryWeights::bytes(CMemoryWeights::SvgShape)))
        return;
    auto* shape = static_cast<SvgShape*>(std::calloc(1, sizeof(SvgShape)));
    if (!shape) {
        p->fail(QCoreApplication::translate("SvgParser", "There is not enough memory to read the file."));
        return;
    }
    p->shapeCount++;

    const SvgAttrib* attr = svgGetAttr(p);
    std::memcpy(shape->clipRef, attr->clipRef, sizeof(shape->clipRef));
    std::memcpy(shape->id, attr->id, sizeof(shape->id));
    if (p->clipFlag) {
        // Only the first shape of a clip path carries its id.
        shape->isClip = 1;
        std::memcpy(shape->id, p->clipId, sizeof(shape->id));
        p->clipId[0] = '\0';
        shape->inDefs = p->defsFlag;
    }
    // Only the gradient names are copied; svgCreateGradient can look them up later, when
    // definitions further down the document are known too.
    std::memcpy(shape->fillGradient, attr->fillGradient, sizeof(shape->fillGradient));
    std::memcpy(shape->strokeGradient, attr->strokeGradient, sizeof(shape->strokeGradient));
    std::memcpy(shape->xform, attr->xform, sizeof(shape->xform));

    // The points are already transformed, so stroke width, dash offset and dashes must be scaled
    // to match them.
    const float scale = averageScale(attr->xform);
    shape->strokeWidth = attr->strokeWidth * scale;
    shape->strokeDashOffset = attr->strokeDashOffset * scale;
    shape->strokeDashCount = static_cast<signed char>(attr->strokeDashCount);
    for (int i = 0; i < attr->strokeDashCount; i++)
        shape->strokeDashArray[i] = attr->strokeDashArray[i] * scale;
    shape->strokeLineJoin = attr->strokeLineJoin;
    shape->strokeLineCap = attr->strokeLineCap;
    shape->miterLimit = attr->miterLimit;
    shape->fillRule = attr->fillRule;
    shape->opacity = attr->opacity;

    // The shape takes over the list, and clearing it keeps the next shape from picking up the same
    // paths.
    shape->paths = p->plist;
    p->plist = nullptr;

    std::memcpy(shape->bounds, shape->paths->bounds, sizeof(shape->bounds));
    for (SvgPath* path = shape->paths->next; path; path = path->next)
        svgUnionBounds(shape->bounds, path->bounds);

    // 0 means no paint and 1 a plain colour with its opacity in the top byte, so 0.5 becomes 127
    // there. Other values stay undefined until a gradient is put in.
    auto setPaint = [](SvgPaint& paint, char has, unsigned int color, float opacity) {
        if (has == 0) {
            paint.type = SvgPaintNone;
        } else if (has == 1) {
            paint.type = SvgPaintColor;
            paint.color = color | (unsigned(opacity * 255) << 24);
        } else {
            paint.type = SvgPaintUndefined;
        }
    };
    setPaint(shape->fill, attr->hasFill, attr->fillColor, attr->fillOpacity);
    setPaint(shape->stroke, attr->hasStroke, attr->strokeColor, attr->strokeOpacity);

    shape->flags = attr->visible ? SvgFlagsVisible : 0x00;

    // Appended at the tail because SVG paints in document order, later shapes over earlier ones.
    // shapesTail is read only once the list has a shape.
    if (!p->image->shapes)
        p->image->shapes = shape;
    else
        p->shapesTail->next = shape;
    p->shapesTail = shape;
}

// The path data is set aside until the other attributes are read, so a transform written after d
// still applies to the points.
void svgParsePath(SvgParser* p, const char** attr)
{
    const char* s = nullptr;
    for (int i = 0; attr[i]; i += 2) {
        if (std::strcmp(attr[i], "d") == 0) {
            s = attr[i + 1];
        } else {
            // A list of one attribute, ended by null as svgParseAttribs expects.
            const char* one[4] = {attr[i], attr[i + 1], nullptr, nullptr};
            svgParseAttribs(p, one);
        }
    }

    if (s) {
        svgResetPath(p);
        Cursor c;
        char cmd = '\0';
        float args[10];
        int nargs = 0;
        int rargs = 0;
        char initPoint = 0;
        char item[64];
        while (*s && !p->failed) {
            s = svgNextPathItemOf(s, cmd, nargs, item);
            if (!*item)
                break;
            // Numbers with no command in force go to the other branch, where they are dropped.
            if (cmd != '\0' && svgIsCoordinate(item)) {
                if (nargs < 10)
                    args[nargs++] = float(svgAtof(item));
                // Runs as soon as enough numbers are in, so "L 1 1 2 2" draws two lines.
                if (nargs >= rargs) {
                    runPathCommand(p, c, cmd, rargs, initPoint, args);
                    nargs = 0;
                }
            } else {
                cmd = item[0];
                if (cmd == 'M' || cmd == 'm') {
                    // A moveto ends the subpath before it, which is stored open.
                    if (p->npts > 0)
                        svgAddPath(p, 0);
                    svgResetPath(p);
                    nargs = 0;
                } else if (initPoint == 0) {
                    // Nothing but a moveto may start the data.
                    cmd = '\0';
                }
                if (cmd == 'Z' || cmd == 'z') {
                    if (p->npts > 0) {
                        // The start point is taken from the buffer before it is reset; the cursor
                        // goes back to it, so a relative command after Z is measured from there.
                        c.cpx = p->pts[0];
                        c.cpy = p->pts[1];
                        c.cpx2 = c.cpx;
                        c.cpy2 = c.cpy;
                        svgAddPath(p, 1);
                    }
                    // The next subpath starts where this one began.
                    svgResetPath(p);
                    svgMoveTo(p, c.cpx, c.cpy);
                    nargs = 0;
                }
                rargs = svgGetArgsPerElement(cmd);
                // An unknown letter clears the command, so the numbers behind it are skipped until
                // a known command follows.
                if (rargs == -1) {
                    cmd = '\0';
                    rargs = 0;
                }
            }
        }
        // After a Z the buffer holds just the start point of the next subpath, which svgAddPath
        // drops for having too few points.
        if (p->npts)
            svgAddPath(p, 0);
    }

    svgAddShape(p);
}

// The points are built inside the attribute loop, but the path is added after it, so a transform
// written behind the points still counts.
void svgParsePoly(SvgParser* p, const char** attr, int closed)
{
    svgResetPath(p);
    for (int i = 0; attr[i]; i += 2) {
        if (svgParseAttr(p, attr[i], attr[i + 1]))
            continue;
        if (std::strcmp(attr[i], "points") != 0)
            continue;
        const char* s = attr[i + 1];
        float args[2];
        int nargs = 0;
        char item[64];
        while (*s) {
            s = svgNextPathItem(s, item);
            if (!*item)
                break;
            args[nargs++] = float(svgAtof(item));
            // Coordinates are used in pairs, so an odd number at the end is ignored. The first
            // pair starts the path and each later one adds a line.
            if (nargs >= 2) {
                if (p->npts == 0)
                    svgMoveTo(p, args[0], args[1]);
                else
                    svgLineTo(p, args[0], args[1]);
                nargs = 0;
            }
        }
    }
    svgAddPath(p, char(closed));
    svgAddShape(p);
}

void svgParseRect(SvgParser* p, const char** attr)
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    // Below zero means not given, which differs from a radius of 0: with ry="4" alone rx becomes 4
    // as well, while rx="0" and ry="4" keep sharp corners.
    float rx = -1.0f, ry = -1.0f; // unset
    for (int i = 0; attr[i]; i += 2) {
        if (svgParseAttr(p, attr[i], attr[i + 1]))
            continue;
        const char* name = attr[i];
        const char* value = attr[i + 1];
        if (std::strcmp(name, "x") == 0)
            x = svgParseCoordinate(p, value, svgActualOrigX(p), svgActualWidth(p));
        if (std::strcmp(name, "y") == 0)
            y = svgParseCoordinate(p, value, svgActualOrigY(p), svgActualHeight(p));
        if (std::strcmp(name, "width") == 0)
            w = svgParseCoordinate(p, value, 0.0f, svgActualWidth(p));
        if (std::strcmp(name, "height") == 0)
            h = svgParseCoordinate(p, value, 0.0f, svgActualHeight(p));
        if (std::strcmp(name, "rx") == 0)
            rx = std::fabs(svgParseCoordinate(p, value, 0.0f, svgActualWidth(p)));
        if (std::strcmp(name, "ry") == 0)
            ry = std::fabs(svgParseCoordinate(p, value, 0.0f, svgActualHeight(p)));
    }

    if (rx < 0.0f && ry > 0.0f)
        rx = ry;
    if (ry < 0.0f && rx > 0.0f)
        ry = rx;
    if (rx < 0.0f)
        rx = 0.0f;
    if (ry < 0.0f)
        ry = 0.0f;
    // A radius can't exceed half its side: with a width of 10, an rx of 8 becomes 5 and the
    // straight part on top shrinks to nothing.
    if (rx > w / 2.0f)
        rx = w / 2.0f;
    if (ry > h / 2.0f)
        ry = h / 2.0f;

    // A rectangle without width or height leaves no shape.
    if (w != 0.0f && h != 0.0f) {
        svgResetPath(p);
        if (rx < 0.00001f || ry < 0.0001f) {
            svgMoveTo(p, x, y);
            svgLineTo(p, x + w, y);
            svgLineTo(p, x + w, y + h);
            svgLineTo(p, x, y + h);
        } else {
            // The control points are measured from the corner here, hence the complement of the
            // fraction that addEllipse measures from the centre.
            const float k = 1 - SvgKappa90;
            svgMoveTo(p, x + rx, y);
            svgLineTo(p, x + w - rx, y);
            svgCubicBezTo(p, x + w - rx * k, y, x + w, y + ry * k, x + w, y + ry);
            svgLineTo(p, x + w, y + h - ry);
            svgCubicBezTo(p, x + w, y + h - ry * k, x + w - rx * k, y + h, x + w - rx, y + h);
            svgLineTo(p, x + rx, y + h);
            svgCubicBezTo(p, x + rx * k, y + h, x, y + h - ry * k, x, y + h - ry);
            svgLineTo(p, x, y + ry);
            svgCubicBezTo(p, x, y + ry * k, x + rx * k, y, x + rx, y);
        }
        // Adds the fourth side of a sharp rectangle; a rounded one is already back at its start
        // and gets a segment of no length.
        svgAddPath(p, 1);
        svgAddShape(p);
    }
}

namespace {

// Four quarter curves, starting at the right end and passing the point at cy + ry first. The radii
// must be above zero, which both callers check.
void addEllipse(SvgParser* p, float cx, float cy, float rx, float ry)
{
    svgResetPath(p);
    svgMoveTo(p, cx + rx, cy);
    svgCubicBezTo(p, cx + rx, cy + ry * SvgKappa90, cx + rx * SvgKappa90, cy + ry, cx, cy + ry);
    svgCubicBezTo(p, cx - rx * SvgKappa90, cy + ry, cx - rx, cy + ry * SvgKappa90, cx - rx, cy);
    svgCubicBezTo(p, cx - rx, cy - ry * SvgKappa90, cx - rx * SvgKappa90, cy - ry, cx, cy - ry);
    svgCubicBezTo(p, cx + rx * SvgKappa90, cy - ry, cx + rx, cy - ry * SvgKappa90, cx + rx, cy);
    svgAddPath(p, 1);
    svgAddShape(p);
}

} // namespace

namespace {

// The centre and radii of a circle or an ellipse; radii are absolute.
void parseEllipseAttribs(SvgParser* p, const char** attr, float* cx, float* cy, float* r, float* rx, float* ry)
{
    // Values not given keep what the caller put in. A percentage refers to the width for cx and
    // rx, to the height for cy and ry, and to svgActualLength for r.
    for (int i = 0; attr[i]; i += 2) {
        if (svgParseAttr(p, attr[i], attr[i + 1]))
            continue;
        const char* name = attr[i];
        const char* value = attr[i + 1];
        if (std::strcmp(name, "cx") == 0)
            *cx = svgParseCoordinate(p, value, svgActualOrigX(p), svgActualWidth(p));
        else if (std::strcmp(name, "cy") == 0)
            *cy = svgParseCoordinate(p, value, svgActualOrigY(p), svgActualHeight(p));
        else if (std::strcmp(name, "r") == 0)
            *r = std::fabs(svgParseCoordinate(p, value, 0.0f, svgActualLength(p)));
        else if (std::strcmp(name, "rx") == 0)
            *rx = std::fabs(svgParseCoordinate(p, value, 0.0f, svgActualWidth(p)));
        else if (std::strcmp(name, "ry") == 0)
            *ry = std::fabs(svgParseCoordinate(p, value, 0.0f, svgActualHeight(p)));
    }
}

} // namespace

void svgParseCircle(SvgParser* p, const char** attr)
{
    float cx = 0.0f, cy = 0.0f, r = 0.0f, rx = 0.0f, ry = 0.0f;
    parseEllipseAttribs(p, attr, &cx, &cy, &r, &rx, &ry);
    // Only r counts for a circle, so rx and ry are read and ignored; a missing or zero r draws
    // nothing.
    if (r > 0.0f)
        addEllipse(p, cx, cy, r, r);
}

void svgParseEllipse(SvgParser* p, const char** attr)
{
    float cx = 0.0f, cy = 0.0f, r = 0.0f, rx = 0.0f, ry = 0.0f;
    parseEllipseAttribs(p, attr, &cx, &cy, &r, &rx, &ry);
    // Both radii are needed, as a missing one stays 0 and is not taken from the other.
    if (rx > 0.0f && ry > 0.0f)
        addEllipse(p, cx, cy, rx, ry);
}

void svgParseLine(SvgParser* p, const char** attr)
{
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    for (int i = 0; attr[i]; i += 2) {
        if (svgParseAttr(p, attr[i], attr[i + 1]))
            continue;
        if (std::strcmp(attr[i], "x1") == 0)
            x1 = svgParseCoordinate(p, attr[i + 1], svgActualOrigX(p), svgActualWidth(p));
        if (std::strcmp(attr[i], "y1") == 0)
            y1 = svgParseCoordinate(p, attr[i + 1], svgActualOrigY(p), svgActualHeight(p));
        if (std::strcmp(attr[i], "x2") == 0)
            x2 = svgParseCoordinate(p, attr[i + 1], svgActualOrigX(p), svgActualWidth(p));
        if (std::strcmp(attr[i], "y2") == 0)
            y2 = svgParseCoordinate(p, attr[i + 1], svgActualOrigY(p), svgActualHeight(p));
    }
    svgResetPath(p);
    svgMoveTo(p, x1, y1);
    svgLineTo(p, x2, y2);
    // One line is exactly the four points svgAddPath asks for, so even a line of no length becomes
    // a shape.
    svgAddPath(p, 0);
    svgAddShape(p);
}
