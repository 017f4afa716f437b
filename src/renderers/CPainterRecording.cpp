/*
 * Calls that would draw on a painter are appended here as fixed-size operations, and replay()
 * later walks them in order and issues them again through a scale and shift. Colours, points and
 * step ends live in side arrays, which operations refer to by index. beginStep() puts a marker
 * ahead of a step's operations; endStep() either folds the step into a strip or writes its
 * operation count into the marker. The line widths gathered while recording let keepsPiecesUnder()
 * decide whether a replay at another scale is still valid.
 */
#include "renderers/CPainterRecording.h"

#include "renderers/CPainter.h"

#include <algorithm>
#include <cstring>

namespace {

// A line exactly this wide counts among those with joints, both when recorded and after scaling.
constexpr float JointWidth = 4.0f;

} // namespace

// The vectors keep their capacity, so a recording that is refilled need not allocate again;
// squeeze() is what gives memory back. The widths return to -1, which means that no such line has
// been seen.
void CPainterRecording::clear()
{
    ops.clear();
    colours.clear();
    points.clear();
    stepEnds.clear();
    openStep = 0;
    smallestJointLine = -1;
    widestPlainLine = -1;
    joinedPieces = false;
    softDiscs = false;
    stamps = false;
}

void CPainterRecording::squeeze()
{
    ops.shrink_to_fit();
    colours.shrink_to_fit();
    points.shrink_to_fit();
    stepEnds.shrink_to_fit();
}

// Counts capacity rather than size, so room left over from growth or from clear() is included
// until squeeze() is called.
size_t CPainterRecording::heldBytes() const
{
    return ops.capacity() * sizeof(Op) + colours.capacity() * sizeof(QColor) + points.capacity() * sizeof(float)
           + stepEnds.capacity() * sizeof(double);
}

// Returns the index of an equal colour among the last four, newest first, or appends the colour.
// With 10 colours held it tries 9, 8, 7 and 6. An older equal colour is not found and is stored
// again, which costs room but keeps the search short.
quint32 CPainterRecording::placeOf(const QColor& color)
{
    // Most operations take the colour of one of the last few; a stroke
    // whose colour changes along it adds one for each step.
    const size_t from = colours.size() > 4 ? colours.size() - 4 : 0;
    for (size_t i = colours.size(); i > from; --i)
        if (colours[i - 1] == color)
            return quint32(i - 1);
    colours.push_back(color);
    return quint32(colours.size() - 1);
}

// Values not given stay 0. The copy has no bounds check, so a sixth value would write past v. The
// returned reference points into ops and holds only until the next operation is added.
CPainterRecording::Op& CPainterRecording::add(Kind kind, std::initializer_list<float> values, const QColor& color)
{
    const quint32 colour = placeOf(color);
    ops.emplace_back();
    Op& op = ops.back();
    op.kind = kind;
    std::copy(values.begin(), values.end(), op.v);
    op.colour = colour;
    return op;
}

void CPainterRecording::beginStep(double x1, double y1, double x2, double y2)
{
    openStep = ops.size();
    // v[0] is the step's number, not an offset: with 8 doubles already in stepEnds this is step 2,
    // whose ends begin at index 8. It must be taken before the ends are appended.
    add(Kind::Step, {float(stepEnds.size() / 4)});
    stepEnds.insert(stepEnds.end(), {x1, y1, x2, y2});
}

void CPainterRecording::endStep()
{
    // The order matters: the index is checked before the marker is read, and the join runs only on
    // a real step. When it returns true the marker has been removed, so there is no count left to
    // write.
    if (openStep >= ops.size() || ops[openStep].kind != Kind::Step || joinStepToStrip())
        return;
    // The step knows how many operations it holds, so a replay can leave
    // them all out at once.
    ops[openStep].v[1] = float(ops.size() - openStep - 1);
}

// The integers are copied as bits because a float holds whole numbers exactly only up to 2^24.
// v[0] stays free for a strip's width.
void CPainterRecording::setSpan(Op& op, quint32 first, quint32 count)
{
    std::memcpy(&op.v[1], &first, sizeof first);
    std::memcpy(&op.v[2], &count, sizeof count);
}

quint32 CPainterRecording::spanFirst(const Op& op)
{
    quint32 first = 0;
    std::memcpy(&first, &op.v[1], sizeof first);
    return first;
}

quint32 CPainterRecording::spanCount(const Op& op)
{
    quint32 count = 0;
    std::memcpy(&count, &op.v[2], sizeof count);
    return count;
}

