// The window's document commands with a real document: unsaved work is
// never dropped by New, Open, Open Recent or closing, and Undo tells what
// it did.
#include "ShellFixture.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

#include "canvas/CRenderArea.h"
#include "document/CDataFolders.h"
#include "document/CDrawn.h"
#include "document/CLastSavedProjects.h"
#include "document/CResolution.h"
#include "help/CContinueLessonWidget.h"
#include "help/CLessonsWidget.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "prompt/CImportProgress.h"
#include "renderers/C2DMeshRender.h"
#include "colour/CSimpleColorSelector.h"
#include "support/ColorDialogSupport.h"
#include "shell/CMainToolBar.h"
#include "shell/CResolutionsComboBox.h"
#include "shell/CSpinBox.h"
#include "timeline/CTimelinePanel.h"
#include "support/TestPaths.h"

namespace {

// Drives New, Open, Open Recent, Save, Undo and closing against a real document and checks the
// document, the title, the tool bar and the questions that were asked. The base fixture here
// commits one undo step, so its tests start with unsaved work; those that need a settled document
// take that step back first. Message boxes and dialogs block the command that opens them, so
// whatever answers them is set up beforehand: a MessageBoxAnswerer, a QuestionActor polling on a
// timer, or a prompts hook. The later fixtures show the window and send real keys, on a fresh
// document, on a copy of a shipped example and on a large generated file.
class WindowDocumentTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        CRenderArea* canvas = window->getRenderArea();
        if (!canvas->getDrawn())
            canvas->setDrawn(new CDrawn(canvas));
        canvas->commitDrawn();
        ASSERT_TRUE(canvas->hasUnsavedChanges());
    }

    // Searches all the boxes recorded so far, so a title is found wherever in the sequence it came
    // up.
    bool sawTitle(const MessageBoxAnswerer& answers, const QString& title)
    {
        for (const auto& seen : answers.seen)
            if (seen.title == title)
                return true;
        return false;
    }
};

} // namespace

TEST_F(WindowDocumentTest, ClosingStopsWhenTheSaveIsCancelled)
{
    // The first Yes confirms the exit and the second asks for the save. As the save is not carried
    // through, shouldClose must return false and the work must stay marked as unsaved.
    MessageBoxAnswerer answers({QMessageBox::Yes, QMessageBox::Yes});
    EXPECT_FALSE(window->shouldClose());
    // A minimum, not an exact count, because the save itself may put up further boxes after these
    // two.
    ASSERT_GE(answers.seen.size(), 2);
    EXPECT_EQ(answers.seen[1].title, "Confirm");
    EXPECT_EQ(answers.seen[1].text, "It seems that your drawing was modified and not saved until this moment. Would "
                                    "you like to save it to a file before exit Velumina?");
    EXPECT_TRUE(window->getRenderArea()->hasUnsavedChanges());
}

TEST_F(WindowDocumentTest, ClosingWithoutSavingIsTheUsersChoice)
{
    // Yes to leaving and No to saving: the window may close after exactly these two questions,
    // with the work given up by choice.
    MessageBoxAnswerer answers({QMessageBox::Yes, QMessageBox::No});
    EXPECT_TRUE(window->shouldClose());
    EXPECT_EQ(answers.seen.size(), 2);
}

TEST_F(WindowDocumentTest, OpenAndOpenRecentStopWhenTheSaveIsCancelled)
{
    {
        MessageBoxAnswerer answers({QMessageBox::Yes});
        // invokeMethod looks the slot up by this string at run time. A renamed slot still compiles
        // here, but then nothing is called.
        QMetaObject::invokeMethod(window.get(), "onOpenDrawingActionTriggered");
        ASSERT_GE(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen[0].text, "It seems that your drawing was modified and not saved until this moment. "
                                        "Would you like to save it before create open another drawing project?");
        // A box with this title would mean that the command went on to the open after the save was
        // cancelled.
        EXPECT_FALSE(sawTitle(answers, "Open drawn"));
    }
    {
        // No file exists at this path, so a command that went on would run into a failed open, and
        // the title checked below would give it away.
        window->getRenderArea()->lastSavedProjects->addProjectPath("/nonexistent/other.vel");
        // The menu is built again so that the added path has an entry to trigger.
        window->updateRecentFilesMenu();
        QAction* entry = window->getRecentFilesMenu()->actions().first();
        MessageBoxAnswerer answers({QMessageBox::Yes});
        entry->trigger();
        EXPECT_FALSE(sawTitle(answers, "This is not my day!"));
    }
    EXPECT_TRUE(window->getRenderArea()->hasUnsavedChanges());
}

