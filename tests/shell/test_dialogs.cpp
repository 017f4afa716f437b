// The small dialogs: resize, grid, about and file maintenance, and the
// window's Drawing menu commands that run the grid dialog.
#include "ShellFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "canvas/CRenderArea.h"
#include "colour/ColourTestSupport.h"
#include "document/CDrawn.h"
#include "shell/CAboutBox.h"
#include "shell/CFilesToBeRemovedDialog.h"
#include "shell/CGridSettingsDialog.h"
#include "shell/CMainToolBar.h"
#include "shell/CResizeDialog.h"
#include "shell/CWebLinks.h"

namespace {

// Gives null when the dialog has no spin box of that name.
QSpinBox* spin(QWidget* dialog, const char* name)
{
    return dialog->findChild<QSpinBox*>(name);
}

// Receives the addresses the program asks the system browser to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by its slot name, so open() must stay a slot of a class with Q_OBJECT.
    // File addresses are caught too: one that slips through is then recorded in the list instead
    // of starting a desktop program.
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
        QDesktopServices::setUrlHandler("file", this, "open");
    }
    // The handlers are registered for the whole process, so they must go before this object does,
    // or a later address would be sent to a destroyed receiver.
    ~UrlCatcher() override
    {
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

} // namespace

TEST(ResizeDialog, KeepsTheAspectOfTheSizeItWasOpenedWith)
{
    CResizeDialog dialog(1920, 1080, nullptr);
    QSpinBox* width = spin(&dialog, "widthSpinBox");
    QSpinBox* height = spin(&dialog, "heightSpinBox");
    ASSERT_TRUE(width && height);
    EXPECT_EQ(dialog.windowTitle(), "Resize Drawing and Animation");
    EXPECT_EQ(dialog.getResolution(), QSize(1920, 1080));
    EXPECT_TRUE(dialog.shouldResizeMeshesToo());

    width->setValue(960);
    // 960 * 1080 / 1920 = 540.
    EXPECT_EQ(height->value(), 540);
    height->setValue(1000);
    // 1000 * 1920 / 1080 = 1777.8, cut down to 1777. The height stays at 1000 although 1777 would
    // give back 999: the side that follows must not in turn adjust the side that was typed.
    EXPECT_EQ(width->value(), 1777);
    EXPECT_EQ(dialog.getResolution(), QSize(1777, 1000));

    // Without the aspect button the two sides are free.
    dialog.findChild<QPushButton*>("aspectRatioButton")->click();
    width->setValue(100);
    EXPECT_EQ(height->value(), 1000);

    // Values outside 16 to 3000000 cannot be entered.
    width->setValue(3);
    EXPECT_EQ(width->value(), 16);
    height->setValue(5000000);
    EXPECT_EQ(height->value(), 3000000);
}

TEST(ResizeDialog, ResizeAcceptsAndCancelRejects)
{
    CResizeDialog resize(640, 480, nullptr);
    resize.findChild<QPushButton*>("resizeButton")->click();
    EXPECT_EQ(resize.result(), QDialog::Accepted);
    CResizeDialog cancel(640, 480, nullptr);
    cancel.findChild<QCheckBox*>("resizeMeshesTooComboBox")->setChecked(false);
    EXPECT_FALSE(cancel.shouldResizeMeshesToo());
    cancel.findChild<QPushButton*>("cancelButton")->click();
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
}

