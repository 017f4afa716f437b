// Imports into a drawing shown in the main window, and what takes objects
// away again, as the user gives them. While an import runs the canvas shows
// the picture from before; once it ends the next frame draws only the new
// objects over the frozen layer. Ctrl+Z of an import puts the layer from
// before back instead of drawing every object again. Whatever takes the
// objects away, the canvas's thread frees none of their kept geometry.
//
// Frame steps with the arrow keys keep the frozen layer when nothing moved
// (a still drawing), and draw the objects again when they did.
//
// A stroke in the frozen layer is recoloured without telling the canvas: a
// frame that draws it again shows the new colour, one that reuses the layer
// does not.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "ShellFixture.h"
#include "canvas/PictureDifference.h"
#include "document/CDrawn.h"
#include "document/CVeluminaSettings.h"
#include "model/CObjectReaper.h"
#include "model/CTexture.h"
#include "platform/CPlatform.h"
#include "renderers/CCubicMeshRender.h"
#include "renderers/CStrokeGeometryCache.h"
#include "selection/CGroupItemPanel.h"
#include "selection/CGroupTreeItem.h"
#include "selection/CGroupsTree.h"
#include "selection/CGroupsWidget.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"
#include "support/MainWindowCanvas.h"
#include "support/SmallVisitParts.h"

namespace {

const QColor Red(200, 30, 30);
const QColor Green(30, 200, 30);

QAction* fileMenuAction(CRenderWindow* window, const QString& text)
{
    QMenu* file = window->getMenuBar()->actions().at(0)->menu();
    for (QAction* action : file->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The main window as the program starts it, shown, with two strokes: the
// bottom one goes into the frozen layer, the top one is drawn live.
class ShownDrawing : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The program starts in the rendering profile its settings file
        // names.
        savedSettings = CVeluminaSettings::Instance;
        {
            QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
            file.setValue("useHighProfileRendering", highProfile);
        }
        settings = std::make_unique<CVeluminaSettings>();
        CVeluminaSettings::Instance = settings.get();
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showWithCanvasFocus());
        canvas = window->getRenderArea();
        if (!canvas->isValid() || !canvas->isRenderingReady())
            GTEST_SKIP() << "no OpenGL framebuffers";
        ASSERT_TRUE(dir.isValid());
        prompts.openFile = [this](const QString&, const QString&) { return chosen; };
        prompts.message = [](int, const QString&, const QString&, int) { return int(QMessageBox::No); };
        // New asks for the page: Ok on the template the dialog opens with.
        prompts.exec = okOnTheNewPageDialog;

        // A document of squares to import, saved and taken away again.
        std::vector<C2DMesh*> squares;
        for (int i = 0; i < SquareCount; ++i) {
            const float x = float(80 + (i % 6) * 300);
            const float y = float(120 + (i / 6) * 230);
            squares.push_back(addPenStroke(canvas, {{x, y}, {x + 140, y}, {x + 140, y + 110}, {x, y + 110}, {x, y}},
                                           QColor::fromHsv(i * 15, 200, 180), 10));
        }
        squaresDocument = dir.filePath("squares.vel");
        ASSERT_TRUE(canvas->getDrawn()->saveCopy(squaresDocument));
        canvas->deleteObjects(squares);

        bottom = addPenStroke(canvas, {{300, 300}, {1500, 300}, {1500, 800}}, Red, 24);
        top = addPenStroke(canvas, {{200, 900}, {1700, 700}}, QColor(30, 30, 200), 16);
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
        settings.reset();
        CVeluminaSettings::Instance = savedSettings;
    }

    CFrame* frame() const { return canvas->getKeyFrame(); }

    // The picture of a full redraw, every object drawn anew.
    QImage fullRedraw()
    {
        canvas->refresh(true);
        return frameImage(canvas);
    }

    void recolourBottom(const QColor& colour)
    {
        for (C2DVertex* v : bottom->vertices)
            v->color = colour;
    }

    // An SVG of `count` filled and outlined rectangles over the page.
    QString squaresSvg(int count)
    {
        QFile svg(dir.filePath(QString("squares%1.svg").arg(count)));
        EXPECT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080'>");
        for (int i = 0; i < count; ++i)
            svg.write(QString("<rect id='s%1' x='%2' y='%3' width='140' height='110' fill='#%4' stroke='#202020' "
                              "stroke-width='6'/>")
                          .arg(i)
                          .arg(80 + (i % 6) * 300)
                          .arg(120 + (i / 6 % 4) * 230 + i / 24 * 20)
                          .arg(0x2060a0 + (i % 24) * 0x0b0705, 6, 16, QChar('0'))
                          .toUtf8());
        svg.write("</svg>");
        return svg.fileName();
    }

