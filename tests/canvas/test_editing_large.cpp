// Editing a large drawing on the main window as the program shows it, with
// the keys and clicks a user gives: the editing overlay of an object (its
// points and the dashed lines to its control points) is where a small
// drawing shows it, and the colour dropper picks from the finished picture
// while a large drawing is still being drawn in turns.
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "canvas/PictureDifference.h"
#include "colour/CHSVColorWidget.h"
#include "document/CDrawn.h"
#include "document/CDrawnCommit.h"
#include "document/CVeluminaSettings.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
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
        CRenderArea::setLeastEditingLayerObjects(savedLeastEditing);
        ProgramWindowTest::TearDown();
        // The canvases of the tests after come up where the pointer was
        // left.
        restoreInputAsTheDisplayStartsIt();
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
    const long long savedLeastEditing = CRenderArea::leastEditingLayerObjects();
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
    EXPECT_TRUE(canvas->isComposingOverlayLayer());
    expectOverlayOf(large, largePlain, overlay);
    EXPECT_LE(differingPixels(small.copy(around), large.copy(around), 2), 0);
}

// In edit mode the object under the pointer is outlined in green. The
// outline is found once for a pointer and a drawing (on a large drawing
// finding it walks every point), and found again as either changes: it moves
// with an object dragged under the pointer, and goes when Ctrl+Z takes the
// object from under the still pointer; a large drawing's frames drawn while
// its layers are drawn in turns keep showing it.
TEST_F(EditingOnScreen, TheOutlineAtThePointerFollowsWhatLiesUnderIt)
{
    // A closed path: the pointer inside it is over it.
    addPenStroke(canvas, {{500, 200}, {800, 200}, {1100, 200}, {1100, 400}, {500, 400}, {500, 200}}, Ink, 4);
    // Green pixels along the middle of the path's top edge.
    auto greenAlongTop = [&](const QImage& picture, float top) {
        const QPoint from = inPicture(650, top - 40);
        const QPoint to = inPicture(950, top + 12);
        int n = 0;
        for (int y = from.y(); y <= to.y(); ++y)
            for (int x = from.x(); x <= to.x(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                n += c.green() > 200 && c.red() < 80 && c.blue() < 80;
            }
        return n;
    };
    key(Qt::Key_Tab);
    ASSERT_TRUE(canvas->isEditMode);
    // The pointer moved over it: the display moves it, and the move comes
    // with the events after.
    auto outlinedOnceThePointerIsAt = [&](QPoint at) {
        QTest::mouseMove(canvas, at);
        QElapsedTimer wait;
        wait.start();
        int green = 0;
        while ((green = greenAlongTop(shownPicture(), 200)) <= 100 && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return green;
    };
    const QPoint over = onScreen(800, 300);
    EXPECT_GT(outlinedOnceThePointerIsAt(over), 100);

    // Selected whole and dragged down by the point in the middle of its top
    // edge, the pointer on that point all the way.
    const QPoint point = onScreen(800, 200);
    doubleClick(canvas, point);
    const QPoint below = point + QPoint(0, 250);
    drag(canvas, {point, below});
    const float top = canvas->stow(float(below.x()), float(below.y())).y;
    ASSERT_GT(frame()->meshes[0]->vertices[1]->y, 400);
    QImage picture = shownPicture();
    EXPECT_GT(greenAlongTop(picture, top), 100);
    EXPECT_EQ(greenAlongTop(picture, 200), 0);

    // Ctrl+Z puts it back: nothing lies under the pointer.
    key(Qt::Key_Z, Qt::ControlModifier);
    picture = shownPicture();
    EXPECT_EQ(greenAlongTop(picture, top), 0);
    EXPECT_EQ(greenAlongTop(picture, 200), 0);

    // Under many strokes drawn in turns, the frames show the outline.
    EXPECT_GT(outlinedOnceThePointerIsAt(over + QPoint(4, 4)), 100);
    addStrokes(LargeObjectCount, QRectF(450, 150, 700, 300));
    CRenderArea::setLayerFillSliceMs(1);
    canvas->refresh(true);
    int framesInTurns = 0;
    QElapsedTimer wait;
    wait.start();
    while (framesInTurns < 10 && wait.elapsed() < 60000) {
        picture = frameImage(canvas);
        if (!canvas->isFillingFrozenLayer())
            break;
        ++framesInTurns;
        EXPECT_GT(greenAlongTop(picture, 200), 100);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(framesInTurns, 10);
    CRenderArea::setLayerFillSliceMs(savedSliceMs);
    EXPECT_GT(greenAlongTop(shownPicture(), 200), 100);
}

namespace {

// Blobs of lines and cubics over the page, overlapping: every third fill
// half transparent, most stroked, every fourth with an even-odd hole.
QByteArray overlappingBlobs(int paths)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080'>";
    for (int i = 0; i < paths; ++i) {
        const double x = 60 + (i * 211) % 1780;
        const double y = 60 + (i * 97) % 940;
        const double r = 20 + (i * 13) % 45;
        auto at = [&](double dx, double dy) { return QByteArray::number(x + dx * r, 'f', 1) + "," +
                                                     QByteArray::number(y + dy * r, 'f', 1); };
        QByteArray d = "M" + at(-1, 0) + " C" + at(-1, -0.8) + " " + at(0.3, -1.2) + " " + at(1, -0.3) + " L" +
                       at(0.8, 0.7) + " C" + at(0.2, 1.1) + " " + at(-0.6, 0.9) + " " + at(-1, 0) + " Z";
        if (i % 4 == 0)
            d += " M" + at(-0.3, -0.2) + " L" + at(0.3, -0.2) + " L" + at(0.2, 0.3) + " L" + at(-0.3, 0.3) + " Z";
        svg += "<path d='" + d + "' fill='#" + QByteArray::number(0x305070 + (i % 29) * 0x050b03, 16) + "'";
        if (i % 3 == 0)
            svg += " fill-opacity='0.5'";
        if (i % 4 == 0)
            svg += " fill-rule='evenodd'";
        if (i % 8 != 7)
            svg += " stroke='#1b2b3b' stroke-width='" + QByteArray::number(1 + i % 3) + "'";
        svg += "/>";
    }
    return svg + "</svg>";
}

} // namespace

namespace {

// In either rendering profile, as the program starts in the one its
// settings file names.
class UpperLayerOnScreen : public EditingOnScreen, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        savedSettings = CVeluminaSettings::Instance;
        {
            QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
            file.setValue("useHighProfileRendering", GetParam());
        }
        settings = std::make_unique<CVeluminaSettings>();
        CVeluminaSettings::Instance = settings.get();
        EditingOnScreen::SetUp();
    }

    void TearDown() override
    {
        EditingOnScreen::TearDown();
        QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
        settings.reset();
        CVeluminaSettings::Instance = savedSettings;
    }

    std::unique_ptr<CVeluminaSettings> settings;
    CVeluminaSettings* savedSettings = nullptr;
};

} // namespace

