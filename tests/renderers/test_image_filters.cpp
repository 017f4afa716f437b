// Down-scaling of over-sized export renderings with optional edge softening.
#include <gtest/gtest.h>

#include <QImage>
#include <QProgressBar>

#include "renderers/CImageFilters.h"

namespace {

// Feeds small synthetic pictures to the scaler, the pixel accessor and the blur and compares
// single pixels with values worked out by hand. The softening tests keep the source size, so that
// scaling does not disturb the alpha they measure. Softening works along columns and treats the
// two ends of an opaque run differently, which is why the expected alphas are thirds, halves and
// sixths.
QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ApplySSAA, WithoutSofteningAtTheSameSizeReturnsTheSource)
{
    QImage source = filled(9, 7, qRgba(10, 20, 30, 40));
    // One odd pixel off the centre makes the comparison notice a picture that was shifted or
    // mirrored.
    source.setPixel(3, 2, qRgba(200, 100, 50, 255));
    const QImage result = CImageFilters::applySSAA(&source, 9, 7, false, nullptr);
    EXPECT_EQ(result, source);
}

TEST(ApplySSAA, ReturnsExactlyTheRequestedSizeWhateverTheAspect)
{
    QImage source = filled(64, 48, qRgba(255, 0, 0, 255));
    struct Case {
        int width, height;
    };
    // 20 x 3 and 5 x 40 are far from the source's 4:3, so a scaler that kept the aspect would
    // return another size. The opaque centre shows that the picture is stretched and not padded.
    for (Case c : {Case{16, 12}, Case{20, 3}, Case{5, 40}, Case{64, 48}}) {
        const QImage result = CImageFilters::applySSAA(&source, c.width, c.height, false, nullptr);
        EXPECT_EQ(result.size(), QSize(c.width, c.height));
        EXPECT_EQ(result.pixel(c.width / 2, c.height / 2), qRgba(255, 0, 0, 255));
    }
    EXPECT_EQ(source.size(), QSize(64, 48)) << "the source is left unchanged";
}

TEST(ApplySSAA, TransparentPictureIsOnlyScaled)
{
    // Softening is on here, but a picture without opaque pixels has no edges for it to change.
    QImage source = filled(8, 8, qRgba(0, 0, 0, 0));
    const QImage result = CImageFilters::applySSAA(&source, 8, 8, true, nullptr);
    EXPECT_EQ(result, source);
}

TEST(ApplySSAA, LonePixelEndsAtASixthOfItsAlpha)
{
    QImage source = filled(7, 7, qRgba(0, 0, 0, 0));
    // The pixel is the whole run, so both reductions reach it: a third of 255 is 85, and half of
    // that is about 42. Its colour must survive, and the small tolerance allows for rounding.
    source.setPixel(3, 3, qRgba(40, 160, 220, 255));
    const QImage result = CImageFilters::applySSAA(&source, 7, 7, true, nullptr);
    const QRgb centre = result.pixel(3, 3);
    EXPECT_NEAR(qAlpha(centre), 255 / 6, 1);
    EXPECT_NEAR(qRed(centre), 40, 2);
    EXPECT_NEAR(qGreen(centre), 160, 2);
    EXPECT_NEAR(qBlue(centre), 220, 2);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            if (x == 3 && y == 3)
                continue;
            EXPECT_EQ(qAlpha(result.pixel(x, y)), 0) << x << "," << y;
        }
}

TEST(ApplySSAA, OpaquePictureChangesOnlyInItsTwoBottomRows)
{
    QImage source = filled(6, 6, qRgba(90, 90, 90, 255));
    QProgressBar progress;
    const QImage result = CImageFilters::applySSAA(&source, 6, 6, true, &progress);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(result.pixel(x, y), source.pixel(x, y)) << x << "," << y;
    for (int x = 0; x < 6; ++x) {
        // The bound holds for the last column too, which keeps 85; the columns before it are
        // halved once more to about 42.
        EXPECT_LT(qAlpha(result.pixel(x, 5)), 255 / 3 + 1) << x;
        EXPECT_LT(qAlpha(result.pixel(x, 4)), 255) << x;
    }
    // An inner bottom pixel: a third of the source's alpha as an edge, then
    // halved as the neighbour of the next column's edge.
    EXPECT_NEAR(qAlpha(result.pixel(2, 5)), 255 / 6, 1);
    EXPECT_NEAR(qAlpha(result.pixel(5, 5)), 255 / 3, 1) << "the last column's edge is not halved again";
    // Progress is counted in columns from 0, so six columns end at 5 and the bar does not reach
    // its maximum.
    EXPECT_EQ(progress.maximum(), 6);
    EXPECT_EQ(progress.value(), 5) << "left at the last column";
}

