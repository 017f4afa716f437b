/*
 * Exports a drawn page through the export dialog and compares the file with what the canvas draws,
 * with a second export, or with colours worked out by hand. The page is larger than the
 * framebuffer in the main fixture, so its pictures are put together from tiles and errors at the
 * seams become visible. A second fixture uses a page that fits one tile to isolate the arithmetic
 * of the post effects. Both fixtures run every test once per rendering profile. The last test
 * checks the splitting into tiles by itself, without a canvas.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGLFramebufferObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>

#include "ExportFixture.h"
#include "colour/CSimpleColorSelector.h"
#include "export/CExportRendering.h"
#include "renderers/CPainter.h"
#include "shell/CMainToolBar.h"
#include "shell/CWidgetUtils.h"
#include "support/GlFixture.h"

namespace {

// Page 300 x 200 in framebuffers of 128 x 96: 3 x 3 tiles at scale 1.
const QSize RenderBack(128, 96);
// The width splits into 128 + 128 + 44 and the height into 96 + 96 + 8, so the last column and row
// are partial tiles.
const QSize Page(300, 200);

// True when the 5 x 5 pixels around the point all equal it exactly. Neighbours outside the image
// are skipped, so a point on the border is judged by the part that exists. Tests use it to leave
// out edges, where smoothing or resampling may change a pixel.
bool uniformAround(const QImage& image, int x, int y)
{
    const QRgb centre = image.pixel(x, y);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (image.rect().contains(p) && image.pixel(p) != centre)
                return false;
        }
    return true;
}

} // namespace

// The parameter picks the profile, true for high and false for low, and goes straight to the
// canvas start. The shapes belong to a test only after it calls addDrawing; until then the three
// pointers are null.
class StillExport : public ExportFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override { startCanvas(GetParam(), RenderBack, Page); }

    // A drawing that crosses the tile seams: two filled squares and a thick
    // diagonal stroke.
    void addDrawing()
    {
        // With a side of 150 from (20, 20), this square crosses the seams at x = 128 and y = 96.
        // The blue one crosses those at x = 256 and y = 96.
        red = addSquare(20, 20, 150, QColor(220, 30, 30));
        blue = addSquare(200, 90, 80, QColor(30, 40, 210));
        stroke = addShape({{10, 190}, {150, 100}, {290, 10}}, 12, QColor(10, 120, 10));
    }

    // What the canvas itself draws of the frame at scale 1 (objects over
    // transparent black), read from its scene framebuffer view by view. On
    // screen the canvas leaves out strokes that end before the view's left
    // or top edge, so each view is taken only from a margin inwards.
    QImage canvasRendering()
    {
        // Moves the view over the page and leaves the canvas at scale 1 with the offsets of the
        // last view, so a caller that needs other values must set them again.
        QImage stitched(Page, QImage::Format_ARGB32_Premultiplied);
        stitched.fill(Qt::transparent);
        QPainter painter(&stitched);
        // Source mode copies the pixels with their alpha instead of blending them over what is
        // there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        area->scale = 1;
        const QPoint margin(32, 24);
        // The usable part of a view is 96 x 72, so the page takes 4 columns (x = 0, 96, 192, 288)
        // and 3 rows (y = 0, 72, 144). What reaches past the page is clipped by the painter.
        const QSize step = RenderBack - QSize(margin.x(), margin.y());
        for (int y = 0; y < Page.height(); y += step.height())
            for (int x = 0; x < Page.width(); x += step.width()) {
                // Puts page point (x, y) at the margin's corner in the view. For x = 96 the offset
                // is 32 - 96 = -64, and page column 96 lands on view column 32.
                area->offsetX = float(margin.x() - x);
                area->offsetY = float(margin.y() - y);
                area->draw();
                // Reading the framebuffer back needs the GL context current.
                area->makeCurrent();
                const QImage view = area->scenePainter->getTexture_fbo()->toImage();
                area->doneCurrent();
                painter.drawImage(QPoint(x, y), view, QRect(margin, step));
            }
        return stitched;
    }

    C2DMesh* red = nullptr;
    C2DMesh* blue = nullptr;
    C2DMesh* stroke = nullptr;
};

TEST_P(StillExport, TheFileMatchesTheCanvasRenderingAcrossTileSeams)
{
    addDrawing();
    const QImage reference = canvasRendering().convertToFormat(QImage::Format_ARGB32);
    // Undoes the offsets left by the reference rendering.
    area->offsetX = 0;
    area->offsetY = 0;
    // The two flags are selection only and supersampling, both off here. Alpha 0 in the background
    // colour keeps the bare page transparent, like the reference.
    const QImage file = exportImage("frame.png", QColor(0, 0, 0, 0), false, false).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(file.size(), Page);
    ASSERT_TRUE(file.hasAlphaChannel());

    // The high profile exports the scene as drawn. The low profile runs its
    // anti-aliasing pass, which changes only edges.
    int compared = 0;
    for (int y = 0; y < Page.height(); ++y)
        for (int x = 0; x < Page.width(); ++x) {
            if (!GetParam() && !uniformAround(reference, x, y))
                continue;
            ++compared;
            ASSERT_TRUE(colorNear(file.pixel(x, y), reference.pixel(x, y), 3)) << x << "," << y;
            ASSERT_NEAR(qAlpha(file.pixel(x, y)), qAlpha(reference.pixel(x, y)), 3) << x << "," << y;
        }
    // More than 30000 of the 60000 pixels must have been compared, so skipping edges cannot leave
    // the test with almost nothing to check.
    EXPECT_GT(compared, Page.width() * Page.height() / 2);
    EXPECT_EQ(QColor(file.pixel(100, 100)), QColor(220, 30, 30));
    EXPECT_EQ(QColor(file.pixel(240, 170)), QColor(30, 40, 210));
    EXPECT_EQ(qAlpha(file.pixel(150, 195)), 0);
}

TEST_P(StillExport, SupersamplingRendersFourTimesLargerInTilesAndScalesDown)
{
    addDrawing();
    const QImage plain = exportImage("plain.png", QColor(255, 255, 255), false, false);

    const QString path = dir.filePath("fine.png");
    CDrawnExporterDialog* dialog = makeDialog(path, QColor(255, 255, 255), false, true);
    QProgressBar* bar = dialog->getProgressBar();
    int tileMaximum = 0;
    // Keeps the largest maximum seen while the value moves, so a different range set later does
    // not hide the one used for the tiles.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int) { tileMaximum = qMax(tileMaximum, bar->maximum()); });
    dialog->onExportButtonClicked();
    const QImage fine(path);
    ASSERT_EQ(fine.size(), Page);
    ASSERT_EQ(plain.size(), Page);
    // 1200 x 800 in 128 x 96 tiles: 10 columns (9 whole, 48) by 9 rows (8 whole, 32).
    EXPECT_EQ(tileMaximum, 10 * 9 * 10);
    // One point each inside the red square, inside the blue square and on the bare page. Edges are
    // avoided because supersampling is meant to change them.
    for (QPoint p : {QPoint(90, 90), QPoint(240, 130), QPoint(150, 195)})
        EXPECT_TRUE(colorNear(fine.pixel(p), plain.pixel(p), 4)) << p.x() << "," << p.y();
}

TEST_P(StillExport, LeavesTheViewTheZoomAndOneUndoSnapshot)
{
    addDrawing();
    // Values far from the defaults, so a view that was reset instead of restored would show.
    area->offsetX = 12.5f;
    area->offsetY = -3;
    area->scale = 0.37f;
    area->updateZoomWidget();
    const int snapshots = drawn()->getChanges().size();

    const QColor colour(250, 240, 10);
    // The name has no suffix here, while the target path stored in the document must end in .png.
    const QImage file = exportImage("picture", colour, false, false);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(QColor(file.pixel(150, 195)), colour);

    // Compared exactly: the view must come back as the same floats, without rounding on the way.
    EXPECT_EQ(area->offsetX, 12.5f);
    EXPECT_EQ(area->offsetY, -3.0f);
    EXPECT_EQ(area->scale, 0.37f);
    EXPECT_EQ(window->getZoomSpin()->value(), 37);
    EXPECT_FALSE(area->isOffScreenRendering);
    EXPECT_TRUE(area->offScreenRenderList.empty());
    // One snapshot covers the path, the colour and the selection flag together, so a single undo
    // step is added.
    EXPECT_EQ(drawn()->getChanges().size(), snapshots + 1);
    EXPECT_EQ(drawn()->targetPath, dir.filePath("picture.png"));
    EXPECT_EQ(drawn()->backgroundColor, colour);
    EXPECT_FALSE(drawn()->isTargetOnlySelection);
    EXPECT_EQ(window->getMainToolBar()->getColorSelector()->getColor(), colour);
    EXPECT_TRUE(messages.empty());
}

TEST_P(StillExport, SelectionCropsToTheSelectedObjectsOnATransparentColour)
{
    addDrawing();
    area->addMeshToSelection(blue, false, false, false);

    // The expected size comes from rendering the blue square alone and cropping that picture, a
    // route that does not use the dialog.
    const QSize blueBounds = CWidgetUtils::CropImage(area->renderMeshToImage({blue})).size();
    const QImage cropped = exportImage("blue.png", QColor(0, 0, 0, 0), true, false);
    EXPECT_GT(blueBounds.width(), 80);
    EXPECT_NEAR(cropped.width(), blueBounds.width(), 2);
    EXPECT_NEAR(cropped.height(), blueBounds.height(), 2);
    EXPECT_TRUE(colorNear(cropped.pixel(cropped.width() / 2, cropped.height() / 2), qRgb(30, 40, 210), 3));
    EXPECT_TRUE(drawn()->isTargetOnlySelection);
    EXPECT_TRUE(area->offScreenRenderList.empty());

    // An opaque colour makes every pixel count: the whole page, without the
    // objects that were not selected.
    const QImage page = exportImage("page.png", QColor(255, 255, 255), true, false);
    EXPECT_EQ(page.size(), Page);
    // This point lies in the red square, so white shows that the unselected object was left out.
    EXPECT_EQ(QColor(page.pixel(90, 90)), QColor(255, 255, 255));

    // With nothing fully selected the whole frame goes, cropped as well.
    area->clearSelection();
    // An empty list stands for every object, the same set the export falls back to without a
    // selection. The stroke alone runs from x = 10 to 290, hence a width above 250.
    const QSize allBounds = CWidgetUtils::CropImage(area->renderMeshToImage({})).size();
    const QImage all = exportImage("all.png", QColor(0, 0, 0, 0), true, false);
    EXPECT_GT(allBounds.width(), 250);
    EXPECT_NEAR(all.width(), allBounds.width(), 2);
    EXPECT_NEAR(all.height(), allBounds.height(), 2);
}

TEST_P(StillExport, AFailedWriteIsReportedAndChangesNothing)
{
    addDrawing();
    const QString older = dir.filePath("older.png");
    QImage(4, 4, QImage::Format_ARGB32).save(older);
    const QByteArray olderBytes = [&]() { QFile f(older); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const QColor colourBefore = drawn()->backgroundColor;
    const QString targetBefore = drawn()->targetPath;
    const int snapshots = drawn()->getChanges().size();

    // A folder where the file should go, then a picture too large to make.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
    // At four bytes a pixel, 400000 x 400000 needs 640 billion bytes. That case aims at the
    // existing file, to show that failing to make the picture does not touch it.
    struct Case { QString path; QSize page; };
    for (const Case& c : {Case{dir.filePath("taken.png"), Page}, Case{older, QSize(400000, 400000)}}) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        drawn()->width = c.page.width();
        drawn()->height = c.page.height();
        // The guarded pointer turns null if the dialog is deleted, which a plain pointer could not
        // tell.
        QPointer<CDrawnExporterDialog> dialog = makeDialog(c.path, QColor(1, 2, 3), false, false);
        dialog->onExportButtonClicked();
        // Carries out deletions that were only scheduled. Without this, a dialog that had asked to
        // be deleted later would still look alive in the check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Export");
        EXPECT_TRUE(messages[0].text.contains(c.path)) << messages[0].text.toStdString();
        // The dialog stays for another try.
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->getProgressBar()->isHidden());
        delete dialog;
    }
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), olderBytes);
    // The dialog was given the colour (1, 2, 3) and a new path; neither may reach the document
    // when the export fails.
    EXPECT_EQ(drawn()->backgroundColor, colourBefore);
    EXPECT_EQ(drawn()->getChanges().size(), snapshots);
    EXPECT_EQ(drawn()->targetPath, targetBefore);
    EXPECT_FALSE(area->isOffScreenRendering);
    // The folder taken.png is not listed because only files are asked for, so any further name
    // would be a leftover picture.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}, QDir::Files), QStringList{"older.png"});
}

TEST_P(StillExport, ObjectsRenderedAloneFillAPageSizeTransparentPicture)
{
    addDrawing();
    // The stroke's second leg passes y = 100 - 90 * 120 / 140, about 23, at x = 270. Finding it
    // opaque first gives meaning to the alpha of 0 at the same point once the stroke is absent.
    EXPECT_GT(qAlpha(area->renderMeshToImage({}).pixel(270, 23)), 200);
    stroke->isInvalid = true;   // absent at this frame
    const QImage blueOnly = area->renderMeshToImage({blue});
    ASSERT_EQ(blueOnly.size(), Page);
    EXPECT_EQ(blueOnly.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(colorNear(blueOnly.pixel(240, 130), qRgba(30, 40, 210, 255), 3));
    // Inside the red square, which is not in the list.
    EXPECT_EQ(qAlpha(blueOnly.pixel(90, 90)), 0);

    // An empty list draws every object present at the frame.
    const QImage all = area->renderMeshToImage({});
    EXPECT_TRUE(colorNear(all.pixel(90, 90), qRgba(220, 30, 30, 255), 3));
    EXPECT_TRUE(colorNear(all.pixel(240, 130), qRgba(30, 40, 210, 255), 3));
    EXPECT_EQ(qAlpha(all.pixel(270, 23)), 0);   // under the absent stroke, outside the squares
    EXPECT_FALSE(area->isOffScreenRendering);
}

TEST_P(StillExport, PostEffectsKeepThePictureInPlace)
{
    addDrawing();
    const QImage plain = exportImage("plain.png", QColor(255, 255, 255), false, false);
    ASSERT_EQ(plain.size(), Page);

    // Saturation at 1 changes no colour: the same picture through the chain.
    drawn()->postEffects.setIsSaturate(true);
    drawn()->postEffects.setSaturation(1);
    const QImage saturated = exportImage("saturated.png", QColor(255, 255, 255), false, false);
    // A glare nothing passes leaves the effects copy, resampled once more.
    drawn()->postEffects.setIsGlare(true);
    drawn()->postEffects.setGlareBrightLevel(1.5f);
    const QImage glared = exportImage("glared.png", QColor(255, 255, 255), false, false);
    for (int y = 0; y < Page.height(); ++y)
        for (int x = 0; x < Page.width(); ++x) {
            ASSERT_TRUE(colorNear(saturated.pixel(x, y), plain.pixel(x, y), 3)) << x << "," << y;
            // The saturated picture is held to every pixel, but the extra resampling softens
            // edges, so the glared one is compared only where the plain picture is flat.
            if (uniformAround(plain, x, y)) {
                ASSERT_TRUE(colorNear(glared.pixel(x, y), plain.pixel(x, y), 3)) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Profiles, StillExport, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "High" : "Low"; });

// The post-effect chain on a page of one known colour: one tile, the export
// clear colour (200, 100, 50) everywhere.
struct EffectCase
{
    const char* name;
    bool saturate;
    // Mixes between the grey of the luminance and the colour itself: at 0.5 the red 200 becomes
    // (117.6 + 200) / 2, about 159.
    float saturation;
    bool exposure;
    // Multiplies the colour, and the result is cut off at 255: doubling (200, 100, 50) gives (255,
    // 200, 100).
    float exposureValue;
    // Applied as the power 1 / gamma to channels scaled to 0 to 1. With gamma 2, red becomes 255 *
    // sqrt(200 / 255), about 226.
    float gamma;
    bool glare;
    // Only what is brighter than this takes part in the glare. Channels end at 1, so 1.5 lets
    // nothing through.
    float brightLevel;
    QRgb expected;
};

// The parameter pairs the profile with one effect case, so each case runs on both profiles.
class PostEffectChain : public ExportFixture, public ::testing::WithParamInterface<std::tuple<bool, EffectCase>>
{
protected:
    void SetUp() override { startCanvas(std::get<0>(GetParam()), RenderBack, QSize(100, 80)); }
};

TEST_P(PostEffectChain, SetsTheUniformsOfEachPass)
{
    const EffectCase& c = std::get<1>(GetParam());
    CDrawnPostEffects& effects = drawn()->postEffects;
    // All values are set even when their switch is off, so a pass that ignored its switch could
    // change the colour and fail the case.
    effects.setIsSaturate(c.saturate);
    effects.setSaturation(c.saturation);
    effects.setIsExposure(c.exposure);
    effects.setExposureValue(c.exposureValue);
    effects.setExposureGamma(c.gamma);
    effects.setIsGlare(c.glare);
    effects.setGlareBrightLevel(c.brightLevel);
    effects.setGlareBlurSize(3);
    // With a bright level of 0 this adds half of the blurred colour: 200 + 100 is cut to 255, 100
    // + 50 = 150 and 50 + 25 = 75. Blurring a single flat colour does not change it at the centre.
    effects.setGlareMixFactor(0.5f);
    // The canvas starts without the export framebuffer and the glare's
    // painters; the first export through the chain makes them.
    EXPECT_EQ(area->exportFramebuffer, nullptr);
    EXPECT_EQ(area->effectsPainter, nullptr);
    const QImage file = exportImage("effects.png", QColor(200, 100, 50), false, false);
    EXPECT_NE(area->exportFramebuffer, nullptr);
    // The glare's painter is made only when the glare is on; the export framebuffer is there in
    // every case.
    EXPECT_EQ(area->effectsPainter != nullptr, c.glare);
    ASSERT_EQ(file.size(), QSize(100, 80));
    EXPECT_TRUE(colorNear(file.pixel(50, 40), c.expected, 3)) << QColor(file.pixel(50, 40)).name().toStdString();
    EXPECT_EQ(qAlpha(file.pixel(50, 40)), 255);
}

INSTANTIATE_TEST_SUITE_P(
    Uniforms, PostEffectChain,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            // Luminance 0.2125 r + 0.7154 g + 0.0721 b = 117.6.
            EffectCase{"Grey", true, 0, false, 1, 1, false, 0, qRgb(118, 118, 118)},
            EffectCase{"HalfSaturation", true, 0.5f, false, 1, 1, false, 0, qRgb(159, 109, 84)},
            EffectCase{"DoubleExposure", false, 1, true, 2, 1, false, 0, qRgb(255, 200, 100)},
            EffectCase{"Gamma", false, 1, true, 1, 2, false, 0, qRgb(226, 160, 113)},
            // Nothing passes a bright level of 1.5: the effects copy alone.
            EffectCase{"DarkGlare", false, 1, false, 1, 1, true, 1.5f, qRgb(200, 100, 50)},
            // Everything passes 0: the blurred copy is added at half strength.
            EffectCase{"BrightGlare", false, 1, false, 1, 1, true, 0, qRgb(255, 150, 75)})),
    [](const ::testing::TestParamInfo<std::tuple<bool, EffectCase>>& info) {
        // Test names must be unique within the suite, so the profile goes in front, as in HighGrey
        // and LowGrey.
        return std::string(std::get<0>(info.param) ? "High" : "Low") + std::get<1>(info.param).name;
    });

// The list ends with the remainder even when that is 0, so an extent that divides evenly has a
// last entry of no size: 1920 by 1920 gives {1920, 0}. The entries add up to the extent. An extent
// below the tile size is all remainder, and a tile size of 0 returns the extent whole instead of
// dividing by it.
TEST(ExportTiles, WholeTilesThenTheRemainder)
{
    struct Case { float extent; float tile; QVector<float> expected; };
    const Case cases[] = {
        {300, 128, {128, 128, 44}},
        {1920, 1920, {1920, 0}},
        {7680, 1920, {1920, 1920, 1920, 1920, 0}},   // 1920 supersampled
        {4320, 1080, {1080, 1080, 1080, 1080, 0}},
        {100, 256, {100}},
        {0, 256, {0}},
        {50, 0, {50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CExportRendering::TileList(c.extent, c.tile), c.expected) << c.extent << " / " << c.tile;
}
