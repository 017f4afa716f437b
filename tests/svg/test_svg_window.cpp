// The File menu's "Import svg file" end to end: the file question, the
// import, the gradient note, the refusals and one undo step.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "canvas/CanvasFixture.h"
#include "model/C2DVertex.h"
#include "renderers/CCubicMeshRender.h"
#include "shell/ShellFixture.h"
#include "document/CMemoryBudget.h"
#include "support/DebugCapture.h"
#include "support/MachineMemory.h"
#include "support/PeakGrowth.h"
#include "svg/SvgImport.h"

namespace {

struct Shown
{
    int icon;
    QString title;
    QString text;
};

class SvgImportCommand : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        prompts.openFile = [this](const QString& caption, const QString& folder) {
            captions << caption;
            folders << folder;
            return answer;
        };
        prompts.message = [this](int icon, const QString& title, const QString& text, int) {
            shown.push_back({icon, title, text});
            return int(QMessageBox::Ok);
        };
    }

    QAction* importAction() const
    {
        QMenu* file = window->getMenuBar()->actions().at(0)->menu();
        for (QAction* action : file->actions())
            if (action->text() == "Import &svg file")
                return action;
        return nullptr;
    }

    QString write(const QString& name, const QByteArray& body)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        return file.fileName();
    }

    // The objects of the frame, handle objects left out.
    std::vector<C2DMesh*> objects() const
    {
        std::vector<C2DMesh*> found;
        for (C2DMesh* object : frame()->meshes)
            if (object->kind != C2DMeshRender::KindHandle)
                found.push_back(object);
        return found;
    }
    int objectCount() const { return int(objects().size()); }

    QTemporaryDir dir;
    QString answer;
    QStringList captions;
    QStringList folders;
    std::vector<Shown> shown;
};

} // namespace

TEST_F(SvgImportCommand, MenuItemImportsWithOneUndoStep)
{
    QAction* action = importAction();
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->statusTip(), "Import an image to your drawn");

    answer = write("plain.svg", "<svg width='100' height='100'><rect width='10' height='10' fill='red'/>"
                                "<circle cx='50' cy='50' r='20' fill='blue'/></svg>");
    action->trigger();
    EXPECT_EQ(captions, QStringList{"Import Svg"});
    EXPECT_EQ(objectCount(), 2);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(area->hasUnsavedChanges());
    // The next question starts in the folder of this file.
    action->trigger();
    EXPECT_EQ(folders.last(), QFileInfo(answer).absolutePath());
    EXPECT_EQ(objectCount(), 4);

    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(objectCount(), 2);
    ASSERT_TRUE(area->rollbackDrawn());
    EXPECT_EQ(objectCount(), 0);
}

TEST_F(SvgImportCommand, GradientsAreNotedOnceAfterTheImport)
{
    answer = write("gradient.svg", "<svg width='100' height='100'><linearGradient id='g'><stop stop-color='blue'/>"
                                   "</linearGradient><rect width='10' height='10' fill='url(#g)'/>"
                                   "<rect width='10' height='10' fill='url(#g)'/></svg>");
    QMetaObject::invokeMethod(window.get(), "onImportSvgFile");
    EXPECT_EQ(objectCount(), 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, int(QMessageBox::Warning));
    EXPECT_EQ(shown[0].title, "Ouch!");
    EXPECT_EQ(shown[0].text,
              "Your svg file has gradient color patterns. Until this version, Velumina get's a little bit crazy "
              "about it and dosen't deal as it should do, loosing gradient fill information. This will be improved "
              "in future");
}

