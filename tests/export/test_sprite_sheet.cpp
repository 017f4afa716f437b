// The sprite sheet as a user makes it: Animation Render (F12) on the shown
// main window, the "Sprite Sheet" tab, a 1280 x 720 animation of 101
// frames, with the dialog's default column count and with ten.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <iostream>

#include "document/CDrawn.h"
#include "document/CMemoryBudget.h"
#include "export/CAnimationExportDialog.h"
#include "model/C2DMesh.h"
#include "model/C2DVertex.h"
#include "model/CFrame.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"
#include "shell/ShellFixture.h"
#include "support/GlFixture.h"

namespace {

const QSize Page(1280, 720);
constexpr int Frames = 101;
const QColor Green(20, 160, 40);
// A square of this side moves this far right each frame from its place at
// frame 0.
constexpr int Side = 60;
constexpr int Step = 11;
const QPoint Start(20, 300);

// The middle of the square at frame n, on the page.
QPoint squareAt(int n)
{
    return Start + QPoint(Step * n + Side / 2, Side / 2);
}

} // namespace

class SpriteSheetCommand : public ProgramWindowTest
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        std::cout << "canvas " << canvas->width() << " x " << canvas->height() << std::endl;
        prompts.message = [this](int, const QString& title, const QString& text, int) {
            messages << title + ": " + text;
            return 0;
        };
        // A new document's page, range and column count are its defaults;
        // this one is 1280 x 720 with frames 0 to 100 and a green square
        // moving right.
        CDrawn* drawn = canvas->getDrawn();
        drawn->width = Page.width();
        drawn->height = Page.height();
        drawn->frameStart = 0;
        drawn->frameEnd = Frames - 1;
        C2DMesh* square = canvas->cubicMeshRender->createMesh();
        CPen pen;
        pen.texture = nullptr;
        pen.width = 0;
        pen.color = Green;
        for (const QPoint corner : {QPoint(0, 0), QPoint(Side, 0), QPoint(Side, Side), QPoint(0, Side)})
            square->addPoint(float(Start.x() + corner.x()), float(Start.y() + corner.y()), &pen, -1)->color = Green;
        square->isClosed = true;
        square->isOpaque = true;
        square->setFillColor(Green);
        canvas->getKeyFrame()->add(square);
        for (C2DVertex* vertex : square->vertices) {
            vertex->saveToKeyFrame(0);
            vertex->keyframes.fill(vertex->keyframes.at(0), Frames);
            for (int n = 1; n < Frames; ++n) {
                C2DVertexKeyFrame& k = vertex->keyframes[n];
                k.x += float(Step * n);
                k.cp1x += float(Step * n);
                k.cp2x += float(Step * n);
            }
        }
        window->updateAnimationUI();
    }

    void TearDown() override
    {
        CMemoryBudget::TestBytes = 0;
        ProgramWindowTest::TearDown();
    }

    // Presses F12 and hands the animation export dialog, shown and on its
    // "Sprite Sheet" tab, to `act`; a dialog that `act` leaves open is
    // cancelled. The dialog's result.
    int withSheetTab(const std::function<void(CAnimationExportDialog*)>& act)
    {
        int result = -1;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            auto* dialog = qobject_cast<CAnimationExportDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            QTabBar* tabs = dialog->ui.tabWidget->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
            EXPECT_EQ(dialog->ui.tabWidget->currentWidget(), dialog->ui.spriteSheetTab);
            QTest::mouseClick(dialog->ui.spriteSheetPath, Qt::LeftButton);
            QTest::keyClicks(dialog->ui.spriteSheetPath, dir.filePath("sheet"));
            act(dialog);
            if (dialog->isVisible())
                QTest::mouseClick(dialog->ui.cancelButton, Qt::LeftButton);
            result = dialog->result();
        });
        QObject::connect(window.get(), &QObject::destroyed, &poll, &QTimer::stop);
        poll.start();
        key(Qt::Key_F12);
        return result;
    }

    // Export pressed; the buttons seen while the frames render.
    void exportSheet(CAnimationExportDialog* dialog)
    {
        QObject::connect(dialog->ui.progressBar, &QProgressBar::valueChanged, dialog, [this, dialog]() {
            shownDuringExport = {dialog->ui.exportButton->isVisible(), dialog->ui.cancelButton->isVisible(),
                                 dialog->ui.cancelButton2->isVisible()};
        });
        QTest::mouseClick(dialog->ui.exportButton, Qt::LeftButton);
    }

    // The sheet has every frame in its cell, row by row from the top left,
    // and nothing in the cells after the last.
    void expectSheet(int columns)
    {
        const QImage sheet(dir.filePath("sheet.png"));
        const int rows = (Frames + columns - 1) / columns;
        ASSERT_EQ(sheet.size(), QSize(Page.width() * columns, Page.height() * rows));
        for (int n = 0; n < Frames; ++n) {
            const QPoint cell(Page.width() * (n % columns), Page.height() * (n / columns));
            EXPECT_TRUE(colorNear(sheet.pixel(cell + squareAt(n)), Green.rgba(), 4)) << "frame " << n;
            // Where the square is six frames later, the page is bare.
            EXPECT_TRUE(colorNear(sheet.pixel(cell + squareAt(n + 6)), qRgb(255, 255, 255), 4)) << "frame " << n;
        }
        for (int empty = Frames; empty < rows * columns; ++empty) {
            const QPoint cell(Page.width() * (empty % columns), Page.height() * (empty / columns));
            EXPECT_EQ(qAlpha(sheet.pixel(cell + squareAt(0))), 0) << "cell " << empty;
        }
    }

    QTemporaryDir dir;
    QStringList messages;
    std::vector<bool> shownDuringExport;
};