TEST_F(WindowDocumentTest, UndoSaysSuccessfullyOnlyWhenASnapshotWasRestored)
{
    // The slot is found by this exact spelling, so the string has to change together with the
    // slot's name.
    QMetaObject::invokeMethod(window.get(), "onUnduDrawingActionTriggered");
    EXPECT_EQ(window->getStatusBar()->currentMessage(), "Undo: successfully");
    EXPECT_FALSE(window->getRenderArea()->hasUnsavedChanges());
    // SetUp left a single undo step. The first call used it up, so this one finds nothing and must
    // say so.
    QMetaObject::invokeMethod(window.get(), "onUnduDrawingActionTriggered");
    EXPECT_EQ(window->getStatusBar()->currentMessage(), "Nothing to undo");
}

TEST_F(WindowDocumentTest, PickingAPageSizeTakesAnUndoPointAndResizesThePage)
{
    CRenderArea* canvas = window->getRenderArea();
    CDrawn* drawn = canvas->getDrawn();
    drawn->width = 1920;
    drawn->height = 1080;
    // Takes back the step committed in SetUp, so that the unsaved state seen at the end can come
    // from the picked size alone.
    canvas->rollbackDrawn();
    ASSERT_FALSE(canvas->hasUnsavedChanges());
    CResolutionsComboBox* box = window->getMainToolBar()->getResolutionsComboBox();
    // The four trailing spaces belong to the row's text. findText matches exactly by default and
    // gives -1 without them.
    const int row = box->findText("HD TV (1280x720 px)    ");
    ASSERT_GE(row, 0);
    box->setCurrentIndex(row);
    EXPECT_EQ(canvas->getDrawn()->width, 1280);
    EXPECT_EQ(canvas->getDrawn()->height, 720);
    EXPECT_TRUE(canvas->hasUnsavedChanges());
}

TEST_F(WindowDocumentTest, APageBackgroundIsEitherOpaqueOrFullyTransparent)
{
    CSimpleColorSelector* swatch = window->getMainToolBar()->getColorSelector();
    // An alpha of 128 lies between the two permitted ends and has to become 0. The second colour
    // names no alpha, which QColor takes as 255, and is kept unchanged.
    pickSwatchColor(swatch, QColor(10, 20, 30, 128));
    EXPECT_EQ(window->getRenderArea()->getDrawn()->backgroundColor.alpha(), 0);
    pickSwatchColor(swatch, QColor(10, 20, 30));
    EXPECT_EQ(window->getRenderArea()->getDrawn()->backgroundColor, QColor(10, 20, 30));
}

TEST_F(WindowDocumentTest, NewAndOpenShowTheDocumentsPageInTheToolBarWithoutTakingUndoPoints)
{
    CRenderArea* canvas = window->getRenderArea();
    CMainToolBar* bar = window->getMainToolBar();
    CResolutionsComboBox* box = bar->getResolutionsComboBox();
    QTemporaryDir dir;
    const QString saved = dir.filePath("page.vel");

    // Starts from a white 1280 by 720 page without a grid, so the loop below has to change the
    // swatch and the grid button.
    canvas->newDrawn(CResolution("NewResolution", 1280, 720, 0), QColor(Qt::white));
    EXPECT_EQ(box->currentText(), "HD TV (1280x720 px)    ");
    EXPECT_EQ(bar->getColorSelector()->getColor(), QColor(Qt::white));
    EXPECT_FALSE(bar->getGridButton()->isChecked());

    // A page size no preset has becomes the user-defined preset.
    for (const auto& [width, height, row] : {std::make_tuple(1280, 720, QString("HD TV (1280x720 px)    ")),
                                             std::make_tuple(333, 222, QString())}) {
        // Both passes run the same lines, so the width tells in a failure which page size it came
        // from.
        SCOPED_TRACE(width);
        // The document is fetched again on each pass, and once more after the load, since newDrawn
        // and loadDrawn come in between.
        CDrawn* drawn = canvas->getDrawn();
        drawn->width = width;
        drawn->height = height;
        drawn->backgroundColor = QColor(10, 20, 30);
        drawn->isGridEnabled = true;
        drawn->filePath = saved;
        ASSERT_TRUE(drawn->save());

        // A page of another size in between makes the combo box leave the expected row, so loading
        // has to bring it back and cannot pass by leaving things alone.
        canvas->newDrawn(CResolution("NewResolution", 1920, 1080, 0), QColor(Qt::white));
        ASSERT_EQ(box->currentText(), "FULL HD (1920x1080 px)    ");
        canvas->loadDrawn(saved);

        drawn = canvas->getDrawn();
        EXPECT_EQ(drawn->width, width);
        if (row.isEmpty()) {
            // The user-defined preset is entry 0 of CResolution::Resolutions. For the 333 by 222
            // page the box holds the index 0, and that first entry has taken over both measures.
            EXPECT_EQ(box->currentData(Qt::UserRole).toUInt(), 0u);
            EXPECT_EQ(int(CResolution::Resolutions.first().width), width);
            EXPECT_EQ(int(CResolution::Resolutions.first().height), height);
        } else {
            EXPECT_EQ(box->currentText(), row);
        }
        EXPECT_EQ(bar->getColorSelector()->getColor(), QColor(10, 20, 30));
        EXPECT_TRUE(bar->getGridButton()->isChecked());
        EXPECT_FALSE(bar->getSnapButton()->isChecked());
        // Filling the tool bar from the file must not count as the user picking a size, colour or
        // grid, as each of those could take an undo point.
        EXPECT_FALSE(canvas->hasUnsavedChanges());
    }
}

