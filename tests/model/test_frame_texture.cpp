/*
 * Tests a frame's object list, the array of frames, an unbound key frame track, two geometry
 * helpers and the texture class. Most cases build small values in memory and check exact results,
 * so a changed threshold, rounding or index shows up at once. The texture cases go from text to
 * pixels and back, then to derived images, and the last one uploads to OpenGL through its own
 * fixture.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <memory>

#include "support/GlFixture.h"
#include "ModelFixture.h"
#include "model/CFrame.h"
#include "model/CFrameArray.h"
#include "model/CKeyFrameTrack.h"
#include "model/CMathFunctions.h"
#include "model/CTexture.h"

using FrameTest = ModelFixture;

// The last valid object is searched from the end of the list: with a handle, a drawn object and
// another handle in that order, the middle one is the answer, and a frame holding only handles
// gives null.
TEST_F(FrameTest, LastValidObjectSkipsHandles)
{
    CFrame frame;
    EXPECT_EQ(frame.getLastValidMesh(), nullptr);
    C2DMesh* handleOnly = makeObject(handles(), {{0, 0}, {1, 1}});
    frame.add(handleOnly);
    EXPECT_EQ(frame.getLastValidMesh(), nullptr);
    C2DMesh* drawn = makeObject(pen(), {{0, 0}});
    frame.add(drawn);
    frame.add(makeObject(handles(), {{0, 0}, {1, 1}}));
    EXPECT_EQ(frame.getLastValidMesh(), drawn);

    // An object that was never added is refused by both calls, and the three held objects stay. It
    // lives on the stack, so freeing it here would be an error.
    C2DMesh stranger(pen());
    EXPECT_FALSE(frame.deleteMesh(&stranger));
    EXPECT_FALSE(frame.remove(&stranger));
    EXPECT_EQ(frame.getCount(), 3);

    frame.swapMeshes(0, 1);
    EXPECT_EQ(frame.get(0), drawn);
    // An index past the end leaves the order alone, and the object's own index still agrees with
    // its place in the list.
    frame.swapMeshes(0, 9);
    EXPECT_EQ(frame.get(0), drawn);
    EXPECT_EQ(drawn->getIndex(), 0);
    // Removing takes the object out without freeing it: its index becomes -1 and the caller must
    // delete it.
    EXPECT_TRUE(frame.remove(drawn));
    EXPECT_EQ(drawn->getIndex(), -1);
    delete drawn;
}

TEST(FrameArray, HoldsFramesAndClearsThem)
{
    CFrameArray frames;
    EXPECT_EQ(frames.getCurrentFrame(), nullptr);
    // The first frame added becomes the current one, and adding a second does not move the choice.
    CFrame* first = frames.addFrame(0, 1);
    frames.addFrame(0, 1);
    EXPECT_EQ(frames.getCurrentFrame(), first);
    first->add(new C2DMesh(nullptr));
    frames.clear();
    EXPECT_EQ(frames.getCurrentFrame(), nullptr);
}

// Until a track is tied to a group, its group is null and its index is -1, which cannot be
// mistaken for the first group.
TEST(KeyFrameTrack, StartsUnbound)
{
    CKeyFrame marker;
    marker.frame = 12;
    marker.interpolationType = CMathCommon::EaseOut;
    const CKeyFrameTrack track("Default", {marker});
    EXPECT_EQ(track.name, "Default");
    EXPECT_EQ(track.group, nullptr);
    EXPECT_EQ(track.groupIndex, -1);
    ASSERT_EQ(track.keyframes.size(), 1);
    EXPECT_EQ(track.keyframes[0].frame, 12);
}

TEST(PointInPolygon, EvenOddCrossings)
{
    // The outline is not closed by repeating its first corner; the edge from the last corner back
    // to the first is implied.
    QPolygonF square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(CMathFunctions::isPointInsidePolygon({5, 5}, square));
    EXPECT_FALSE(CMathFunctions::isPointInsidePolygon({15, 5}, square));
    QPolygonF empty;
    EXPECT_FALSE(CMathFunctions::isPointInsidePolygon({0, 0}, empty));
    // A self-overlapping outline leaves its doubly covered middle out.
    QPolygonF twice({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // A ray from (5, 5) to the right crosses the doubled edge twice, and an even count means
    // outside.
    EXPECT_FALSE(CMathFunctions::isPointInsidePolygon({5, 5}, twice));
}

TEST(SegmentAngle, RunsCounterClockwiseOnTheScreen)
{
    struct Case { double bx, by, degrees; };
    // From (0, 0); the screen's y grows downwards.
    for (const Case& c : {Case{10, 0, 0}, Case{0, -10, 90}, Case{-10, 0, 180}, Case{0, 10, 270},
                          Case{10, 10, 315}, Case{0, 0, 0}})
        EXPECT_NEAR(CMathFunctions::segmentAngle(0, 0, c.bx, c.by), c.degrees, 1e-9) << c.bx << ", " << c.by;
}

// The text is the PNG file in lowercase hex, so it opens with the eight signature bytes as sixteen
// digits.
TEST(TextureText, PngHexRoundTrip)
{
    QImage white(1, 1, QImage::Format_ARGB32);
    white.fill(Qt::white);
    const QString text = CTexture::SerializeQImageToQString(&white);
    EXPECT_TRUE(text.startsWith("89504e470d0a1a0a"));
    EXPECT_EQ(text, text.toLower());

    CTexture texture("brush");
    texture.deserialize(text);
    ASSERT_EQ(texture.size(), QSize(1, 1));
    EXPECT_EQ(texture.pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(texture.name, "brush");

    // With a null target the function allocates the image and the caller owns it, hence the smart
    // pointer.
    std::unique_ptr<QImage> made(CTexture::SerializeQStringToQImage(texture.serialize(), nullptr));
    EXPECT_EQ(made->pixel(0, 0), white.pixel(0, 0));

    // With a target given, the result goes into it, and text that cannot be decoded leaves a null
    // image rather than the earlier 4 x 4 one.
    QImage target(4, 4, QImage::Format_ARGB32);
    CTexture::SerializeQStringToQImage("zz not png", &target);
    EXPECT_TRUE(target.isNull());
}

TEST(TextureText, HugePictureHeaderIsRefused)
{
    // A PNG header claiming 60000 x 60000 pixels, with no pixel data.
    QImage small(1, 1, QImage::Format_ARGB32);
    QByteArray png = QByteArray::fromHex(CTexture::SerializeQImageToQString(&small).toLatin1());
    // Width and height are big-endian 32-bit numbers at bytes 16 and 20 of a PNG: 0xea60 is 234 *
    // 256 + 96 = 60000. At 4 bytes a pixel that would need about 14.4 GB.
    const char size[8] = {0, 0, char(0xea), 0x60, 0, 0, char(0xea), 0x60};
    png.replace(16, 8, QByteArray(size, 8));
    QImage target;
    CTexture::SerializeQStringToQImage(QString::fromLatin1(png.toHex()), &target);
    EXPECT_TRUE(target.isNull());
}

TEST(TextureImage, APictureOfSixteenBitsAChannelIsKeptAtEight)
{
    // Its header says 16 bits; weighed at 4 bytes a pixel, the texture and
    // the copies made from it must not keep 8.
    QImage deep(3, 2, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30, 128));
    CTexture texture("deep");
    texture.setImage(deep);
    EXPECT_EQ(texture.depth(), 32);
    EXPECT_EQ(texture.pixelColor(2, 1), deep.pixelColor(2, 1));
    texture.generateInverted();
    EXPECT_EQ(texture.inverted.depth(), 32);

    QImage opaque(2, 2, QImage::Format_RGBX64);
    // A source without alpha also ends at 32 bits a pixel, in the format that has no alpha
    // channel.
    opaque.fill(QColor(200, 100, 50));
    texture.setImage(opaque);
    EXPECT_EQ(texture.format(), QImage::Format_RGB32);
}

TEST(TextureImage, ColoursSquaresAndInversion)
{
    CTexture grey("grey", 3, 2, QImage::Format_ARGB32);
    grey.fill(QColor(80, 80, 80, 200));
    EXPECT_FALSE(grey.hasColors());
    EXPECT_FALSE(grey.isSquareSize());
    // One pixel whose blue differs by a single step is enough to count as coloured, and it is the
    // last pixel, so the whole image has to be looked at.
    grey.setPixel(2, 1, qRgba(80, 80, 81, 200));
    EXPECT_TRUE(grey.hasColors());
    EXPECT_FALSE(CTexture("null").hasColors());
    EXPECT_TRUE(CTexture("sq", 4, 4, QImage::Format_ARGB32).isSquareSize());

    grey.generateInverted();
    // Each colour channel becomes 255 - 80 = 175, while alpha stays 200.
    EXPECT_EQ(grey.inverted.pixel(0, 0), qRgba(175, 175, 175, 200));
}

TEST(TextureImage, EraserOutlineProfiles)
{
    CTexture texture("t", 4, 4, QImage::Format_ARGB32);
    texture.fill(Qt::transparent);
    EXPECT_EQ(texture.makeEraserOutline().pixel(1, 1), qRgba(0, 0, 0, 0));

    // Alpha 5 counts for the top profile only; alpha 6 for both.
    texture.setPixel(1, 1, qRgba(0, 0, 0, 5));
    texture.setPixel(2, 2, qRgba(0, 0, 0, 6));
    const QImage outline = texture.makeEraserOutline();
    EXPECT_EQ(outline.size(), texture.size());
    // Counting the visible pixels keeps the colour checks from passing on an outline that is
    // entirely transparent.
    int blue = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (qAlpha(outline.pixel(x, y)) > 0) {
                ++blue;
                EXPECT_EQ(qRed(outline.pixel(x, y)), 0);
                EXPECT_GT(qBlue(outline.pixel(x, y)), 0);
            }
    EXPECT_GT(blue, 0);
}

using TextureGl = GlFixture;

TEST_F(TextureGl, UploadsImageAndEraserTextures)
{
    CTexture texture("brush", 8, 8, QImage::Format_ARGB32);
    texture.fill(QColor(255, 255, 255, 128));
    texture.generateGLTexture();
    EXPECT_NE(texture.glTexture, 0u);
    // A generated name counts as a texture only once it has been bound, so this checks more than a
    // nonzero id.
    EXPECT_TRUE(glIsTexture(texture.glTexture));

    CTexture empty("clear", 8, 8, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    empty.generateEraserTexture();
    EXPECT_NE(empty.glEraserTexture, 0u);

    // The id is copied first because releasing the texture resets the field to 0, and the old name
    // must be shown to be gone from OpenGL too.
    const GLuint id = texture.glTexture;
    texture.ungenerateGLTexture();
    EXPECT_EQ(texture.glTexture, 0u);
    EXPECT_FALSE(glIsTexture(id));
}
