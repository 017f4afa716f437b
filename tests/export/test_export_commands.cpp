/*
 * Sets off the still image export and the shape export through menu rows, the toolbar button, key
 * presses and slots, then checks what was asked, shown and written. No real dialog is answered:
 * SetUp installs hooks in the fixture's `prompts`, one recording the state of each export dialog,
 * the other returning `shapeAnswer` as the chosen file. A test therefore sets the document and
 * `shapeAnswer` first, triggers the command, and then reads `opened`, `messages` or the files in
 * the test's folder.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include "ExportFixture.h"
#include "colour/CSimpleColorSelector.h"
#include "model/CFrameArray.h"
#include "panels/CRendererSettingsPanelForImporter.h"
#include "renderers/CImporterMeshRender.h"
#include "shell/CMainToolBar.h"
#include "shell/CWidgetUtils.h"
#include "support/FileSizeLimit.h"
#include "support/GlFixture.h"

namespace {

// Titles and rows are matched on their exact text, mnemonic ampersand included, so "File" would
// not find "&File". Only the direct rows of a top-level menu are searched, not its submenus.
// Callers assert the result, since a renamed row gives nullptr.
QAction* menuAction(CRenderWindow* window, const QString& menu, const QString& text)
{
    for (QAction* title : window->getMenuBar()->actions())
        if (title->text() == menu && title->menu())
            for (QAction* row : title->menu()->actions())
                if (row->text() == text)
                    return row;
    return nullptr;
}

// A path that cannot be opened, such as a missing file or a folder, reads as empty just like an
// empty file. Callers that need real content must check for that themselves.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExportCommands : public ExportFixture
{
protected:
    void SetUp() override
    {
        startCanvas(false, QSize(128, 96), QSize(300, 200));
        // Takes the place of running the dialog: the fields are copied out as the dialog was
        // opened, and 0, the value of QDialog::Rejected, is returned without pressing any button
        // in it.
        prompts.exec = [this](QDialog* dialog) {
            if (auto* exporter = qobject_cast<CDrawnExporterDialog*>(dialog))
                opened.push_back({exporter->getPathEdit()->text(), exporter->getColorSelector()->getColor(),
                                  exporter->isExportOnlySelection(), exporter->parentWidget()});
            return 0;
        };
        // Answers the save prompt at once and keeps what it was asked, so a test can check the
        // caption and the starting folder.
        prompts.saveFile = [this](const QString& caption, const QString& folder) {
            askedCaption = caption;
            askedFolder = folder;
            return shapeAnswer;
        };
    }

    struct Opened
    {
        QString path;
        QColor colour;
        bool onlySelection;
        QWidget* parent;
    };
    std::vector<Opened> opened;
    // Empty until a test sets it, which stands for a cancelled prompt.
    QString shapeAnswer;
    QString askedCaption;
    QString askedFolder;
};

TEST_F(ExportCommands, EveryRoadOpensTheStillImageDialogWithTheDocumentsChoices)
{
    // Three distinctive values, so a road that opened the dialog with values of its own would be
    // noticed.
    drawn()->targetPath = "/somewhere/frame.png";
    drawn()->backgroundColor = QColor(9, 8, 7);
    drawn()->isTargetOnlySelection = true;

    QAction* file = menuAction(window.get(), "&File", "Export as png image");
    QAction* render = menuAction(window.get(), "&Drawing", "&Render");
    ASSERT_TRUE(file && render);
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(render->isEnabled());
    EXPECT_TRUE(window->getMainToolBar()->getExportButton()->isEnabled());

    file->trigger();
    render->trigger();
    window->getMainToolBar()->getExportButton()->click();
    for (int key : {Qt::Key_F12, Qt::Key_G}) {
        // The event goes straight to the canvas, so the window's own Ctrl flag is set by hand to
        // agree with the event's modifier. It is cleared after each key so that the next road does
        // not start with Ctrl held.
        window->isCtrlDown = true;
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        area->dokeyDown(&press);
        window->isCtrlDown = false;
    }
    area->onExportActionTriggered();

    // Two menu rows, one toolbar button, two keys and one direct slot call make six.
    ASSERT_EQ(opened.size(), 6u);
    for (const Opened& o : opened) {
        EXPECT_EQ(o.path, "/somewhere/frame.png");
        EXPECT_EQ(o.colour, QColor(9, 8, 7));
        EXPECT_TRUE(o.onlySelection);
        EXPECT_EQ(o.parent, window.get());
    }
}

TEST_F(ExportCommands, AShapeIsWrittenAsACopyBesideItsPicture)
{
    // The document and the shapes live in different folders, so the folder offered by the prompt
    // shows that it comes from the settings and not from the document's path.
    const QString documentPath = dir.filePath("a/b.vel");
    ASSERT_TRUE(QDir(dir.path()).mkpath("a"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("shapes"));
    settings->setShapesFolder(dir.filePath("shapes"));
    C2DMesh* square = addSquare(40, 40, 60, QColor(200, 0, 0));
    C2DMesh* hidden = addSquare(180, 100, 60, QColor(0, 0, 200));
    drawn()->filePath = documentPath;
    ASSERT_TRUE(drawn()->save());
    const QByteArray documentBytes = contentOf(documentPath);
    drawn()->commit();   // unsaved work
    const QString title = window->windowTitle();
    // Set after the save and the commit, this takes the blue square out of the frame's picture
    // while it stays in the frame's list, so the document and the picture of the shape must
    // differ.
    hidden->isInvalid = true;

    // Without an extension, so the export has to form both names: Star.vel and Star.png.
    shapeAnswer = dir.filePath("shapes/Star");
    // The slot is called by its name as a string, so renaming it still compiles and shows up only
    // when the test runs.
    QMetaObject::invokeMethod(window.get(), "onExportShape");
    EXPECT_EQ(askedCaption, "Export drawn as shape");
    EXPECT_EQ(askedFolder, dir.filePath("shapes"));
    EXPECT_TRUE(messages.empty());

    // The open document is untouched.
    EXPECT_EQ(drawn()->filePath, documentPath);
    EXPECT_EQ(drawn()->getChanges().size(), 1);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(contentOf(documentPath), documentBytes);

    // The shape document holds both objects; its picture only the one
    // present at the frame, cropped to it.
    CDrawn shape(area);
    // Read back into a second CDrawn, so the check covers what was stored and leaves the open
    // document alone.
    QFile stored(dir.filePath("shapes/Star.vel"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    ASSERT_TRUE(shape.readDocument(stored, stored.fileName()));
    ASSERT_TRUE(shape.getFrame());
    EXPECT_EQ(shape.getFrame()->getCount(), 2);
    const QImage picture(dir.filePath("shapes/Star.png"));
    ASSERT_FALSE(picture.isNull());
    // The expected size is measured by rendering the red square alone and cropping it the same
    // way. Writing 60 by 60 here would assume that the drawn outline fills the square's nominal
    // side exactly.
    const QSize squareBounds = CWidgetUtils::CropImage(area->renderMeshToImage({square})).size();
    EXPECT_EQ(picture.size(), squareBounds);
    EXPECT_TRUE(colorNear(picture.pixel(picture.width() / 2, picture.height() / 2), qRgb(200, 0, 0), 3));

    // The shape table lists it.
    auto* panel = qobject_cast<CRendererSettingsPanelForImporter*>(area->importerMeshRender->getSettingsPanel());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->getTableWidget()->cellWidget(0, 0));
}

TEST_F(ExportCommands, ShapeNamesAndRefusals)
{
    addSquare(40, 40, 60, QColor(200, 0, 0));
    ASSERT_TRUE(QDir(dir.path()).mkpath("shapes"));

    // An upper-case extension is kept for the document and dropped for the picture.
    shapeAnswer = dir.filePath("shapes/star.VEL");
    QMetaObject::invokeMethod(window.get(), "onExportShape");
    EXPECT_TRUE(QFile::exists(dir.filePath("shapes/star.VEL")));
    EXPECT_TRUE(QFile::exists(dir.filePath("shapes/star.png")));
    // A document never saved keeps no path.
    EXPECT_TRUE(drawn()->filePath.isEmpty());

    // Cancelled or blank names do nothing.
    for (const QString& answer : {QString(), QString("   ")}) {
        shapeAnswer = answer;
        QMetaObject::invokeMethod(window.get(), "onExportShape");
    }
    EXPECT_TRUE(messages.empty());
    // The two files are star.VEL and star.png from the first export, so the blank answers added
    // nothing.
    EXPECT_EQ(QDir(dir.filePath("shapes")).entryList(QDir::Files).size(), 2);

    // The drawing's own file is never written over; an unwritable place says why.
    drawn()->filePath = dir.filePath("own.vel");
    ASSERT_TRUE(drawn()->save());
    const QByteArray own = contentOf(drawn()->filePath);
    // "own" becomes own.vel once the extension is added, which is the drawing's own path; the
    // second answer names a folder that does not exist. The checks after the loop make sure that
    // neither refusal left a picture or created that folder.
    for (const QString& answer : {dir.filePath("own"), dir.filePath("missing/shape")}) {
        SCOPED_TRACE(answer.toStdString());
        messages.clear();
        shapeAnswer = answer;
        QMetaObject::invokeMethod(window.get(), "onExportShape");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Export to shape library");
        EXPECT_TRUE(messages[0].text.contains(".vel"));
    }
    EXPECT_EQ(contentOf(dir.filePath("own.vel")), own);
    EXPECT_FALSE(QFile::exists(dir.filePath("own.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

// The shape's document and its picture are saved together: when either
// cannot be written neither is, an earlier shape of the name stays as it
// was, and the message says why.
TEST_F(ExportCommands, AShapeIsSavedWholeOrNotAtAll)
{
    const QString shapes = dir.filePath("shapes");
    ASSERT_TRUE(QDir().mkpath(shapes));
    settings->setShapesFolder(shapes);
    addSquare(40, 40, 60, QColor(200, 0, 0));
    QAction* exportShape = menuAction(window.get(), "&File", "Export to shape library");
    ASSERT_TRUE(exportShape);
    EXPECT_EQ(exportShape->shortcut(), QKeySequence("Shift+Ctrl+E"));

    struct Case {
        const char* name;
        // The disk is full, or else a folder takes the picture's place.
        bool fullDisk;
        const char* reason;
    };
    // Each reason is a piece of the message that only its own failure explains: the system's text
    // for a file over the size limit, or the name of the picture that could not be replaced.
    const Case cases[] = {{"Full", true, "File too large"}, {"Taken", false, "Taken.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString document = shapes + "/" + c.name + ".vel";
        const QString picture = shapes + "/" + c.name + ".png";
        messages.clear();
        shapeAnswer = shapes + "/" + c.name;
        // This first export must succeed, as it makes the earlier shape that the failing second
        // one has to leave alone.
        exportShape->trigger();
        ASSERT_TRUE(messages.empty());
        // A folder with the picture's name blocks only the picture, so the document could still be
        // written on its own; that is the half-saved state the test rules out.
        if (!c.fullDisk) {
            ASSERT_TRUE(QFile::remove(picture));
            ASSERT_TRUE(QDir().mkpath(picture));
        }
        // In the "Taken" case the picture is now a folder and reads as empty, so only the document
        // is asserted to have content. The folder itself is covered by the directory listing.
        const QByteArray oldDocument = contentOf(document);
        const QByteArray oldPicture = contentOf(picture);
        ASSERT_FALSE(oldDocument.isEmpty());
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
        // seen.
        const QStringList before = QDir(shapes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        // Changes the drawing, so a second export that got through would write other bytes than
        // the first. The square stays for the next case, whose own first export includes it.
        addSquare(120, 40, 30, QColor(0, 0, 200));
        {
            // The limit object lives only in this block, around the failing export. RLIM_INFINITY
            // sets no bound, so the "Taken" case runs the same code and fails only because of the
            // folder.
            FileSizeLimit limit(c.fullDisk ? 64 : RLIM_INFINITY);
            ASSERT_TRUE(limit.applied);
            exportShape->trigger();
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Export to shape library");
        EXPECT_TRUE(messages[0].text.startsWith("The shape could not be saved; the shape library is as it was.\n\n"))
            << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains(c.reason)) << messages[0].text.toStdString();
        EXPECT_EQ(contentOf(document), oldDocument);
        EXPECT_EQ(contentOf(picture), oldPicture);
        // No half-written or temporary file is left.
        EXPECT_EQ(QDir(shapes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
}
