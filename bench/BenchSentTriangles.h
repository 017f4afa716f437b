#pragma once

#include <QElapsedTimer>
#include <QGLFunctions>
#include <vector>

#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "renderers/CPainter.h"

// A vertex buffer of the canvas's context, made with the context current
// and deleted with it made current again: what the bare baselines draw from.
class CanvasVertexBuffer
{
public:
    explicit CanvasVertexBuffer(CRenderArea* area)
        : area(area)
        , f(QGLContext::currentContext())
    {
        f.glGenBuffers(1, &buffer);
    }

    ~CanvasVertexBuffer()
    {
        area->makeCurrent();
        f.glDeleteBuffers(1, &buffer);
    }

    CanvasVertexBuffer(const CanvasVertexBuffer&) = delete;
    CanvasVertexBuffer& operator=(const CanvasVertexBuffer&) = delete;

protected:
    CRenderArea* area;
    QGLFunctions f;
    GLuint buffer = 0;
};

// The bare baseline of the drawing benchmarks: the very triangles a frame
// sent (collected with CPainter::setTriangleSink) in one vertex buffer,
// drawn in one call into the canvas's scene painter with identity matrices
// and the blending of the lines. Made with the canvas's context current.
class SentTriangles : public CanvasVertexBuffer
{
public:
    SentTriangles(CRenderArea* area, const std::vector<CPainter::SentVertex>& vertices)
        : CanvasVertexBuffer(area)
        , count(GLsizei(vertices.size()))
    {
        f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(CPainter::SentVertex)), vertices.data(),
                       GL_STATIC_DRAW);
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    long long triangles() const { return count / 3; }

    // Draws them and waits for the rasteriser; returns the milliseconds.
    double draw()
    {
        area->makeCurrent();
        QElapsedTimer timer;
        timer.start();
        CPainter* painter = area->scenePainter;
        painter->begin(true, true);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        f.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        const GLsizei stride = sizeof(CPainter::SentVertex);
        glVertexPointer(3, GL_FLOAT, stride, nullptr);
        glColorPointer(4, GL_FLOAT, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glDrawArrays(GL_TRIANGLES, 0, count);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
        painter->end(true, QRect());
        glFinish();
        return elapsedMs(timer);
    }

private:
    GLsizei count = 0;
};