    // File > "Import svg file", or Shift+Ctrl+I for a document, with the
    // file question answered with `file`.
    void import(const QString& file)
    {
        chosen = file;
        if (file.endsWith(".vel")) {
            QTest::keyClick(canvas, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QAction* action = fileMenuAction(window.get(), "Import &svg file");
            ASSERT_TRUE(action);
            action->trigger();
        }
        chosen.clear();
    }

    static constexpr int SquareCount = 24;
    bool highProfile = false;
    std::unique_ptr<CVeluminaSettings> settings;
    CVeluminaSettings* savedSettings = nullptr;
    CRenderArea* canvas = nullptr;
    QTemporaryDir dir;
    QString chosen;
    QString squaresDocument;
    C2DMesh* bottom = nullptr;
    C2DMesh* top = nullptr;
};

struct ImportCase {
    const char* name;
    bool document;
    bool cancel;
};

class ImportOnScreen : public ShownDrawing, public ::testing::WithParamInterface<ImportCase>
{
};

} // namespace

TEST_P(ImportOnScreen, ShowsThePictureBeforeThenDrawsOnlyTheNewObjects)
{
    const bool document = GetParam().document;
    const bool cancel = GetParam().cancel;
    const QString file = document ? squaresDocument : squaresSvg(SquareCount);

    const QImage before = fullRedraw();
    ASSERT_EQ(differingPixels(frameImage(canvas), before, 0), 0);
    const size_t countBefore = frame()->meshes.size();
    const long long layerBefore = canvas->getLastFrozenLayerIndex();
    recolourBottom(Green);

    // Repaints while the objects are made; the document's are all appended
    // at its one report of that half of the bar.
    std::vector<QImage> during;
    const size_t repaints = document ? 1 : 3;
    prompts.progress = [&](const QString&, int value, int maximum) {
        if (value > maximum / 2 && during.size() < repaints)
            during.push_back(frameImage(canvas));
        return !(cancel && during.size() == repaints);
    };
    ASSERT_NO_FATAL_FAILURE(import(file));
    prompts.progress = nullptr;
    ASSERT_EQ(during.size(), repaints);
    for (const QImage& shown : during)
        EXPECT_EQ(differingPixels(shown, before, 0), 0);
    EXPECT_EQ(canvas->getLastFrozenLayerIndex(), layerBefore);

    const QImage after = frameImage(canvas);
    if (cancel) {
        EXPECT_EQ(frame()->meshes.size(), countBefore);
        EXPECT_EQ(differingPixels(after, before, 0), 0);
        return;
    }
    // A square of the drawing makes an object or more.
    ASSERT_GE(frame()->meshes.size(), countBefore + SquareCount);
    EXPECT_GT(differingPixels(after, before, 8), 5000);
    // The document's objects come in selected, in edit mode: the layer
    // ends below them.
    EXPECT_EQ(canvas->getLastFrozenLayerIndex(), document ? long(countBefore) : long(frame()->getCount() - 1));
    // The recoloured stroke was not drawn again; with its colour back, a
    // full redraw shows the same frame.
    recolourBottom(Red);
    EXPECT_LE(differingPixels(after, fullRedraw(), 2), 0);
}

INSTANTIATE_TEST_SUITE_P(EachKind, ImportOnScreen,
                         ::testing::Values(ImportCase{"SvgFinished", false, false},
                                           ImportCase{"SvgCancelled", false, true},
                                           ImportCase{"DocumentFinished", true, false},
                                           ImportCase{"DocumentCancelled", true, true}),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return info.param.name; });

namespace {

// In either rendering profile.
class HolesOnScreen : public ShownDrawing, public ::testing::WithParamInterface<bool>
{
public:
    HolesOnScreen() { highProfile = GetParam(); }
};

} // namespace

