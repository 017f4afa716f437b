// The GLSL programs of the post effects, run as full-framebuffer passes over
// small pictures of known colours, and compared with their formulas.
#include "renderers/PainterTestSupport.h"

#include <QGLFramebufferObject>
#include <QGLFunctions>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <optional>

#include "renderers/CDrawnPostEffects.h"
#include "renderers/CShaderEffect.h"
#include "shell/CGlobalDefinitions.h"

namespace {

// Most passes here run on a picture of one colour, so its size hardly matters and a small one is
// enough.
constexpr int kSize = 8;

// Channels run from 0 to 1 and are kept as doubles, so expected values are worked out more finely
// than the 8 bits they are compared with.
struct Rgba {
    double r, g, b, a;
};

QImage uniformImage(Rgba c)
{
    QImage image(kSize, kSize, QImage::Format_RGBA8888);
    // fromRgbF accepts values from 0 to 1, so inputs must lie in that range, while expected values
    // may go beyond it.
    image.fill(QColor::fromRgbF(c.r, c.g, c.b, c.a));
    return image;
}

Rgba read(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0, qAlpha(p) / 255.0};
}

// Within two steps of 8 bits on every channel.
::testing::AssertionResult rgbaNear(Rgba actual, Rgba expected)
{
    // The framebuffer cannot hold values outside 0 to 1, so the expected ones are clamped before
    // they are compared. An alpha computed as 1.08 therefore matches a stored 1.
    auto clamp = [](double v) { return std::min(1.0, std::max(0.0, v)); };
    const double tolerance = 2.0 / 255.0;
    if (std::fabs(actual.r - clamp(expected.r)) <= tolerance && std::fabs(actual.g - clamp(expected.g)) <= tolerance
        && std::fabs(actual.b - clamp(expected.b)) <= tolerance && std::fabs(actual.a - clamp(expected.a)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << ") is not (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}

// Byte-exact input as the pass will read it.
Rgba quantized(Rgba c)
{
    // 0.5 becomes 128 / 255, about 0.502, the value the texture really holds. Computing the
    // expected result from 0.5 itself would add this rounding error to the shader's own.
    auto q = [](double v) { return std::round(v * 255.0) / 255.0; };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// A message handler is a plain function without a context pointer, so what it collects has to live
// outside the fixture.
QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Info messages are collected along with warnings and errors; debug output is dropped. Nothing
    // is passed on to the usual log while this handler is installed.
    if (type != QtDebugMsg)
        capturedWarnings << message;
}

} // namespace

class ShaderPass : public PainterTest
{
protected:
    // Loads a program from the resources; it must build.
    std::unique_ptr<CShaderEffect> program(const char* vertex, const char* fragment,
                                           const QByteArray& defines = QByteArray())
    {
        auto effect = std::make_unique<CShaderEffect>(CGlobalDefinitions::functions);
        // loadShader returns true when something went wrong, hence EXPECT_FALSE for a program that
        // builds.
        EXPECT_FALSE(effect->loadShader(vertex, fragment, defines)) << fragment << " " << defines.constData();
        return effect;
    }

    // Runs one pass of the program over the input picture into the target
    // painter, the way the canvas chains its effects, and reads the result.
    QImage run(CShaderEffect& effect, const QImage& input, const std::function<void(CShaderEffect&)>& uniforms,
               const QImage& second = QImage())
    {
        auto source = makePainter(input.width(), input.height());
        writeTexture(source->painter->getTexture_fbo(), input);
        // Declared outside the block so that the second texture lives until the pass has been
        // drawn.
        std::unique_ptr<TestPainter> extra;
        if (!second.isNull()) {
            extra = makePainter(second.width(), second.height());
            writeTexture(extra->painter->getTexture_fbo(), second);
        }
        // The result goes to a painter of its own, because a pass cannot read the texture it is
        // writing to.
        auto out = makePainter(input.width(), input.height());
        out->painter->begin(true, true);
        // Uniforms are set on the program in use, so both the textures and the caller's values are
        // given between start and stop.
        effect.start();
        if (extra)
            effect.setTextureUniform("u_texture1", 1, extra->painter->getTexture_fbo()->texture());
        // Unit 0 is set last, after the optional unit 1, and holds the picture the pass works on.
        effect.setTextureUniform("u_texture0", 0, source->painter->getTexture_fbo()->texture());
        uniforms(effect);
        // drawPainter supplies the full-size quad for the program to shade and replaces the
        // target's content, so the pixels read back are the shader's output and not a blend with
        // what was there.
        out->painter->drawPainter(0, 0, source->painter.get(), false, true);
        effect.stop();
        out->painter->end(true, QRect());
        return out->pixels();
    }
};

// --- saturation and exposure, through the document's settings --------------

struct EffectsCase {
    const char* name;
    bool saturate;
    // This value counts only when saturate is set. The row with everything off carries values that
    // would change the picture, which shows that the switches are obeyed.
    float saturation;
    bool exposure;
    float exposureValue;
    float exposureGamma;
};

class EffectsPass : public ShaderPass
{
};

TEST_P(EffectsPass, FollowsTheSaturationAndExposureFormulas)
{
    auto effect = program(":images/effectsShader.vert", ":images/effectsShader.frag");
    const Rgba input = quantized({0.8, 0.4, 0.2, 0.6});
    const EffectsCase cases[] = {
        {"all off", false, 0.0f, false, 3.0f, 3.0f},
        {"grey", true, 0.0f, false, 1, 1},
        {"unchanged saturation", true, 1.0f, false, 1, 1},
        {"stronger", true, 1.5f, false, 1, 1},
        {"exposure clamps only", false, 1, true, 1.0f, 1.0f},
        {"brighter", false, 1, true, 2.0f, 1.0f},
        {"gamma", false, 1, true, 1.5f, 2.0f},
        {"both", true, 0.5f, true, 1.2f, 0.8f},
    };
    for (const EffectsCase& c : cases) {
        CDrawnPostEffects settings;
        settings.setIsSaturate(c.saturate);
        settings.setSaturation(c.saturation);
        settings.setIsExposure(c.exposure);
        settings.setExposureValue(c.exposureValue);
        settings.setExposureGamma(c.exposureGamma);
        // The settings object sets the uniforms itself, so the names and values it sends are
        // tested along with the shader.
        const QImage out = run(*effect, uniformImage(input), [&](CShaderEffect& e) { settings.applySettingsToShader(&e); });

        double rgb[3] = {input.r, input.g, input.b};
        if (c.saturate) {
            // The weights add up to 1, so grey keeps its value. The input (0.8, 0.4, 0.2) has i of
            // about 0.471: saturation 0 turns each channel into that, 1 returns the input, and 1.5
            // takes red to about 0.965.
            const double i = 0.2125 * rgb[0] + 0.7154 * rgb[1] + 0.0721 * rgb[2];
            for (double& v : rgb)
                v = i + c.saturation * (v - i);
        }
        // Exposure works on the saturated colour, and the row using both depends on this order.
        // The value is scaled, clamped and then raised to 1 / gamma: 0.2 at exposure 1.5 and gamma
        // 2 gives the root of 0.3, about 0.55. Clamping first also keeps negative numbers out of
        // the power.
        if (c.exposure)
            for (double& v : rgb)
                v = std::pow(std::min(1.0, std::max(0.0, c.exposureValue * v)), 1.0 / c.exposureGamma);
        // Alpha is expected to come through unchanged in every row.
        EXPECT_TRUE(rgbaNear(read(out, 3, 3), {rgb[0], rgb[1], rgb[2], input.a})) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, EffectsPass, ::testing::Values(Profile::Low, Profile::High), profileName);

// --- the glare chain ---------------------------------------------------------

class GlarePass : public ShaderPass
{
};

TEST_P(GlarePass, BrightPassKeepsOnlyPixelsAboveTheThreshold)
{
    auto effect = program(":images/effectsShader.vert", ":images/brightShader.frag");
    struct Case {
        Rgba input;
        float threshold;
        Rgba expected;
    };
    // The luminance of this colour is about 0.81 and that of the dark one about 0.21, on either
    // side of the threshold 0.5. A pixel that passes becomes opaque even though its input alpha is
    // 0.5; one that fails becomes transparent white.
    const Rgba light = quantized({0.9, 0.8, 0.7, 0.5});
    const Rgba dark = quantized({0.3, 0.2, 0.1, 1.0});
    const Case cases[] = {
        {light, 0.5f, {light.r, light.g, light.b, 1.0}},
        {dark, 0.5f, {1, 1, 1, 0}},
        {{1, 1, 1, 1}, 1.0f, {1, 1, 1, 0}},   // a threshold of 1 passes nothing
        {{1, 1, 1, 1}, 1.5f, {1, 1, 1, 0}},
        // luminance 0.7152 passes 0.715 by the bright pass's own weights
        {{0, 1, 0, 1}, 0.715f, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        const QImage out = run(*effect, uniformImage(c.input),
                               [&](CShaderEffect& e) { e.setFloatUniform("threshold", c.threshold); });
        EXPECT_TRUE(rgbaNear(read(out, 4, 4), c.expected)) << "threshold " << c.threshold;
    }
}

TEST_P(GlarePass, BlurAveragesTwoHundredNinetySixSamplesAndDividesAlphaBy273)
{
    auto effect = program(":images/effectsShader.vert", ":images/glareBlurShader.frag");
    struct Case {
        Rgba input;
        Rgba expected;
    };
    // An alpha of 0.5 is stored as about 0.502 and comes out as 296 * 0.502 / 273, about 0.544.
    // Since the divisor is smaller than the number of samples, an opaque input would exceed 1 and
    // is clamped.
    const Rgba half = quantized({0.2, 0.6, 0.4, 0.5});
    const Case cases[] = {
        // 37 directions x 8 steps of alpha a: colour unchanged, alpha 296 a / 273.
        {half, {half.r, half.g, half.b, 296 * half.a / 273}},
        {quantized({0.2, 0.6, 0.4, 1.0}), quantized({0.2, 0.6, 0.4, 1.0})},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, 1, 0}, {0, 0, 0, 0}},
    };
    // The last row shows that colour is weighted by alpha: transparent white adds nothing, so
    // black is expected and not white.
    for (const Case& c : cases) {
        const QImage out = run(*effect, uniformImage(c.input), [](CShaderEffect& e) {
            // www and hhh take the width and height of the picture in pixels, as in the
            // anti-aliasing pass.
            e.setFloatUniform("www", kSize);
            e.setFloatUniform("hhh", kSize);
            e.setFloatUniform("ammount", 3);
        });
        EXPECT_TRUE(rgbaNear(read(out, 4, 4), c.expected));
    }
}

TEST_P(GlarePass, BlurSpreadsABrightRegionOutwards)
{
    auto effect = program(":images/effectsShader.vert", ":images/glareBlurShader.frag");
    QImage input(32, 32, QImage::Format_RGBA8888);
    input.fill(Qt::transparent);
    // The square fills columns and rows 12 to 19, so the far sample at (1, 1) is 11 pixels away
    // from it on both axes, more than the amount of 8 set below.
    for (int y = 12; y < 20; ++y)
        for (int x = 12; x < 20; ++x)
            input.setPixelColor(x, y, QColor(255, 0, 0));
    const QImage out = run(*effect, input, [](CShaderEffect& e) {
        e.setFloatUniform("www", 32);
        e.setFloatUniform("hhh", 32);
        e.setFloatUniform("ammount", 8);
    });
    const Rgba near = read(out, 22, 16);   // three pixels right of the square
    // Only some of the samples around this pixel hit the square, so its alpha lies between that of
    // the empty ground and that of the paint.
    EXPECT_GT(near.a, 0.05);
    EXPECT_LT(near.a, 0.6);
    EXPECT_GT(near.r, 0.1) << "red, weighed against the transparent samples";
    EXPECT_NEAR(near.g, 0, 0.01);
    EXPECT_TRUE(rgbaNear(read(out, 1, 1), {0, 0, 0, 0})) << "beyond its reach";
}

TEST_P(GlarePass, MixAddsTheSecondPictureWeightedByTheFactor)
{
    auto effect = program(":images/effectsShader.vert", ":images/mixShader.frag");
    struct Case {
        Rgba first;
        Rgba second;
        float factor;
    };
    const Case cases[] = {
        {quantized({0.8, 0.2, 0.4, 0.6}), quantized({0.1, 0.9, 0.3, 1.0}), 0.0f},   // first unchanged
        {{0.8, 0.2, 0.4, 0}, quantized({0.1, 0.9, 0.3, 1.0}), 0.0f},               // black where alpha is 0
        {quantized({0.8, 0.2, 0.4, 0.6}), quantized({0.1, 0.9, 0.3, 1.0}), 0.25f},
        {quantized({0.8, 0.2, 0.4, 0.6}), quantized({0.1, 0.9, 0.3, 0.8}), 1.0f},  // alpha clamps to 1
    };
    for (const Case& c : cases) {
        const QImage out = run(*effect, uniformImage(c.first),
                               [&](CShaderEffect& e) { e.setFloatUniform("mixfactor", c.factor); },
                               uniformImage(c.second));
        // Alphas add up, the second one scaled by the factor, and stop at 1: 0.6 + 0.25 * 1.0
        // gives 0.85, while 0.6 + 0.8 is cut to 1.
        const double a = std::min(1.0, c.first.a + c.second.a * c.factor);
        auto channel = [&](double v1, double v2) {
            const double sum = v1 * c.first.a + v2 * c.second.a * c.factor;
            // Colours are summed weighted by alpha and then divided by the resulting alpha. In the
            // 0.25 row red is (0.8 * 0.6 + 0.1 * 0.25) / 0.85, about 0.59. With an alpha of 0
            // there is nothing to divide by, and the sum is black already.
            return a > 0 ? sum / a : sum;
        };
        EXPECT_TRUE(rgbaNear(read(out, 2, 5), {channel(c.first.r, c.second.r), channel(c.first.g, c.second.g),
                                               channel(c.first.b, c.second.b), a}))
            << "factor " << c.factor;
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, GlarePass, ::testing::Values(Profile::Low, Profile::High), profileName);

// --- anti-aliasing -------------------------------------------------------------

class AntialiasPass : public ShaderPass
{
protected:
    // Through the canvas's program, or with a factor through the softening
    // program exports use.
    QImage antialias(const QImage& input, std::optional<float> blurFactor = std::nullopt)
    {
        // What selects the program is whether a factor is given, not its value: a factor of 0
        // still builds the softening one. The blurFactor uniform is set for that program alone.
        auto effect = program(":images/shader.vert", ":images/shader.frag",
                              blurFactor ? QByteArray("#define SOFTEN") : QByteArray());
        return run(*effect, input, [&](CShaderEffect& e) {
            e.setFloatUniform("www", input.width());
            e.setFloatUniform("hhh", input.height());
            if (blurFactor)
                e.setFloatUniform("blurFactor", *blurFactor);
        });
    }

    // Every colour and alpha, edges in every direction.
    static QImage varied(int size)
    {
        QImage input(size, size, QImage::Format_RGBA8888);
        // The values are fixed functions of the position, so every run sees the same picture. The
        // different factors make each channel wrap around at different places, which gives sharp
        // jumps.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                input.setPixel(x, y, qRgba((x * 37) % 256, (y * 53) % 256, ((x + y) * 29) % 256, (x * 16 + y * 7) % 256));
        return input;
    }
};

TEST_P(AntialiasPass, CanvasProgramGivesTheSofteningProgramsPixelsAtFactorZero)
{
    QImage input = varied(24);
    // Uniform patches and a hard edge beside the varied pixels.
    for (int y = 0; y < 24; ++y)
        for (int x = 12; x < 24; ++x)
            input.setPixel(x, y, y < 8 ? qRgba(0, 0, 0, 0) : y < 16 ? qRgba(255, 255, 255, 255) : qRgba(90, 20, 40, 128));
    // The images are compared exactly, without a tolerance: at factor 0 the extra softening step
    // must not change a single bit.
    EXPECT_EQ(antialias(input), antialias(input, 0.0f));
}

TEST_P(AntialiasPass, KeepsEveryPixelsAlphaExactly)
{
    const QImage input = varied(16);
    for (std::optional<float> blur : {std::optional<float>(), std::optional<float>(0.01f)}) {
        const QImage out = antialias(input, blur);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(qAlpha(out.pixel(x, y)), qAlpha(input.pixel(x, y))) << x << "," << y << " blur " << blur.value_or(-1);
    }
}

TEST_P(AntialiasPass, BlendsTowardsTheFourNeighboursOnlyWithABlurFactor)
{
    // A checkerboard: every diagonal neighbour has the pixel's own colour, so
    // the edge search finds nothing; only the neighbour blend changes it.
    QImage input(8, 8, QImage::Format_RGBA8888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            input.setPixel(x, y, (x + y) % 2 ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255));

    const QImage sharp = antialias(input);
    const QImage soft = antialias(input, 0.5f);
    // The two outermost pixels on each side are left out, so the neighbours used here all lie
    // inside the picture.
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) {
            EXPECT_EQ(sharp.pixel(x, y), input.pixel(x, y)) << x << "," << y;
            // Four pulls halfway to the opposite colour: 1 - 1/16 or 1/16.
            const double expected = (x + y) % 2 ? 1.0 / 16 : 15.0 / 16;
            EXPECT_TRUE(rgbaNear(read(soft, x, y), {expected, expected, expected, 1})) << x << "," << y;
        }
}

TEST_P(AntialiasPass, SoftensAStaircaseEdge)
{
    QImage input(16, 16, QImage::Format_RGBA8888);
    // Integer division moves the edge one pixel to the right every two rows: white starts at x = 4
    // in rows 0 and 1, and at x = 5 in rows 2 and 3.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            input.setPixel(x, y, x > y / 2 + 3 ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255));
    const QImage out = antialias(input);
    int softened = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
            const int v = qRed(out.pixel(x, y));
            // The input holds nothing but 0 and 255, so any value in between was made by the pass.
            softened += v > 10 && v < 245;
        }
    EXPECT_GT(softened, 4);
    // In row 2 white begins at x = 5, nine pixels to the left of this one; in row 13 it begins at
    // x = 10, nine to the right of the black sample.
    EXPECT_EQ(qRed(out.pixel(14, 2)), 255) << "far from the edge";
    EXPECT_EQ(qRed(out.pixel(1, 13)), 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, AntialiasPass, ::testing::Values(Profile::Low, Profile::High), profileName);

// --- building the programs ------------------------------------------------------

class ShaderBuild : public ShaderPass
{
protected:
    void SetUp() override
    {
        ShaderPass::SetUp();
        // The list is shared by the whole program, so messages from an earlier test are dropped.
        // The base class is set up before the handler goes in, which keeps its own messages out of
        // the list.
        capturedWarnings.clear();
        previousHandler = qInstallMessageHandler(captureWarnings);
    }
    void TearDown() override
    {
        // The old handler is put back before the base class cleans up, so messages from then on
        // take their usual way.
        qInstallMessageHandler(previousHandler);
        ShaderPass::TearDown();
    }

    QString writeSource(const QString& name, const QString& text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            QTextStream(&file) << text;
        return path;
    }

    // Each test gets its own directory, which is deleted with the sources in it when the fixture
    // goes.
    QTemporaryDir dir;
    QtMessageHandler previousHandler = nullptr;
};

TEST_P(ShaderBuild, EveryCompiledInProgramBuilds)
{
    const char* const pairs[][2] = {
        {":images/shader.vert", ":images/shader.frag"},
        {":images/effectsShader.vert", ":images/effectsShader.frag"},
        {":images/effectsShader.vert", ":images/brightShader.frag"},
        {":images/effectsShader.vert", ":images/glareBlurShader.frag"},
        {":images/effectsShader.vert", ":images/mixShader.frag"},
        {":images/effectsShader.vert", ":images/blurshader.frag"},
        {":images/effectsShader.vert", ":images/nadaShader.frag"},
    };
    for (const auto& pair : pairs) {
        CShaderEffect effect(CGlobalDefinitions::functions);
        EXPECT_FALSE(effect.loadShader(pair[0], pair[1])) << pair[1];
        EXPECT_TRUE(effect.isReady());
    }
    CShaderEffect softening(CGlobalDefinitions::functions);
    EXPECT_FALSE(softening.loadShader(":images/shader.vert", ":images/shader.frag", "#define SOFTEN"));
    EXPECT_TRUE(softening.isReady());
    // Building is not enough: a program that builds but makes the loader log something fails here
    // too.
    EXPECT_TRUE(capturedWarnings.isEmpty()) << capturedWarnings.join('\n').toStdString();
}

TEST_P(ShaderBuild, BrokenShaderIsReportedAndItsPassDrawsThePictureUnchanged)
{
    // The name nonsense is not declared anywhere, so this source already fails to compile.
    const QString broken = writeSource("broken.frag", "#version 120\nvoid main() { gl_FragColor = nonsense; }\n");
    CShaderEffect effect(CGlobalDefinitions::functions);
    EXPECT_TRUE(effect.loadShader(":images/effectsShader.vert", broken));
    EXPECT_FALSE(effect.isReady());
    // This has to stop the test, because first() must not be called on an empty list.
    ASSERT_FALSE(capturedWarnings.isEmpty());
    EXPECT_TRUE(capturedWarnings.first().startsWith("FragShader ERROR: [")) << capturedWarnings.first().toStdString();

    const Rgba input = quantized({0.3, 0.5, 0.7, 1.0});
    CDrawnPostEffects settings;
    // Saturation 0 would turn the picture grey, at about 0.47 in each channel. Getting the input
    // back therefore shows that the pass went through without any effect.
    settings.setIsSaturate(true);
    settings.setSaturation(0);
    const QImage out = run(effect, uniformImage(input), [&](CShaderEffect& e) { settings.applySettingsToShader(&e); });
    EXPECT_TRUE(rgbaNear(read(out, 3, 3), input));
}

TEST_P(ShaderBuild, MissingOrUnlinkableSourcesAreReported)
{
    CShaderEffect missing(CGlobalDefinitions::functions);
    EXPECT_TRUE(missing.loadShader(":images/noSuchShader.vert", ":images/effectsShader.frag"));
    EXPECT_FALSE(missing.isReady());

    // Both compile, but the fragment shader calls a function nobody defines.
    const QString unlinked = writeSource("unlinked.frag", "#version 120\nvec4 elsewhere();\n"
                                                          "void main() { gl_FragColor = elsewhere(); }\n");
    CShaderEffect effect(CGlobalDefinitions::functions);
    EXPECT_TRUE(effect.loadShader(":images/effectsShader.vert", unlinked));
    EXPECT_FALSE(effect.isReady());
    EXPECT_FALSE(capturedWarnings.isEmpty());
}

TEST_P(ShaderBuild, LongSourcesAreReadWhole)
{
    // Well past any fixed buffer: a long comment before a working program.
    QString text = "#version 120\n";
    const QString filler = QString("// ") + QString(200, 'x') + "\n";
    // Each filler line has 204 characters, so the loop adds well over a thousand of them. The
    // version line stays in front because GLSL allows nothing but comments and blanks before it.
    while (text.size() < 300000)
        text += filler;
    // main comes last, so a source cut off anywhere in the filler would have no entry point and
    // could not be linked.
    text += "uniform sampler2D u_texture0;\nvoid main() { gl_FragColor = texture2D(u_texture0, gl_TexCoord[0].st); }\n";
    const QString path = writeSource("long.frag", text);
    CShaderEffect effect(CGlobalDefinitions::functions);
    EXPECT_FALSE(effect.loadShader(":images/effectsShader.vert", path));
    const Rgba input = quantized({0.3, 0.5, 0.7, 0.4});
    // The shader copies its texture, so getting the input back, alpha included, shows that the end
    // of the file was read and is what runs.
    EXPECT_TRUE(rgbaNear(read(run(effect, uniformImage(input), [](CShaderEffect&) {}), 1, 1), input));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ShaderBuild, ::testing::Values(Profile::Low), profileName);
