// Editing a large drawing on the main window as the program shows it, with
// the keys and clicks a user gives: the editing overlay of an object (its
// points and the dashed lines to its control points) is where a small
// drawing shows it, and the colour dropper picks from the finished picture
// while a large drawing is still being drawn in turns.
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "canvas/PictureDifference.h"
#include "colour/CHSVColorWidget.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "panels/CRendererSettingsPanel.h"
#include "renderers/C2DMeshRender.h"
#include "shell/ShellFixture.h"
#include "support/MainWindowCanvas.h"

namespace {

constexpr int LargeObjectCount = 5000;

const QColor Ink(40, 140, 40);

class EditingOnScreen : public DrawingWindowTest
{
protected:
    void SetUp() override
    {
        DrawingWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        qInfo("canvas %dx%d", canvas->width(), canvas->height());
    }

    void TearDown() override
    {
        CRenderArea::setLayerFillSliceMs(savedSliceMs);
        ProgramWindowTest::TearDown();
    }

    CFrame* frame() const { return canvas->getKeyFrame(); }

    QPoint onScreen(float x, float y) const
    {
        const C2DVertex s = canvas->wtos(x, y);
        return QPoint(int(s.x), int(s.y));
    }

    // Where a document point shows in the window's picture: the low profile
    // lays its scene on the screen a little smaller than the canvas.
    QPoint inPicture(float x, float y) const
    {
        const C2DVertex s = canvas->wtos(x, y);
        const double shrink = CVeluminaSettings::isHighProfile() ? 1.0 : 1.0029;
        return QPoint(int(std::lround(s.x / shrink)), int(std::lround(s.y / shrink)));
    }

    // Short strokes of three points over the page, overlapping, none of them
    // within `keepClear` (document coordinates).
    void addStrokes(int count, const QRectF& keepClear = QRectF())
    {
        for (int i = 0, made = 0; made < count; ++i) {
            const QPointF start(40 + (i * 37) % 1800, 40 + (i * 53) % 980);
            const QPointF points[] = {start, start + QPointF(60, 25), start + QPointF(100, -15)};
            const QRectF box = QRectF(start + QPointF(-10, -25), QSizeF(120, 60));
            if (keepClear.isValid() && box.intersects(keepClear))
                continue;
            addPenStroke(canvas, {points[0], points[1], points[2]}, QColor::fromHsv((i * 47) % 360, 200, 200), 4);
            ++made;
        }
    }

    // The frame the window shows once every turn of its layers is drawn
    // (a frame may begin a layer anew: its turns are waited for too).
    QImage shownPicture()
    {
        QElapsedTimer wait;
        wait.start();
        QImage picture = frameImage(canvas);
        while (canvas->isFillingFrozenLayer() && wait.elapsed() < 300000) {
            while (canvas->isFillingFrozenLayer() && wait.elapsed() < 300000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            picture = frameImage(canvas);
        }
        EXPECT_FALSE(canvas->isFillingFrozenLayer());
        return picture;
    }

    const double savedSliceMs = CRenderArea::layerFillSliceMs();
};

// The overlay of a pen object, seen against the same picture without it: a
// blue point on each vertex, and from each vertex to its control points a
// dashed line, over part of its length and not over the rest.
void expectOverlayOf(const QImage& picture, const QImage& plain,
                     const std::vector<std::pair<QPoint, std::vector<QPoint>>>& vertices)
{
    // A pixel of the line or beside it (a sample rounds to either).
    auto changed = [&](QPoint p) {
        for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            if (picture.rect().contains(p + d)
                && std::abs(qGray(picture.pixel(p + d)) - qGray(plain.pixel(p + d))) > 40)
                return true;
        return false;
    };
    for (const auto& [at, controls] : vertices) {
        int bluest = -255;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QRgb p = picture.pixel(at + QPoint(dx, dy));
                bluest = std::max(bluest, qBlue(p) - std::max(qRed(p), qGreen(p)));
            }
        EXPECT_GT(bluest, 150) << "a point at " << at.x() << "," << at.y();
        for (const QPoint& control : controls) {
            int dashed = 0;
            int samples = 0;
            for (double t = 0.05; t <= 0.9; t += 0.01) {
                const QPoint p = control + (at - control) * t;
                // Over the white page.
                if (!picture.rect().contains(p) || qGray(plain.pixel(p)) < 200)
                    continue;
                ++samples;
                dashed += changed(p) ? 1 : 0;
            }
            EXPECT_GT(samples, 20) << "the line is on the canvas";
            EXPECT_GT(dashed, samples / 5) << "dashes from " << control.x() << "," << control.y();
            EXPECT_LT(dashed, samples * 4 / 5) << "gaps from " << control.x() << "," << control.y();
        }
    }
}

} // namespace