// Holes of an imported drawing are cut through their own shape alone: the
// object below shows through an opaque shape's hole, and a translucent
// shape keeps the part of its colour the eraser leaves (half of half here)
// over it. The outline of the hole is drawn over the cut.
TEST_P(HolesOnScreen, CutTheirShapeAlone)
{
    const QString file = dir.filePath("holes.svg");
    {
        QFile svg(file);
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080'>"
                  "<rect x='600' y='400' width='400' height='240' fill='#2040c0'/>"
                  "<path fill='#20c040' fill-rule='evenodd' stroke='#000000' stroke-width='4' "
                  "d='M620 420 H780 V620 H620 Z M660 480 H740 V560 H660 Z'/>"
                  "<path fill='#20c040' fill-opacity='0.5' fill-rule='evenodd' "
                  "d='M820 420 H980 V620 H820 Z M860 480 H940 V560 H860 Z'/>"
                  "</svg>");
    }
    ASSERT_NO_FATAL_FAILURE(import(file));
    const QImage shown = fullRedraw();
    auto at = [&](float x, float y) {
        const C2DVertex p = canvas->wtos(x, y);
        return shown.pixelColor(int(p.x), int(p.y));
    };
    auto expectNear = [](const QColor& seen, const QColor& expected, const char* where) {
        EXPECT_NEAR(seen.red(), expected.red(), 8) << where;
        EXPECT_NEAR(seen.green(), expected.green(), 8) << where;
        EXPECT_NEAR(seen.blue(), expected.blue(), 8) << where;
    };
    const QColor blue(0x20, 0x40, 0xc0);
    const QColor green(0x20, 0xc0, 0x40);
    expectNear(at(640, 440), green, "opaque shape");
    expectNear(at(700, 520), blue, "its hole");
    expectNear(at(840, 440), QColor(32, 128, 128), "translucent shape");
    expectNear(at(900, 520), QColor(32, 96, 160), "its hole");
    const QColor edge = at(660, 520);
    EXPECT_LT(edge.red() + edge.green() + edge.blue(), 200) << "the hole's outline";
    // The cuts are drawn in place: the layer of the erasers (a framebuffer
    // as large as the canvas) is not made for them.
    EXPECT_EQ(canvas->secondaryPainter, nullptr);
}

// Many overlapping shapes, a third of two even-odd paths (some
// translucent), one cutting the other and reaching past the box of the
// one it cuts, and all but a few outlined: a full redraw shares the
// outlines out between the stroke threads, and draws the fills less their
// cuts and the cuts' outlines in their place between them. Its pixels are
// those of every object drawn in turn without kept geometry, in the first
// redraw after the import and in those after it (a cut once left its
// winding in the stencil past its shape's box, which later fills showed
// as slivers).
TEST_P(HolesOnScreen, SharedOutMatchDrawnInTurn)
{
    const QString file = dir.filePath("many-holes.svg");
    {
        QFile svg(file);
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080'>");
        for (int i = 0; i < 60; ++i) {
            const int x = 200 + (i * 137) % 1400;
            const int y = 150 + (i * 89) % 700;
            QString d = QString("M%1 %2 C%3 %4 %5 %6 %7 %8 L%9 %10 Z")
                            .arg(x).arg(y).arg(x + 90).arg(y - 40).arg(x + 180).arg(y + 30).arg(x + 150)
                            .arg(y + 120).arg(x - 20).arg(y + 140);
            if (i % 3 == 0)
                d += QString(" M%1 %2 H%3 V%4 H%1 Z").arg(x + 40).arg(y + 30).arg(x + 100).arg(y + 90);
            QString shape = QString("<path fill='#%1' d='%2'").arg(0x3070b0 + i * 0x030507, 6, 16, QChar('0')).arg(d);
            if (i % 3 == 0)
                shape += " fill-rule='evenodd'";
            if (i % 6 == 3)
                shape += " fill-opacity='0.5'";
            if (i % 7 != 6)
                shape += QString(" stroke='#202830' stroke-width='%1'").arg(1 + i % 4);
            svg.write((shape + "/>").toUtf8());
        }
        svg.write("</svg>");
    }
    const QImage before = fullRedraw();
    ASSERT_NO_FATAL_FAILURE(import(file));
    QTest::keyClick(canvas, Qt::Key_Escape);

    const QImage made = fullRedraw();
    const QImage replayed = fullRedraw();
    CStrokeGeometryCache::setEnabled(false);
    const QImage inTurn = fullRedraw();
    CStrokeGeometryCache::setEnabled(true);
    EXPECT_EQ(differingPixels(made, inTurn, 0), 0);
    EXPECT_EQ(differingPixels(replayed, inTurn, 0), 0);
    EXPECT_GT(differingPixels(inTurn, before, 8), 10000);
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, HolesOnScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "High" : "Low"; });