// Needs openStep to be the marker of the newest step, with its ends as the last four doubles.
// Returns true when the step has been absorbed or dropped, and false, with nothing changed, when
// it must stay a step.
bool CPainterRecording::joinStepToStrip()
{
    const size_t inner = ops.size() - openStep - 1;
    const double* ends = &stepEnds[stepEnds.size() - 4];
    // A step that drew nothing is left out.
    if (inner == 0) {
        ops.resize(openStep);
        stepEnds.resize(stepEnds.size() - 4);
        return true;
    }
    const Op& line = ops.back();
    // The ends are narrowed to float because the line was recorded in floats and the match is
    // exact. A line that runs backwards or stops short of the step's ends keeps its step.
    const float x1 = float(ends[0]), y1 = float(ends[1]), x2 = float(ends[2]), y2 = float(ends[3]);
    if (inner > 2 || line.kind != Kind::Line || line.v[0] != x1 || line.v[1] != y1 || line.v[2] != x2
        || line.v[3] != y2)
        return false;
    // Width and colour are copied out because the resize of ops below removes the operation that
    // `line` refers to.
    const float width = line.v[4];
    const quint32 colour = line.colour;
    const bool joint = inner == 2;
    if (joint) {
        // Two operations qualify only as a joint followed by the line, with the joint at the
        // line's start, as wide as the line and in its colour, since a strip stores one width and
        // one colour for both.
        const Op& disc = ops[openStep + 1];
        if (disc.kind != Kind::Joint || disc.v[0] != x1 || disc.v[1] != y1 || disc.v[2] != width
            || disc.colour != colour)
            return false;
    }
    ops.resize(openStep);
    stepEnds.resize(stepEnds.size() - 4);
    // The line goes on the strip before it when it starts where that ends.
    if (!ops.empty()) {
        Op& last = ops.back();
        // Computed before the kind is known, so it means something only once the test below has
        // found a strip. Comparing it with points.size() ensures that the new point lands directly
        // behind the strip's own points.
        const size_t end = 2 * size_t(spanFirst(last) + spanCount(last));
        if (last.kind == Kind::Strip && last.flagA == joint && last.colour == colour && last.v[0] == width
            && end == points.size() && points[end - 2] == x1 && points[end - 1] == y1) {
            points.insert(points.end(), {x2, y2});
            // Only the far end is added: steps A-B, B-C and C-D become one operation with four
            // points.
            setSpan(last, spanFirst(last), spanCount(last) + 1);
            return true;
        }
    }
    ops.emplace_back();
    Op& strip = ops.back();
    strip.kind = Kind::Strip;
    strip.flagA = joint;
    strip.colour = colour;
    strip.v[0] = width;
    // The first point's index is taken before the points go in: with 12 floats held, the strip
    // starts at point 6.
    setSpan(strip, quint32(points.size() / 2), 2);
    points.insert(points.end(), {x1, y1, x2, y2});
    return true;
}

void CPainterRecording::beginBatch()
{
    add(Kind::BatchBegin);
}

void CPainterRecording::endBatch()
{
    add(Kind::BatchEnd);
}

void CPainterRecording::beginLines()
{
    add(Kind::LinesBegin);
}

void CPainterRecording::endLines(bool closed)
{
    add(Kind::LinesEnd).flagA = closed;
}

void CPainterRecording::drawLine(float x1, float y1, float x2, float y2, float width, const QColor& color)
{
    add(Kind::Line, {x1, y1, x2, y2, width}, color);
    // Only the extremes are kept, since scaling preserves the order of widths: if the narrowest
    // jointed line stays at 4 or above, the wider ones do too, and likewise for the widest plain
    // line below 4.
    if (width >= JointWidth) {
        if (smallestJointLine < 0 || width < smallestJointLine)
            smallestJointLine = width;
    } else if (width > widestPlainLine) {
        widestPlainLine = width;
    }
}

void CPainterRecording::drawRoundJoint(float x, float y, float diameter, const QColor& color)
{
    add(Kind::Joint, {x, y, diameter}, color);
}

void CPainterRecording::prepareSoftDiscs()
{
    add(Kind::SoftDiscsPrepare);
}

void CPainterRecording::drawSoftDisc(float x, float y, float radius, const QColor& color, float alpha)
{
    add(Kind::SoftDisc, {x, y, radius, alpha}, color);
    softDiscs = true;
}

void CPainterRecording::beginTexture(unsigned int textureId, int width, int height)
{
    Op& op = add(Kind::TextureBegin, {float(width), float(height)});
    // The id as its bits: a float cannot hold every id exactly.
    static_assert(sizeof(unsigned int) == sizeof(float), "ids are stored in a float slot");
    std::memcpy(&op.v[2], &textureId, sizeof textureId);
}

void CPainterRecording::continueTexture(float x, float y, const QColor& color, float scale, float angle, bool flipX,
                                        bool flipY)
{
    Op& op = add(Kind::Stamp, {x, y, scale, angle}, color);
    op.flagA = flipX;
    op.flagB = flipY;
    stamps = true;
}

void CPainterRecording::endTexture()
{
    add(Kind::TextureEnd);
}

void CPainterRecording::drawFilledWindingPolygon(const QPolygonF& polygon, const QColor& color, bool winding)
{
    Op& fill = add(Kind::Fill, {}, color);
    fill.flagA = winding;
    // The span is set before the corners are appended, while points.size() / 2 is still the index
    // of the first one.
    setSpan(fill, quint32(points.size() / 2), quint32(polygon.size()));
    points.reserve(points.size() + 2 * size_t(polygon.size()));
    for (const QPointF& p : polygon) {
        points.push_back(float(p.x()));
        points.push_back(float(p.y()));
    }
}

