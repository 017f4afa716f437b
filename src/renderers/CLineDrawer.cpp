/*
 * Walks a straight line in equal steps and places one stamp per step, through QPainter, through
 * the GL painter, or just as log entries. All three variants first get the step count, which also
 * rejects unusable input, then compute each step from its index, so rounding errors do not add up
 * along the line. They return the number of steps walked, or 0 when nothing was done.
 */
#include "renderers/CLineDrawer.h"

#include <QDebug>
#include <QPainter>

#include <cmath>

#include "renderers/CPainter.h"

namespace {

const double MaxSteps = 1e6;

// The number of spacings that fit between the points, or -1 (logged) when
// the walk cannot be made.
int stepCount(QPointF from, QPointF to, float spacing)
{
    // Written as a negation so that a NaN spacing is refused along with zero and negative ones.
    if (!(spacing > 0)) {
        qWarning("CLineDrawer: a spacing of %g pixels walks nowhere", double(spacing));
        return -1;
    }
    const QPointF d = to - from;
    // For a line of 10 pixels and a spacing of 3 this gives 3, so stamps fall at 0, 3, 6 and 9.
    // The last one sits at fraction 0.9 and does not quite reach the end values.
    const double count = std::floor(std::hypot(d.x(), d.y()) / spacing);
    // The limit also keeps the cast to int in range, and the negated form catches a NaN length.
    if (!(count < MaxSteps)) {
        qWarning("CLineDrawer: %g stamps asked for; the line is not drawn", count);
        return -1;
    }
    return int(count);
}

struct Step {
    QPointF point;
    CLineDrawer::Ends ends;
};

Step stepAt(QPointF from, QPointF to, float spacing, int k, CLineDrawer::Ends start, CLineDrawer::Ends end)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // A zero-length line would divide by zero, so it uses the start values; the upper limit
    // absorbs rounding past the end point.
    const double f = length > 0 ? std::min(1.0, k * double(spacing) / length) : 0.0;
    auto mix = [f](float a, float b) { return float(a + (b - a) * f); };
    return {from + d * f, {mix(start.size, end.size), mix(start.angle, end.angle), mix(start.opacity, end.opacity)}};
}

} // namespace

int CLineDrawer::drawLine(QPainter* painter, const QImage& image, QPointF from, QPointF to, Ends start, Ends end,
                          float spacing)
{
    const int steps = stepCount(from, to, spacing);
    if (!painter || image.isNull() || steps < 0)
        return 0;
    const double aspect = double(image.height()) / image.width();
    for (int k = 0; k <= steps; ++k) {
        const Step step = stepAt(from, to, spacing, k, start, end);
        // A stamp that has shrunk to nothing is not drawn but still counts in the returned number.
        if (step.ends.size <= 0)
            continue;
        const double w = step.ends.size;
        const double h = w * aspect;
        // Saving and restoring around each stamp keeps its translation and rotation from adding to
        // the next one's.
        painter->save();
        painter->translate(step.point);
        painter->rotate(step.ends.angle);
        painter->setOpacity(std::max(0.0f, std::min(1.0f, step.ends.opacity)));
        // The origin now lies on the step point, so a rectangle centred on it makes the picture
        // turn about its middle.
        painter->drawImage(QRectF(-w / 2, -h / 2, w, h), image);
        painter->restore();
    }
    return steps + 1;
}

int CLineDrawer::drawLineGL(CPainter* painter, unsigned int textureId, int width, int height, QColor color,
                            QPointF from, QPointF to, Ends start, Ends end, float spacing)
{
    const int steps = stepCount(from, to, spacing);
    if (!painter || width <= 0 || height <= 0 || steps < 0)
        return 0;
    // All arguments are checked before this call, so an early return cannot leave the texture run
    // open.
    painter->beginTexture(textureId, width, height);
    for (int k = 0; k <= steps; ++k) {
        const Step step = stepAt(from, to, spacing, k, start, end);
        QColor stamp = color;
        stamp.setAlphaF(std::max(0.0, std::min(1.0, color.alphaF() * step.ends.opacity)));
        // The painter takes a scale factor, not a size: a stamp 32 pixels across from a texture 64
        // wide is passed as 0.5.
        painter->continueTexture(float(step.point.x()), float(step.point.y()), stamp, step.ends.size / width,
                                 step.ends.angle, false, false);
    }
    painter->endTexture();
    return steps + 1;
}

int CLineDrawer::walkLine(QPointF from, QPointF to, float spacing)
{
    const int steps = stepCount(from, to, spacing);
    if (steps < 0)
        return 0;
    for (int k = 0; k <= steps; ++k) {
        // Only the point is logged, so the end values can be zero.
        const Step step = stepAt(from, to, spacing, k, {0, 0, 0}, {0, 0, 0});
        qDebug() << "CLineDrawer step" << k << step.point;
    }
    return steps + 1;
}
