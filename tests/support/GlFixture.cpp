/*
 * Builds an offscreen OpenGL context that both Qt interfaces share, and gives each test its own
 * context and framebuffer. SetUp creates the context, makeFramebuffer prepares the drawing target,
 * and TearDown frees the framebuffer before the context.
 */
#include "GlFixture.h"

#include <QGLContext>
#include <QGLFramebufferObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <GL/gl.h>

namespace {

QSurfaceFormat compatibilityFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setAlphaBufferSize(8);
    return format;
}

} // namespace

GlContext::GlContext()
{
    surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(compatibilityFormat());
    surface->create();
    glContext = std::make_unique<QOpenGLContext>();
    glContext->setFormat(compatibilityFormat());
    // An early return leaves valid false, which SetUp turns into a skipped test.
    if (!surface->isValid() || !glContext->create())
        return;
    if (!glContext->makeCurrent(surface.get()))
        return;
    qglContext = QGLContext::fromOpenGLContext(glContext.get());
    qglContext->makeCurrent();
    valid = true;
}

GlContext::~GlContext()
{
    if (valid)
        glContext->doneCurrent();
    // The wrapper goes before the context it wraps, which the members' destruction frees
    // afterwards; deleting null is harmless when setup stopped early.
    delete qglContext;
}

void GlContext::makeCurrent()
{
    if (!valid)
        return;
    glContext->makeCurrent(surface.get());
    qglContext->makeCurrent();
}

GlFixture::GlFixture() = default;
GlFixture::~GlFixture() = default;

void GlFixture::SetUp()
{
    context = std::make_unique<GlContext>();
    if (!context->isValid())
        GTEST_SKIP() << "no OpenGL context (is a display available?)";
}

void GlFixture::TearDown()
{
    // TearDown also runs after a skip in SetUp, so the context may be unusable here. Deleting the
    // framebuffer needs its context current, and a test may have switched to another.
    if (context && context->isValid()) {
        context->makeCurrent();
        fbo.reset();
    }
    context.reset();
}

QGLFramebufferObject* GlFixture::makeFramebuffer(int width, int height, int samples)
{
    QGLFramebufferObjectFormat format;
    format.setAttachment(QGLFramebufferObject::CombinedDepthStencil);
    format.setInternalTextureFormat(GL_RGBA8);
    format.setSamples(samples);
    // The fixture keeps ownership, and remaking the buffer invalidates pointers returned earlier.
    fbo = std::make_unique<QGLFramebufferObject>(width, height, format);
    if (!fbo->isValid())
        return nullptr;
    fbo->bind();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is height and top is 0, so y grows downwards: at height 100, y = 0 is the top edge
    // and y = 100 the bottom.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return fbo.get();
}

QImage GlFixture::readPixels() const
{
    if (!fbo)
        return QImage();
    return fbo->toImage().convertToFormat(QImage::Format_ARGB32);
}

::testing::AssertionResult colorNear(QRgb actual, QRgb expected, int tolerance)
{
    // The largest single channel difference decides, alpha included: channels off by 5 and 10 give
    // 10, which fails a tolerance of 8.
    const int d = std::max({std::abs(qRed(actual) - qRed(expected)),
                            std::abs(qGreen(actual) - qGreen(expected)),
                            std::abs(qBlue(actual) - qBlue(expected)),
                            std::abs(qAlpha(actual) - qAlpha(expected))});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour #" << std::hex << actual << " is not within " << std::dec << tolerance
           << " of #" << std::hex << expected;
}