TEST_F(MainWindowTest, TheLessonsWindowShowsOnlyWhenThereAreLessons)
{
    // The start leaves the lessons window to its first use.
    EXPECT_FALSE(window->hasLessonsWidget());
    // hasLessonsWidget has just said that there is none, so this request is what brings the window
    // into being.
    CLessonsWidget* lessons = window->getLessonsWidget();
    ASSERT_TRUE(lessons);
    // The first drawing of a first use asks for a lesson; there is none.
    window->showLesson(78, false);
    // Lets a queued show take effect before the check, so that a window appearing late is not
    // missed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(lessons->isVisible());

    // With one item in the list the index 0 exists, and the same kind of call that stayed quiet
    // before now has to show the window.
    lessons->getLessonList()->addItem("Drawing your first shape");
    window->showLesson(0, false);
    EXPECT_TRUE(lessons->isVisible());
    EXPECT_EQ(lessons->getCurrentLesson(), 0);
    lessons->hide();
}

TEST_F(MainWindowTest, HelpAndLessonsShowsTheLessonsWindow)
{
    CLessonsWidget* lessons = window->getLessonsWidget();
    ASSERT_TRUE(lessons);
    QAction* help = nullptr;
    // The action is looked up by its text among all descendants of the window, so it need not sit
    // in a particular menu.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == "&Help and Lessons")
            help = action;
    }
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_EQ(help->shortcut(), QKeySequence("F1"));
    help->trigger();
    EXPECT_TRUE(lessons->isVisible());
    lessons->hide();
}

TEST_F(MainWindowTest, LetMeTryHandsOverToTheContinueLessonFloat)
{
    CLessonsWidget* lessons = window->getLessonsWidget();
    ASSERT_TRUE(lessons);
    lessons->show();
    lessons->getTryButton()->click();
    CContinueLessonWidget* hover = CContinueLessonWidget::instance;
    ASSERT_TRUE(hover);
    EXPECT_TRUE(hover->isVisible());
    // windowState is a set of flags, so one bit is tested and the others may be what they like.
    EXPECT_TRUE(lessons->windowState() & Qt::WindowMinimized);
    // The expected place is worked out by the same function from the canvas and the float's own
    // size, so the check holds for any screen or font.
    EXPECT_EQ(hover->pos(), CContinueLessonWidget::PlaceFor(window->getRenderArea(), hover->size()));

    // A second try reuses the one float; continuing brings the lessons back.
    lessons->getTryButton()->click();
    EXPECT_EQ(CContinueLessonWidget::instance, hover);
    // The static pointer alone would not reveal a second float left behind as a child of the
    // window; counting the children does.
    EXPECT_EQ(window->findChildren<CContinueLessonWidget*>().size(), 1);
    QPushButton* next = hover->findChild<QPushButton*>("continueButton");
    ASSERT_TRUE(next);
    next->click();
    EXPECT_FALSE(hover->isVisible());
    EXPECT_TRUE(lessons->isVisible());
    EXPECT_FALSE(lessons->windowState() & Qt::WindowMinimized);

    // Escape on the float closes the lessons window as well.
    lessons->getTryButton()->click();
    // Asserted again because the Escape below proves something just when the float is up.
    ASSERT_TRUE(hover->isVisible());
    QTest::keyClick(hover, Qt::Key_Escape);
    EXPECT_FALSE(hover->isVisible());
    EXPECT_FALSE(lessons->isVisible());
}

