// The pen's drawing of one segment onto the painter: untextured lines and
// soft disc chains, and textured stamping. The pen itself (its settings,
// dynamics and files) is part of the model; drawing it belongs here.
#include "model/CPen.h"

#include <QOpenGLContext>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"
#include "model/CMathCommon.h"
#include "model/CTexture.h"
#include "renderers/CPainter.h"

int CPen::drawLineTo(CRenderArea* area, CPainter* painter, double x1, double y1, double x2, double y2,
                     QColor startColor, QColor endColor, CPen* startPen, CPen* endPen, float tFrom, float tTo,
                     QColor, float, bool forceTranslucent, unsigned, int frozenStampCount)
{
    // Written only when it changes: strokes tessellated on other threads
    // read their pens' canvas, set beforehand.
    if (renderArea != area)
        renderArea = area;
    if (!startPen)
        startPen = this;
    // A whole recording takes the pieces off the canvas as an export does.
    const bool exporting = (area && area->isExporting) || (painter && painter->recordsWhole());
    const bool recording = area && area->isRecordingFrozenTextures;

    if (area && !exporting && frozenStampCount <= 0 && !recording) {
        const QRect r = area->geometry();
        const double w = r.right() - r.left() + 1;
        const double h = r.bottom() - r.top() + 1;
        const bool off = (x1 <= 0 && x2 <= 0) || (y1 <= 0 && y2 <= 0) || (x1 > w && x2 > w) || (y1 > h && y2 > h);
        if (off) {
            consumeSkippedNoise();
            return 0;
        }
    }
    const float zoom = area ? area->scale : 1.0f;

    // A texture whose image failed to load counts as none.
    if (startPen->texture && !startPen->texture->isNull() && startPen->texture->width() > 0) {
        const float w1 = endPen ? endPen->width : 0.0f;
        const float wa = width + (w1 - width) * tFrom;
        const float wb = width + (w1 - width) * tTo;
        const int textureWidth = startPen->texture->width();
        if (wa < 0 || textureWidth <= 0) {
            consumeSkippedNoise();
            return 0;
        }
        const float a0 = float(startPen->color.alphaF());
        const float a1 = float(endColor.alphaF());
        const float aa = a0 + (a1 - a0) * tFrom;
        const float ab = a0 + (a1 - a0) * tTo;

        const double start = startPen->angle * CMathCommon::DegreesToRadians;
        const double end = (endPen ? endPen->angle : startPen->angle) * CMathCommon::DegreesToRadians;
        const float stampAngle = float(std::atan2((1 - tFrom) * std::sin(start) + tFrom * std::sin(end),
                                                  (1 - tFrom) * std::cos(start) + tFrom * std::cos(end))
                                       * CMathCommon::RadiansToDegrees);
        const float k = 1.5f / float(textureWidth);
        const float sa = wa * zoom * k;
        const float sb = wb * zoom * k;
        const float spacing = startPen->spacement * 0.125f * zoom;

        const QColor saved = color;
        color = startColor;
        const int stamps = drawlineWithTexture(painter, float(x1), float(y1), float(x2), float(y2), wa, wb, sa, sb,
                                               spacing, aa, ab, stampAngle, stampAngle,
                                               startPen->isFlippedHorizontally, startPen->isFlippedVertically,
                                               recording ? -1 : frozenStampCount, recording);
        color = saved;
        return stamps;
    }

    // Untextured pens draw an opaque line with round joints or a chain of
    // soft discs.
    if (!painter || !painter->isValid())
        return 0;
    const float a0 = float(startColor.alphaF());
    const float w1 = endPen ? endPen->width : width;
    const float a1 = endPen ? float(endColor.alphaF()) : a0;
    const float wa = width + (w1 - width) * tFrom;
    if (a0 >= 1 && !forceTranslucent) {
        const float w = wa * zoom;
        if (w <= 0)
            return 0;
        QColor lineColor = startColor;
        lineColor.setAlphaF(double(a0));
        if (w >= 4)
            drawRoundJoint(painter, float(x1), float(y1), w, lineColor);
        painter->drawLine(float(x1), float(y1), float(x2), float(y2), w, lineColor);
        return 0;
    }
    const float wb = width + (w1 - width) * tTo;
    QColor start = startColor;
    start.setAlphaF(double(qBound(0.0f, a0 + (a1 - a0) * tFrom, 1.0f)));
    magicDrawLineWithAlpha(painter, wa, wb, 50.0f, start, zoom, float(x1), float(y1), float(x2), float(y2));
    return 0;
}

void CPen::drawRoundJoint(CPainter* painter, float x, float y, float diameter, const QColor& c) const
{
    painter->drawRoundJoint(x, y, diameter, c);
}