// Right and Left step through the frames of a still drawing: the frozen layer
// holding the bottom stroke is reused, so its new colour does not show. Once
// the stroke moves at a frame, stepping there draws it again.
TEST_F(ShownDrawing, FrameStepsKeepTheFrozenLayerUnlessObjectsMove)
{
    CDrawn* document = canvas->getDrawn();
    const QImage still = fullRedraw();
    recolourBottom(Green);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
        QTest::keyClick(canvas, key);
        EXPECT_EQ(differingPixels(frameImage(canvas), still, 0), 0) << "at frame " << document->currentFrame;
    }
    ASSERT_EQ(document->currentFrame, 1);
    // Played, the same: the layer built before the player started is reused.
    // (The player's sign is drawn in the lower right corner.)
    const QRect aboveSign(0, 0, still.width(), still.height() - 60);
    window->play(1e8);
    for (const bool forward : {false, true}) {
        forward ? window->onNextFrame() : window->onPriorFrame();
        EXPECT_EQ(differingPixels(frameImage(canvas).copy(aboveSign), still.copy(aboveSign), 0), 0)
            << "played frame " << document->currentFrame;
    }
    window->stop();
    ASSERT_EQ(document->currentFrame, 1);

    // The bottom stroke 200 pixels to the right at frame 2, as an animated
    // document holds it.
    for (C2DVertex* v : bottom->vertices) {
        ASSERT_TRUE(v->createNecessaryKeyFramesFor(2, false));
        v->keyframes[2].x += 200;
    }
    QTest::keyClick(canvas, Qt::Key_Right);
    ASSERT_EQ(document->currentFrame, 2);
    const QImage moved = frameImage(canvas);
    EXPECT_GT(differingPixels(moved, still, 8), 1000);
    EXPECT_EQ(differingPixels(moved, fullRedraw(), 2), 0);

    // Back where it stood, drawn again in its new colour.
    QTest::keyClick(canvas, Qt::Key_Left);
    const QImage back = frameImage(canvas);
    EXPECT_GT(differingPixels(back, still, 8), 1000);
    EXPECT_EQ(differingPixels(back, fullRedraw(), 2), 0);
}

// An edit made on a frame after a step is stored there by the next step:
// Left shows the drawing as it stood, Right the edit again; keys hidden
// later show in the ruler's strip at the next step.
TEST_F(ShownDrawing, AnEditAfterAStepIsStoredAtItsFrameAndTheStripFollowsTheKeys)
{
    CDrawn* document = canvas->getDrawn();
    CTimelineWidget* ruler = window->getTimelinePanel()->getTimeline();
    const QImage still = fullRedraw();
    QTest::keyClick(canvas, Qt::Key_Right);
    ASSERT_EQ(document->currentFrame, 1);
    for (C2DVertex* v : bottom->vertices)
        v->x += 200;
    const QImage edited = fullRedraw();
    ASSERT_GT(differingPixels(edited, still, 8), 1000);

    QTest::keyClick(canvas, Qt::Key_Left);
    ASSERT_EQ(document->currentFrame, 0);
    EXPECT_EQ(differingPixels(frameImage(canvas), still, 2), 0);
    QTest::keyClick(canvas, Qt::Key_Right);
    ASSERT_EQ(document->currentFrame, 1);
    EXPECT_EQ(differingPixels(frameImage(canvas), edited, 2), 0);

    // Both strokes on frames 0 to 3, then gone from frame 2 on.
    const QColor present(128, 128, 0);
    const auto stripAt = [ruler](long long f) {
        const QImage strip = ruler->grab().toImage();
        return strip.pixelColor(int(ruler->convertFrameIndexToPixel(f)) + 3, strip.height() * 3 / 4);
    };
    document->frameEnd = std::max<long long>(document->frameEnd, 10);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left})
        QTest::keyClick(canvas, key);
    ASSERT_EQ(document->currentFrame, 1);
    EXPECT_EQ(stripAt(2), present);
    EXPECT_EQ(stripAt(3), present);
    for (C2DMesh* object : {bottom, top})
        object->invalidateFrameRange(2, 3, document->currentFrame, nullptr);
    QTest::keyClick(canvas, Qt::Key_Left);
    EXPECT_EQ(stripAt(0), present);
    EXPECT_NE(stripAt(2), present);
    EXPECT_NE(stripAt(3), present);
    // Stepping there shows neither stroke.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right})
        QTest::keyClick(canvas, key);
    ASSERT_EQ(document->currentFrame, 2);
    EXPECT_TRUE(bottom->isInvalid);
    EXPECT_TRUE(top->isInvalid);
}