// An object in the middle of a large imported drawing, selected whole and
// dragged in edit mode: the many objects above it are drawn once into a
// layer of their own, as is the editing overlay of all the others, and the
// frames show what drawing them all one by one shows, before and after the
// drag. The two differ only on edges, where the layer's eight-bit colours
// round otherwise (mostly by a level or two; the high profile's layer is
// smoothed over its samples before it is composed, the scene after), and
// where the selection's points lie on other objects' handle lines (drawn
// over them, not under).
TEST_P(UpperLayerOnScreen, ASelectionUnderManyObjectsIsDrawnAsInOnePass)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("blobs.svg");
    {
        QFile svg(file);
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write(overlappingBlobs(1400));
    }
    prompts.openFile = [file](const QString&, const QString&) { return file; };
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu("File", "Import svg file"));
    const std::vector<C2DMesh*>& objects = frame()->meshes;
    ASSERT_GT(objects.size(), 9000u);
    shownPicture();

    key(Qt::Key_Tab);
    ASSERT_TRUE(canvas->isEditMode);
    // A point of an object a third of the way up the order, away from the
    // canvas's edges.
    C2DMesh* chosen = nullptr;
    QPoint at;
    for (size_t i = objects.size() / 3; i < objects.size() && !chosen; ++i) {
        C2DMesh* object = objects[i];
        if (!object || object->isInvalid || object->vertices.empty() || object->hasDummyNature())
            continue;
        at = onScreen(object->vertices.front()->x, object->vertices.front()->y);
        if (canvas->rect().adjusted(60, 60, -60, -60).contains(at))
            chosen = object;
    }
    ASSERT_TRUE(chosen);
    doubleClick(canvas, at);

    // Without the layers, every frame draws the objects above the selection
    // over it one by one, and every object's overlay.
    auto withoutUpperLayer = [&] {
        CRenderArea::setLeastEditingLayerObjects(1LL << 40);
        canvas->refresh(true);
        const QImage picture = shownPicture();
        EXPECT_FALSE(canvas->isComposingUpperLayer());
        EXPECT_FALSE(canvas->isComposingOverlayLayer());
        CRenderArea::setLeastEditingLayerObjects(savedLeastEditing);
        canvas->refresh(true);
        return picture;
    };
    auto expectAsInOnePass = [&](const char* when) {
        const QImage layered = shownPicture();
        EXPECT_TRUE(canvas->isComposingUpperLayer()) << when;
        EXPECT_TRUE(canvas->isComposingOverlayLayer()) << when;
        const QImage reference = withoutUpperLayer();
        const int pixels = layered.width() * layered.height();
        const int rounded = differingPixels(layered, reference, 2);
        qInfo("%s: %d of %d pixels differ by more than 2 levels", when, rounded, pixels);
        EXPECT_LT(rounded, pixels / 200) << when;
        EXPECT_EQ(differingPixels(layered, reference, 96), 0) << when;
    };
    expectAsInOnePass("selected");

    const QPointF before(chosen->vertices.front()->x, chosen->vertices.front()->y);
    drag(canvas, {at, at + QPoint(30, 24)});
    ASSERT_GT(chosen->vertices.front()->x, before.x() + 20);
    expectAsInOnePass("dragged");
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, UpperLayerOnScreen, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "High" : "Low"; });

