/*
 * Tests the still image export dialog on its own: its starting state, the file name rules, the
 * link between colour list and swatch, and its browsing, dragging and cancelling. Most tests build
 * the dialog directly on the fixture's window and call its handlers or send it events; the name
 * test runs real exports into the test's folder. Save prompts are answered by a hook in `prompts`,
 * and warnings are read from `messages`.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "ExportFixture.h"
#include "colour/CColorListEditor.h"
#include "colour/CSimpleColorSelector.h"
#include "support/ColorDialogSupport.h"

namespace {

// Restores the working folder when it goes.
struct WorkingFolder
{
    // The working folder belongs to the whole process, so leaving it changed would affect later
    // tests. The old path is stored by the initialiser, before the body changes the folder.
    explicit WorkingFolder(const QString& path) : saved(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(saved); }
    QString saved;
};

// Delivers the event before returning. As in Qt's own events, a release no longer counts its
// button as held, while a press and a move do. The global position is worked out at the time of
// the call, so it follows a window that has moved since the last event.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class ExporterDialog : public ExportFixture
{
protected:
    void SetUp() override { startCanvas(false, QSize(128, 96), QSize(60, 40)); }
};

TEST_F(ExporterDialog, StartsWithTheDocumentsChoices)
{
    CDrawnExporterDialog dialog(window.get(), "/tmp/x.png", QColor(Qt::transparent), true);
    EXPECT_EQ(dialog.windowTitle(), "Render");
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.getPathEdit()->text(), "/tmp/x.png");
    EXPECT_TRUE(dialog.isFilterSSAAOn());
    EXPECT_FALSE(dialog.isFilterAlphaAAOn());
    EXPECT_TRUE(dialog.isExportOnlySelection());
    EXPECT_FALSE(dialog.getAllRadioButton()->isChecked());
    // The dialog is never shown here, so isVisible() would be false for every child; isHidden()
    // tells whether the bar itself was hidden.
    EXPECT_TRUE(dialog.getProgressBar()->isHidden());
    EXPECT_TRUE(dialog.getStatusLabel()->text().isEmpty());
    EXPECT_EQ(dialog.getColorList()->currentText(), "transparent");
    EXPECT_EQ(dialog.getColorSelector()->getColor(), QColor(Qt::transparent));
    EXPECT_EQ(dialog.getColorSelector()->geometry(), QRect(361, 70, 130, 30));
    EXPECT_EQ(dialog.getBrowseButton()->geometry(), QRect(460, 150, 30, 30));

    CDrawnExporterDialog all(window.get(), QString(), QColor(1, 2, 3), false);
    EXPECT_FALSE(all.isExportOnlySelection());
    EXPECT_TRUE(all.getAllRadioButton()->isChecked());
    // The colour 1, 2, 3 has no name in the list, so no item is selected and only the swatch shows
    // it.
    EXPECT_EQ(all.getColorList()->currentIndex(), -1);
    EXPECT_EQ(all.getColorSelector()->getColor(), QColor(1, 2, 3));
}

TEST_F(ExporterDialog, NameRules)
{
    struct Case
    {
        QString typed;        // relative to the test folder
        QString written;      // the file that must exist afterwards, or empty
        QString message;      // the warning shown instead, or empty
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // Only a .png ending, in either case, counts as the extension: "dots.jpg" keeps its ending and
    // gains .png. A name that is empty or blank before the extension is refused as a name, a
    // folder that does not exist as a path.
    const std::vector<Case> cases = {
        {"picture", "picture.png", ""},
        {"Upper.PNG", "Upper.PNG", ""},
        {"sub/name.Png", "sub/name.Png", ""},
        {"dots.jpg", "dots.jpg.png", ""},
        {".png", "", "Invalid file name"},
        {"sub/  .png", "", "Invalid file name"},
        {"missing/picture.png", "", "Invalid file path"},
    };
    // A bare name is written in the working folder.
    const WorkingFolder working(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.clear();
        // The QPointer turns null when the dialog is deleted, which is how the test tells a closed
        // dialog from one left open.
        QPointer<CDrawnExporterDialog> dialog = makeDialog(c.typed, QColor(Qt::white), false, false);
        dialog->onExportButtonClicked();
        // Without a running event loop a deleteLater() stays pending, so the deferred deletions
        // are carried out here, before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.empty());
            // Each accepted case writes a different name, so a file left by an earlier case cannot
            // satisfy this check.
            EXPECT_TRUE(QFile::exists(dir.filePath(c.written)));
            EXPECT_TRUE(dialog.isNull());   // closed and gone after the export
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, "Export File Name");
            EXPECT_EQ(messages[0].text, c.message);
            ASSERT_FALSE(dialog.isNull());
            // A refused name leaves the dialog open for another try, so the test has to delete it.
            delete dialog;
        }
    }
}

TEST_F(ExporterDialog, ColourListAndSwatchFollowEachOther)
{
    CDrawnExporterDialog dialog(window.get(), QString(), QColor(1, 2, 3), false);
    CColorListEditor* list = dialog.getColorList();
    CSimpleColorSelector* swatch = dialog.getColorSelector();
    // Counted with an unnamed starting colour already set, so the later `named + 1` also shows
    // that this colour had not added an item of its own.
    const int named = list->count();

    list->setCurrentIndex(list->findText("blue"));
    EXPECT_EQ(swatch->getColor(), QColor(0, 0, 255));

    // A named colour picked in the swatch selects the list's first item of it.
    pickSwatchColor(swatch, QColor(0, 255, 255));
    EXPECT_EQ(list->currentText(), "aqua");
    EXPECT_EQ(list->count(), named);

    // A colour without a name becomes the one "Custom" item at the end.
    pickSwatchColor(swatch, QColor(1, 2, 3));
    EXPECT_EQ(list->count(), named + 1);
    EXPECT_EQ(list->currentText(), "Custom");
    EXPECT_EQ(swatch->getColor(), QColor(1, 2, 3));
    // A second unnamed colour replaces the first in the same item, so the count stays at `named +
    // 1`. The alpha of 7 must survive in both the list and the swatch.
    pickSwatchColor(swatch, QColor(4, 5, 6, 7));
    EXPECT_EQ(list->count(), named + 1);
    EXPECT_EQ(list->color(), QColor(4, 5, 6, 7));
    EXPECT_EQ(swatch->getColor(), QColor(4, 5, 6, 7));

    pickSwatchColor(swatch, QColor(), true);
    EXPECT_EQ(list->currentText(), "transparent");
    EXPECT_EQ(swatch->getColor().alpha(), 0);
}

TEST_F(ExporterDialog, BrowseCancelAndTheTitleStrip)
{
    QStringList asked;
    QString answer = dir.filePath("chosen.png");
    // Captures by reference, so changing `answer` later changes what the next prompt returns.
    prompts.saveFile = [&](const QString& caption, const QString& folder) {
        asked << caption << folder;
        return answer;
    };
    CDrawnExporterDialog dialog(window.get(), QString(), QColor(Qt::white), false);
    dialog.onBrowseButtonClicked();
    EXPECT_EQ(asked, (QStringList{"Export project", QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)}));
    EXPECT_EQ(dialog.getPathEdit()->text(), answer);
    asked.clear();
    // An empty answer is a cancelled prompt. The prompt must now start from the path already typed
    // instead of the pictures folder, and that path must stay.
    answer.clear();
    dialog.onBrowseButtonClicked();
    EXPECT_EQ(asked.value(1), dir.filePath("chosen.png"));
    EXPECT_EQ(dialog.getPathEdit()->text(), dir.filePath("chosen.png"));

    // A fixed size, so the sampled pixels fall at known places: nearly black at row 1, and a
    // lightness of 56 to 68 at row 24.
    dialog.resize(501, 455);
    const QImage image = dialog.grab().toImage();
    EXPECT_LT(QColor(image.pixel(200, 1)).lightness(), 20);
    EXPECT_NEAR(QColor(image.pixel(200, 24)).lightness(), 62, 6);

    // Dragging the title strip moves the window; a press below it does not.
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Read back once the window is exposed, as the window system may not place it at exactly 100,
    // 100.
    const QPoint start = dialog.pos();
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(200, 10));
    sendMouse(&dialog, QEvent::MouseMove, QPoint(230, 30));
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(230, 30));
    // From 200, 10 to 230, 30 the pointer went 30 right and 20 down, and the window must follow by
    // just that.
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
    // Row 60 lies below the strip, so the move of 50, 30 that follows must leave the window where
    // the first drag put it.
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(200, 60));
    sendMouse(&dialog, QEvent::MouseMove, QPoint(250, 90));
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(250, 90));

    QTest::mouseClick(dialog.getCancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}
