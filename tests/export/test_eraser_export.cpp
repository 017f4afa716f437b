// A standalone eraser stroke as the canvas, the still image and every
// animation export show it: over an opaque background it paints the
// background colour; over a transparent one it erases; in an export with a
// semi-transparent background it erases too. The same frame comes out the
// same from every export.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "ExportFixture.h"
#include "export/CAnimationExportDialog.h"
#include "renderers/CEraserMeshRender.h"
#include "support/FfmpegTools.h"
#include "support/GlFixture.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

const QSize Page(120, 60);
const QColor Green(20, 160, 40);
// A green shape (the cubic pen's curve through the corners of a square)
// with room around it on the page.
const QPointF ShapeCorner(14, 14);
constexpr float ShapeSide = 32;
const QPoint OnShape(42, 24);
const QPoint OnPage(112, 4);
// The stroke runs across the page along this row, over the shape and over
// the bare page.
constexpr int StrokeRow = 44;
// Single stamps, a click of the eraser: over the shape and over the page.
const QPoint StampOnShape(24, 22);
const QPoint StampOnPage(95, 20);

struct EraserCase
{
    const char* name;
    bool highProfile;
    QColor background;
};

// Pixels of two same-sized pictures whose colour or alpha differ by more
// than the tolerance, colours compared where both are visible.
int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            bool differ = std::abs(qAlpha(p) - qAlpha(q)) > tolerance;
            if (qAlpha(p) > 32 && qAlpha(q) > 32)
                differ = differ || std::abs(qRed(p) - qRed(q)) > tolerance
                         || std::abs(qGreen(p) - qGreen(q)) > tolerance || std::abs(qBlue(p) - qBlue(q)) > tolerance;
            count += differ ? 1 : 0;
        }
    return count;
}

} // namespace

class EraserPictures : public ExportFixture, public ::testing::WithParamInterface<EraserCase>
{
protected:
    void SetUp() override
    {
        startCanvas(GetParam().highProfile, QSize(128, 96), Page);
        if (!started)
            return;
        drawn()->backgroundColor = GetParam().background;
        drawn()->frameStart = 0;
        drawn()->frameEnd = 0;
        addSquare(float(ShapeCorner.x()), float(ShapeCorner.y()), ShapeSide, Green);
        // Strokes of the eraser tool with its own pen and texture, drawn
        // with nothing selected: standalone erasers.
        C2DMeshRender* tool = area->eraserMeshRender;
        tool->reset();
        tool->pen->width = 0.3f;
        C2DMesh* eraser = tool->createMesh();
        for (int x = 0; x <= 120; x += 20)
            eraser->addPoint(float(x), float(StrokeRow), tool->pen, -1);
        frame()->add(eraser);
        for (QPoint p : {StampOnShape, StampOnPage}) {
            C2DMesh* stamp = tool->createMesh();
            stamp->addPoint(float(p.x()), float(p.y()), tool->pen, -1);
            frame()->add(stamp);
        }
    }

    std::unique_ptr<CAnimationExportDialog> animationDialog(bool supersampling)
    {
        auto dialog = std::make_unique<CAnimationExportDialog>(area);
        dialog->ui.SSAACheckBox->setChecked(supersampling);
        dialog->ui.videoSSAACheckBox->setChecked(supersampling);
        return dialog;
    }

    QImage sequenceFrame(bool supersampling)
    {
        auto dialog = animationDialog(supersampling);
        const QString prefix = supersampling ? "fine" : "plain";
        EXPECT_TRUE(area->exportAnimationToPgnSequence(prefix, dir.path(), dialog.get()));
        return QImage(dir.filePath(prefix + "000000.png"));
    }

    QImage spriteSheet()
    {
        const QString path = dir.filePath("sheet.png");
        EXPECT_TRUE(area->exportAnimationToSpriteSheet(1, path, nullptr));
        return QImage(path);
    }

    // The video's first frame, decoded by ffmpeg.
    QImage videoFrame(bool supersampling)
    {
        auto dialog = animationDialog(supersampling);
        const QString path = dir.filePath(supersampling ? "fine.avi" : "plain.avi");
        dialog->ui.videoNameEdit->setText(path);
        dialog->ui.videoCodecComboBox->setCurrentIndex(0);
        EXPECT_TRUE(area->exportAnimationToVideo(path, dialog.get()));
        const QByteArray rgb = decodeFrameRgb(path, 0);
        if (rgb.size() != Page.width() * Page.height() * 3)
            return QImage();
        return QImage(reinterpret_cast<const uchar*>(rgb.constData()), Page.width(), Page.height(),
                      Page.width() * 3, QImage::Format_RGB888)
            .convertToFormat(QImage::Format_ARGB32);
    }

    // The page as the canvas shows it at scale 1.
    QImage canvasPage()
    {
        area->scale = 1;
        area->offsetX = 20;
        area->offsetY = 30;
        const QImage shown = frameImage(area);
        return shown.copy(QRect(QPoint(20, 30), Page));
    }
};

namespace {

// Strips of the page that nothing is drawn on, away from the shape, the
// stroke and the stamps.
const QRect BarePage[] = {QRect(56, 0, 28, 9), QRect(108, 0, 12, 30), QRect(0, 55, 120, 5)};

// Every pixel of the bare strips has the colour `want`; a picture without
// alpha (a video's frame) is compared on the colour alone.
void expectBarePage(const QImage& picture, QColor want, bool withAlpha, int tolerance)
{
    const QRgb expected = withAlpha ? want.rgba() : want.rgb();
    int wrong = 0;
    QRgb first = 0;
    for (const QRect& strip : BarePage)
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QRgb got = withAlpha ? picture.pixel(x, y) : picture.pixel(x, y) | 0xff000000u;
                if (!colorNear(got, expected, tolerance) && wrong++ == 0)
                    first = got;
            }
    EXPECT_EQ(wrong, 0) << "pixels of the bare page are not " << std::hex << expected << ", the first " << first;
}