void CPen::magicDrawLineWithAlpha(CPainter* painter, float wa, float wb, float divisor, const QColor& start,
                                  float zoom, float x1, float y1, float x2, float y2) const
{
    float a = float(start.alphaF());
    if (CVeluminaSettings::isLowProfile()) {
        if (wa > 0 && wa < 1) {
            a *= wa;
            wa = 1;
        }
        if (wb > 0 && wb < 1)
            wb = 1;
    }
    const float da = wa + 0.1f;
    const float db = wb + 0.1f;
    const float v = da / divisor * zoom;
    if (v <= 0)
        return;
    const float step = std::max(v <= 0.02f ? 0.08f : v * 8 * 0.5f, 0.3f);
    const float alpha = a < 1 ? a / ((1 - a) * 20) : 0.9f;
    drawlineWithPoints(painter, start, x1, y1, x2, y2, da * zoom, db * zoom, step, alpha);
}

void CPen::drawlineWithPoints(CPainter* painter, const QColor& c, float x1, float y1, float x2, float y2, float da,
                              float db, float step, float alpha) const
{
    if (da <= 0 || alpha <= 0 || step <= 0)
        return;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    if (m <= 0)
        return;
    painter->prepareSoftDiscs();
    const float end = m + step;
    float px = x1;
    float py = y1;
    for (float s = step; s < end; s += step) {
        const float w = da + (db - da) * s / end;
        if (w > 0)
            painter->drawSoftDisc(px, py, w / 1.9f, c, alpha);
        px += step * dx / m;
        py += step * dy / m;
    }
}

int CPen::drawlineWithTexture(CPainter* painter, float x1, float y1, float x2, float y2, float wa, float wb, float sa,
                              float sb, float spacing, float aa, float ab, float angleA, float angleB, bool flipH,
                              bool flipV, int count, bool recording, std::vector<Stamp>* stamps)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    const float len = std::sqrt(dx * dx + dy * dy);
    if (m == 0) {
        consumeSkippedNoise();
        return 0;
    }
    if (aa < 1)
        aa = aa / ((1 - aa) * 20);
    if (ab < 1)
        ab = ab / ((1 - ab) * 20);
    aa = std::max(aa, 0.0f);
    ab = std::max(ab, 0.0f);

    float step = std::max(0.01f, std::max(0.01f, spacing) * m / len);
    const int textureWidth = texture ? texture->width() : 0;
    if ((wa <= 1 || wb <= 1) && textureWidth * sa > 2) {
        aa /= 2;
        ab /= 2;
        step = textureWidth * sa * 0.25f;
    }

    // With a recorded count the stamps are spread evenly over the segment.
    const bool frozen = count > 0 && !recording;
    float end = m;
    float advance = step;
    float stepX = dx / m * step;
    float stepY = dy / m * step;
    if (frozen) {
        step = len / float(count);
        end = float(count);
        advance = 1;
        stepX = dx / float(count);
        stepY = dy / float(count);
    }

    const int noiseRange = getNoiseRange();
    const int positionRange = getPositionNoiseRange();
    const float noiseZoom = renderArea ? renderArea->scale : 1.0f;
    const bool counting = count != 0;
    int result = 0;

    if (!(end > 0) || !(step > 0.005f))
        return 0;
    const bool toPainter = painter && painter->isValid() && texture && textureWidth > 0;
    if (toPainter) {
        if (texture->glTexture == 0 && QOpenGLContext::currentContext())
            texture->generateGLTexture();
        painter->beginTexture(texture->glTexture, texture->width(), texture->height());
    }
    float s = 0;
    float px = x1;
    float py = y1;
    while (true) {
        const float t = s / end;
        const float a = qBound(0.0f, aa + (ab - aa) * t, 1.0f);
        float stampAngle = angleA + (angleB - angleA) * t;
        if (noiseRange > 0)
            stampAngle += float(std::rand() % noiseRange);
        float ox = 0;
        float oy = 0;
        if (positionRange > 0) {
            const int rx = std::rand() % positionRange + 1;
            const int ry = std::rand() % positionRange + 1;
            ox = (float(rx) - positionNoise / 2) * 0.25f * noiseZoom;
            oy = (float(ry) - positionNoise / 2) * 0.25f * noiseZoom;
        }
        const float qx = px + ox;
        const float qy = py + oy;
        const float scale = sa + (sb - sa) * t;

        const bool sameX = int(qx) == int(lastStampPosition.x());
        const bool sameY = int(qy) == int(lastStampPosition.y());
        bool draw;
        if (!counting) {
            if (!sameX && !sameY)
                draw = true;
            else if (sameX && sameY)
                draw = false;
            else
                draw = std::hypot(double(qx) - lastStampPosition.x(), double(qy) - lastStampPosition.y())
                    >= step / 2.0;
        } else {
            draw = !(sameX && sameY);
            ++result;
        }
        if (draw && toPainter) {
            QColor stampColor = color;
            stampColor.setAlphaF(double(a));
            painter->continueTexture(qx, qy, stampColor, scale, stampAngle, flipH, flipV);
        }
        if (draw && stamps) {
            Stamp stamp;
            stamp.x = qx;
            stamp.y = qy;
            stamp.scale = scale;
            stamp.angle = stampAngle;
            stamp.color = color;
            stamp.color.setAlphaF(a);
            stamps->push_back(stamp);
        }
        lastStampPosition = QPointF(qx, qy);

        s += advance;
        if (s >= end)
            break;
        px += stepX;
        py += stepY;
    }
    if (toPainter)
        painter->endTexture();
    return result;
}