// A frame large enough to be visited in parts (here: parts of one object)
// steps with the keys as a small one does: an edit after a step is stored
// at its frame, Left shows the drawing as it stood, Right the edit again.
TEST_F(ShownDrawing, StepsOfAFrameVisitedInPartsStoreAnEditAtItsFrame)
{
    if (CPlatform::UsableProcessorCount() < 2)
        GTEST_SKIP() << "one processor: every visit goes in order";
    const SmallVisitParts parts;
    ASSERT_TRUE(C2DMesh::isVisitedInParts(frame()->meshes));
    CDrawn* document = canvas->getDrawn();
    const QImage still = fullRedraw();
    QTest::keyClick(canvas, Qt::Key_Right);
    ASSERT_EQ(document->currentFrame, 1);
    for (C2DVertex* v : bottom->vertices)
        v->x += 200;
    const QImage edited = fullRedraw();
    ASSERT_GT(differingPixels(edited, still, 8), 1000);
    QTest::keyClick(canvas, Qt::Key_Left);
    ASSERT_EQ(document->currentFrame, 0);
    EXPECT_EQ(differingPixels(frameImage(canvas), still, 2), 0);
    QTest::keyClick(canvas, Qt::Key_Right);
    ASSERT_EQ(document->currentFrame, 1);
    EXPECT_EQ(differingPixels(frameImage(canvas), edited, 2), 0);
}

// The warm-up draws its drawing into the frozen layer's framebuffers once
// the window is idle, and takes nothing along: the document, its undo
// steps, the tools' pens and texture and the kept stroke geometry stay as
// they were, and the next frame shows what a full redraw shows.
TEST_F(ShownDrawing, TheWarmUpLeavesTheDocumentToolsAndPictureAsTheyWere)
{
    const QImage before = fullRedraw();
    CDrawn* document = canvas->getDrawn();
    const size_t objects = frame()->meshes.size();
    const size_t groups = document->groups.size();
    const size_t textures = document->textures.size();
    const int steps = document->changes.size();
    const bool changed = document->hasChanges();
    const size_t kept = canvas->cubicMeshRender->getGeometryCache().size();
    struct Pen {
        float width;
        QColor colour;
        CTexture* texture;
        CTexture* current;
    };
    auto pens = [this] {
        std::vector<Pen> all;
        for (C2DMeshRender* tool : {static_cast<C2DMeshRender*>(canvas->cubicMeshRender), canvas->brushMeshRender,
                                    canvas->eraserMeshRender})
            all.push_back({tool->pen->width, tool->pen->color, tool->pen->texture, tool->currentTexture});
        return all;
    };
    const std::vector<Pen> pensBefore = pens();

    ASSERT_FALSE(canvas->hasWarmedUpDrawing());
    canvas->warmUpDrawingSoon();
    ASSERT_TRUE(QTest::qWaitFor([this] { return canvas->hasWarmedUpDrawing(); }, 5000));
    CObjectReaper::instance().waitUntilIdle();

    EXPECT_EQ(frame()->meshes.size(), objects);
    EXPECT_EQ(document->groups.size(), groups);
    EXPECT_EQ(document->textures.size(), textures);
    EXPECT_EQ(document->changes.size(), steps);
    EXPECT_EQ(document->hasChanges(), changed);
    EXPECT_EQ(canvas->cubicMeshRender->getGeometryCache().size(), kept);
    const std::vector<Pen> pensAfter = pens();
    for (size_t i = 0; i < pensBefore.size(); ++i) {
        EXPECT_EQ(pensAfter[i].width, pensBefore[i].width) << "tool " << i;
        EXPECT_EQ(pensAfter[i].colour, pensBefore[i].colour) << "tool " << i;
        EXPECT_EQ(pensAfter[i].texture, pensBefore[i].texture) << "tool " << i;
        EXPECT_EQ(pensAfter[i].current, pensBefore[i].current) << "tool " << i;
    }
    // The layer is built again from the document, the bottom stroke in it.
    EXPECT_EQ(differingPixels(frameImage(canvas), before, 0), 0);
    EXPECT_FALSE(canvas->showedKeptPicture());
    EXPECT_EQ(differingPixels(frameImage(canvas), before, 0), 0);
    EXPECT_TRUE(canvas->showedKeptPicture());
}