// What the eraser shows, read at a few points of one picture: over an
// opaque background the stamps and the stroke paint that background, over
// the shape as over the bare page; otherwise an export erases them.
void expectEraserShows(const QImage& shown, QColor background)
{
    ASSERT_EQ(shown.size(), Page);
    const QImage picture = shown.convertToFormat(QImage::Format_ARGB32);
    auto at = [&](QPoint p) { return picture.pixel(p); };
    const QPoint onShape[] = {StampOnShape, QPoint(30, StrokeRow)};
    const QPoint onPage[] = {StampOnPage, QPoint(90, StrokeRow)};
    EXPECT_TRUE(colorNear(at(OnShape), Green.rgba(), 6)) << "the shape away from the eraser";
    if (background.alpha() == 255) {
        EXPECT_TRUE(colorNear(at(OnPage), background.rgba(), 6)) << "the bare page";
        for (QPoint p : onPage)
            EXPECT_TRUE(colorNear(at(p), background.rgba(), 12)) << p.x() << "," << p.y() << ": " << std::hex << at(p);
        // Most of the shape's green is painted over.
        for (QPoint p : onShape) {
            EXPECT_EQ(qAlpha(at(p)), 255) << p.x() << "," << p.y();
            EXPECT_GT(qRed(at(p)), 170) << p.x() << "," << p.y();
        }
        return;
    }
    // The bare page is the background as it was chosen, colour and alpha.
    EXPECT_NEAR(qAlpha(at(OnPage)), background.alpha(), 2) << "the bare page";
    if (background.alpha() > 0)
        expectBarePage(picture, background, true, 3);
    for (QPoint p : onPage)
        EXPECT_LT(qAlpha(at(p)), std::max(40, background.alpha() / 4)) << p.x() << "," << p.y();
    for (QPoint p : onShape)
        EXPECT_LT(qAlpha(at(p)), 60) << p.x() << "," << p.y();
}

} // namespace

TEST_P(EraserPictures, TheCanvasTheStillAndEveryAnimationExportShowTheSameFrame)
{
    if (!started)
        return;
    const QColor background = GetParam().background;
    const bool opaque = background.alpha() == 255;
    // Tile seams, anti-aliasing and the scaling down leave a few edge
    // pixels apart; an eraser that shows differently changes hundreds.
    const int fewPixels = Page.width() * Page.height() / 100;

    const QImage still = exportImage("still.png", background, false, false);
    const QImage fineStill = exportImage("fine-still.png", background, false, true);
    const QImage sequence = sequenceFrame(false);
    const QImage fineSequence = sequenceFrame(true);
    const QImage sheet = spriteSheet();
    for (const auto& [what, picture] : std::initializer_list<std::pair<const char*, const QImage&>>{
             {"still", still}, {"supersampled still", fineStill}, {"PNG sequence", sequence},
             {"supersampled PNG sequence", fineSequence}, {"sprite sheet", sheet}}) {
        SCOPED_TRACE(what);
        expectEraserShows(picture, background);
    }
    EXPECT_LE(differingPixels(still, sequence, 40), fewPixels);
    EXPECT_LE(differingPixels(fineStill, fineSequence, 40), fewPixels);
    EXPECT_LE(differingPixels(fineStill, sheet, 40), fewPixels);
    EXPECT_LE(differingPixels(still, fineSequence, 40), 5 * fewPixels);

    // The canvas shows a background that is not opaque as a checkerboard
    // under the page, and the video has no alpha to show an erased picture:
    // its bare page has the background's colour, the shape its own.
    for (const bool supersampling : {false, true}) {
        SCOPED_TRACE(supersampling ? "supersampled video" : "video");
        const QImage frame = videoFrame(supersampling);
        ASSERT_EQ(frame.size(), Page);
        if (opaque) {
            expectEraserShows(frame, background);
            // Its colours are subsampled.
            EXPECT_LE(differingPixels(supersampling ? fineStill : still, frame, 40), 3 * fewPixels);
        } else {
            EXPECT_TRUE(colorNear(frame.pixel(OnShape), Green.rgb(), 6));
            expectBarePage(frame, background.alpha() > 0 ? background : QColor(Qt::black), false, 10);
        }
    }
    if (opaque) {
        SCOPED_TRACE("canvas");
        expectEraserShows(canvasPage(), background);
    }
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, EraserPictures,
                         ::testing::Values(EraserCase{"WhiteLowProfile", false, QColor(255, 255, 255)},
                                           EraserCase{"WhiteHighProfile", true, QColor(255, 255, 255)},
                                           EraserCase{"YellowLowProfile", false, QColor(250, 240, 10)},
                                           EraserCase{"HalfWhiteLowProfile", false, QColor(255, 255, 255, 128)},
                                           EraserCase{"HalfWhiteHighProfile", true, QColor(255, 255, 255, 128)},
                                           EraserCase{"HalfYellowLowProfile", false, QColor(250, 240, 10, 128)},
                                           EraserCase{"HalfYellowHighProfile", true, QColor(250, 240, 10, 128)},
                                           EraserCase{"HalfBlueLowProfile", false, QColor(100, 150, 200, 128)},
                                           EraserCase{"HalfBlueHighProfile", true, QColor(100, 150, 200, 128)},
                                           EraserCase{"TransparentLowProfile", false, QColor(0, 0, 0, 0)},
                                           EraserCase{"TransparentHighProfile", true, QColor(0, 0, 0, 0)}),
                         [](const ::testing::TestParamInfo<EraserCase>& info) { return info.param.name; });