TEST_F(SvgImportCommand, CancelDoesNothingAndARefusedFileSaysWhy)
{
    const QString folder = settings->getLastSvgFolder();
    answer = QString();
    QMetaObject::invokeMethod(window.get(), "onImportSvgFile");
    EXPECT_EQ(captions.size(), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(drawn()->hasChanges());

    answer = write("far.svg", "<svg width='100' height='100'><rect x='1e9' width='10' height='10'/></svg>");
    QMetaObject::invokeMethod(window.get(), "onImportSvgFile");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Import Svg");
    EXPECT_TRUE(shown[0].text.startsWith("Velumina could not import far.svg.")) << qPrintable(shown[0].text);
    EXPECT_EQ(objectCount(), 0);
    EXPECT_FALSE(drawn()->hasChanges());
    EXPECT_EQ(settings->getLastSvgFolder(), folder);
}

// A file that ends early (without its closing tag, cut off inside a path
// or with groups left open) imports the shapes it holds, as one undo step,
// without a message or a debug text; only a path whose tag is cut off is
// left out. Such a
// file is still held to the import's limits.
TEST_F(SvgImportCommand, ACutOffFileImportsTheShapesItHolds)
{
    QAction* action = importAction();
    ASSERT_TRUE(action);
    const QByteArray head = "<svg width='100' height='100'><rect width='10' height='10' fill='red'/>"
                            "<path d='M 0 0 L 50 0 L 50 50 Z' fill='blue'/>";
    QByteArray unclosedGroups = head;
    for (int i = 0; i < 100000; ++i)
        unclosedGroups += "<g>";
    struct Case {
        const char* name;
        QByteArray body;
    };
    const Case cases[] = {
        {"end.svg", head},
        {"path.svg", head + "<path d='M 0 0 L 50 50 L 0"},
        {"tag.svg", head + "</sv"},
        {"groups.svg", unclosedGroups},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        answer = write(c.name, c.body);
        {
            DebugCapture capture;
            action->trigger();
            EXPECT_TRUE(capture.messages.filter("SVG").isEmpty()) << qPrintable(capture.messages.join('\n'));
        }
        EXPECT_TRUE(shown.empty());
        const std::vector<C2DMesh*> made = objects();
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[0]->fillColor(), QColor(Qt::red));
        EXPECT_EQ(made[1]->fillColor(), QColor(Qt::blue));
        EXPECT_EQ(made[1]->getCount(), 3);
        EXPECT_TRUE(drawn()->hasChanges());
        EXPECT_EQ(settings->getLastSvgFolder(), QFileInfo(answer).absolutePath());
        ASSERT_TRUE(area->rollbackDrawn());
        EXPECT_EQ(objectCount(), 0);
    }

    // A cut-off file with a path longer than the import takes is refused.
    QByteArray longPath = head + "<path d='M0 0";
    for (int i = 0; i <= SvgImportLimits::MaxVerticesPerPath; ++i)
        longPath += " L" + QByteArray::number(i % 100) + " 1";
    longPath += "'/><rect width='5' height='5'/>";
    shown.clear();
    answer = write("long.svg", longPath);
    action->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("more than")) << qPrintable(shown[0].text);
    EXPECT_EQ(objectCount(), 0);
}

// One budget for the whole document: a drawing is weighed together with
// what the document already holds, and one far over the room left is
// refused from the first pass over its text, before it is parsed.
TEST_F(SvgImportCommand, ADrawingIsWeighedWithWhatTheDocumentHolds)
{
    QByteArray body = "<svg width='1000' height='1000'>";
    for (int i = 0; i < 2000; ++i) {
        body += "<path d='M" + QByteArray::number(i % 100) + " 0";
        for (int s = 1; s <= 10; ++s)
            body += " L" + QByteArray::number(s * 10) + " " + QByteArray::number(s * 3);
        body += "'/>";
    }
    body += "</svg>";
    QByteArray parsed = body;
    SvgImage* image = svgParse(parsed.data(), "px", 96);
    ASSERT_TRUE(image);
    const SvgImportSize size = svgImportSize(image, SvgClipPathIndex(image->shapes));
    svgDelete(image);

    // A budget whose share for content holds what the document has and
    // the drawing once.
    const qint64 content = CMemoryBudget(drawn()).held() + size.bytes();
    CMemoryBudget::TestBytes = content * 2 + 16;
    ASSERT_GE(CMemoryBudget::ContentShare(CMemoryBudget::TestBytes), content);
    answer = write("paths.svg", body);
    QMetaObject::invokeMethod(window.get(), "onImportSvgFile");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(objectCount(), 2000);
    const int steps = drawn()->changes.size();

    QMetaObject::invokeMethod(window.get(), "onImportSvgFile");
    CMemoryBudget::TestBytes = 0;
    EXPECT_EQ(objectCount(), 2000);
    EXPECT_EQ(drawn()->changes.size(), steps);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("The drawing (at least 22,000 points in 2,000 objects) would need about"))
        << qPrintable(shown[0].text);
    EXPECT_TRUE(shown[0].text.contains("of which the open document already takes")) << qPrintable(shown[0].text);
}

namespace {

// The main window as the program shows it; New takes the page its dialog
// opens with.
class SvgImportThenDraw : public DrawingWindowTest
{
protected:
    void SetUp() override
    {
        DrawingWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        prompts.exec = okOnTheNewPageDialog;
    }

    // Pixels of the canvas that are not the page's white, in the band
    // between two points of the canvas.
    int inkBetween(QPoint a, QPoint b)
    {
        QTest::mouseMove(handle(), inWindow(canvas, QPoint(-20, -20)));
        canvas->update();
        QCoreApplication::processEvents();
        const QImage shown = canvas->grabFrameBuffer();
        int ink = 0;
        for (int i = 8; i <= 92; ++i) {
            const QPoint p = a + (b - a) * i / 100;
            for (int dy = -3; dy <= 3; ++dy)
                ink += qGray(shown.pixel(p.x(), p.y() + dy)) < 200 ? 1 : 0;
        }
        return ink;
    }

    // The objects of the frame, handle objects left out.
    std::vector<C2DMesh*> objects() const
    {
        std::vector<C2DMesh*> found;
        for (C2DMesh* object : canvas->getKeyFrame()->meshes)
            if (object->kind != C2DMeshRender::KindHandle)
                found.push_back(object);
        return found;
    }

