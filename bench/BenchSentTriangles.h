#pragma once

#include <QElapsedTimer>
#include <QGLFunctions>
#include <vector>

#include "BenchTiming.h"
#include "canvas/CRenderArea.h"
#include "renderers/CPainter.h"

// The bare baseline of the drawing benchmarks: the very triangles a frame
// sent (collected with CPainter::setTriangleSink) in one vertex buffer,
// drawn in one call into the canvas's scene painter with identity matrices
// and the blending of the lines. Made with the canvas's context current.
class SentTriangles
{
public:
    SentTriangles(CRenderArea* area, const std::vector<CPainter::SentVertex>& vertices)
        : area(area)
        , f(QGLContext::currentContext())
        , count(GLsizei(vertices.size()))
    {
        f.glGenBuffers(1, &buffer);
        f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(CPainter::SentVertex)), vertices.data(),
                       GL_STATIC_DRAW);
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    ~SentTriangles()
    {
        area->makeCurrent();
        f.glDeleteBuffers(1, &buffer);
    }

    SentTriangles(const SentTriangles&) = delete;
    SentTriangles& operator=(const SentTriangles&) = delete;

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
    CRenderArea* area;
    QGLFunctions f;
    GLuint buffer = 0;
    GLsizei count = 0;
};
