// Dense scenes of the painter's many-primitive operations, drawn into a
// 256 x 256 painter in both profiles: stamps of every mirroring at odd
// angles, scales and fractional positions, eraser stamps, lines of every
// width class in every direction with the round joints and soft discs that
// pens add. Their pictures are recorded (tests/data/pictures) so any change
// in how the painter sends them to GL must leave every pixel as it was.
#include "renderers/PainterTestSupport.h"

#include <cmath>
#include <random>

#include "model/CPen.h"

namespace {

QImage softBrush(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - (size - 1) / 2.0, y - (size - 1) / 2.0) / (size / 2.0);
            image.setPixel(x, y, qRgba(x * 255 / size, y * 255 / size, 90, int(255 * std::max(0.0, 1 - d))));
        }
    return image;
}

// The scenes draw their numbers one by one, last argument first: the
// pictures were recorded from that order, and the order in which a call's
// arguments are evaluated differs between compilers.
QColor randomColour(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(0, 1);
    const float alpha = unit(random);
    const float blue = unit(random);
    const float green = unit(random);
    const float red = unit(random);
    return QColor::fromRgbF(red, green, blue, alpha);
}

} // namespace

class PainterPictures : public PainterTest
{
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        big = makePainter(256, 256);
        ASSERT_TRUE(big->painter->isValid());
    }
    void TearDown() override
    {
        big.reset();
        PainterTest::TearDown();
    }
    CPainter& p() { return *big->painter; }
    QImage picture()
    {
        p().end(true, QRect());
        return big->pixels();
    }
    static bool painted(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    }

    std::unique_ptr<TestPainter> big;
};

TEST_P(PainterPictures, StampsOfEveryMirroringAtOddAnglesAndPositions)
{
    const unsigned int id = p().generateTextureFrom(softBrush(24));
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(0, 1);
    p().begin(true, true);
    p().beginTexture(id, 24, 24);
    for (int i = 0; i < 600; ++i) {
        const float angle = unit(random) * 900 - 450;
        const float scale = 0.1f + unit(random) * 1.5f;
        const QColor colour = randomColour(random);
        const float y = unit(random) * 256;
        const float x = unit(random) * 256;
        p().continueTexture(x, y, colour, scale, angle, i % 4 == 1 || i % 4 == 3, i % 4 >= 2);
    }
    p().endTexture();
    // The one-call stamp and a textured line through the same texture.
    p().drawTexture(128.5f, 64.25f, id, 24, 24, QColor(10, 200, 10, 200), 2.5f, 33.3f, true, false);
    p().drawTexturedline(10.5f, 240.25f, 245.75f, 200.5f, id, 24, 24, QColor(200, 10, 10), 0.3f, 1.2f, 0.2f, 1.0f,
                         -20, 300, 3.7f);
    EXPECT_TRUE(painted(picture()));
    glDeleteTextures(1, &id);
}

TEST_P(PainterPictures, EraserStampsWithAndWithoutTheirColour)
{
    const unsigned int id = p().generateTextureFrom(softBrush(16));
    std::mt19937 random(23);
    std::uniform_real_distribution<float> unit(0, 1);
    p().begin(true, true);
    p().drawGradientQuad(0, 0, 256, 256, QColor(0, 120, 255), QColor(255, 200, 0));
    for (bool alphaBlend : {false, true}) {
        p().beginEraserTexture(id, 16, 16, alphaBlend);
        for (int i = 0; i < 300; ++i) {
            const float angle = unit(random) * 720 - 360;
            const float scale = 0.2f + unit(random) * 2;
            const QColor colour = randomColour(random);
            const float y = unit(random) * 256;
            const float x = unit(random) * 256;
            p().continueEraserTexture(x, y, colour, scale, angle, i % 2 == 0);
        }
        p().endTexture();
    }
    EXPECT_TRUE(painted(picture()));
    glDeleteTextures(1, &id);
}

TEST_P(PainterPictures, LinesOfEveryWidthClassInEveryDirection)
{
    p().begin(true, true);
    p().beginLines();
    const float widths[] = {0.3f, 0.8f, 1.0f, 1.5f, 2.0f, 2.6f, 3.0f, 3.4f, 4.2f, 5.5f, 6.0f, 8.7f, 13.0f};
    int k = 0;
    for (float w : widths) {
        for (int d = 0; d < 12; ++d, ++k) {
            const double a = d * 3.14159265358979 / 6 + 0.05;
            const float x = 20.25f + float(k % 12) * 20.3f;
            const float y = 12.5f + float(k / 12) * 19.1f;
            const float len = d % 3 == 0 ? 0.005f * (d + 1) : 7.5f;
            // Some exactly vertical and horizontal, the rest at angles.
            const float dx = d == 4 ? 0.0f : d == 5 ? len : float(len * std::cos(a));
            const float dy = d == 5 ? 0.0f : d == 4 ? len : float(len * std::sin(a));
            p().drawLine(x, y, x + dx, y + dy, w, QColor::fromHsv((k * 37) % 360, 200, 180, 40 + (k * 13) % 216));
        }
    }
    p().endLines(false);
    EXPECT_TRUE(painted(picture()));
}

TEST_P(PainterPictures, PenLinesWithRoundJointsAndSoftDiscs)
{
    // Untextured pens draw opaque lines (with a round joint from width 4)
    // or, translucent, chains of soft discs.
    CPen pen;
    pen.texture = nullptr;
    p().begin(true, true);
    p().beginLines();
    const QPointF path[] = {{12.3, 20.7}, {60.1, 35.2}, {110.8, 22.4}, {150.2, 80.9}, {240.6, 60.3}};
    const float widths[] = {2.5f, 4.0f, 7.3f, 15.5f};
    for (int row = 0; row < 4; ++row) {
        pen.width = widths[row];
        for (int translucent = 0; translucent < 2; ++translucent) {
            const QColor colour = translucent ? QColor(200, 30, 120, 110) : QColor(20, 60, 200);
            const double shift = row * 55.0 + translucent * 25.0;
            for (int i = 0; i + 1 < 5; ++i)
                pen.drawLineTo(nullptr, &p(), path[i].x(), path[i].y() + shift, path[i + 1].x(),
                               path[i + 1].y() + shift, colour, colour, &pen, &pen, 0.25f * i, 0.25f * (i + 1),
                               QColor(), 0, translucent != 0, 0, 0);
        }
    }
    p().endLines(false);
    EXPECT_TRUE(painted(picture()));
}

INSTANTIATE_TEST_SUITE_P(Profiles, PainterPictures, ::testing::Values(Profile::Low, Profile::High), profileName);