TEST(ApplySSAA, RunInsideAColumnIsSoftenedAtBothEnds)
{
    // A picture one column wide has no next column, so the ends show the vertical rule alone: 85
    // at the lower end, about 127 at the upper, with full alpha between them.
    QImage source = filled(1, 10, qRgba(0, 0, 0, 0));
    for (int y = 3; y <= 6; ++y)
        source.setPixel(0, y, qRgba(255, 255, 255, 255));
    const QImage result = CImageFilters::applySSAA(&source, 1, 10, true, nullptr);
    EXPECT_NEAR(qAlpha(result.pixel(0, 6)), 255 / 3, 1) << "lower edge";
    EXPECT_EQ(qAlpha(result.pixel(0, 4)), 255) << "inside the run";
    EXPECT_NEAR(qAlpha(result.pixel(0, 3)), 255 / 2, 1) << "below the upper edge, halved";
    EXPECT_EQ(qAlpha(result.pixel(0, 2)), 0);
}

TEST(ApplySSAA, BadArgumentsGiveANullPicture)
{
    QImage source = filled(4, 4, qRgba(1, 2, 3, 4));
    EXPECT_TRUE(CImageFilters::applySSAA(nullptr, 4, 4, true, nullptr).isNull());
    QImage empty;
    // A null picture is refused just like a null pointer, and a zero or negative size is refused
    // even without softening.
    EXPECT_TRUE(CImageFilters::applySSAA(&empty, 4, 4, true, nullptr).isNull());
    EXPECT_TRUE(CImageFilters::applySSAA(&source, 0, 4, false, nullptr).isNull());
    EXPECT_TRUE(CImageFilters::applySSAA(&source, 4, -2, false, nullptr).isNull());
}

TEST(ImageFilters, PixelAccessStaysInsideThePicture)
{
    QImage image = filled(3, 2, qRgba(1, 2, 3, 4));
    // The assertion has to come first, because the next statement writes through the returned
    // pointer, straight into the picture's own pixels.
    ASSERT_NE(getColorFrom(&image, 2, 1), nullptr);
    *getColorFrom(&image, 2, 1) = qRgba(9, 8, 7, 6);
    EXPECT_EQ(image.pixel(2, 1), qRgba(9, 8, 7, 6));
    // Valid x runs from 0 to width - 1, so 3 is the first column outside.
    EXPECT_EQ(getColorFrom(&image, 3, 0), nullptr);
    EXPECT_EQ(getColorFrom(&image, 0, -1), nullptr);
    EXPECT_EQ(getColorFrom(nullptr, 0, 0), nullptr);
    // Grayscale8 stores one byte per pixel, so a four-byte colour pointer into it would cover
    // neighbouring pixels; such formats give null.
    QImage grey(3, 3, QImage::Format_Grayscale8);
    EXPECT_EQ(getColorFrom(&grey, 0, 0), nullptr);
}

TEST(ImageFilters, FastBlurAveragesInnerPixelsOnly)
{
    // Alpha is 255 throughout, so the premultiplied result holds the same colour values as a plain
    // one. A single white pixel among the nine averaged gives 255 / 9 = 28.
    QImage image = filled(7, 7, qRgba(0, 0, 0, 255));
    image.setPixel(3, 3, qRgba(255, 255, 255, 255));
    const QImage blurred = CImageFilters::fastBlurredImage(image);
    EXPECT_EQ(blurred.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qRed(blurred.pixel(3, 3)), 255 / 9);
    EXPECT_EQ(qRed(blurred.pixel(2, 2)), 255 / 9);
    EXPECT_EQ(qRed(blurred.pixel(1, 1)), 0) << "within two pixels of the border";
}
