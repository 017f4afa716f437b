// The File menu's "Import svg file" end to end: the file question, the
// import, the gradient note, the refusals and one undo step.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>

#include "canvas/CanvasFixture.h"
#include "document/CMemoryBudget.h"
#include "support/DebugCapture.h"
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