// With a document of thousands of objects open, the warm-up leaves the
// frozen layer alone: the next repaint shows the kept picture.
TEST_F(ShownDrawing, TheWarmUpLeavesALargeDocumentsLayerAlone)
{
    for (int i = 0; i < 2100; ++i) {
        const float x = float(100 + (i % 60) * 28);
        const float y = float(100 + (i / 60) * 25);
        addPenStroke(canvas, {{x, y}, {x + 20, y + 15}}, QColor::fromHsv(i % 360, 200, 180), 3);
    }
    const QImage before = fullRedraw();
    ASSERT_EQ(differingPixels(frameImage(canvas), before, 0), 0);
    ASSERT_TRUE(canvas->showedKeptPicture());
    canvas->warmUpDrawingSoon();
    ASSERT_TRUE(QTest::qWaitFor([this] { return canvas->hasWarmedUpDrawing(); }, 5000));
    EXPECT_EQ(differingPixels(frameImage(canvas), before, 0), 0);
    EXPECT_TRUE(canvas->showedKeptPicture());
}

// The groups an import makes (an id on every shape) get their rows at
// once, and the rows their panels with the lock buttons when they come
// into view: here when the user opens the groups tab, and further rows as
// the list is scrolled to them.
TEST_F(ShownDrawing, ImportedGroupsGetTheirRowPanelsOnceInView)
{
    const int groupsBefore = int(canvas->getDrawn()->groups.size());
    import(squaresSvg(60));
    const std::vector<C2DMesh*>& groups = canvas->getDrawn()->groups;
    ASSERT_EQ(int(groups.size()), groupsBefore + 60);
    CGroupsTree* tree = canvas->getDrawn()->getGroupsTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_FALSE(tree->isVisible());
    auto row = [tree](C2DMesh* group) { return tree->findGroupItem(group); };
    for (C2DMesh* group : groups)
        ASSERT_NE(row(group), nullptr);
    EXPECT_EQ(row(groups.back())->panel, nullptr);

    auto* tabs = window->getGroupsWidget()->findChild<QTabWidget*>("CGroupsWidgetTab");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    ASSERT_TRUE(tree->isVisible());
    QCoreApplication::processEvents();
    const int bottom = tree->viewport()->height();
    int inView = 0;
    for (C2DMesh* group : groups) {
        CGroupTreeItem* item = row(group);
        if (tree->visualItemRect(item).top() > bottom)
            continue;
        ++inView;
        ASSERT_NE(item->panel, nullptr) << group->name().toStdString();
        EXPECT_EQ(tree->getLockButtonFor(group), static_cast<QAbstractButton*>(item->panel->getLockButton()));
    }
    EXPECT_GT(inView, 0);
    EXPECT_EQ(row(groups.back())->panel, nullptr);

    tree->scrollToItem(row(groups.back()));
    QCoreApplication::processEvents();
    ASSERT_NE(row(groups.back())->panel, nullptr);
}

// Ctrl+Z of an import takes its groups' rows away and leaves the rows that
// were there as the very same rows. A row the user moved under an older
// one after the import is a step of its own: Ctrl+Z puts it back, and the
// next one takes the import's rows away.
TEST_F(ShownDrawing, CtrlZOfAnImportTakesAwayItsGroupRowsOnly)
{
    CDrawn* document = canvas->getDrawn();
    document->createGroup(bottom, "eyes", true);
    document->createGroup(top, "mouth", true);
    CGroupsTree* tree = document->getGroupsTree();
    ASSERT_NE(tree, nullptr);
    const QVector<CGroupTreeListItem> rowsBefore = tree->toList();
    ASSERT_EQ(rowsBefore.size(), 2);
    QTreeWidgetItem* eyes = tree->findGroupItem(document->getGroupByName("eyes"));
    ASSERT_NE(eyes, nullptr);

    for (const bool moveOne : {false, true}) {
        SCOPED_TRACE(moveOne ? "an imported row moved under an older one" : "as imported");
        ASSERT_NO_FATAL_FAILURE(import(squaresSvg(12)));
        ASSERT_EQ(tree->topLevelItemCount(), 14);
        if (moveOne) {
            eyes->addChild(tree->takeTopLevelItem(5));
            QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
            tree = document->getGroupsTree();
            EXPECT_EQ(tree->topLevelItemCount(), 14);
            eyes = tree->findGroupItem(document->getGroupByName("eyes"));
            ASSERT_NE(eyes, nullptr);
        }
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(document->getGroupsTree(), tree);
        EXPECT_EQ(tree->toList(), rowsBefore);
        EXPECT_EQ(document->groups.size(), 2u);
        EXPECT_EQ(tree->findGroupItem(document->getGroupByName("eyes")), eyes);
        eyes = tree->findGroupItem(document->getGroupByName("eyes"));
        ASSERT_NE(eyes, nullptr);
        EXPECT_EQ(eyes->childCount(), 0);
    }
}

