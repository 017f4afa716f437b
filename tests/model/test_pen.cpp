/*
 * Checks a CPen by stepping its width, alpha and angle through update, by collecting stamps in a
 * vector instead of painting them, and by sending pens through duplicateTo, the versioned binary
 * record and the JSON forms. Small helpers build a two-point object, replay the C random sequence
 * and write a record to bytes. Two things outlive a single pen: the static CPen::lastStampPosition
 * and the global rand() sequence. Tests that rely on either one therefore set it before the call
 * they measure.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "model/C2DMesh.h"
#include "model/CPen.h"
#include "model/CTexture.h"

namespace {

// An object of two pen vertices running from (x0, y0) to (x1, y1).
std::unique_ptr<C2DMesh> stroke(float x0, float y0, float x1, float y1)
{
    auto mesh = std::make_unique<C2DMesh>();
    CPen pen;
    mesh->addPoint(x0, y0, &pen, -1);
    mesh->addPoint(x1, y1, &pen, -1);
    return mesh;
}

// Gives the number rand() returns once the seed is set and `skipped` values are thrown away. It
// reseeds the global generator, so a caller must take its own rand() value before calling this.
int randAfter(unsigned seed, int skipped)
{
    std::srand(seed);
    for (int i = 0; i < skipped; ++i)
        std::rand();
    return std::rand();
}

// The version selects the record layout, so two versions of the same pen can be compared byte for
// byte or by length.
QByteArray record(CPen& pen, int version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    pen.saveToDataStream(out, version);
    return bytes;
}

} // namespace

// The width moves by 0.2 between 1 and 2. The first update yields 1.0 rather than 1.2, and the top
// value appears once: 1.8, 2.0, 1.8.
TEST(PenDynamics, LoopingWidthBouncesBetweenTheEnds)
{
    CPen pen;
    auto object = stroke(0, 0, 10, 0);
    const float expected[] = {1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 1.8f, 1.6f, 1.4f, 1.2f};
    for (int i = 0; i < 10; ++i) {
        pen.update(object.get(), false, false);
        EXPECT_NEAR(pen.width, expected[i], 1e-4) << "update " << i;
        // The update that lands on 2.0 also turns the direction to 2, so the next one already
        // steps down.
        if (i == 5) {
            EXPECT_EQ(pen.direction, 2);
        }
    }
}

// The minimum lies above the maximum here, so the width has to run downward from 3 although
// widthInc is positive. The third step would give 2.4 and is held at 2.5, where the width then
// stays.
TEST(PenDynamics, NonLoopingWidthRunsToTheMaximumAndStays)
{
    CPen pen;
    pen.setLoopingDynamicsEnabled(false);
    pen.minWidth = 3;
    pen.maxWidth = 2.5f;
    pen.widthInc = 0.2f;
    pen.reset();
    EXPECT_FLOAT_EQ(pen.width, 3);
    const float expected[] = {2.8f, 2.6f, 2.5f, 2.5f};
    for (float w : expected) {
        pen.update(nullptr, false, true);
        EXPECT_NEAR(pen.width, w, 1e-5);
    }
    pen.update(nullptr, true, true); // skipSize
    EXPECT_NEAR(pen.width, 2.5f, 1e-5);
}

// The fields are public and take negative values as they are; it is update that writes the zeros
// back into them, even with no object given.
TEST(PenDynamics, NegativeRangesAreStoredAsZero)
{
    CPen pen;
    pen.widthInc = -1;
    pen.minWidth = -2;
    pen.maxWidth = -3;
    pen.update(nullptr, false, false);
    EXPECT_FLOAT_EQ(pen.widthInc, 0);
    EXPECT_FLOAT_EQ(pen.minWidth, 0);
    EXPECT_FLOAT_EQ(pen.maxWidth, 0);
}

// From 0.2 in steps of 0.25 the alpha goes 0.45, 0.7, and then 0.95 is cut to 0.8. The colour is
// compared more loosely than alphaV because QColor rounds the alpha it stores.
TEST(PenDynamics, AlphaRunsTowardItsMaximum)
{
    CPen pen;
    pen.setIsAlphaDynamicsEnabled(true);
    pen.alphaMin = 0.2f;
    pen.alphaMax = 0.8f;
    pen.alphaInc = 0.25f;
    // The reset brings the colour's alpha to alphaMin, which gives the steps below a known start.
    pen.reset();
    EXPECT_NEAR(pen.color.alphaF(), 0.2, 0.01);
    for (float a : {0.45f, 0.7f, 0.8f, 0.8f}) {
        pen.update(nullptr, true, false);
        EXPECT_NEAR(pen.alphaV, a, 1e-5);
        EXPECT_NEAR(pen.color.alphaF(), a, 0.01);
    }
}

// There is no reset here; the start is put into the colour itself. 0.5 + 0.3 gives 0.8, the next
// step would reach 1.1 and is cut to 0.9 while the direction turns, and 0.9 - 0.3 gives 0.6.
TEST(PenDynamics, LoopingAlphaBounces)
{
    CPen pen;
    pen.setIsAlphaDynamicsEnabled(true);
    pen.setIsAlphaLoopingDynamicsEnabled(true);
    pen.alphaMin = 0.5f;
    pen.alphaMax = 0.9f;
    pen.alphaInc = 0.3f;
    pen.color.setAlphaF(0.5);
    pen.update(nullptr, true, false);
    EXPECT_NEAR(pen.color.alphaF(), 0.8, 0.01);
    pen.update(nullptr, true, false);
    EXPECT_NEAR(pen.color.alphaF(), 0.9, 0.01);
    EXPECT_EQ(pen.alphaDirection, 2);
    pen.update(nullptr, true, false);
    EXPECT_NEAR(pen.color.alphaF(), 0.6, 0.01);
}

struct RotationCase
{
    float x0, y0, x1, y1;
    float expected;
};

class PenAutomaticRotation : public ::testing::TestWithParam<RotationCase> {};

// Automatic rotation is on in a new pen, so the angle comes from the object's points without any
// setup. Size is skipped to keep the width out of it.
TEST_P(PenAutomaticRotation, FollowsTheStrokeDirection)
{
    const RotationCase c = GetParam();
    auto object = stroke(c.x0, c.y0, c.x1, c.y1);
    CPen pen;
    pen.update(object.get(), true, false);
    EXPECT_FLOAT_EQ(pen.angle, c.expected);
}

// Angles are in degrees and are not folded into a half turn: falling y gives -90 and rising y
// gives -270, not 90. A stroke running toward smaller x gives 0, the same as one of no length.
INSTANTIATE_TEST_SUITE_P(Directions, PenAutomaticRotation,
                         ::testing::Values(RotationCase{0, 0, 10, 0, 0}, RotationCase{0, 0, 0, -10, -90},
                                           RotationCase{0, 0, 0, 10, -270}, RotationCase{10, 0, 0, 0, 0},
                                           RotationCase{0, 0, 0, 0, 0}));

// Two steps of 200 give 400, not 40. The last argument lets the angle step: with false it stays at
// 400. The stroke runs along x, so a result of 0 would mean that automatic rotation was still at
// work.
TEST(PenDynamics, ManualRotationStepsWithoutWrapping)
{
    CPen pen;
    pen.setIsAutomaticRotationDynamicsEnabled(false);
    pen.angleInc = 200;
    auto object = stroke(0, 0, 1, 0);
    pen.update(object.get(), true, true);
    pen.update(object.get(), true, true);
    EXPECT_FLOAT_EQ(pen.angle, 400);
    pen.update(object.get(), true, false);
    EXPECT_FLOAT_EQ(pen.angle, 400);
}

struct NoiseCase
{
    float noise;
    float positionNoise;
    // Number of rand() values one call takes: one for noise and two for positionNoise, so 3 and 4
    // together take three.
    int consumed;
};

class PenZeroLengthStamping : public ::testing::TestWithParam<NoiseCase> {};

// A segment from (10, 10) to the same point lays no stamp but still uses up its random values. If
// it took fewer, the noise of whatever is drawn next from the same seed would shift.
TEST_P(PenZeroLengthStamping, DrawsNothingAndKeepsTheNoiseSequence)
{
    CTexture texture("brush", 8, 8, QImage::Format_ARGB32);
    texture.fill(Qt::white);
    CPen pen;
    pen.texture = &texture;
    pen.noise = GetParam().noise;
    pen.positionNoise = GetParam().positionNoise;
    std::srand(5);
    const int stamps = pen.drawLineTo(nullptr, nullptr, 10, 10, 10, 10, Qt::black, Qt::black, &pen, &pen, 0, 0.5f,
                                      QColor(), 0, false, 0, 0);
    EXPECT_EQ(stamps, 0);
    // Must be read before randAfter, which reseeds the generator.
    const int next = std::rand();
    EXPECT_EQ(next, randAfter(5, GetParam().consumed));
}

// Noise below 1 has no whole part and means no noise at all.
INSTANTIATE_TEST_SUITE_P(Noise, PenZeroLengthStamping,
                         ::testing::Values(NoiseCase{0, 0, 0}, NoiseCase{3, 0, 1}, NoiseCase{0, 4, 2},
                                           NoiseCase{3, 4, 3}, NoiseCase{0.5f, 0.9f, 0}));

// Both amounts have a whole part of 0, which must not end up as an integer divisor. The angle
// stays exactly 30 and y exactly 0, so no noise was added either.
TEST(PenStamping, FractionalNoiseNeverDividesByZero)
{
    CTexture texture("brush", 8, 8, QImage::Format_ARGB32);
    texture.fill(Qt::white);
    CPen pen;
    pen.texture = &texture;
    pen.noise = 0.5f;
    pen.positionNoise = 0.7f;
    // The last position is shared by all pens and survives from one test to the next. Moving it
    // far off the segment keeps a leftover value from suppressing the first stamp.
    CPen::lastStampPosition = QPointF(-100, -100);
    std::vector<CPen::Stamp> stamps;
    pen.drawlineWithTexture(nullptr, 0, 0, 40, 0, 2, 2, 1, 1, 10, 1, 1, 30, 30, false, false, 0, false, &stamps);
    ASSERT_FALSE(stamps.empty());
    for (const CPen::Stamp& s : stamps) {
        EXPECT_FLOAT_EQ(s.angle, 30);
        EXPECT_FLOAT_EQ(s.y, 0);
    }
}

TEST(PenStamping, StampsOnTheSamePixelAreDrawnOnce)
{
    CTexture texture("brush", 8, 8, QImage::Format_ARGB32);
    CPen pen;
    pen.texture = &texture;
    CPen::lastStampPosition = QPointF(0, 0);
    std::vector<CPen::Stamp> stamps;
    pen.drawlineWithTexture(nullptr, 10.1f, 10.1f, 10.4f, 10.1f, 2, 2, 1, 1, 5, 1, 1, 0, 0, false, false, 0, false,
                            &stamps);
    // This call starts at (10.3, 10.2), the same whole pixel as the stamp at (10.1, 10.1). Only
    // the position remembered from the call before can tell that the pixel is already covered.
    pen.drawlineWithTexture(nullptr, 10.3f, 10.2f, 10.5f, 10.2f, 2, 2, 1, 1, 5, 1, 1, 0, 0, false, false, 0, false,
                            &stamps);
    EXPECT_EQ(stamps.size(), 1u);
}

TEST(PenStamping, SpacingAndRecordedCounts)
{
    CTexture texture("brush", 8, 8, QImage::Format_ARGB32);
    CPen pen;
    pen.texture = &texture;

    // Free stamping lays a stamp every `spacing` pixels along the segment.
    CPen::lastStampPosition = QPointF(-50, -50);
    std::vector<CPen::Stamp> stamps;
    EXPECT_EQ(pen.drawlineWithTexture(nullptr, 0, 0, 30, 40, 2, 2, 1, 1, 10, 1, 1, 0, 0, false, false, 0, false,
                                      &stamps),
              0);
    // The segment is 50 long, so spacing 10 puts stamps at 0, 10, 20, 30 and 40, with none on the
    // end point. The second lies a fifth of the way along, at (6, 8). The return value was 0
    // because no count was frozen or recorded.
    ASSERT_EQ(stamps.size(), 5u);
    EXPECT_NEAR(stamps[1].x, 6, 1e-4);
    EXPECT_NEAR(stamps[1].y, 8, 1e-4);

    // A frozen count spreads exactly that many stamps over the segment.
    stamps.clear();
    CPen::lastStampPosition = QPointF(-50, -50);
    EXPECT_EQ(pen.drawlineWithTexture(nullptr, 0, 0, 30, 40, 2, 2, 1, 3, 10, 1, 1, 0, 0, false, false, 4, false,
                                      &stamps),
              4);
    ASSERT_EQ(stamps.size(), 4u);
    // Four stamps sit at 0, 1/4, 1/2 and 3/4 of the segment, whatever the spacing: the last is at
    // 0.75 * (30, 40). The scale blends from 1 to 3 in the same way, so it is 2 halfway.
    EXPECT_NEAR(stamps[3].x, 22.5, 1e-4);
    EXPECT_NEAR(stamps[3].y, 30, 1e-4);
    EXPECT_NEAR(stamps[2].scale, 2, 1e-4);

    // Recording counts every round of free stamping.
    stamps.clear();
    CPen::lastStampPosition = QPointF(-50, -50);
    // A count of -1 does not freeze anything; together with the recording flag it returns the
    // number that a later call can pass as its frozen count.
    EXPECT_EQ(pen.drawlineWithTexture(nullptr, 0, 0, 30, 40, 2, 2, 1, 1, 10, 1, 1, 0, 0, false, false, -1, true,
                                      &stamps),
              5);
}

TEST(PenCopy, CopiesStrokeParametersButNotAlphaDynamics)
{
    CTexture texture("grain");
    CPen source;
    source.texture = &texture;
    source.textureName = "old";
    source.width = 3;
    source.noise = 2;
    source.angle = 45;
    source.isFlippedVertically = true;
    source.setIsAlphaDynamicsEnabled(true);
    source.alphaMin = 0.3f;
    source.color = QColor(1, 2, 3, 100);

    CPen* target = nullptr;
    // A null target makes duplicateTo create the pen, and the caller then owns it. The texture
    // itself is shared, not copied.
    source.duplicateTo(&target);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->texture, &texture);
    // The name is taken from the texture, not from the source's own textureName, which was set to
    // differ.
    EXPECT_EQ(target->textureName, "grain");
    EXPECT_FLOAT_EQ(target->width, 3);
    EXPECT_FLOAT_EQ(target->noise, 2);
    EXPECT_FLOAT_EQ(target->angle, 45);
    EXPECT_TRUE(target->isFlippedVertically);
    EXPECT_EQ(target->color, source.color);
    // These are a new pen's values: the source's switch and its 0.3 are left behind, while the
    // alpha inside its colour is copied.
    EXPECT_FALSE(target->isAlphaDynamicsEnabled);
    EXPECT_FLOAT_EQ(target->alphaMin, 0);
    delete target;
}

TEST(PenStoredForms, BinaryRecordRoundTripAndVersions)
{
    CPen pen;
    pen.width = 2.5f;
    pen.color = QColor(10, 20, 30, 40);
    pen.textureName = "brush2";
    pen.angle = -12;
    pen.isApplyColor = false;
    pen.spacement = 7;
    pen.noise = 3;
    pen.positionNoise = 4;
    pen.isFlippedHorizontally = true;

    const QByteArray v8 = record(pen, 8);
    const QByteArray v7 = record(pen, 7);
    // The difference is the two flip flags, as QDataStream writes a bool as one byte.
    EXPECT_EQ(v8.size(), v7.size() + 2);

    CPen loaded;
    QDataStream in(v8);
    ASSERT_TRUE(loaded.loadFromDataStream(in, 8));
    EXPECT_FLOAT_EQ(loaded.width, 2.5f);
    EXPECT_EQ(loaded.color, QColor(10, 20, 30, 40));
    EXPECT_EQ(loaded.textureName, "brush2");
    EXPECT_FLOAT_EQ(loaded.angle, -12);
    EXPECT_FALSE(loaded.isApplyColor);
    EXPECT_FLOAT_EQ(loaded.spacement, 7);
    EXPECT_FLOAT_EQ(loaded.positionNoise, 4);
    EXPECT_TRUE(loaded.isFlippedHorizontally);
    // Writing the loaded pen again compares the stored fields that have no check of their own
    // above, such as noise.
    EXPECT_EQ(record(loaded, 8), v8);

    // Version 7 carries no flip flags; a small spacing is raised to 5.
    pen.spacement = 2;
    CPen old;
    // Set beforehand to show that loading version 7 leaves the pen's own flags alone: this one
    // stays true, and the horizontal flip of the written pen does not arrive.
    old.isFlippedVertically = true;
    QDataStream in7(record(pen, 7));
    ASSERT_TRUE(old.loadFromDataStream(in7, 7));
    EXPECT_FLOAT_EQ(old.spacement, 5);
    EXPECT_TRUE(old.isFlippedVertically);
    EXPECT_FALSE(old.isFlippedHorizontally);
    // The reader must use up exactly one record, or whatever follows it in a stream would be read
    // from the wrong place.
    EXPECT_TRUE(in7.atEnd());
}

// A load that runs out of data must not leave a half-filled pen: the width stays 9 and the stored
// name does not appear.
TEST(PenStoredForms, TruncatedRecordFailsAndKeepsThePen)
{
    CPen pen;
    pen.textureName = "brush";
    const QByteArray whole = record(pen, 8);
    CPen target;
    target.width = 9;
    QDataStream in(whole.left(whole.size() - 3));
    EXPECT_FALSE(target.loadFromDataStream(in, 8));
    EXPECT_FLOAT_EQ(target.width, 9);
    EXPECT_TRUE(target.textureName.isEmpty());
}

TEST(PenStoredForms, PresetJsonRoundTrip)
{
    CPen pen;
    pen.width = 4;
    pen.direction = 2;
    pen.alphaInc = 0.3f;
    pen.angleInc = 15;
    pen.noise = 2;
    pen.setIsAlphaLoopingDynamicsEnabled(true);
    pen.setSizeDynamicsEnabled(false);

    CPen loaded;
    const QJsonObject object = loaded.deserializeFromString(pen.serializeToString());
    EXPECT_FALSE(object.isEmpty());
    EXPECT_EQ(loaded.texture, nullptr);
    EXPECT_FLOAT_EQ(loaded.width, 4);
    EXPECT_EQ(loaded.direction, 2);
    EXPECT_FLOAT_EQ(loaded.alphaInc, 0.3f);
    EXPECT_FLOAT_EQ(loaded.angleInc, 15);
    EXPECT_FLOAT_EQ(loaded.noise, 2);
    EXPECT_TRUE(loaded.isAlphaLoopingDynamicsEnabled);
    EXPECT_FALSE(loaded.isSizeDynamicsEnabled);
    EXPECT_TRUE(loaded.isLoopingDynamicsEnabled);
    // Comparing the whole objects also covers the keys not checked one by one.
    EXPECT_EQ(loaded.serializeToJSon(), pen.serializeToJSon());
}

// An empty result stands for unreadable text, for JSON that is not an object, and for a valid but
// empty object alike. In these cases the pen keeps its values.
TEST(PenStoredForms, PresetJsonMissingKeysAndBadText)
{
    CPen pen;
    pen.width = 3;
    for (const char* text : {"{}", "not json", "[1, 2]", ""}) {
        EXPECT_TRUE(pen.deserializeFromString(text).isEmpty()) << text;
        EXPECT_FLOAT_EQ(pen.width, 3) << text;
    }

    CTexture texture("kept");
    pen.texture = &texture;
    // Once the object has any content, missing keys no longer keep the pen's values: numbers
    // become 0 and switches false. The old texture pointer is dropped without being deleted, as it
    // points to a local here.
    pen.deserializeFromString(R"({"width": 1.5, "texture_name": "x"})");
    EXPECT_EQ(pen.texture, nullptr);
    EXPECT_FLOAT_EQ(pen.width, 1.5f);
    EXPECT_FLOAT_EQ(pen.maxWidth, 0);
    EXPECT_FLOAT_EQ(pen.spacement, 0);
    EXPECT_EQ(pen.direction, 0);
    EXPECT_FALSE(pen.isApplyColor);
    EXPECT_FALSE(pen.isLoopingDynamicsEnabled);
    EXPECT_FALSE(pen.isRotationDynamicsEnabled);
}

TEST(PenStoredForms, PresetJsonCarriesTheTexture)
{
    CTexture texture("grain", 2, 2, QImage::Format_ARGB32);
    texture.fill(QColor(200, 100, 50, 255));
    CPen pen;
    pen.texture = &texture;
    const QJsonObject json = pen.serializeToJSon();
    EXPECT_EQ(json.value("texture_name").toString(), "grain");

    CPen loaded;
    loaded.deserializeFromString(QString::fromUtf8(QJsonDocument(json).toJson()));
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.texture->name, "grain");
    EXPECT_EQ(loaded.texture->pixel(1, 1), texture.pixel(1, 1));
    // Loading made a new texture from the image stored in the JSON, and the pen does not free it.
    delete loaded.texture;
}

// Missing keys have their own defaults here, unlike in the preset form: spacing 1, alpha 255, and
// green and blue 0. The noise is read as a whole number, so 2.5 counts as invalid and gives 0,
// while 3 is taken.
TEST(PenStoredForms, LegacyKeys)
{
    QJsonObject o{{"pen_w", 2.0}, {"pen_n", 2.5}, {"pen_pn", 3}, {"pen_r", 10}, {"pen_t", "brush"}};
    CPen pen;
    pen.loadFrom(&o);
    EXPECT_FLOAT_EQ(pen.width, 2);
    EXPECT_FLOAT_EQ(pen.noise, 0);
    EXPECT_FLOAT_EQ(pen.positionNoise, 3);
    EXPECT_FLOAT_EQ(pen.spacement, 1);
    EXPECT_EQ(pen.color, QColor(10, 0, 0, 255));
    EXPECT_EQ(pen.textureName, "brush");
    EXPECT_TRUE(pen.isApplyColor);

    CPen written;
    written.width = 5;
    written.color = QColor(1, 2, 3, 4);
    written.angle = 33;
    written.noise = 2;
    QJsonObject saved;
    written.saveTo(&saved);
    CPen reread;
    reread.loadFrom(&saved);
    EXPECT_FLOAT_EQ(reread.width, 5);
    EXPECT_EQ(reread.color, QColor(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(reread.angle, 33);
    EXPECT_FLOAT_EQ(reread.noise, 2);
}

TEST(PenStoredForms, SampleImageFromPresetFile)
{
    QTemporaryDir dir;
    QImage sample(3, 2, QImage::Format_ARGB32);
    sample.fill(Qt::red);
    QFile file(dir.filePath("a.brush"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"sample", CTexture::SerializeQImageToQString(&sample)}}).toJson());
    // Closing flushes the buffered text to disk before the file is opened again by name.
    file.close();
    const QImage loaded = CPen::LoadSampleFromFile(file.fileName());
    EXPECT_EQ(loaded.size(), QSize(3, 2));
    // A file that cannot be opened gives a null image, which callers can test for.
    EXPECT_TRUE(CPen::LoadSampleFromFile(dir.filePath("missing.brush")).isNull());
}
