// The one service every dialog goes through: where its file choosers open,
// the questions it builds on modal dialogs, and the tests' fake standing in
// for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

#include "prompt/CPromptService.h"
#include "support/FakePromptService.h"

namespace {

// Points the home folder at a fresh temporary one while it lives, so that
// the Documents folder can be missing, made or blocked.
class FreshHome
{
public:
    FreshHome() : savedHome(qgetenv("HOME")), savedConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        // Qt looks Documents up in user-dirs.dirs of the configuration folder and otherwise takes
        // HOME/Documents. Both variables have to move, or the real account's configuration could
        // still name a folder elsewhere.
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    }
    ~FreshHome()
    {
        // This body runs before the members are destroyed, so the environment is back before the
        // temporary folder is deleted.
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    QString path(const QString& name = QString()) const { return name.isEmpty() ? home.path() : home.filePath(name); }

private:
    QTemporaryDir home;
    QByteArray savedHome;
    QByteArray savedConfig;
};

// The folder the next file chooser shows when it opens; the chooser is
// cancelled.
class ChooserWatcher
{
public:
    ChooserWatcher()
    {
        // The chooser holds its caller in a nested event loop, and this timer fires inside that
        // loop. Every 20 ms it looks for a modal file chooser, notes its folder and rejects it,
        // which ends the loop and lets the question return. With another modal widget or none, the
        // cast gives null and nothing happens.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shownFolder = chooser->directory().absolutePath();
                chooser->reject();
            }
        });
        timer.start(20);
    }
    QString shownFolder;

private:
    QTimer timer;
};

} // namespace