// A click on a point selects it and leaves nothing to undo (on a large
// drawing the undo step alone took half a second); a drag of the point is
// one step, of the moved object alone, which Ctrl+Z takes back.
TEST_F(EditingOnScreen, AClickOnAPointLeavesNothingToUndoAndADragOneStep)
{
    addPenStroke(canvas, {{400, 400}, {700, 450}, {1000, 420}}, Ink, 6);
    const size_t index = frame()->meshes.size() - 1;
    auto point = [&] { return frame()->meshes[index]->vertices[1]; };
    CDrawn* document = canvas->getDrawn();
    document->clearChanges();
    key(Qt::Key_Tab);
    ASSERT_TRUE(canvas->isEditMode);
    const QPoint at = onCanvas(point());
    click(canvas, at);
    ASSERT_EQ(canvas->selectionStore->vertices, std::vector<C2DVertex*>{point()});
    EXPECT_EQ(document->getChanges().size(), 0);

    const QPointF before(point()->x, point()->y);
    drag(canvas, {at, at + QPoint(40, 30)});
    EXPECT_GT(point()->x, before.x() + 20);
    ASSERT_EQ(document->getChanges().size(), 1);
    EXPECT_TRUE(document->getChanges().last()->objects.empty()) << "the step copies no object";
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(QPointF(point()->x, point()->y), before);
    EXPECT_EQ(canvas->selectionStore->vertices, std::vector<C2DVertex*>{point()}) << "the point stays selected";
}

// A rotation (R) and a scale (S) of a stroke's points, each ended with a
// click, are undone by steps that copy no object: Ctrl+Z puts the points,
// their control points and the pens' widths back.
TEST_F(EditingOnScreen, ARotationAndAScaleAreUndoneFromTheChangedObjectAlone)
{
    C2DMesh* stroke = addPenStroke(canvas, {{500, 400}, {700, 450}, {900, 420}}, Ink, 6);
    struct Shown
    {
        std::vector<float> values;
        explicit Shown(const C2DMesh* object)
        {
            for (const C2DVertex* v : object->vertices)
                values.insert(values.end(), {v->x, v->y, v->cp1x, v->cp1y, v->cp2x, v->cp2y,
                                             v->pen ? v->pen->width : -1, v->pen ? v->pen->angle : -1});
        }
    };
    CDrawn* document = canvas->getDrawn();
    document->clearChanges();
    key(Qt::Key_Tab);
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(canvas->selectionStore->vertices.size(), stroke->vertices.size());
    const Shown before(stroke);

    // Each transform follows the pointer's travel to the right, 30 pixels,
    // and ends with a click there.
    const QPoint from = onCanvas(stroke->vertices[1]) + QPoint(0, 80);
    const auto transform = [&](Qt::Key k) {
        QTest::mouseMove(canvas, from);
        key(k);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(canvas, from + QPoint(6 * i, 0));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 0));
    };
    transform(Qt::Key_R);
    const Shown turned(stroke);
    EXPECT_NE(turned.values, before.values);
    transform(Qt::Key_S);
    const Shown scaled(stroke);

    EXPECT_NE(scaled.values, turned.values);
    EXPECT_GT(stroke->vertices[0]->pen->width, 6.0f) << "the scale widens the pens";

    ASSERT_GE(document->getChanges().size(), 2);
    for (const CDrawnCommit* step : document->getChanges())
        EXPECT_TRUE(step->objects.empty()) << "a step copies no object";
    while (document->canUndo())
        key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Shown(stroke).values, before.values);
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