// The first new document opens the lessons window over the main window;
// Escape there puts it away, keeping its lesson for the next time.
TEST_F(MainWindowTest, EscapePutsTheLessonsWindowAway)
{
    CLessonsWidget* lessons = window->getLessonsWidget();
    ASSERT_TRUE(lessons);
    // showLesson opens nothing while the list is empty, so a lesson is added when none was loaded.
    if (!lessons->hasLessons())
        lessons->getLessonList()->addItem("Drawing your first shape");
    window->showLesson(0, true);
    // The window is made active and waited for, so that the key arrives as it would for a user.
    QApplication::setActiveWindow(lessons);
    ASSERT_TRUE(QTest::qWaitForWindowActive(lessons));
    const int lesson = lessons->getCurrentLesson();
    // The key goes to the line edit, a child, so it has to be handled there or passed on up to the
    // window.
    QTest::keyClick(lessons->findChild<QLineEdit*>("lessonLineEdit"), Qt::Key_Escape);
    EXPECT_FALSE(lessons->isVisible());
    EXPECT_EQ(lessons->getCurrentLesson(), lesson);
}

// Undoing every change takes the "*" out of the title, and New, Open and
// Exit then ask nothing; one more edit brings both back.
TEST_F(WindowDocumentTest, TitleAndTheSaveQuestionAgreeAfterUndoingEveryChange)
{
    CRenderArea* canvas = window->getRenderArea();
    const QString path = canvas->getDrawn()->filePath;
    EXPECT_EQ(window->windowTitle(), "Velumina - *" + path);

    QMetaObject::invokeMethod(window.get(), "onUnduDrawingActionTriggered");
    EXPECT_EQ(window->windowTitle(), "Velumina - " + path);
    {
        MessageBoxAnswerer answers({QMessageBox::No});
        // True means that the command may go on. The waiting No would lead to true as well, so the
        // empty list is what shows that nothing was asked.
        EXPECT_TRUE(window->askToSaveChanges("Save?"));
        EXPECT_TRUE(answers.seen.isEmpty());
    }

    canvas->commitDrawn();
    EXPECT_EQ(window->windowTitle(), "Velumina - *" + path);
    // The earlier answerer ended with its block, so this one alone deals with the question that
    // now must come.
    MessageBoxAnswerer answers({QMessageBox::No});
    EXPECT_TRUE(window->askToSaveChanges("Save?"));
    ASSERT_EQ(answers.seen.size(), 1);
    EXPECT_EQ(answers.seen[0].text, "Save?");
}

// After a new document or an opened one the pointer label shows that
// document's grid part, before the pointer moves again.
TEST_F(WindowDocumentTest, ThePointerLabelFollowsTheGridOfTheNewDocument)
{
    CRenderArea* canvas = window->getRenderArea();
    QTemporaryDir dir;
    const QString gridded = dir.filePath("grid.vel");
    CDrawn* drawn = canvas->getDrawn();
    drawn->isGridEnabled = true;
    drawn->filePath = gridded;
    ASSERT_TRUE(drawn->save());
    // Fills the label once by hand with the grid on, so that the next check can show the grid part
    // going away.
    window->updateMouseSatusBar(10, 10);
    EXPECT_TRUE(window->getMouseStatusText().contains("Grid:"));

    canvas->newDrawn(CResolution("NewResolution", 640, 480, 0), QColor(Qt::white));
    EXPECT_FALSE(window->getMouseStatusText().contains("Grid:")) << qPrintable(window->getMouseStatusText());
    // The coordinates must still be there: the label is written anew without its grid part, not
    // just emptied.
    EXPECT_TRUE(window->getMouseStatusText().startsWith("XY: "));

    canvas->loadDrawn(gridded);
    EXPECT_TRUE(window->getMouseStatusText().contains("Grid:")) << qPrintable(window->getMouseStatusText());
}

// ---------------------------------------------------------------------------
// Questions left unanswered and documents that came with the program, in the
// shown window, driven by its keys.

namespace {

// Acts on the question boxes that the next modal calls open, in order: Yes
// presses Yes, Escape presses the Escape key, Close closes the box as its
// close button does. Records what each box asked.
class QuestionActor
{
public:
    enum Act { Yes, Escape, Close };

    // Polling starts at once, so the actor has to be built before the call that opens a box. That
    // call then blocks in an event loop of its own, in which the timer still fires.
    explicit QuestionActor(QList<Act> acts)
        : acts(std::move(acts))
    {
        timer.setInterval(20);
        // The timer is a member, so this connection ends with the actor and the captured pointer
        // is not used after that.
        QObject::connect(&timer, &QTimer::timeout, [this] { actOnce(); });
        timer.start();
    }