TEST_F(SpriteSheetCommand, WithTheDialogsDefaultsHoldsEveryFrame)
{
    int columns = 0;
    const int result = withSheetTab([&](CAnimationExportDialog* dialog) {
        columns = dialog->ui.spriteSheetColumnCountSpinbox->value();
        exportSheet(dialog);
    });
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join("\n"));
    // Export and the first Cancel are hidden while the frames render.
    EXPECT_EQ(shownDuringExport, (std::vector<bool>{false, false, true}));
    expectSheet(2);
    EXPECT_EQ(canvas->getDrawn()->spriteSheetColumnCount, 2);
}

TEST_F(SpriteSheetCommand, WithTenColumnsHoldsEveryFrame)
{
    const int result = withSheetTab([&](CAnimationExportDialog* dialog) {
        QSpinBox* columns = dialog->ui.spriteSheetColumnCountSpinbox;
        QTest::mouseClick(columns, Qt::LeftButton);
        QTest::keyClick(columns, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(columns, "10");
        EXPECT_EQ(columns->value(), 10);
        exportSheet(dialog);
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join("\n"));
    expectSheet(10);
    EXPECT_EQ(canvas->getDrawn()->spriteSheetColumnCount, 10);
}

// A sheet that would take more memory than the document may is refused
// with the reason before anything starts; the dialog stays open with the
// column count chosen, for another try.
TEST_F(SpriteSheetCommand, TooLargeForTheMemoryIsRefusedAndTheDialogStays)
{
    CMemoryBudget::TestBytes = qint64(512) << 20;
    const auto undoSteps = canvas->getDrawn()->getChanges().size();
    bool stayed = false;
    bool columnsFocused = false;
    const int result = withSheetTab([&](CAnimationExportDialog* dialog) {
        QTest::mouseClick(dialog->ui.exportButton, Qt::LeftButton);
        stayed = dialog->isVisible() && dialog->ui.exportButton->isVisible() && dialog->ui.cancelButton->isVisible() &&
                 !dialog->ui.cancelButton2->isVisible() && dialog->ui.tabWidget->isEnabled();
        columnsFocused = dialog->focusWidget() == dialog->ui.spriteSheetColumnCountSpinbox;
        EXPECT_EQ(dialog->ui.spriteSheetColumnCountSpinbox->value(), 2);
    });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(columnsFocused);
    EXPECT_EQ(result, int(QDialog::Rejected));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Sprite sheet too large: The sprite sheet of 2560 x 36720 pixels would need "
                                       "about"))
        << qPrintable(messages[0]);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("sheet.png")));
    EXPECT_EQ(canvas->getDrawn()->getChanges().size(), undoSteps);
}