namespace {

struct UndoCase {
    const char* name;
    // What the user does between the import and Ctrl+Z.
    std::function<void(CRenderArea*)> between;
    // Whether the layer from before the import is shown again as it was.
    bool layerKept;
};

// In either rendering profile: the high one keeps the layer multisampled.
class UndoOfAnImport : public ShownDrawing, public ::testing::WithParamInterface<std::tuple<UndoCase, bool>>
{
public:
    UndoOfAnImport() { highProfile = std::get<1>(GetParam()); }
    const UndoCase& undoCase() const { return std::get<0>(GetParam()); }
};

} // namespace

TEST_P(UndoOfAnImport, PutsTheLayerFromBeforeBackUnlessItWasDrawnSince)
{
    const QImage before = fullRedraw();
    // In the high profile the repaints after a full redraw round some edges
    // apart from it; they are compared with their own kind.
    const QImage beforeRepainted = frameImage(canvas);
    const size_t countBefore = frame()->meshes.size();
    ASSERT_NO_FATAL_FAILURE(import(squaresSvg(SquareCount)));
    ASSERT_GE(frame()->meshes.size(), countBefore + SquareCount);
    const QImage imported = frameImage(canvas);
    EXPECT_GT(differingPixels(imported, before, 8), 5000);
    recolourBottom(Green);

    undoCase().between(canvas);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(frame()->meshes.size(), countBefore);
    const QImage undone = frameImage(canvas);
    const QImage undoneRepainted = frameImage(canvas);
    if (undoCase().layerKept) {
        // The stroke kept its old colour: the layer was not drawn again.
        EXPECT_EQ(differingPixels(undone, before, 0), 0);
        EXPECT_EQ(differingPixels(undoneRepainted, beforeRepainted, 0), 0);
        recolourBottom(Red);
    } else {
        EXPECT_GT(differingPixels(undone, before, 8), 1000);
    }
    EXPECT_LE(differingPixels(undone, fullRedraw(), 2), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Between, UndoOfAnImport,
    ::testing::Combine(::testing::Values(UndoCase{"Nothing", [](CRenderArea*) {}, true},
                      UndoCase{"RepaintsOnly",
                               [](CRenderArea* canvas) {
                                   frameImage(canvas);
                                   frameImage(canvas);
                               },
                               true},
                      // Every object selected builds the layer anew (empty).
                      UndoCase{"SelectAllInEditMode",
                               [](CRenderArea* canvas) {
                                   QTest::keyClick(canvas, Qt::Key_Tab);
                                   QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
                                   frameImage(canvas);
                               },
                               false}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<UndoCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "High" : "Low");
    });

namespace {

// What replaces or takes out the drawn strokes hands their kept geometry to
// the object reaper: the canvas's thread frees none of it, however many
// strokes there were.
enum class Replacing { UndoOfAWholeStep, UndoOfAnImport, DeletingAll, NewDocument };

class GeometryHandOver : public ShownDrawing, public ::testing::WithParamInterface<Replacing>
{
protected:
    CStrokeGeometryCache& cache() { return canvas->cubicMeshRender->getGeometryCache(); }

    QImage freshImage()
    {
        CStrokeGeometryCache::setEnabled(false);
        const QImage image = fullRedraw();
        CStrokeGeometryCache::setEnabled(true);
        return image;
    }
};

std::string replacingName(const ::testing::TestParamInfo<Replacing>& info)
{
    static const char* const names[] = {"UndoOfAWholeStep", "UndoOfAnImport", "DeletingAll", "NewDocument"};
    return names[int(info.param)];
}

} // namespace

TEST_P(GeometryHandOver, HandsTheKeptGeometryToTheReaper)
{
    const Replacing way = GetParam();
    const size_t kept = frame()->meshes.size();
    if (way == Replacing::UndoOfAnImport) {
        ASSERT_NO_FATAL_FAILURE(import(squaresSvg(60)));
    } else {
        if (way == Replacing::UndoOfAWholeStep)
            canvas->commitDrawn();
        for (int i = 0; i < 60; ++i) {
            const float x = float(60 + (i % 8) * 220);
            const float y = float(60 + (i / 8) * 110);
            addPenStroke(canvas, {{x, y}, {x + 90, y + 70}, {x + 180, y + 10}},
                         QColor(20 * (i % 12), 40, 200 - 10 * (i % 12)), float(1 + i % 6));
        }
    }
    fullRedraw();
    ASSERT_GE(cache().size(), kept + 60);
    const long long freedInPlace = CStrokeGeometryCache::entriesFreedInPlace();

    size_t left = 0;
    switch (way) {
    case Replacing::UndoOfAWholeStep:
    case Replacing::UndoOfAnImport:
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        left = kept;
        break;
    case Replacing::DeletingAll:
        QTest::keyClick(canvas, Qt::Key_Tab);
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(canvas, Qt::Key_Delete);
        break;
    case Replacing::NewDocument:
        QTest::keyClick(canvas, Qt::Key_N, Qt::ControlModifier);
        break;
    }
    ASSERT_EQ(frame()->meshes.size(), left);
    const QImage after = frameImage(canvas);
    EXPECT_EQ(cache().size(), left);
    EXPECT_EQ(differingPixels(after, freshImage(), 0), 0);
    CObjectReaper::instance().waitUntilIdle();
    EXPECT_EQ(CStrokeGeometryCache::entriesFreedInPlace(), freedInPlace);
}

INSTANTIATE_TEST_SUITE_P(Ways, GeometryHandOver,
                         ::testing::Values(Replacing::UndoOfAWholeStep, Replacing::UndoOfAnImport,
                                           Replacing::DeletingAll, Replacing::NewDocument),
                         replacingName);

namespace {

// A key the user presses while the frame after a large import draws its
// frozen layer over several turns of the event loop is handled at once,
// before the last turn: Ctrl+Z takes the import away and shows the picture
// from before it, Ctrl+N shows a new document, Escape leaves the drawing to
// be drawn whole.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class KeyDuringLayerFill : public ShownDrawing, public ::testing::WithParamInterface<KeyCase>
{
protected:
    void TearDown() override
    {
        CRenderArea::setLayerFillSliceMs(savedSliceMs);
        ShownDrawing::TearDown();
    }

    // The frame drawn with every turn of its layer.
    QImage wholePicture()
    {
        QImage picture = frameImage(canvas);
        while (canvas->isFillingFrozenLayer()) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !canvas->isFillingFrozenLayer(); }, 60000));
            picture = frameImage(canvas);
        }
        return picture;
    }

    const double savedSliceMs = CRenderArea::layerFillSliceMs();
};

} // namespace