    QStringList asked;

private:
    void actOnce()
    {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A box already dealt with can still be the active modal widget at the next tick. Acting
        // on it again would use up an answer meant for the box after it.
        if (!modal || modal == lastBox)
            return;
        // Anything more (the command went on) is recorded and put away.
        if (!box || acts.isEmpty()) {
            // Rejecting an unplanned dialog lets the blocked command return, so the test fails on
            // the recorded list and does not hang.
            asked << "unexpected: " + modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        // Noted before the box is answered, so that no later tick takes the same box again.
        lastBox = box;
        asked << box->text();
        switch (acts.takeFirst()) {
        case Yes:
            box->button(QMessageBox::Yes)->click();
            break;
        case Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Close:
            box->close();
            break;
        }
    }

    QList<Act> acts;
    // A QPointer turns null when the box is deleted, so a new box that happens to get the same
    // address is not mistaken for the old one.
    QPointer<QWidget> lastBox;
    QTimer timer;
};

// The main window shown and active, so that its keys reach it.
class ShownWindowDocuments : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showWithCanvasFocus());
        canvas = window->getRenderArea();
        // The canvas's start settles its first document: the change comes
        // after it.
        canvas->commitDrawn();
        ASSERT_TRUE(canvas->hasUnsavedChanges());
        // Whatever the commands would go on to: recorded, then cancelled.
        prompts.exec = [this](QDialog* dialog) {
            // Message boxes are really run, so that a QuestionActor can find and answer them. Any
            // other dialog is noted by its class name and rejected without being shown.
            if (qobject_cast<QMessageBox*>(dialog))
                return dialog->exec();
            wentOn << dialog->metaObject()->className();
            return int(QDialog::Rejected);
        };
        // An empty file name is what a cancelled chooser gives, so the command stops there while
        // its caption stays on record.
        prompts.openFile = [this](const QString& caption, const QString&) {
            wentOn << caption;
            return QString();
        };
    }

    CRenderArea* canvas = nullptr;
    QStringList wentOn;
};

// The command is a plain word that picks the branch in the test body and also becomes part of the
// test's name; leave is how the save question is dismissed.
struct UnansweredCase {
    const char* command;
    QuestionActor::Act leave;
};

class UnansweredQuestion : public ShownWindowDocuments, public ::testing::WithParamInterface<UnansweredCase>
{
};

} // namespace

TEST_P(UnansweredQuestion, StopsTheCommandAndKeepsTheDrawing)
{
    const QString command = GetParam().command;
    // Pointer, path and number of undo steps are kept for comparison at the end. The pointer
    // catches a document that was replaced by another with the same path.
    CDrawn* drawn = canvas->getDrawn();
    const QString path = drawn->filePath;
    const int steps = int(drawn->getChanges().size());
    // These are fragments to be looked for with contains: leaving the program and replacing the
    // document ask in different words, and the second fragment stops before the wording turns to
    // the command itself.
    const QString saveQuestion = command == "Exit" || command == "Close"
                                     ? "Would you like to save it to a file before exit Velumina?"
                                     : "Would you like to save it before create";
    // Gives Open Recent an entry to trigger, whatever the account had saved before.
    window->getRenderArea()->lastSavedProjects->addProjectPath("/nonexistent/other.vel");
    window->updateRecentFilesMenu();

    {
        // Exit and closing ask first whether to exit at all: Yes.
        QList<QuestionActor::Act> acts{GetParam().leave};
        // For Exit left with Escape the list becomes Yes, Escape and two questions are expected;
        // for New it stays at one Escape and one question.
        if (command == "Exit" || command == "Close")
            acts.prepend(QuestionActor::Yes);
        QuestionActor actor(acts);
        if (command == "New")
            QTest::keyClick(canvas, Qt::Key_N, Qt::ControlModifier);
        else if (command == "Open")
            QTest::keyClick(canvas, Qt::Key_O, Qt::ControlModifier);
        else if (command == "Open Recent")
            window->getRecentFilesMenu()->actions().first()->trigger();
        else if (command == "Exit")
            QTest::keyClick(canvas, Qt::Key_Q, Qt::ControlModifier);
        else
            EXPECT_FALSE(window->close());
        // An unexpected dialog is recorded in the same list, so equal sizes also rule out that
        // anything more came up after the planned answers.
        ASSERT_EQ(actor.asked.size(), acts.size()) << qPrintable(actor.asked.join("\n"));
        EXPECT_TRUE(actor.asked.last().contains(saveQuestion)) << qPrintable(actor.asked.last());
    }
    // Neither a further dialog nor a file chooser may have been reached once the question was
    // left.
    EXPECT_TRUE(wentOn.isEmpty()) << qPrintable(wentOn.join(", "));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(canvas->getDrawn(), drawn);
    EXPECT_EQ(drawn->filePath, path);
    EXPECT_TRUE(canvas->hasUnsavedChanges());
    // An equal count shows that the stopped command neither took an undo point nor used one up.
    EXPECT_EQ(int(drawn->getChanges().size()), steps);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UnansweredQuestion,
    ::testing::Values(UnansweredCase{"New", QuestionActor::Escape}, UnansweredCase{"New", QuestionActor::Close},
                      UnansweredCase{"Open", QuestionActor::Escape}, UnansweredCase{"Open", QuestionActor::Close},
                      UnansweredCase{"Open Recent", QuestionActor::Escape},
                      UnansweredCase{"Exit", QuestionActor::Escape}, UnansweredCase{"Exit", QuestionActor::Close},
                      UnansweredCase{"Close", QuestionActor::Escape}),
    [](const ::testing::TestParamInfo<UnansweredCase>& info) {
        // A test name may hold letters, digits and underscores but no spaces, so "Open Recent"
        // with Escape becomes OpenRecentEscape. Each pair of command and way of leaving must give
        // a different name.
        return QString(info.param.command).remove(' ').toStdString()
               + (info.param.leave == QuestionActor::Escape ? "Escape" : "Close");
    });

