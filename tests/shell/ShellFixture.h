#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "canvas/CRenderArea.h"
#include "shell/CGlobalDefinitions.h"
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

    FakePromptService prompts;
    std::unique_ptr<CRenderWindow> window;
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