    QTemporaryDir dir;
};

struct PensCase
{
    const char* name;
    // The paint of the drawing's last shape, a ring, whose outline and hole
    // set the pen's and the brush's stroke last.
    const char* lastPaint;
    // Whether the pens keep what that shape set, or what they had before.
    bool keptAsImported;
};

class SvgImportPens : public SvgImportThenDraw, public ::testing::WithParamInterface<PensCase>
{
};

} // namespace

// After an import the pen and the brush keep the stroke the import set last,
// unless it draws nothing (no width or no colour): then they keep what they
// had before. The strokes drawn after the import, its undo and a new
// document show.
TEST_P(SvgImportPens, KeepTheLastStrokeThatDraws)
{
    key(Qt::Key_1, Qt::ControlModifier);
    C2DMeshRender* pen = canvas->getCurrentMeshRender();
    ASSERT_EQ(pen, static_cast<C2DMeshRender*>(canvas->cubicMeshRender));
    const float width = pen->pen->width;
    const QColor colour = pen->pen->color;
    const float brushWidth = canvas->brushMeshRender->pen->width;
    ASSERT_GT(width, 0.0f);
    ASSERT_GT(colour.alpha(), 0);

    const QString path = dir.filePath("drawing.svg");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<svg width='100' height='100'><rect width='10' height='10' fill='red' "
                              "stroke='#0000ff' stroke-width='2'/><path d='M50 50 L90 50 L90 90 L50 90 Z "
                              "M60 60 L80 60 L80 80 L60 80 Z' ") +
                   GetParam().lastPaint + "/></svg>");
    }
    prompts.openFile = [path](const QString&, const QString&) { return path; };
    chooseFromMenu("File", "Import svg file");
    // The square, and the ring: its outline, the hole and the hole's outline.
    ASSERT_EQ(objects().size(), 4u);
    if (GetParam().keptAsImported) {
        EXPECT_EQ(pen->pen->width, 3.0f);
        EXPECT_EQ(pen->pen->color, QColor(0, 128, 0));
        EXPECT_NEAR(canvas->brushMeshRender->pen->width,
                    3.0f / canvas->brushMeshRender->getCorrectionScale() * 1.4f, 1e-5);
        EXPECT_EQ(canvas->brushMeshRender->pen->color, QColor(0, 128, 0));
        return;
    }
    EXPECT_EQ(pen->pen->width, width);
    EXPECT_EQ(pen->pen->color, colour);
    EXPECT_EQ(canvas->brushMeshRender->pen->width, brushWidth);

    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(objects().empty());
    key(Qt::Key_N, Qt::ControlModifier);
    key(Qt::Key_1, Qt::ControlModifier);
    const QPoint c = canvas->rect().center();
    const QPoint from = c + QPoint(-150, 0), to = c + QPoint(150, 0);
    click(canvas, from);
    click(canvas, to);
    click(canvas, to, Qt::RightButton);
    ASSERT_EQ(objects().size(), 1u);
    for (C2DVertex* v : objects().front()->vertices) {
        EXPECT_GT(v->pen->width, 0.0f);
        EXPECT_GT(v->color.alpha(), 0);
    }
    EXPECT_GT(inkBetween(from, to), 60);
}

INSTANTIATE_TEST_SUITE_P(
    LastShapes, SvgImportPens,
    ::testing::Values(PensCase{"WithoutStroke", "fill='blue'", false},
                      PensCase{"WithAStrokeOfNoOpacity", "fill='blue' stroke='#00ff00' stroke-opacity='0' stroke-width='3'",
                               false},
                      PensCase{"WithAStrokeOfNoWidth", "fill='blue' stroke='#00ff00' stroke-width='0'", false},
                      PensCase{"WithAStroke", "fill='blue' stroke='#008000' stroke-width='3'", true}),
    [](const ::testing::TestParamInfo<PensCase>& info) { return std::string(info.param.name); });

// Near the line: shapes by the hundred thousand, then a path of millions of
// points, none of which a first look at path data counts. The parse weighs
// its records as it makes them and stops once they and the text pass the
// room left, so the process stays within the budget it states.
TEST_F(SvgImportCommand, AParseThatWouldPassTheBudgetStopsWithinIt)
{
    QByteArray body = "<svg width='1000' height='1000'>";
    for (int i = 0; i < 120000; ++i)
        body += "<rect width='5' height='5'/>";
    body += "<polyline points='";
    for (int i = 0; i < 2000000; ++i)
        body += QByteArray::number(i % 997) + "," + QByteArray::number(i % 991) + " ";
    body += "'/></svg>";
    answer = write("near.svg", body);
    body.clear();

    const MachineMemory machine(qint64(256) << 20);
    const qint64 budget = CMemoryBudget::Bytes();
    {
        PeakGrowth peak;
        ASSERT_TRUE(peak.applied);
        QMetaObject::invokeMethod(window.get(), "onImportSvgFile");
        EXPECT_LT(peak.bytes(), budget);
    }
    EXPECT_EQ(objectCount(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("Reading the drawing would need more than")) << qPrintable(shown[0].text);
}