// The exit question itself left unanswered keeps the window open as well.
TEST_F(ShownWindowDocuments, EscapeOnTheExitQuestionKeepsTheWindowOpen)
{
    QuestionActor actor({QuestionActor::Escape});
    QTest::keyClick(canvas, Qt::Key_Q, Qt::ControlModifier);
    // Exactly one question: leaving the exit question must end the matter before the save question
    // is reached.
    ASSERT_EQ(actor.asked.size(), 1);
    EXPECT_EQ(actor.asked[0], "Are you sure you want to exit Velumina?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(canvas->hasUnsavedChanges());
}

namespace {

// A shipped examples folder of the program's own, holding "Hills at dusk",
// opened in the window as the user opens it.
class ShippedDocument : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(shipped.isValid() && mine.isValid());
        ASSERT_TRUE(QDir(shipped.path()).mkpath("examples"));
        example = shipped.filePath("examples/Hills at dusk.vel");
        // The test works on a copy in a temporary folder, so the example in the source tree is not
        // touched even if a save goes where it must not.
        ASSERT_TRUE(QFile::copy(QDir::cleanPath(testDataPath() + "/../../data/examples/Hills at dusk.vel"), example));
        // Makes the temporary folder count as the shipped one. The path is static, so TearDown
        // sets it back and later tests do not inherit it.
        CDataFolders::SetShippedPath(shipped.path());
        // The content is kept from before the open, so that later comparisons can show the example
        // unchanged byte for byte.
        original = bytes(example);

        ASSERT_NO_FATAL_FAILURE(showWithCanvasFocus());
        canvas = window->getRenderArea();
        // The hook answers Ctrl+O with the example, so the document comes in by the same way as a
        // user's and its path is the shipped one.
        prompts.openFile = [this](const QString&, const QString&) { return example; };
        QTest::keyClick(canvas, Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(canvas->getDrawn()->filePath, example);
        // An edit.
        canvas->commitDrawn();
        // The colour is changed after the commit, so the document differs from the file that Save
        // must leave alone.
        canvas->getDrawn()->backgroundColor = QColor(200, 10, 10);
        // Messages are answered with Ok and kept as title and text, so a test can check the reason
        // that the user was given.
        prompts.message = [this](int, const QString& title, const QString& text, int) {
            told << title + ": " + text;
            return int(QMessageBox::Ok);
        };
    }

    void TearDown() override
    {
        CDataFolders::SetShippedPath(QString());
        MainWindowTest::TearDown();
    }

    // Gives an empty array when the file cannot be opened, so an example that had disappeared
    // would not match its kept content either.
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir shipped;
    QTemporaryDir mine;
    QString example;
    QByteArray original;
    CRenderArea* canvas = nullptr;
    QStringList told;
};

} // namespace

