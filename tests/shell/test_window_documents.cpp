// The window's document commands with a real document: unsaved work is
// never dropped by New, Open, Open Recent or closing, and Undo tells what
// it did.
#include "ShellFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CLastSavedProjects.h"
#include "document/CResolution.h"
#include "help/CContinueLessonWidget.h"
#include "help/CLessonsWidget.h"
#include "colour/CSimpleColorSelector.h"
#include "support/ColorDialogSupport.h"
#include "shell/CMainToolBar.h"
#include "shell/CResolutionsComboBox.h"

namespace {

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
    MessageBoxAnswerer answers({QMessageBox::Yes, QMessageBox::Yes});
    EXPECT_FALSE(window->shouldClose());
    ASSERT_GE(answers.seen.size(), 2);
    EXPECT_EQ(answers.seen[1].title, "Confirm");
    EXPECT_EQ(answers.seen[1].text, "It seems that your drawing was modified and not saved until this moment. Would "
                                    "you like to save it to a file before exit Velumina?");
    EXPECT_TRUE(window->getRenderArea()->hasUnsavedChanges());
}

TEST_F(WindowDocumentTest, ClosingWithoutSavingIsTheUsersChoice)
{
    MessageBoxAnswerer answers({QMessageBox::Yes, QMessageBox::No});
    EXPECT_TRUE(window->shouldClose());
    EXPECT_EQ(answers.seen.size(), 2);
}

TEST_F(WindowDocumentTest, OpenAndOpenRecentStopWhenTheSaveIsCancelled)
{
    {
        MessageBoxAnswerer answers({QMessageBox::Yes});
        QMetaObject::invokeMethod(window.get(), "onOpenDrawingActionTriggered");
        ASSERT_GE(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen[0].text, "It seems that your drawing was modified and not saved until this moment. "
                                        "Would you like to save it before create open another drawing project?");
        EXPECT_FALSE(sawTitle(answers, "Open drawn"));
    }
    {
        window->getRenderArea()->lastSavedProjects->addProjectPath("/nonexistent/other.vel");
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
    QMetaObject::invokeMethod(window.get(), "onUnduDrawingActionTriggered");
    EXPECT_EQ(window->getStatusBar()->currentMessage(), "Undo: successfully");
    EXPECT_FALSE(window->getRenderArea()->hasUnsavedChanges());
    QMetaObject::invokeMethod(window.get(), "onUnduDrawingActionTriggered");
    EXPECT_EQ(window->getStatusBar()->currentMessage(), "Nothing to undo");
}

TEST_F(WindowDocumentTest, PickingAPageSizeTakesAnUndoPointAndResizesThePage)
{
    CRenderArea* canvas = window->getRenderArea();
    CDrawn* drawn = canvas->getDrawn();
    drawn->width = 1920;
    drawn->height = 1080;
    canvas->rollbackDrawn();
    ASSERT_FALSE(canvas->hasUnsavedChanges());
    CResolutionsComboBox* box = window->getMainToolBar()->getResolutionsComboBox();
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

    canvas->newDrawn(CResolution("NewResolution", 1280, 720, 0), QColor(Qt::white));
    EXPECT_EQ(box->currentText(), "HD TV (1280x720 px)    ");
    EXPECT_EQ(bar->getColorSelector()->getColor(), QColor(Qt::white));
    EXPECT_FALSE(bar->getGridButton()->isChecked());

    // A page size no preset has becomes the user-defined preset.
    for (const auto& [width, height, row] : {std::make_tuple(1280, 720, QString("HD TV (1280x720 px)    ")),
                                             std::make_tuple(333, 222, QString())}) {
        SCOPED_TRACE(width);
        CDrawn* drawn = canvas->getDrawn();
        drawn->width = width;
        drawn->height = height;
        drawn->backgroundColor = QColor(10, 20, 30);
        drawn->isGridEnabled = true;
        drawn->filePath = saved;
        ASSERT_TRUE(drawn->save());

        canvas->newDrawn(CResolution("NewResolution", 1920, 1080, 0), QColor(Qt::white));
        ASSERT_EQ(box->currentText(), "FULL HD (1920x1080 px)    ");
        canvas->loadDrawn(saved);

        drawn = canvas->getDrawn();
        EXPECT_EQ(drawn->width, width);
        if (row.isEmpty()) {
            EXPECT_EQ(box->currentData(Qt::UserRole).toUInt(), 0u);
            EXPECT_EQ(int(CResolution::Resolutions.first().width), width);
            EXPECT_EQ(int(CResolution::Resolutions.first().height), height);
        } else {
            EXPECT_EQ(box->currentText(), row);
        }
        EXPECT_EQ(bar->getColorSelector()->getColor(), QColor(10, 20, 30));
        EXPECT_TRUE(bar->getGridButton()->isChecked());
        EXPECT_FALSE(bar->getSnapButton()->isChecked());
        EXPECT_FALSE(canvas->hasUnsavedChanges());
    }
}

TEST_F(MainWindowTest, TheLessonsWindowShowsOnlyWhenThereAreLessons)
{
    // The start leaves the lessons window to its first use.
    EXPECT_FALSE(window->hasLessonsWidget());
    CLessonsWidget* lessons = window->getLessonsWidget();
    ASSERT_TRUE(lessons);
    // The first drawing of a first use asks for a lesson; there is none.
    window->showLesson(78, false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(lessons->isVisible());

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
    EXPECT_TRUE(lessons->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(hover->pos(), CContinueLessonWidget::PlaceFor(window->getRenderArea(), hover->size()));

    // A second try reuses the one float; continuing brings the lessons back.
    lessons->getTryButton()->click();
    EXPECT_EQ(CContinueLessonWidget::instance, hover);
    EXPECT_EQ(window->findChildren<CContinueLessonWidget*>().size(), 1);
    QPushButton* next = hover->findChild<QPushButton*>("continueButton");
    ASSERT_TRUE(next);
    next->click();
    EXPECT_FALSE(hover->isVisible());
    EXPECT_TRUE(lessons->isVisible());
    EXPECT_FALSE(lessons->windowState() & Qt::WindowMinimized);

    // Escape on the float closes the lessons window as well.
    lessons->getTryButton()->click();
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
    if (!lessons->hasLessons())
        lessons->getLessonList()->addItem("Drawing your first shape");
    window->showLesson(0, true);
    QApplication::setActiveWindow(lessons);
    ASSERT_TRUE(QTest::qWaitForWindowActive(lessons));
    const int lesson = lessons->getCurrentLesson();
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
        EXPECT_TRUE(window->askToSaveChanges("Save?"));
        EXPECT_TRUE(answers.seen.isEmpty());
    }

    canvas->commitDrawn();
    EXPECT_EQ(window->windowTitle(), "Velumina - *" + path);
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
    window->updateMouseSatusBar(10, 10);
    EXPECT_TRUE(window->getMouseStatusText().contains("Grid:"));

    canvas->newDrawn(CResolution("NewResolution", 640, 480, 0), QColor(Qt::white));
    EXPECT_FALSE(window->getMouseStatusText().contains("Grid:")) << qPrintable(window->getMouseStatusText());
    EXPECT_TRUE(window->getMouseStatusText().startsWith("XY: "));

    canvas->loadDrawn(gridded);
    EXPECT_TRUE(window->getMouseStatusText().contains("Grid:")) << qPrintable(window->getMouseStatusText());
}