TEST_P(KeyDuringLayerFill, IsHandledBeforeTheLastTurn)
{
    const QImage before = fullRedraw();
    const size_t countBefore = frame()->meshes.size();
    // The shortest turns, so that a drawing made quickly takes many.
    CRenderArea::setLayerFillSliceMs(0);
    ASSERT_NO_FATAL_FAILURE(import(squaresSvg(6000)));
    const size_t imported = frame()->meshes.size();
    ASSERT_GE(imported, countBefore + 6000);
    // The window draws the import's frame, its layer's first turn.
    ASSERT_TRUE(QTest::qWaitFor([this] { return canvas->isFillingFrozenLayer(); }, 10000));

    // The key comes through the event loop, as the window system's do.
    bool arrivedWhileFilling = false;
    bool handled = false;
    QTimer::singleShot(0, window.get(), [&] {
        arrivedWhileFilling = canvas->isFillingFrozenLayer();
        QTest::keyClick(canvas, GetParam().key, GetParam().modifiers);
        handled = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }, 10000));
    EXPECT_TRUE(arrivedWhileFilling);
    const QImage after = wholePicture();

    switch (GetParam().key) {
    case Qt::Key_Z:
        EXPECT_EQ(frame()->meshes.size(), countBefore);
        EXPECT_EQ(differingPixels(after, before, 0), 0);
        break;
    case Qt::Key_N:
        EXPECT_EQ(frame()->meshes.size(), 0u);
        EXPECT_GT(differingPixels(after, before, 8), 1000);
        EXPECT_EQ(differingPixels(after, fullRedraw(), 0), 0);
        break;
    default:
        EXPECT_EQ(frame()->meshes.size(), imported);
        CRenderArea::setLayerFillSliceMs(1e9);
        EXPECT_EQ(differingPixels(after, fullRedraw(), 0), 0);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKey, KeyDuringLayerFill,
                         ::testing::Values(KeyCase{"CtrlZ", Qt::Key_Z, Qt::ControlModifier},
                                           KeyCase{"CtrlN", Qt::Key_N, Qt::ControlModifier},
                                           KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });
