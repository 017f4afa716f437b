/*
 * Copies the window's back buffer into a texture and draws it back while the key and size still
 * match. A repaint asks matches first, then either calls show or draws the frame and calls keep.
 * The kept flag guards both matches and show, and is set only after a copy without a GL error.
 */
#include "canvas/CKeptPicture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "renderers/CPainter.h"

void CKeptPicture::keep(const std::vector<quint32>& newKey, const QSize& newSize)
{
    // Dropped first, so that a return on failure leaves no old picture to match.
    kept = false;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || newSize.isEmpty())
        return;
    QOpenGLFunctions* f = context->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    f->glActiveTexture(GL_TEXTURE0);
    if (!texture)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Storage is remade only when the size changes; otherwise the copy overwrites the existing
    // texels.
    if (textureSize != newSize) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, newSize.width(), newSize.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        textureSize = newSize;
    }
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, newSize.width(), newSize.height());
    glBindTexture(GL_TEXTURE_2D, 0);
    // An error left pending by earlier GL calls also counts here, and the frame is then simply
    // drawn anew next time.
    if (glGetError() != GL_NO_ERROR)
        return;
    key = newKey;
    size = newSize;
    kept = true;
}

bool CKeptPicture::matches(const std::vector<quint32>& other, const QSize& otherSize) const
{
    return kept && size == otherSize && key == other;
}

void CKeptPicture::show(const QSize& logical) const
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !kept)
        return;
    QOpenGLFunctions* f = context->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    f->glUseProgram(0);
    f->glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // The viewport is in device pixels and the projection in widget units: at a ratio of 2, an 800
    // x 600 widget covers 1600 x 1200 pixels, one texel each. These settings are not put back
    // afterwards.
    glViewport(0, 0, size.width(), size.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, logical.width(), logical.height(), 0, 0, 1);
    // The copy's first row is the bottom of the window.
    CPainter::drawPremultipliedTexture(
        texture, GL_NEAREST, {0, 0, float(logical.width()), float(logical.height()), 0, 1, 1, 0}, false);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void CKeptPicture::forget()
{
    kept = false;
    key.clear();
}

void CKeptPicture::release()
{
    forget();
    if (texture)
        glDeleteTextures(1, &texture);
    texture = 0;
    // Forgetting the size makes the next keep allocate storage for its new texture name.
    textureSize = QSize();
}