TEST_F(ShippedDocument, SaveAndSaveAsAskForANewNameInDocuments)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Both keys have to behave alike for a shipped document: plain Save may not write in place and
    // asks for a name just as Save as does, under its own caption.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QString caption;
    } keys[] = {{Qt::ControlModifier, "Save drawn"}, {Qt::ControlModifier | Qt::ShiftModifier, "Save drawn as"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(qPrintable(key.caption));
        QStringList asked;
        // Cancelled: nothing written, the document keeps its place.
        prompts.saveFile = [&asked](const QString& title, const QString& start) {
            asked << title << CPromptService::startFolder(start);
            return QString();
        };
        QTest::keyClick(canvas, Qt::Key_S, key.modifiers);
        // The proposal keeps the example's file name but moves it to Documents, out of the shipped
        // folder. Equal lists also mean that the chooser came up once.
        EXPECT_EQ(asked, (QStringList{key.caption, documents + "/Hills at dusk.vel"}));
        EXPECT_EQ(canvas->getDrawn()->filePath, example);
        EXPECT_TRUE(canvas->hasUnsavedChanges());
        EXPECT_EQ(bytes(example), original);
    }

    // A name in the examples folder is refused with a word of why.
    prompts.saveFile = [this](const QString&, const QString&) { return shipped.filePath("examples/Mine"); };
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    // One message in all: the cancelled choosers before this must not have produced any.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("only read")) << qPrintable(told[0]);
    // The name was given without an ending, so the file is looked for with .vel added.
    EXPECT_FALSE(QFile::exists(shipped.filePath("examples/Mine.vel")));
    EXPECT_EQ(canvas->getDrawn()->filePath, example);
    EXPECT_TRUE(canvas->hasUnsavedChanges());

    // A name of the user's own: saved there, and the document is the user's
    // from then on.
    const QString saved = mine.filePath("Hills at dusk.vel");
    prompts.saveFile = [saved](const QString&, const QString&) { return saved; };
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(canvas->getDrawn()->filePath, saved);
    EXPECT_TRUE(QFile::exists(saved));
    // Saving under the new name settles the document, and the title and the first recent entry
    // must follow the new path at once.
    EXPECT_FALSE(canvas->hasUnsavedChanges());
    EXPECT_EQ(window->windowTitle(), "Velumina - " + saved);
    EXPECT_EQ(window->getRecentFilesMenu()->actions().first()->data().toString(), saved);
    EXPECT_EQ(bytes(example), original);

    // From here on a chooser is a failure. ADD_FAILURE records it without leaving the function, so
    // an empty name is still returned and the key press can finish.
    prompts.saveFile = [](const QString&, const QString&) -> QString {
        ADD_FAILURE() << "saving the user's own document asked for a name";
        return QString();
    };
    // A fresh undo step makes the document unsaved again, so that the second Ctrl+S has something
    // to settle.
    canvas->commitDrawn();
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(canvas->hasUnsavedChanges());
}

// Ctrl+O reads the file with its progress shown: Cancel during the read
// keeps the open document without a message, and a read let run opens the
// file.
TEST_F(MainWindowTest, CancellingTheOpenWhileItReadsKeepsTheDocument)
{
    ASSERT_NO_FATAL_FAILURE(showWithCanvasFocus());
    CRenderArea* canvas = window->getRenderArea();
    const QString example = QDir::cleanPath(testDataPath() + "/../../data/examples/Hills at dusk.vel");
    ASSERT_TRUE(QFile::exists(example));
    // Unsaved work would bring up the save question first and keep the key from going straight to
    // the chooser.
    ASSERT_FALSE(canvas->hasUnsavedChanges());
    const QString before = canvas->getDrawn()->filePath;
    // The object count is kept as well as the path, so a half-read file that got into the open
    // document would be noticed.
    const int objects = canvas->getDrawn()->getFrame()->getCount();
    QStringList told;
    prompts.message = [&told](int, const QString& title, const QString&, int) {
        told << title;
        return int(QMessageBox::Ok);
    };
    prompts.openFile = [&example](const QString&, const QString&) { return example; };

    std::vector<int> reports;
    // The function given here answers each report, and true cancels. The second run below returns
    // false and so lets the read go to its end.
    prompts.recordProgress(reports, CImportProgress::FullBar, [](int, int) { return true; });
    QTest::keyClick(canvas, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(reports.empty());
    // Cancelling is the user's own choice, so it must not be reported like a file that could not
    // be read.
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(", "));
    EXPECT_EQ(canvas->getDrawn()->filePath, before);
    EXPECT_EQ(canvas->getDrawn()->getFrame()->getCount(), objects);

    // Emptied so that the check after the second open speaks of that run alone.
    reports.clear();
    prompts.recordProgress(reports, CImportProgress::FullBar, [](int, int) { return false; });
    QTest::keyClick(canvas, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(reports.empty());
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(", "));
    EXPECT_EQ(canvas->getDrawn()->filePath, example);
    EXPECT_GT(canvas->getDrawn()->getFrame()->getCount(), 0);
    EXPECT_EQ(window->getStatusMessage(), "Done :)");
}

namespace {

// The main window as the program shows it; New asks for the page and takes
// the one its dialog opens with, clicked as the user does.
class NewDocument : public ProgramWindowTest
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        // Set after the base class is ready; from then on each Ctrl+N goes through without anyone
        // at the dialog.
        prompts.exec = okOnTheNewPageDialog;
    }
};

} // namespace

