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

    int objectCount() const
    {
        int count = 0;
        for (C2DMesh* object : frame()->meshes)
            if (object->kind != C2DMeshRender::KindHandle)
                count++;
        return count;
    }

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

// A file cut off in the middle is refused as damaged: nothing is imported,
// no undo step is taken and the remembered folder stays.
TEST_F(SvgImportCommand, ACutOffFileIsReportedAsDamagedAndChangesNothing)
{
    QAction* action = importAction();
    ASSERT_TRUE(action);
    const QString folder = settings->getLastSvgFolder();
    const QByteArray head = "<svg width='100' height='100'><rect width='10' height='10' fill='red'/>";
    QByteArray unclosedGroups = head;
    for (int i = 0; i < 1000000; ++i)
        unclosedGroups += "<g>";
    struct Case {
        const char* name;
        QByteArray body;
    };
    const Case cases[] = {
        {"groups.svg", unclosedGroups},
        {"tag.svg", head + "<path d='M 0 0 L 50"},
        {"end.svg", head},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        answer = write(c.name, c.body);
        action->trigger();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, int(QMessageBox::Warning));
        EXPECT_EQ(shown[0].title, "Import Svg");
        EXPECT_EQ(shown[0].text, QString("Velumina could not import %1.\n\nThe file is damaged: it ends before its "
                                         "drawing does, as a file cut off in the middle would.")
                                     .arg(c.name));
        EXPECT_EQ(objectCount(), 0);
        EXPECT_FALSE(drawn()->hasChanges());
        EXPECT_EQ(settings->getLastSvgFolder(), folder);
    }

    // The same drawing whole is imported.
    shown.clear();
    answer = write("whole.svg", head + "</svg>");
    action->trigger();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(objectCount(), 1);
    EXPECT_TRUE(drawn()->hasChanges());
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