// The curve edited is the lowest object: with many strokes above it, Tab
// shows its overlay where the small drawing did, over them all. A control
// point off the canvas still has its line drawn, as far as the canvas's edge.
TEST_F(EditingOnScreen, AnObjectsPointsAndHandleLinesAreWhereTheyWereInALargeDrawing)
{
    C2DMesh* curve = addPenStroke(canvas, {{400, 420}, {800, 440}, {1200, 400}}, Ink, 6);
    for (C2DVertex* v : curve->vertices) {
        v->setEditableControlPoint(true, false);
        v->cp1x = v->x - 90;
        v->cp1y = v->y - 110;
        v->cp2x = v->x + 150;
        v->cp2y = v->y + 120;
    }
    // The last point's second control point lies to the right, past the
    // canvas's edge.
    curve->vertices.back()->cp2x = canvas->stow(float(canvas->width()), 0).x + 100;
    curve->refreshControlPointState();
    std::vector<std::pair<QPoint, std::vector<QPoint>>> overlay;
    QRectF reach;
    for (C2DVertex* v : curve->vertices) {
        const QPoint at = inPicture(v->x, v->y);
        overlay.push_back({at, {inPicture(v->cp1x, v->cp1y), inPicture(v->cp2x, v->cp2y)}});
        reach |= QRectF(QPointF(v->cp1x, v->cp1y), QPointF(v->cp2x, v->cp2y)).normalized();
    }
    ASSERT_GT(overlay.back().second.back().x(), canvas->width());
    const QRect around = QRect(inPicture(float(reach.left()), float(reach.top())),
                               inPicture(float(reach.right()), float(reach.bottom())))
                         & canvas->rect().adjusted(0, 0, -8, -8);

    const QImage smallPlain = shownPicture();
    key(Qt::Key_Tab);
    ASSERT_TRUE(canvas->isEditMode);
    const QImage small = shownPicture();
    expectOverlayOf(small, smallPlain, overlay);
    key(Qt::Key_Tab);

    // The strokes come above the curve in the order, all over the page but
    // where its overlay is.
    addStrokes(LargeObjectCount, reach.adjusted(-20, -20, 20, 20));
    canvas->refresh(true);
    const QImage largePlain = shownPicture();
    key(Qt::Key_Tab);
    const QImage large = shownPicture();
    expectOverlayOf(large, largePlain, overlay);
    EXPECT_LE(differingPixels(small.copy(around), large.copy(around), 2), 0);
}

// The colour dropper while a large drawing is drawn in turns after a wheel
// notch: it picks the colour of the finished picture, not of the part drawn
// so far. The red strokes at the pick lie over grey ones, all in the frozen
// layer, whose turns draw the grey ones first.
TEST_F(EditingOnScreen, TheDropperPicksFromTheFinishedPicture)
{
    const QPointF pick(960, 540);
    constexpr int Strokes = 20000;
    for (int i = 0; i < Strokes; ++i) {
        const QColor colour = i < Strokes - 200 ? QColor(128, 128, 128) : QColor(200, 30, 30);
        const double a = i * 0.37;
        const QPointF d(60 * std::cos(a), 60 * std::sin(a));
        addPenStroke(canvas, {pick - d, pick + d}, colour, 30);
    }
    // The last object, drawn live with every frame, lies elsewhere.
    addPenStroke(canvas, {{100, 100}, {200, 120}}, Ink, 4);
    canvas->refresh(true);
    const QPoint at = onScreen(float(pick.x()), float(pick.y()));
    const QImage finished = shownPicture();
    ASSERT_GT(qRed(finished.pixel(at)), 150);

    key(Qt::Key_1, Qt::ControlModifier);
    C2DMeshRender* pen = canvas->getCurrentMeshRender();
    ASSERT_TRUE(pen);
    CRendererSettingsPanel* panel = pen->getSettingsPanel();
    ASSERT_TRUE(panel && panel->btnForegroundDropper->isVisible());
    panel->foregroundColorWidget->setColor(Qt::black, true);

    // A wheel notch and its pause: the frozen layer is drawn anew, in turns.
    CRenderArea::setLayerFillSliceMs(0);
    QWheelEvent notch(QPointF(at), QPointF(canvas->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &notch);
    ASSERT_TRUE(QTest::qWaitFor([this] { return canvas->isFillingFrozenLayer(); }, 5000));
    const QPoint after = onScreen(float(pick.x()), float(pick.y()));

    QTest::mouseClick(panel->btnForegroundDropper, Qt::LeftButton);
    ASSERT_TRUE(panel->isSelectingForegroundColor);
    ASSERT_TRUE(canvas->isFillingFrozenLayer());
    press(canvas, after);
    release(canvas, after);
    EXPECT_EQ(panel->foregroundColorWidget->getColor().rgb(), QColor(200, 30, 30).rgb());
    EXPECT_FALSE(canvas->isFillingFrozenLayer());
}
