#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include <QGLFramebufferObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>

class QGLContext;

// A real OpenGL 2.1 compatibility context on an offscreen surface, also
// current as a QGLContext so the program's QGL classes work inside it.
class GlContext
{
public:
    GlContext();
    ~GlContext();

    bool isValid() const { return valid; }
    void makeCurrent();
    QOpenGLContext* context() const { return glContext.get(); }

private:
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> glContext;
    QGLContext* qglContext = nullptr;
    bool valid = false;
};

// Test fixture: a current context and one framebuffer (RGBA8 colour,
// combined depth and stencil) of the size asked for. Tests draw, then read
// the pixels back and check what must hold.
class GlFixture : public ::testing::Test
{
public:
    GlFixture();
    ~GlFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // Makes (or remakes) the framebuffer, binds it and sets a top-left pixel
    // projection. samples > 0 asks for a multisampled buffer.
    QGLFramebufferObject* makeFramebuffer(int width, int height, int samples = 0);

    // The bound framebuffer's pixels, top row first, as ARGB32 (not
    // premultiplied).
    QImage readPixels() const;

    GlContext* gl() const { return context.get(); }
    QGLFramebufferObject* framebuffer() const { return fbo.get(); }

private:
    std::unique_ptr<GlContext> context;
    std::unique_ptr<QGLFramebufferObject> fbo;
};

// Colour distance within a tolerance, for anti-aliased edges.
::testing::AssertionResult colorNear(QRgb actual, QRgb expected, int tolerance = 8);
