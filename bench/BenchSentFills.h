#pragma once

#include <QElapsedTimer>
#include <QGLFramebufferObject>
#include <QGLFunctions>
#include <QPointF>
#include <algorithm>
#include <vector>

#include "BenchSentTriangles.h"
#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "renderers/CPainter.h"

// The bare baseline of a frame of filled drawings: the very stencil fills a
// frame drew (collected with CPainter::setFillSink) and the stroke
// triangles sent between them (CPainter::setTriangleSink), all in one
// vertex buffer, drawn in their order into the canvas's frozen layer
// painter with a loop of plain GL calls: for each fill the winding pass of
// its fan into the stencil alone inside its box and the quad that paints
// where the winding number is not zero (putting zero back), as the painter does,
// without the painter's own work around them. What the rasteriser needs to
// draw the frame, and no more. Made with the canvas's context current.
class SentFills : public CanvasVertexBuffer
{
public:
    SentFills(CRenderArea* area, const std::vector<CPainter::SentFill>& sentFills, const std::vector<QPointF>& points,
              const std::vector<CPainter::SentVertex>& corners)
        : CanvasVertexBuffer(area)
        , fills(sentFills)
    {
        CPainter* painter = area->frozenLayerPainter;
        width = painter->getDraw_fbo()->width();
        height = painter->getDraw_fbo()->height();
        // Painter pixels (y down) to clip coordinates, so that one identity
        // matrix serves the fans, the quads and the triangles alike.
        auto clipX = [this](double x) { return float(2 * x / width - 1); };
        auto clipY = [this](double y) { return float(1 - 2 * y / height); };
        std::vector<float> flat;
        flat.reserve(2 * (points.size() + 4 * fills.size()));
        for (const QPointF& p : points) {
            flat.push_back(clipX(p.x()));
            flat.push_back(clipY(p.y()));
        }
        quadsFirst = GLint(points.size());
        boxes.reserve(fills.size());
        for (const CPainter::SentFill& fill : fills) {
            double left = points[fill.first].x(), right = left;
            double top = points[fill.first].y(), bottom = top;
            for (size_t i = fill.first; i < fill.first + fill.count; ++i) {
                left = std::min(left, points[i].x());
                right = std::max(right, points[i].x());
                top = std::min(top, points[i].y());
                bottom = std::max(bottom, points[i].y());
            }
            // The painter's box: the polygon's bounds grown by five pixels.
            left -= 5;
            top -= 5;
            right += 5;
            bottom += 5;
            boxes.push_back({int(left), int(height - bottom), int(right - left), int(bottom - top)});
            for (const QPointF& corner : {QPointF(left, top), QPointF(right, top), QPointF(right, bottom),
                                          QPointF(left, bottom)}) {
                flat.push_back(clipX(corner.x()));
                flat.push_back(clipY(corner.y()));
            }
        }
        trianglesOffset = flat.size() * sizeof(float);
        cornerCount = corners.size();
        f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(trianglesOffset + corners.size() * sizeof(CPainter::SentVertex)),
                       nullptr, GL_STATIC_DRAW);
        f.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(trianglesOffset), flat.data());
        f.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(trianglesOffset),
                          GLsizeiptr(corners.size() * sizeof(CPainter::SentVertex)), corners.data());
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    size_t fillCount() const { return fills.size(); }
    size_t triangleCount() const { return cornerCount / 3; }

    // Draws them and waits for the rasteriser; returns the milliseconds.
    double draw()
    {
        area->makeCurrent();
        QElapsedTimer timer;
        timer.start();
        CPainter* painter = area->frozenLayerPainter;
        painter->begin(true, true);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        f.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
        if (painter->isHighProfile())
            glEnable(GL_MULTISAMPLE);
        glStencilMask(0xFF);
        glClear(GL_STENCIL_BUFFER_BIT);
        size_t sentCorners = 0;
        for (size_t i = 0; i < fills.size(); ++i) {
            const CPainter::SentFill& fill = fills[i];
            drawTriangles(sentCorners, fill.cornersBefore);
            sentCorners = std::max(sentCorners, fill.cornersBefore);
            const Box& box = boxes[i];
            glEnable(GL_STENCIL_TEST);
            glEnable(GL_SCISSOR_TEST);
            glScissor(box.x, box.y, box.w, box.h);
            glColor4f(0, 0, 0, 0);
            glStencilFunc(GL_ALWAYS, 1, 0xFF);
            glStencilMask(0xFF);
            f.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR_WRAP, GL_INCR_WRAP);
            f.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_DECR_WRAP, GL_DECR_WRAP);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glDrawArrays(GL_TRIANGLE_FAN, GLint(fill.first), GLsizei(fill.count));
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
            glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
            glColor4f(float(fill.color.redF()), float(fill.color.greenF()), float(fill.color.blueF()),
                      float(fill.color.alphaF()));
            glDrawArrays(GL_TRIANGLE_FAN, quadsFirst + GLint(4 * i), 4);
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_STENCIL_TEST);
        }
        drawTriangles(sentCorners, cornerCount);
        glDisableClientState(GL_VERTEX_ARRAY);
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
        painter->end(true, QRect());
        glFinish();
        return elapsedMs(timer);
    }

private:
    // The stroke triangles of corners [from, to), with their colours.
    void drawTriangles(size_t from, size_t to)
    {
        if (to <= from)
            return;
        const GLsizei stride = sizeof(CPainter::SentVertex);
        const auto at = [this](size_t offset) { return reinterpret_cast<const void*>(trianglesOffset + offset); };
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, at(0));
        glColorPointer(4, GL_FLOAT, stride, at(3 * sizeof(float)));
        glDrawArrays(GL_TRIANGLES, GLint(from), GLsizei(to - from));
        glDisableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
    }

    struct Box {
        int x, y, w, h;
    };

    std::vector<CPainter::SentFill> fills;
    std::vector<Box> boxes;
    GLint quadsFirst = 0;
    size_t trianglesOffset = 0;
    size_t cornerCount = 0;
    int width = 1;
    int height = 1;
};