TEST(PromptStartFolder, IsNeverWhereTheProgramStarted)
{
    FreshHome home;
    const QString documents = home.path("Documents");
    ASSERT_FALSE(QFileInfo::exists(documents));
    ASSERT_TRUE(QDir().mkpath(home.path("elsewhere")));

    struct Case
    {
        QString start;
        QString expected;
    };
    // In the first case neither Documents nor the folder inside it exists, and the result is
    // Documents itself. A bare file name is placed in Documents, not in the current folder.
    // "gone.d/picture.png" loses its name together with its missing folder and ends at the home
    // folder, while the same name in "elsewhere", which exists, is kept.
    const Case cases[] = {
        // The program's own folder inside a Documents folder not made yet.
        {documents + "/Velumina", documents},
        {QString(), documents},
        {"Untitled.vel", documents + "/Untitled.vel"},
        {home.path("elsewhere"), home.path("elsewhere")},
        // A file to be written keeps its name; a missing folder gives the
        // nearest one that exists.
        {home.path("elsewhere/picture.png"), home.path("elsewhere/picture.png")},
        {home.path("elsewhere/gone/deeper"), home.path("elsewhere")},
        {home.path("gone.d/picture.png"), home.path()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPromptService::startFolder(c.start), c.expected) << c.start.toStdString();
    // Asking for the folder also created it; the check at the start of the test showed it missing.
    EXPECT_TRUE(QFileInfo(documents).isDir());
}

TEST(PromptUserFolder, IsTheRememberedOneUnlessItIsTheProgramsOwn)
{
    FreshHome home;
    const QString documents = home.path("Documents");
    const QString program = QCoreApplication::applicationDirPath();
    struct Case
    {
        QString remembered;
        QString expected;
    };
    // The fourth path leaves the program's folder and enters it again: with /opt/app as that
    // folder, /opt/app/../app/shapes is /opt/app/shapes and has to be recognised as inside. The
    // fifth, /opt/app-pictures, only shares the first letters, so a plain prefix comparison would
    // wrongly send it to Documents.
    const Case cases[] = {
        {QString(), documents},
        {program, documents},
        {program + "/textures", documents},
        {program + "/../" + QFileInfo(program).fileName() + "/shapes", documents},
        // A neighbour whose name only starts like the program's folder.
        {program + "-pictures", program + "-pictures"},
        {home.path("elsewhere"), home.path("elsewhere")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPromptService::userFolder(c.remembered), c.expected) << c.remembered.toStdString();
}

TEST(PromptStartFolder, FallsBackToHomeWhenDocumentsCannotBeMade)
{
    FreshHome home;
    QFile blocker(home.path("Documents"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(CPromptService::startFolder(QString()), QDir::homePath());
}

TEST(PromptFileChoosers, OpenInTheDocumentsFolderWithoutARememberedOne)
{
    FreshHome home;
    CPromptService& desktop = CPromptService::instance();
    using Ask = QString (*)(CPromptService&);
    // Lambdas without captures convert to function pointers, so one loop can run all three
    // questions. Qt's own dialogs are requested because ChooserWatcher reads and rejects a
    // QFileDialog, and a native chooser would depend on the desktop the test runs on.
    const Ask asks[] = {
        [](CPromptService& s) {
            return s.askOpenFile(nullptr, "Open", QString(), "*.vel", QFileDialog::DontUseNativeDialog);
        },
        [](CPromptService& s) {
            return s.askSaveFile(nullptr, "Save", QString(), "*.vel", QFileDialog::DontUseNativeDialog);
        },
        [](CPromptService& s) {
            return s.askFolder(nullptr, "Folder", QString(),
                               QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        },
    };
    for (Ask ask : asks) {
        // A new watcher for each question starts with an empty folder, so a chooser that did not
        // open cannot pass on the answer of the one before.
        ChooserWatcher watcher;
        EXPECT_TRUE(ask(desktop).isEmpty());
        EXPECT_EQ(watcher.shownFolder, home.path("Documents"));
    }
}

TEST(PromptQuestions, ColourAndTextAreAnsweredThroughTheDialogTheyRun)
{
    FakePromptService fake;
    QStringList ran;
    // The handler captures this by reference, so changing it later turns the same handler from
    // accepting to rejecting.
    bool accept = true;
    fake.exec = [&](QDialog* dialog) {
        ran << dialog->windowTitle();
        if (auto* colours = qobject_cast<QColorDialog*>(dialog)) {
            EXPECT_EQ(colours->currentColor(), QColor(Qt::red));
            EXPECT_TRUE(colours->testOption(QColorDialog::ShowAlphaChannel));
            // Colour and text are changed before the dialog is accepted or rejected, so the
            // cancelled round also shows that an edited value is dropped.
            colours->setCurrentColor(QColor(10, 20, 30, 40));
        }
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            EXPECT_EQ(input->labelText(), "Name:");
            EXPECT_EQ(input->textValue(), "Default");
            input->setTextValue("Walk");
        }
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        return dialog->result();
    };

    CPromptService& prompts = CPromptService::instance();
    EXPECT_EQ(prompts.askColour(nullptr, Qt::red, "Grid", QColorDialog::ShowAlphaChannel), QColor(10, 20, 30, 40));
    bool accepted = false;
    EXPECT_EQ(prompts.askText(nullptr, "Track", "Name:", "Default", &accepted), "Walk");
    EXPECT_TRUE(accepted);

    accept = false;
    EXPECT_FALSE(prompts.askColour(nullptr, Qt::red, "Grid", QColorDialog::ShowAlphaChannel).isValid());
    EXPECT_EQ(prompts.askText(nullptr, "Track", "Name:", "Default", &accepted), QString());
    EXPECT_FALSE(accepted);
    EXPECT_EQ(ran, (QStringList{"Grid", "Track", "Grid", "Track"}));
}

TEST(PromptFake, StandsInWhileItLivesAndNestedFakesGiveWayInTurn)
{
    CPromptService* desktop = &CPromptService::instance();
    {
        // The two fakes answer differently, so the answer tells which one was asked: No while the
        // inner one lives, Yes again once it is gone.
        FakePromptService outer;
        outer.message = [](int, const QString&, const QString&, int) { return int(QMessageBox::Yes); };
        EXPECT_EQ(&CPromptService::instance(), &outer);
        {
            FakePromptService inner;
            inner.message = [](int, const QString&, const QString&, int) { return int(QMessageBox::No); };
            EXPECT_EQ(CPromptService::instance().showMessage(nullptr, QMessageBox::Question, "Q", "?"),
                      int(QMessageBox::No));
        }
        EXPECT_EQ(CPromptService::instance().showMessage(nullptr, QMessageBox::Question, "Q", "?"),
                  int(QMessageBox::Yes));
    }
    EXPECT_EQ(&CPromptService::instance(), desktop);
}

// The desktop's progress stays out of sight for a task of less than a
// second, appears once one runs longer, and Cancel on it tells the task to
// stop from then on.
TEST(PromptProgress, AppearsAfterASecondAndCancelStopsTheTask)
{
    auto visibleBars = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible())
                count++;
        return count;
    };
    std::unique_ptr<CProgressPrompt> progress =
        CPromptService::instance().showProgress(nullptr, "Work", "Working...", 100);
    EXPECT_TRUE(progress->advance(10));
    EXPECT_EQ(visibleBars(), 0);
    // No event loop runs during the sleep, so the bar can only appear through the next advance().
    QThread::msleep(1100);
    EXPECT_TRUE(progress->advance(20));
    ASSERT_EQ(visibleBars(), 1);
    QProgressDialog* bar = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget))
            bar = dialog;
    ASSERT_TRUE(bar);
    QPushButton* cancel = bar->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), "Cancel");
    // The click takes effect at once, and the task hears of it as the result of its next
    // advance(). The second refusal shows that the cancel lasts.
    cancel->click();
    QThread::msleep(50);
    EXPECT_FALSE(progress->advance(30));
    EXPECT_FALSE(progress->advance(40));
    // Releasing the prompt has to take its bar off the screen.
    progress.reset();
    EXPECT_EQ(visibleBars(), 0);
}

// Once the bar shows, a report that leaves it where it stands (work after
// the last bytes of a file were read) still lets what was posted through.
TEST(PromptProgress, AShownBarThatStandsStillLetsEventsThrough)
{
    std::unique_ptr<CProgressPrompt> progress =
        CPromptService::instance().showProgress(nullptr, "Work", "Working...", 100);
    EXPECT_TRUE(progress->advance(10));
    QThread::msleep(1100);
    EXPECT_TRUE(progress->advance(20));
    // A queued call runs only when events are processed, and between posting it and the check only
    // advance() can do that. The value stays at 20, so the bar itself does not move, yet each of
    // the three reports has to deliver the call posted just before it.
    for (int report = 0; report < 3; ++report) {
        bool handled = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
        QThread::msleep(50);
        EXPECT_TRUE(progress->advance(20));
        EXPECT_TRUE(handled) << "report " << report;
    }
}