// Ctrl+N after working at a later frame: the new document starts at frame
// 0, and the frame box under the timeline shows it.
TEST_F(NewDocument, TheFrameBoxShowsTheNewDocumentsFrame)
{
    CSpinBox* box = window->getTimelinePanel()->getCurrentFrameSpinBox();
    for (int i = 0; i < 12; ++i)
        key(Qt::Key_Right);
    // Both are checked before New, since a box that never left 0 would pass the checks after it
    // without having followed anything.
    ASSERT_EQ(canvas->getDrawn()->currentFrame, 12);
    ASSERT_EQ(box->value(), 12);

    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(canvas->getDrawn()->currentFrame, 0);
    EXPECT_EQ(box->value(), 0);
    // The arrows go on from there, box and document together. (A window
    // manager gives the focus back to the window the dialog was over; the
    // virtual display has none.)
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // One step from 0 must give 1. A 13 here would mean that the old frame had been kept somewhere
    // behind the box.
    key(Qt::Key_Right);
    EXPECT_EQ(canvas->getDrawn()->currentFrame, 1);
    EXPECT_EQ(box->value(), 1);
}

// Ctrl+O of a document large enough to report from every stage of its
// open (the file's bytes, linking the objects, the groups, the shown
// frame, the window): the bar starts near its start, never goes back,
// moves on in small steps and is full once the window shows the document.
TEST_F(NewDocument, OpensBarRunsOverEveryStageToItsEnd)
{
    // 12000 objects of 8 points make 96000 points, and 10 objects a group make 1200 groups, enough
    // work for the stages to report more than once.
    constexpr int Objects = 12000, Vertices = 8, ObjectsAGroup = 10;
    CDrawn* drawn = canvas->getDrawn();
    C2DMeshRender* pen = canvas->getMeshRenderByKind(C2DMeshRender::KindPen);
    ASSERT_TRUE(pen);
    CPen stroke;
    for (int first = 0; first < Objects; first += ObjectsAGroup) {
        // The group gets the very points that its ten objects return, so the file holds links
        // between groups and objects that the open has to restore.
        auto* group = new C2DMesh(nullptr);
        group->setName(QString("Group %1").arg(first));
        for (int o = first; o < first + ObjectsAGroup; ++o) {
            C2DMesh* object = pen->createMesh();
            drawn->getFrame()->add(object);
            // Objects are laid out in rows of 100. Object 345 is in column 45 and row 3, so its
            // points start at x 855 and y 30, and each further point moves x by one.
            for (int v = 0; v < Vertices; ++v)
                group->addPoint(object->addPoint(float(o % 100) * 19 + float(v), float(o / 100) * 10 + float(v % 3),
                                                 &stroke, -1));
        }
        drawn->addGroup(group);
    }
    QTemporaryDir dir;
    const QString large = dir.path() + "/large.vel";
    drawn->filePath = large;
    ASSERT_TRUE(drawn->save());
    // The document has just been saved, so New clears the canvas without asking, and the objects
    // counted later can come from the file alone.
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(canvas->getDrawn()->getFrame()->getCount(), 0);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    struct Report
    {
        int value;
        bool shown;
    };
    std::vector<Report> reports;
    prompts.openFile = [&large](const QString&, const QString&) { return large; };
    prompts.progress = [&](const QString&, int value, int maximum) {
        EXPECT_EQ(maximum, CImportProgress::FullBar);
        // Shown means that the whole document is in place and the window has said it is done;
        // either of these alone could be true before the open has finished.
        const bool shown = canvas->getDrawn()->getFrame()->getCount() == Objects &&
                           window->getStatusMessage() == "Done :)";
        reports.push_back({value, shown});
        // True lets the open go on here, the opposite of the function that recordProgress takes.
        return true;
    };
    key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(canvas->getDrawn()->getFrame()->getCount(), Objects);
    ASSERT_EQ(canvas->getDrawn()->groups.size(), size_t(Objects / ObjectsAGroup));

    // With steps of at most a tenth, a bar that starts at a tenth or below needs at least ten
    // reports to fill, and the same lower limit keeps front() and back() below valid.
    ASSERT_GT(reports.size(), 10u);
    EXPECT_LE(reports.front().value, CImportProgress::FullBar / 10);
    for (size_t i = 1; i < reports.size(); ++i) {
        // Equal values are allowed, since a stage may report again without having moved the bar;
        // going back is not.
        EXPECT_GE(reports[i].value, reports[i - 1].value) << i;
        EXPECT_LE(reports[i].value - reports[i - 1].value, CImportProgress::FullBar / 10) << i;
    }
    EXPECT_EQ(reports.back().value, CImportProgress::FullBar);
    // The last report must come after the document is visible, so that a full bar does not stand
    // over an unfinished window.
    EXPECT_TRUE(reports.back().shown);
    // No earlier report may be full, so the bar cannot look finished while a later stage is still
    // at work.
    for (size_t i = 0; i + 1 < reports.size(); ++i)
        EXPECT_LT(reports[i].value, CImportProgress::FullBar) << i;
}
