/*
 * Gives tests a painter on framebuffers of its own and carries pictures between framebuffers and
 * QImage. PainterTest makes one such target for each test, in the profile of its parameter, and
 * pixels() reads the resolved picture back and checks it against its recording. OpenGL keeps the
 * bottom row first and QImage the top one, so reading and writing both mirror.
 */
#include "renderers/PainterTestSupport.h"

#include "support/RecordedPictures.h"

#include <QGLFramebufferObject>

#include <cmath>

TestPainter::TestPainter(int width, int height, Profile profile)
{
    const bool high = profile == Profile::High;
    drawFbo.reset(CPainter::CreateDrawFramebuffer(width, height, high));
    if (high)
        textureFbo.reset(CPainter::CreateTextureFramebuffer(width, height));
    // The low profile has no multisampled buffer to resolve, so it draws into and is read from the
    // same framebuffer.
    QGLFramebufferObject* resolve = high ? textureFbo.get() : drawFbo.get();
    painter = std::make_unique<CPainter>(drawFbo.get(), resolve, nullptr);
}

TestPainter::~TestPainter()
{
    painter.reset();
}

QImage TestPainter::pixels() const
{
    const QImage image = readFramebuffer(painter->getTexture_fbo());
    RecordedPictures::check(image, recordingVariant);
    return image;
}

QImage readFramebuffer(QGLFramebufferObject* fbo)
{
    if (!fbo)
        return QImage();
    QImage image(fbo->size(), QImage::Format_RGBA8888);
    fbo->bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, fbo->width(), fbo->height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    fbo->release();
    return image.mirrored();
}

void writeTexture(QGLFramebufferObject* fbo, const QImage& image)
{
    const QImage rows = image.convertToFormat(QImage::Format_RGBA8888).mirrored();
    glBindTexture(GL_TEXTURE_2D, fbo->texture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rows.width(), rows.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    rows.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void PainterTest::SetUp()
{
    GlFixture::SetUp();
    if (IsSkipped())
        return;
    target = makePainter(kWidth, kHeight);
    ASSERT_TRUE(target->painter->isValid());
    ASSERT_EQ(target->painter->isHighProfile(), GetParam() == Profile::High);
}

void PainterTest::TearDown()
{
    // Deleting the target's framebuffers needs their context to be current, and the test may have
    // left another one current.
    if (gl() && gl()->isValid())
        gl()->makeCurrent();
    target.reset();
    GlFixture::TearDown();
}

std::unique_ptr<TestPainter> PainterTest::makePainter(int width, int height) const
{
    return std::make_unique<TestPainter>(width, height, GetParam());
}

QPolygonF pentagram(QPointF centre, double radius)
{
    // Every second point of a regular pentagon: one self-crossing outline
    // whose inner pentagon has winding number 2.
    QPolygonF star;
    // Each step turns by 144 degrees from a start at -90, giving points at -90, 54, 198, 342 and
    // 126 degrees, so each edge skips one corner.
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        star << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return star;
}
