#include "canvas/CKeptLayer.h"

#include <QGLFramebufferObject>
#include <QOpenGLContext>

#include "renderers/CPainter.h"

namespace {

// Scissors of a clip must not cut a copy of the whole picture.
class NoScissors
{
public:
    NoScissors() : was(glIsEnabled(GL_SCISSOR_TEST)) { glDisable(GL_SCISSOR_TEST); }
    ~NoScissors()
    {
        if (was)
            glEnable(GL_SCISSOR_TEST);
    }

private:
    GLboolean was;
};

} // namespace

CKeptLayer::~CKeptLayer()
{
    // Without the context the framebuffer goes with it.
    if (QOpenGLContext::currentContext())
        release();
}

bool CKeptLayer::keep(CPainter* painter)
{
    kept = false;
    QGLFramebufferObject* picture = painter && painter->isValid() ? painter->getTexture_fbo() : nullptr;
    if (!picture)
        return false;
    if (copy && copy->size() != picture->size())
        release();
    if (!copy)
        copy = CPainter::CreateTextureFramebuffer(picture->width(), picture->height());
    if (!copy)
        return false;
    const NoScissors noScissors;
    const QRect whole(QPoint(0, 0), picture->size());
    QGLFramebufferObject::blitFramebuffer(copy, whole, picture, whole, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    kept = glGetError() == GL_NO_ERROR;
    return kept;
}

bool CKeptLayer::restore(CPainter* painter)
{
    if (!kept || !copy || !painter || !painter->isValid() || painter->getDraw_fbo()->size() != copy->size())
        return false;
    const NoScissors noScissors;
    // Drawn as one quad replacing every pixel (a multisampled draw
    // framebuffer takes no copy), then resolved as the painter resolves.
    painter->begin(false, true);
    const GLboolean smooth = glIsEnabled(GL_POLYGON_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    const float w = float(copy->width());
    const float h = float(copy->height());
    CPainter::drawPremultipliedTexture(copy->texture(), GL_NEAREST, {0, 0, w, h, 0, 1, 1, 0}, false);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (smooth)
        glEnable(GL_POLYGON_SMOOTH);
    painter->end(true, QRect());
    return glGetError() == GL_NO_ERROR;
}

void CKeptLayer::release()
{
    kept = false;
    delete copy;
    copy = nullptr;
}