TEST(GridDialog, ShowsTheGridAndTheSnapScale)
{
    // The snap divisor 4 belongs to the button with id 2, since 1 << 2 = 4; the checkedId() test
    // below relies on this.
    CGridSettingsDialog dialog(QColor(10, 20, 30, 40), 25, 35, true, 1.5, 4.0f, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Grid Settings");
    EXPECT_EQ(dialog.tileWidth(), 25);
    EXPECT_EQ(dialog.tileHeight(), 35);
    EXPECT_TRUE(dialog.isGridEnabled());
    EXPECT_DOUBLE_EQ(dialog.lineThickness(), 1.5);
    EXPECT_FLOAT_EQ(dialog.getSnapDivisor(), 4.0f);
    // The alpha is written on the 0 to 255 scale like the other channels, not as a fraction.
    EXPECT_EQ(dialog.getColorPreview()->styleSheet(), "background-color: rgba(10, 20, 30, 40);");

    QButtonGroup* group = dialog.getSnapScaleGroup();
    ASSERT_EQ(group->buttons().size(), 8);
    const char* const texts[] = {"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128"};
    // The id is the power of two: button 0 carries 1, button 6 carries 64 and button 7 carries
    // 128.
    for (int id = 0; id < 8; ++id) {
        EXPECT_EQ(group->button(id)->text(), texts[id]);
        EXPECT_FLOAT_EQ(group->button(id)->property("value").toFloat(), float(1 << id));
    }
    EXPECT_EQ(group->checkedId(), 2);
    group->button(6)->click();
    EXPECT_FLOAT_EQ(dialog.getSnapDivisor(), 64.0f);

    // A divisor no button carries checks none, and reads as 1.
    CGridSettingsDialog odd(Qt::black, 50, 50, false, 1.0, 3.0f, nullptr);
    EXPECT_EQ(odd.getSnapScaleGroup()->checkedButton(), nullptr);
    EXPECT_FLOAT_EQ(odd.getSnapDivisor(), 1.0f);
}

TEST(GridDialog, ACancelledColourDialogKeepsTheColour)
{
    CGridSettingsDialog dialog(QColor(200, 0, 0), 50, 50, true, 1.0, 1.0f, nullptr);
    // The answer is set up before the click, because the click opens the dialog and the colour is
    // checked directly after it.
    onNextModal([](QWidget* modal) {
        // A failed EXPECT does not leave the function, so the pointer is tested again before use,
        // and the close below runs whatever kind of window came up. A modal left open would block
        // the test.
        auto* colours = qobject_cast<QColorDialog*>(modal);
        EXPECT_NE(colours, nullptr);
        if (colours) {
            EXPECT_EQ(colours->windowTitle(), "Choose a color for Grid");
            EXPECT_TRUE(colours->testOption(QColorDialog::ShowAlphaChannel));
        }
        modal->close();
    });
    dialog.getColorButton()->click();
    EXPECT_EQ(dialog.gridColor(), QColor(200, 0, 0));

    // The second round accepts a half transparent blue, which shows that the alpha is taken over
    // along with the colour.
    onNextModal([](QWidget* modal) {
        if (auto* colours = qobject_cast<QColorDialog*>(modal)) {
            colours->setCurrentColor(QColor(0, 0, 255, 128));
            colours->accept();
        }
    });
    dialog.getColorButton()->click();
    EXPECT_EQ(dialog.gridColor(), QColor(0, 0, 255, 128));
    EXPECT_EQ(dialog.getColorPreview()->styleSheet(), "background-color: rgba(0, 0, 255, 128);");
}

TEST_F(MainWindowTest, TheResizeCommandHandsTheDialogsAnswerToTheCanvas)
{
    CRenderArea* area = window->getRenderArea();
    // The window may come without a drawing, and the command needs one whose size it can offer.
    if (!area->getDrawn())
        area->setDrawn(new CDrawn(area));
    CDrawn* drawn = area->getDrawn();
    drawn->width = 1920;
    drawn->height = 1080;
    // The undo points are compared with this count, so it does not matter how many the drawing
    // starts with.
    const int before = drawn->changes.size();

    QSize opened;
    // Answers in place of a user: it receives the dialog the command has prepared, and the value
    // it returns counts as the dialog's result.
    prompts.exec = [&](QDialog* dialog) {
        auto* resize = qobject_cast<CResizeDialog*>(dialog);
        EXPECT_NE(resize, nullptr);
        if (resize)
            opened = resize->getResolution();
        return int(QDialog::Rejected);
    };
    // Invoked by name through the meta-object. Window and test live in the same thread, so this is
    // a direct call and its effects can be checked on the next line.
    QMetaObject::invokeMethod(window.get(), "showResizeDialog");
    EXPECT_EQ(opened, QSize(1920, 1080));
    EXPECT_EQ(QSize(drawn->width, drawn->height), QSize(1920, 1080));
    EXPECT_EQ(drawn->changes.size(), before);

    prompts.exec = [](QDialog* dialog) {
        // Only the width is entered. The height of 540 expected below comes from the dialog's own
        // aspect rule, 960 * 1080 / 1920, and reaches the drawing with it.
        dialog->findChild<QSpinBox*>("widthSpinBox")->setValue(960);
        dialog->findChild<QCheckBox*>("resizeMeshesTooComboBox")->setChecked(false);
        return int(QDialog::Accepted);
    };
    QMetaObject::invokeMethod(window.get(), "showResizeDialog");
    EXPECT_EQ(QSize(drawn->width, drawn->height), QSize(960, 540));
    // Width and height change together in a single undo point.
    EXPECT_EQ(drawn->changes.size(), before + 1);
}

TEST_F(MainWindowTest, TheGridCommandStoresTheDialogWithOneUndoPoint)
{
    CRenderArea* area = window->getRenderArea();
    if (!area->getDrawn())
        area->setDrawn(new CDrawn(area));
    CDrawn* drawn = area->getDrawn();
    // The grid starts switched on in both the drawing and the toolbar button, so that switching it
    // off in the dialog is a visible change in each.
    drawn->isGridEnabled = true;
    QPushButton* gridButton = window->getMainToolBar()->getGridButton();
    gridButton->setChecked(true);
    const int before = drawn->changes.size();

    // Cancel changes nothing.
    prompts.exec = [](QDialog*) { return int(QDialog::Rejected); };
    QMetaObject::invokeMethod(window.get(), "showGridSettingsDialog");
    EXPECT_EQ(drawn->changes.size(), before);

    prompts.exec = [](QDialog* dialog) {
        auto* grid = qobject_cast<CGridSettingsDialog*>(dialog);
        EXPECT_NE(grid, nullptr);
        if (!grid)
            return int(QDialog::Rejected);
        grid->findChild<QSpinBox*>("widthSpinBox")->setValue(12);
        grid->findChild<QSpinBox*>("heightSpinBox")->setValue(34);
        // Searched without a name, so this takes the first check box found; it has to be the one
        // that switches the grid.
        grid->findChild<QCheckBox*>()->setChecked(false);
        // Button 3 carries 1 << 3 = 8, the divisor expected in the drawing below.
        grid->getSnapScaleGroup()->button(3)->click();
        return int(QDialog::Accepted);
    };
    QMetaObject::invokeMethod(window.get(), "showGridSettingsDialog");
    EXPECT_EQ(drawn->gridTileSize, QSize(12, 34));
    EXPECT_FALSE(drawn->isGridEnabled);
    EXPECT_FLOAT_EQ(drawn->snapDivisor, 8.0f);
    EXPECT_FALSE(gridButton->isChecked());
    // The button was set quietly: its own command took no second undo point.
    EXPECT_EQ(drawn->changes.size(), before + 1);
}

// The window's settings hold the site's address.
TEST_F(MainWindowTest, TheAboutBoxShowsTheVersionAndTheProjectsOwnSite)
{
    // Version and site address are set before the box is built, since the box is checked right
    // after its construction for both.
    QCoreApplication::setApplicationVersion("2.7.2");
    CVeluminaSettings::Instance->setWebSiteUrl("https://velumina.example/");
    CAboutBox box(nullptr);
    EXPECT_EQ(box.windowTitle(), "About Velumina");
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(box.isModal());
    EXPECT_EQ(box.form().versionLabel->text(), "Version 2.7.2");
    EXPECT_EQ(box.form().okButton->text(), "I got it");
    EXPECT_FALSE(box.form().logoLabel->pixmap(Qt::ReturnByValue).isNull());
    // Every text about the maker names Velumina only.
    for (QLabel* label : box.findChildren<QLabel*>())
        for (const char* word : {"Inc", "Ltd", "LLC", "GmbH"})
            EXPECT_FALSE(label->text().contains(QString::fromLatin1(word))) << qPrintable(label->text());
    QLabel* site = box.form().labelSite;
    EXPECT_TRUE(site->openExternalLinks());
    EXPECT_TRUE(site->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(site->text().contains("href=\"https://velumina.example/\""));

    // Shown first, so that being invisible after the click proves the button closed it.
    box.show();
    box.form().okButton->click();
    EXPECT_FALSE(box.isVisible());
}

// The three refused addresses are a local file, a plain path without a scheme, and a web scheme
// with no host behind it. Refusal is checked twice: by the return value, and by the catcher, which
// also listens for file addresses and must end up with the one web page only.
TEST(WebLinks, OnlyWebAddressesReachTheSystem)
{
    UrlCatcher catcher;
    EXPECT_TRUE(CWebLinks::OpenAddress("https://velumina.example/tutorials/"));
    EXPECT_FALSE(CWebLinks::OpenAddress("file:///etc/passwd"));
    EXPECT_FALSE(CWebLinks::OpenAddress("/usr/bin/xterm"));
    EXPECT_FALSE(CWebLinks::OpenAddress("https://"));
    EXPECT_EQ(catcher.opened, QStringList{"https://velumina.example/tutorials/"});
}

TEST_F(MainWindowTest, HelpAndAboutCommandsOpenThePagesInTheSettings)
{
    UrlCatcher catcher;
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    // The settings object is shared through Instance, so the addresses are kept here and put back
    // further down.
    const QString illustration = settings->getIllustrationTutorialsUrl();
    const QString animation = settings->getAnimationTutorialsUrl();
    settings->setIllustrationTutorialsUrl("https://velumina.example/ill");
    // One address is a web page and one a local file: the first command must reach the catcher,
    // the second must end in a message.
    settings->setAnimationTutorialsUrl("file:///home");
    {
        // The page that cannot be opened is named with its address.
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        QMetaObject::invokeMethod(window.get(), "onIllustrationTutorialsActionTriggered");
        QMetaObject::invokeMethod(window.get(), "onAnimationTutorialsActionTriggered");
        // Exactly one message: the illustration page opened and must not raise one.
        ASSERT_EQ(answerer.seen.size(), 1);
        EXPECT_EQ(answerer.seen[0].text, CWebLinks::NotOpenedText("file:///home"));
        EXPECT_TRUE(answerer.seen[0].text.contains("file:///home"));
    }
    settings->setIllustrationTutorialsUrl(illustration);
    settings->setAnimationTutorialsUrl(animation);
    EXPECT_EQ(catcher.opened, QStringList{"https://velumina.example/ill"});

    bool sawAbout = false;
    // The flag is set from the type of the window that appears and stays false if none does. The
    // handler closes the modal itself, so that the command can return.
    onNextModal([&](QWidget* modal) {
        sawAbout = qobject_cast<CAboutBox*>(modal) != nullptr;
        modal->close();
    });
    QMetaObject::invokeMethod(window.get(), "onAboutVeluminaActionTriggered");
    EXPECT_TRUE(sawAbout);

    QString aboutQtTitle = "unset";
    // Starts with a text no dialog has, so a dialog that never opened cannot be mistaken for one
    // with an empty title.
    onNextModal([&](QWidget* modal) {
        aboutQtTitle = modal->windowTitle();
        modal->close();
    });
    QMetaObject::invokeMethod(window.get(), "onAboutQtActionTriggered");
    EXPECT_EQ(aboutQtTitle, "About Qt");
}

// A desktop without any web browser: the manual's address is shown instead.
TEST_F(MainWindowTest, OnlineManualSaysWhenTheDesktopCannotOpenThePage)
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    const QString manual = settings->getOnlineManualUrl();
    settings->setOnlineManualUrl("https://velumina.example/manual");
    // The environment belongs to the whole process, so both variables are kept for restoring after
    // the check.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    // On Linux, Qt opens a page by starting a helper such as xdg-open, found through PATH, or the
    // program named in BROWSER. A PATH holding only an empty folder, with BROWSER unset, leaves
    // nothing to start. No UrlCatcher may be alive here, because it would accept the address.
    QTemporaryDir nothing;
    qputenv("PATH", nothing.path().toLocal8Bit());
    qunsetenv("BROWSER");

    QAction* action = nullptr;
    // The action is found by its visible text, so renaming the menu entry means changing this test
    // as well.
    for (QAction* candidate : window->findChildren<QAction*>())
        if (candidate->text() == "Online Manual")
            action = candidate;
    ASSERT_TRUE(action);
    {
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        action->trigger();
        ASSERT_EQ(answerer.seen.size(), 1);
        EXPECT_TRUE(answerer.seen[0].text.startsWith("The page could not be opened"));
        EXPECT_TRUE(answerer.seen[0].text.contains("https://velumina.example/manual"));
    }
    qputenv("PATH", path);
    // An unset variable reads as empty, so BROWSER is written back only if it had a value;
    // otherwise it stays unset.
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    settings->setOnlineManualUrl(manual);
    EXPECT_EQ(CWebLinks::NotOpenedText(""),
              "The page could not be opened: no address is set for it in the settings.");
}

TEST(FileMaintenance, DeletesTheCheckedFilesOfTheInstallationOnly)
{
    QTemporaryDir install;
    QTemporaryDir elsewhere;
    // Set through a static call, not on a dialog, so it must come before the dialog is used and is
    // reset at the end for the tests that follow.
    CFilesToBeRemovedDialog::SetInstallationFolder(install.path());
    QStringList files;
    // Each file is created empty and closed when its QFile goes out of scope at the end of the
    // pass. fileName() holds the full path, which is what the dialog gets.
    for (const char* name : {"a.old", "b.old", "c.old"}) {
        QFile file(install.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        files << file.fileName();
    }
    // This file is listed under two spellings. The one with ".." begins with the installation's
    // path, so a plain comparison of prefixes would take it for a file inside. It leads to the
    // second folder because both temporary folders are created in the same parent.
    QFile outside(elsewhere.filePath("keep.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // Outside the installation, directly and through "..".
    files << outside.fileName() << install.path() + "/../" + QDir(elsewhere.path()).dirName() + "/keep.txt";

    CFilesToBeRemovedDialog dialog(files, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "File Maintenance");
    QListWidget* list = dialog.getListWidget();
    // Three files of the installation plus the two spellings of the outside one: files are listed
    // and checked wherever they lie, and the location counts only when deleting.
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->text(), files[i]);
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
        EXPECT_TRUE(list->item(i)->flags().testFlag(Qt::ItemIsUserCheckable));
    }
    // b.old is the one file inside the installation that must survive, because its check mark is
    // removed.
    list->item(1)->setCheckState(Qt::Unchecked);
    dialog.accept();

    // Indices 0 and 2 are a.old and c.old, checked and inside. The outside file was checked too,
    // under both spellings, and still has to be there.
    EXPECT_FALSE(QFile::exists(files[0]));
    EXPECT_TRUE(QFile::exists(files[1]));
    EXPECT_FALSE(QFile::exists(files[2]));
    EXPECT_TRUE(QFile::exists(outside.fileName()));
    CFilesToBeRemovedDialog::SetInstallationFolder(QString());
}

TEST(FileMaintenance, CancelDeletesNothing)
{
    QTemporaryDir install;
    CFilesToBeRemovedDialog::SetInstallationFolder(install.path());
    QFile file(install.filePath("a.old"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Closed before the dialog sees it, since Windows can refuse to delete a file that is still
    // open and the test would then pass for the wrong reason.
    file.close();
    CFilesToBeRemovedDialog dialog({file.fileName()}, nullptr);
    // The file is inside the installation, so accepting with its box checked would delete it; only
    // the rejection keeps it.
    dialog.reject();
    EXPECT_TRUE(QFile::exists(file.fileName()));
    CFilesToBeRemovedDialog::SetInstallationFolder(QString());
}

#include "test_dialogs.moc"
