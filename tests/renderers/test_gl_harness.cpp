// The GL harness itself: a real context draws into a real framebuffer and the
// pixels come back where they were drawn.
#include "support/GlFixture.h"

#include <GL/gl.h>

namespace {

// Draws plain rectangles with immediate-mode GL into the fixture's framebuffer and reads them back
// as an image. A framebuffer must be made first, since it supplies both the target and the
// top-left pixel coordinates that fillRect relies on. One test checks position and orientation,
// the other that a stencil written in one pass limits the next.
void fillRect(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

} // namespace

class GlHarness : public GlFixture, public ::testing::WithParamInterface<int> {};

TEST_P(GlHarness, DrawsIntoFramebufferInTopLeftPixels)
{
    ASSERT_NE(makeFramebuffer(64, 48, GetParam()), nullptr);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 0, 0, 1);
    fillRect(8, 4, 24, 20);   // top-left quarter, y grows downwards

    const QImage image = readPixels();
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_TRUE(colorNear(image.pixel(16, 12), qRgba(255, 0, 0, 255)));
    // The last two samples also catch a flipped picture: turned upside down, the rectangle would
    // cover rows 28 to 43 and hit (16, 40).
    EXPECT_TRUE(colorNear(image.pixel(40, 30), qRgba(0, 0, 0, 0)));
    EXPECT_TRUE(colorNear(image.pixel(16, 40), qRgba(0, 0, 0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Profiles, GlHarness, ::testing::Values(0, 4));

TEST_F(GlFixture, StencilBufferMasksDrawing)
{
    ASSERT_NE(makeFramebuffer(32, 32), nullptr);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    // With colour writes off, the first rectangle leaves only its mark, the value 1, in the left
    // half of the stencil. Colour must be switched on again before the second pass, which then
    // draws just where that 1 is found.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    fillRect(0, 0, 16, 32);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColor4f(0, 1, 0, 1);
    fillRect(0, 0, 32, 32);
    glDisable(GL_STENCIL_TEST);

    const QImage image = readPixels();
    EXPECT_TRUE(colorNear(image.pixel(8, 16), qRgba(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(image.pixel(24, 16), qRgba(0, 0, 0, 0)));
}
