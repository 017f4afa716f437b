#pragma once

#include <QImage>
#include <QPolygonF>
#include <QString>
#include <memory>

#include "renderers/CPainter.h"
#include "support/GlFixture.h"

class QGLFramebufferObject;

enum class Profile { Low, High };

inline const char* profileName(const ::testing::TestParamInfo<Profile>& info)
{
    return info.param == Profile::High ? "High" : "Low";
}

// A painter of the profile asked for on framebuffers of its own: one
// single-sample framebuffer in the low profile, a 4-sample draw framebuffer
// with a separate resolve target in the high profile.
struct TestPainter {
    TestPainter(int width, int height, Profile profile);
    ~TestPainter();

    // The resolved picture as stored (RGBA, not premultiplied by the
    // reader), top row first. Call after end(). Every picture read is also
    // checked against its recording (RecordedPictures) under
    // `recordingVariant`.
    QImage pixels() const;

    QString recordingVariant;

    std::unique_ptr<QGLFramebufferObject> drawFbo;
    std::unique_ptr<QGLFramebufferObject> textureFbo;
    std::unique_ptr<CPainter> painter;
};

// Reads a framebuffer's colour bytes exactly as stored, top row first.
QImage readFramebuffer(QGLFramebufferObject* fbo);

// Writes raw RGBA pixels (top row first) into the colour texture of a
// painter's resolve target, so passes get exact input values.
void writeTexture(QGLFramebufferObject* fbo, const QImage& image);

// A painter test under both rendering profiles.
class PainterTest : public GlFixture, public ::testing::WithParamInterface<Profile>
{
protected:
    void SetUp() override;
    void TearDown() override;

    CPainter& painter() { return *target->painter; }
    QImage pixels() const { return target->pixels(); }
    std::unique_ptr<TestPainter> makePainter(int width, int height) const;

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;
    std::unique_ptr<TestPainter> target;
};

// Fraction helpers for comparing what was stored with what a formula says.
inline int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }
inline int toByte(double v) { return int(v * 255.0 + 0.5); }

QPolygonF pentagram(QPointF centre, double radius);