// A jointed line of 5 fails at scale 0.7 (3.5), and a plain line of 3 fails at 1.5 (4.5). The
// negated comparisons also reject a scale that is not a number. Translation alone never fails.
bool CPainterRecording::keepsPiecesUnder(const Mapping& mapping) const
{
    if (smallestJointLine >= 0 && !(smallestJointLine * mapping.scale >= JointWidth))
        return false;
    if (widestPlainLine >= 0 && !(widestPlainLine * mapping.scale < JointWidth))
        return false;
    return !joinedPieces || mapping.scale == 1.0f;
}

void CPainterRecording::replay(CPainter* painter, const Mapping& mapping, const StepFilter& skipStep,
                               const FillFilter& skipFill) const
{
    if (!painter)
        return;
    const bool identity = mapping.isIdentity();
    const float k = mapping.scale;
    // Painter calls are mapped in float, while filters and fills use the double versions below.
    // Sizes are scaled but not shifted: with scale 2 and dx 5, x = 10 becomes 25 and a width of 10
    // becomes 20.
    auto mx = [&](float x) { return identity ? x : x * k + mapping.dx; };
    auto my = [&](float y) { return identity ? y : y * k + mapping.dy; };
    auto ms = [&](float size) { return identity ? size : size * k; };
    const auto mapX = [&](double x) { return identity ? x : x * k + mapping.dx; };
    const auto mapY = [&](double y) { return identity ? y : y * k + mapping.dy; };
    QPolygonF polygon;

    const size_t count = ops.size();
    for (size_t i = 0; i < count; ++i) {
        const Op& op = ops[i];
        switch (op.kind) {
        case Kind::Step:
            if (skipStep) {
                const double* ends = &stepEnds[size_t(op.v[0]) * 4];
                // The loop's own ++i completes the jump: a marker at 5 with 3 operations moves i
                // to 8, then 9. Everything in the step is skipped, begin and end calls included,
                // so a bracket must not open inside a step and close outside it.
                if (skipStep(mapX(ends[0]), mapY(ends[1]), mapX(ends[2]), mapY(ends[3])))
                    i += size_t(op.v[1]);
            }
            break;
        case Kind::BatchBegin:
            painter->beginBatch();
            break;
        case Kind::BatchEnd:
            painter->endBatch();
            break;
        case Kind::LinesBegin:
            painter->beginLines();
            break;
        case Kind::LinesEnd:
            painter->endLines(op.flagA);
            break;
        case Kind::Line:
            painter->drawLine(mx(op.v[0]), my(op.v[1]), mx(op.v[2]), my(op.v[3]), ms(op.v[4]), colours[op.colour]);
            break;
        case Kind::Joint:
            painter->drawRoundJoint(mx(op.v[0]), my(op.v[1]), ms(op.v[2]), colours[op.colour]);
            break;
        case Kind::SoftDiscsPrepare:
            painter->prepareSoftDiscs();
            break;
        case Kind::SoftDisc:
            painter->drawSoftDisc(mx(op.v[0]), my(op.v[1]), ms(op.v[2]), colours[op.colour], op.v[3]);
            break;
        case Kind::TextureBegin: {
            unsigned int id = 0;
            std::memcpy(&id, &op.v[2], sizeof id);
            // The texture size is passed unscaled because each stamp's scale factor already
            // carries the mapping; scaling both would apply it twice.
            painter->beginTexture(id, int(op.v[0]), int(op.v[1]));
            break;
        }
        case Kind::Stamp:
            painter->continueTexture(mx(op.v[0]), my(op.v[1]), colours[op.colour], ms(op.v[2]), op.v[3], op.flagA,
                                     op.flagB);
            break;
        case Kind::TextureEnd:
            painter->endTexture();
            break;
        case Kind::Fill: {
            const float* p = &points[2 * size_t(spanFirst(op))];
            polygon.resize(int(spanCount(op)));
            for (QPointF& corner : polygon) {
                corner = QPointF(mapX(p[0]), mapY(p[1]));
                p += 2;
            }
            if (!skipFill || !skipFill(polygon))
                painter->drawFilledWindingPolygon(polygon, colours[op.colour], op.flagA);
            break;
        }
        case Kind::Strip: {
            // Each line as its step drew it, left out where the step is.
            const float* p = &points[2 * size_t(spanFirst(op))];
            // Points at the last point, where no line starts: four points give three lines.
            const float* last = p + 2 * (size_t(spanCount(op)) - 1);
            const QColor& colour = colours[op.colour];
            const float width = ms(op.v[0]);
            for (; p < last; p += 2) {
                // Skips the joint together with its line, and asks again for each line, so a strip
                // can be drawn in part.
                if (skipStep && skipStep(mapX(p[0]), mapY(p[1]), mapX(p[2]), mapY(p[3])))
                    continue;
                if (op.flagA)
                    painter->drawRoundJoint(mx(p[0]), my(p[1]), width, colour);
                painter->drawLine(mx(p[0]), my(p[1]), mx(p[2]), my(p[3]), width, colour);
            }
            break;
        }
        }
    }
}
