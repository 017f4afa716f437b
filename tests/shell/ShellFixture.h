#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "canvas/CRenderArea.h"
#include "model/C2DVertex.h"
#include "shell/CGlobalDefinitions.h"
#include "shell/CNewProjectDialog.h"
#include "shell/CRenderWindow.h"
#include "shell/CSplashForm.h"
#include "support/FakePromptService.h"

// A main window built as the program builds it, with its start screen
// already closed so that nothing modal stands in front of it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        restoreInputAsTheDisplayStartsIt();
        CGlobalDefinitions::createInstance();
        CGlobalDefinitions::instance->setMenuBarHeight(0);
        window = std::make_unique<CRenderWindow>(false, QString(), nullptr);
        if (QPointer<CSplashForm> splash = CSplashForm::instance)
            splash->close();
        QCoreApplication::processEvents();
        // The layout tests use the metrics of a window whose menu bar is the
        // system's own.
        CGlobalDefinitions::instance->setMenuBarHeight(0);
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::processEvents();
    }

    // Shows the window, active, with the keyboard focus on its canvas, so
    // that the keys a test types reach the window's shortcuts (wrap the call
    // in ASSERT_NO_FATAL_FAILURE).
    void showWithCanvasFocus()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->getRenderArea()->setFocus();
        QCoreApplication::processEvents();
    }

    // The pointer and the keyboard as the display starts them, whatever a
    // test before did: the pointer in the middle of the screen and no
    // modifier held. QTest moves the display's own pointer, which a test can
    // leave where the next window's canvas comes up (the canvas then draws
    // the tool's outline under it); and its release of a modifier key still
    // carries that modifier, so the application counts it held after a
    // click such as Alt+H.
    static void restoreInputAsTheDisplayStartsIt()
    {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            QCursor::setPos(screen, screen->geometry().center());
        if (QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
            QWidget receiver;
            QTest::keyRelease(&receiver, Qt::Key_Alt, Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }

    FakePromptService prompts;
    std::unique_ptr<CRenderWindow> window;
};

// Answers the page dialog of New (FakePromptService::exec) as a user does:
// a click on Ok once it is up and active takes the page it opens with.
// Other dialogs are rejected.
inline int okOnTheNewPageDialog(QDialog* dialog)
{
    auto* pages = qobject_cast<CNewProjectDialog*>(dialog);
    if (!pages)
        return int(QDialog::Rejected);
    auto* user = new QTimer(pages);
    QObject::connect(user, &QTimer::timeout, pages, [pages] {
        if (QApplication::activeModalWidget() == pages && pages->isActiveWindow())
            QTest::mouseClick(pages->getOkButton(), Qt::LeftButton);
    });
    user->start(20);
    return pages->exec();
}

// The canvas counts two presses closer together than this as a double
// press; separate clicks and drags wait at least this long, as a person's
// do.
constexpr int BetweenClicksMs = 400;

// The main window shown as main.cpp shows it: with the program's style
// sheet, maximised to the screen's available area and active, the keyboard
// focus on its canvas.
class ProgramWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QFile sheet(":images/stylesheet.css");
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        const QString styleSheet = QString::fromUtf8(sheet.readAll());
        previousStyleSheet = qApp->styleSheet();
        qApp->setStyleSheet(styleSheet);
        window->applyStyleSheet(styleSheet);
        // The menu bar in its strip above the tool bar, as the window sets
        // it up.
        CGlobalDefinitions::instance->setMenuBarHeight(window->getMenuBar()->sizeHint().height());
        window->show();
        window->getRenderArea()->centerDrawn();
        window->getRenderArea()->setFocus(Qt::OtherFocusReason);
        window->showMaximized();
        // What the window manager does with a maximized window; the
        // virtual display has none.
        window->setGeometry(window->screen()->availableGeometry());
        window->getRenderArea()->centerDrawn();
        window->getRenderArea()->setFocus(Qt::OtherFocusReason);
        window->getRenderArea()->warmUpDrawingSoon();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        canvas = window->getRenderArea();
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        qApp->setStyleSheet(previousStyleSheet);
    }

    QWindow* handle() const { return window->windowHandle(); }

    // A key typed into the window that has the keyboard focus.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : handle();
        QTest::keyClick(target, k, mods);
        QCoreApplication::processEvents();
    }

    // A point of a widget of the window in the window's coordinates.
    QPoint inWindow(QWidget* widget, QPoint p) const { return widget->mapTo(window.get(), p); }

    // Pointer actions on a widget of the window, at widget coordinates.
    void press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(handle(), b, mods, inWindow(w, p));
    }
    void release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseRelease(handle(), b, mods, inWindow(w, p));
    }

    // A click and a double-click at a point of a widget of the window, the
    // pointer moved there first, apart in time from the click before as a
    // person's are.
    void click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::qWait(BetweenClicksMs);
        QTest::mouseMove(handle(), inWindow(w, p));
        press(w, p, b, mods);
        release(w, p, b, mods);
    }
    void doubleClick(QWidget* w, QPoint p)
    {
        QTest::qWait(BetweenClicksMs);
        QTest::mouseMove(handle(), inWindow(w, p));
        QTest::mouseDClick(handle(), Qt::LeftButton, Qt::NoModifier, inWindow(w, p));
    }

    // Where a document point is shown on the canvas.
    QPoint onCanvas(const C2DVertex* v) const
    {
        const C2DVertex s = canvas->wtos(v->x, v->y);
        return QPoint(qRound(s.x), qRound(s.y));
    }

    // Opens a menu of the menu bar with a click on its title and clicks one
    // of its items, as a user does (the texts without their '&' marks).
    void chooseFromMenu(const QString& title, const QString& item)
    {
        const auto plain = [](QString text) { return text.remove('&'); };
        QMenuBar* bar = window->getMenuBar();
        QMenu* menu = nullptr;
        for (QAction* entry : bar->actions())
            if (plain(entry->text()) == title) {
                click(bar, bar->actionGeometry(entry).center());
                menu = entry->menu();
            }
        ASSERT_TRUE(menu) << qPrintable(title);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << qPrintable(title);
        for (QAction* entry : menu->actions())
            if (plain(entry->text()) == item) {
                QTest::mouseMove(menu, menu->actionGeometry(entry).center());
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
                return;
            }
        menu->close();
        FAIL() << "no item " << qPrintable(item) << " in " << qPrintable(title);
    }

    // Presses at the first point, moves in steps through the others and
    // releases at the last.
    void drag(QWidget* w, std::vector<QPoint> path, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::qWait(BetweenClicksMs);
        QTest::mouseMove(handle(), inWindow(w, path.front()));
        press(w, path.front(), Qt::LeftButton, mods);
        constexpr int Steps = 8;
        for (size_t leg = 1; leg < path.size(); ++leg)
            for (int i = 1; i <= Steps; ++i) {
                const QPoint at = path[leg - 1] + (path[leg] - path[leg - 1]) * i / Steps;
                QTest::mouseEvent(QTest::MouseMove, handle(), Qt::NoButton, mods, inWindow(w, at));
            }
        release(w, path.back(), Qt::LeftButton, mods);
    }

    CRenderArea* canvas = nullptr;
    QString previousStyleSheet;
};

// The program's window, shown as ProgramWindowTest shows it, for tests that
// draw: skipped where the display gives no OpenGL framebuffers.
class DrawingWindowTest : public ProgramWindowTest
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!canvas->isValid() || !canvas->isRenderingReady())
            GTEST_SKIP() << "no OpenGL framebuffers";
    }
};

// Answers the message boxes that the next modal calls open, in order, with
// the given buttons, and records each box's title and text. File dialogs
// are cancelled (and recorded with their title).
class MessageBoxAnswerer
{
public:
    struct Seen {
        QString title;
        QString text;
    };

    explicit MessageBoxAnswerer(QList<QMessageBox::StandardButton> answers)
        : answers(std::move(answers))
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { answerOne(); });
        timer.start();
    }

    QList<Seen> seen;

private:
    void answerOne()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (QFileDialog* files = qobject_cast<QFileDialog*>(modal)) {
            seen.append({files->windowTitle(), QString()});
            files->reject();
            return;
        }
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        if (!box || box == lastBox)
            return;
        lastBox = box;
        seen.append({box->windowTitle(), box->text()});
        const QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->reject();
    }

    QList<QMessageBox::StandardButton> answers;
    QPointer<QMessageBox> lastBox;
    QTimer timer;
};
