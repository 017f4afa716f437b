// The new-project dialog: its tiles, the current-tile rules, every way out
// of it, and New from the window and the start screen.
#include "FreshPresetsTest.h"
#include "ShellFixture.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CResolution.h"
#include "shell/CMainToolBar.h"
#include "shell/CNewProjectDialog.h"
#include "shell/CResolutionsComboBox.h"
#include "shell/CResolutionWidgetItem.h"

namespace {

// Drives the new-project dialog with synthetic mouse and key events, first on its own and then
// through the window's New command and the start screen. Tests that only need a laid-out table
// show the dialog without running it. Tests that run it, or reach it only through another command,
// first create a DialogDriver, whose timer fires inside the dialog's own event loop. The painting
// tests need no dialog: they render single tiles into an image and probe its pixels. The preset
// list is static state, and Ok on the user-defined tile rewrites its first entry.
enum Tile { UserDefined = 0, FullHd = 1, HdTv = 2, Ntsc = 3, A4 = 8 };

// Tiles are numbered row by row over three columns, so A4 = 8 is row 2, column 2. The cast gives
// null when the cell holds no widget of this type, and click and doubleClick need a non-null one.
CResolutionWidgetItem* tile(CNewProjectDialog* dialog, int index)
{
    return qobject_cast<CResolutionWidgetItem*>(dialog->getTableWidget()->cellWidget(index / 3, index % 3));
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The events of a real double-click: the first press and release, then the
// second press arrives as a double-click.
void doubleClick(QWidget* widget)
{
    const QPoint centre = widget->rect().center();
    sendMouse(widget, QEvent::MouseButtonPress, centre);
    sendMouse(widget, QEvent::MouseButtonRelease, centre);
    sendMouse(widget, QEvent::MouseButtonDblClick, centre);
    sendMouse(widget, QEvent::MouseButtonRelease, centre);
}

void typeInto(QSpinBox* spinBox, const QString& text)
{
    // With the old text selected, the first typed key replaces it. Otherwise the digits of 800
    // would be added to those of 1920.
    spinBox->selectAll();
    QTest::keyClicks(spinBox, text);
}

// Drives the next new-project dialog that runs modally, once, from inside
// its exec. A dialog that the drive leaves open is rejected, so that a
// failing test ends instead of waiting for a user.
class DialogDriver
{
public:
    // Create the driver before the call that runs the dialog, because that call does not return
    // until the dialog ends.
    explicit DialogDriver(std::function<void(CNewProjectDialog*)> drive)
        : drive(std::move(drive))
    {
        timer.setInterval(10);
        // The lambda keeps this, which is sound because the timer is a member: it is destroyed
        // with the driver, and no call can come later.
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }

    // Tells that a dialog was found and handed to the drive, not that the drive did what it
    // should.
    bool drove = false;
    // Copied before the drive runs, so that a test can still look at it when the dialog has ended,
    // even one created by the code under test.
    bool checkedVersionOnClose = false;

private:
    void poll()
    {
        // Null while no modal widget is active, and also while the active one is of another type,
        // such as a message box. The next tick then tries again.
        auto* dialog = qobject_cast<CNewProjectDialog*>(QApplication::activeModalWidget());
        if (!dialog || drove)
            return;
        // Set before the drive is called: if the drive lets events through, a tick arriving there
        // must not start it a second time.
        drove = true;
        checkedVersionOnClose = dialog->getShouldCheckVersionOnClose();
        drive(dialog);
        if (dialog->isVisible()) {
            // A non-fatal failure, so that the reject below still runs and exec can return.
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    }

    std::function<void(CNewProjectDialog*)> drive;
    QTimer timer;
};

class NewProjectDialogTest : public FreshPresetsTest
{
protected:
    // A dialog shown (not run) so that its table lays out and takes clicks.
    std::unique_ptr<CNewProjectDialog> shownDialog()
    {
        auto dialog = std::make_unique<CNewProjectDialog>(nullptr, false);
        dialog->show();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
        // compile in a function that returns the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
};

} // namespace

TEST_F(NewProjectDialogTest, LaysOutThePresetsAsTilesWithTheSizeControlsBelow)
{
    // The dialog is never shown here, so the layout, ranges and start values must be in place once
    // it is constructed.
    CNewProjectDialog dialog(nullptr, false);
    EXPECT_EQ(dialog.size(), QSize(750, 580));
    EXPECT_EQ(dialog.windowTitle(), "Select a project template");
    EXPECT_TRUE(dialog.isModal());

    QTableWidget* table = dialog.getTableWidget();
    EXPECT_EQ(table->objectName(), "CNewProjecDialogTable");
    EXPECT_EQ(table->geometry(), QRect(2, 30, 746, 480));
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(table->columnCount(), 3);
    // Three columns of 240 take 720 of the table's 746 px, and three rows of 160 fill its 480 px
    // exactly.
    EXPECT_EQ(table->columnWidth(2), 240);
    EXPECT_EQ(table->rowHeight(2), 160);
    // Tile k has to stand for preset k. The Tile numbers used by the other tests rest on this
    // order.
    for (int k = 0; k < 9; ++k) {
        CResolutionWidgetItem* item = tile(&dialog, k);
        ASSERT_NE(item, nullptr) << k;
        EXPECT_EQ(item->getResolutionName(), CResolution::Resolutions.at(k).name);
        EXPECT_EQ(item->getResolutionWidth(), int(CResolution::Resolutions.at(k).width));
    }

    EXPECT_EQ(dialog.getWidthSpinBox()->geometry(), QRect(70, 529, 100, 25));
    EXPECT_EQ(dialog.getHeightSpinBox()->geometry(), QRect(290, 529, 100, 25));
    EXPECT_EQ(dialog.getOkButton()->geometry(), QRect(537, 529, 100, 25));
    EXPECT_EQ(dialog.getCancelButton()->geometry(), QRect(642, 529, 100, 25));
    EXPECT_EQ(dialog.getOkButton()->text(), "Ok");
    EXPECT_EQ(dialog.getCancelButton()->text(), "Cancel");
    EXPECT_EQ(dialog.getWidthSpinBox()->minimum(), 16);
    EXPECT_EQ(dialog.getHeightSpinBox()->maximum(), 160000);
    EXPECT_EQ(dialog.getWidthSpinBox()->value(), 1920);
    EXPECT_EQ(dialog.getHeightSpinBox()->value(), 1080);

    for (const char* caption : {"Width:", "Height:"}) {
        bool found = false;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            found = found || label->text() == caption;
        EXPECT_TRUE(found) << caption;
    }
    // The boxes already show 1920 x 1080, but that is no choice yet: until the dialog is accepted
    // the size is -1 x -1.
    EXPECT_FALSE(dialog.isValidSize());
    EXPECT_EQ(dialog.getSize(), QSize(-1, -1));
}

TEST_F(NewProjectDialogTest, OnlyTheUserDefinedTileLetsTheSizeBeTyped)
{
    auto dialog = shownDialog();
    click(tile(dialog.get(), FullHd));
    EXPECT_EQ(dialog->getTableWidget()->currentColumn(), 1);
    EXPECT_FALSE(dialog->getWidthSpinBox()->isEnabled());
    EXPECT_FALSE(dialog->getHeightSpinBox()->isEnabled());
    EXPECT_EQ(dialog->getWidthSpinBox()->value(), 1920);
    EXPECT_EQ(dialog->getHeightSpinBox()->value(), 1080);

    // Full HD equals the values that the boxes open with, so it takes this second tile to show
    // that a click copies the tile's size into them.
    click(tile(dialog.get(), Ntsc));
    EXPECT_EQ(dialog->getWidthSpinBox()->value(), 720);
    EXPECT_EQ(dialog->getHeightSpinBox()->value(), 486);

    CResolution::RedefineUserDefinedResolution("", 640, 480, 0);
    auto redefined = shownDialog();
    // The user-defined tile is current when a dialog opens. Going to another tile first makes the
    // next click a real change, which has to enable the boxes and bring back 640 x 480.
    click(tile(redefined.get(), HdTv));
    click(tile(redefined.get(), UserDefined));
    EXPECT_TRUE(redefined->getWidthSpinBox()->isEnabled());
    EXPECT_TRUE(redefined->getHeightSpinBox()->isEnabled());
    EXPECT_EQ(redefined->getWidthSpinBox()->value(), 640);
    EXPECT_EQ(redefined->getHeightSpinBox()->value(), 480);
}

TEST_F(NewProjectDialogTest, OkOnTheUserDefinedTileTakesTheTypedSizeAndRedefinesThatPreset)
{
    auto dialog = shownDialog();
    click(tile(dialog.get(), UserDefined));
    typeInto(dialog->getWidthSpinBox(), "800");
    typeInto(dialog->getHeightSpinBox(), "600");
    click(dialog->getOkButton());

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->isValidSize());
    EXPECT_EQ(dialog->getSize(), QSize(800, 600));
    // Entry 0 belongs to the user-defined tile. Its name contains the size, so the text has to
    // follow the typed values as well as the numbers.
    const CResolution& userDefined = CResolution::Resolutions.first();
    EXPECT_EQ(userDefined.name, "User defined (800x600 px)");
    EXPECT_EQ(userDefined.width, 800.0f);
    EXPECT_EQ(userDefined.height, 600.0f);
}

TEST_F(NewProjectDialogTest, OpensWithTheUserDefinedTileCurrentSoATypedSizeIsTaken)
{
    CNewProjectDialog dialog(nullptr, false);
    dialog.show();
    // The application has a focus widget only while one of its windows is active, so waiting for
    // exposure would not be enough for the next check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.getTableWidget());
    EXPECT_EQ(dialog.getTableWidget()->currentRow(), 0);
    EXPECT_EQ(dialog.getTableWidget()->currentColumn(), 0);
    // No tile is clicked and only the width is typed. The height keeps the preset's 1080, which
    // gives 1000 x 1080.
    typeInto(dialog.getWidthSpinBox(), "1000");
    click(dialog.getOkButton());
    EXPECT_EQ(dialog.getSize(), QSize(1000, 1080));
}

TEST_F(NewProjectDialogTest, OkOnAnotherTileTakesItsSizeAndLeavesTheUserDefinedPreset)
{
    auto dialog = shownDialog();
    click(tile(dialog.get(), HdTv));
    click(dialog->getOkButton());
    EXPECT_EQ(dialog->getSize(), QSize(1280, 720));
    // Accepting 1280 x 720 must not reach entry 0: only the user-defined tile may redefine it.
    EXPECT_EQ(CResolution::Resolutions.first().name, "User defined (1920x1080 px)");
}

TEST_F(NewProjectDialogTest, OkWithNoCurrentTileChoosesNothing)
{
    auto dialog = shownDialog();
    // Row and column -1 leave the table without a current cell. The width typed next then belongs
    // to no tile and must be dropped.
    dialog->getTableWidget()->setCurrentCell(-1, -1);
    typeInto(dialog->getWidthSpinBox(), "800");
    click(dialog->getOkButton());
    // Ok closes the dialog even so. Closing alone therefore does not tell a caller that a size was
    // chosen; isValidSize does.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isValidSize());
    EXPECT_EQ(dialog->getSize(), QSize(-1, -1));
    EXPECT_EQ(CResolution::Resolutions.first().width, 1920.0f);
}

TEST_F(NewProjectDialogTest, CancelAndEscapeChooseNothingEvenAfterATileWasPicked)
{
    const std::vector<std::function<void(CNewProjectDialog*)>> ways = {
        [](CNewProjectDialog* dialog) { click(dialog->getCancelButton()); },
        [](CNewProjectDialog* dialog) {
            // The key goes to the widget that has the focus, as a real key press would, and has to
            // find its way up to the dialog from there.
            QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(focus, Qt::Key_Escape);
        },
    };
    for (const auto& leave : ways) {
        CNewProjectDialog dialog(nullptr, false);
        DialogDriver driver([&](CNewProjectDialog* shown) {
            // Picking a tile first puts 1280 x 720 in the boxes, so there is a size that leaving
            // the dialog could wrongly hand out.
            click(tile(shown, HdTv));
            leave(shown);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(driver.drove);
        EXPECT_FALSE(dialog.isValidSize());
        EXPECT_EQ(dialog.getSize(), QSize(-1, -1));
    }
}

TEST_F(NewProjectDialogTest, DoubleClickingATileAcceptsItAtOnce)
{
    CNewProjectDialog dialog(nullptr, false);
    // The driver rejects a dialog that is left open, so exec can return Accepted only if the
    // double-click itself ended it.
    DialogDriver driver([](CNewProjectDialog* shown) { doubleClick(tile(shown, A4)); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    const CResolution& a4 = CResolution::Resolutions.at(A4);
    EXPECT_EQ(dialog.getSize(), QSize(int(a4.width), int(a4.height)));
}

TEST_F(NewProjectDialogTest, ApplyTakesTheSizeAndEndsTheDialog)
{
    CNewProjectDialog dialog(nullptr, false);
    // No tile or button is touched, so 1024 x 768 can come only from the arguments.
    DialogDriver driver([](CNewProjectDialog* shown) { shown->apply(1024, 768); });
    dialog.exec();
    EXPECT_TRUE(driver.drove);
    EXPECT_EQ(dialog.getSize(), QSize(1024, 768));
}

// ---------------------------------------------------------------------------
// Painting a tile

namespace {

struct TileCase {
    const char* name;
    int width;
    int height;
    QRect page;   // the white page in a 240 x 160 tile
};

class TilePainting : public ::testing::TestWithParam<TileCase> {};

// Alpha 0 stands for "nothing painted here", which holds as long as the rendered image starts out
// transparent.
bool isTransparent(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

} // namespace

TEST_P(TilePainting, DrawsAWhitePageWithAShadowAndTheNameUnderIt)
{
    const TileCase& c = GetParam();
    CResolutionWidgetItem item(c.width, c.height, c.name);
    item.resize(240, 160);
    const QImage image = renderOf(&item);
    const QRect page = c.page;
    // The page covers the shadow except for a strip 3 px wide on the right and at the bottom. For
    // A4 the page spans columns 81 to 157 and the shadow 84 to 160, since right() is the last
    // column inside a QRect.
    const QRect shadow = page.translated(3, 3);

    EXPECT_EQ(image.pixel(page.topLeft()), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(page.bottomRight()), qRgb(255, 255, 255));
    EXPECT_TRUE(isTransparent(image, page.left() - 1, page.top()));
    EXPECT_TRUE(isTransparent(image, page.left(), page.top() - 1));
    // Clear although it lies beside the page, because the shadow starts 3 rows lower.
    EXPECT_TRUE(isTransparent(image, page.right() + 1, page.top()));
    // The shadow shows right of and below the page, nowhere else.
    EXPECT_EQ(image.pixel(shadow.bottomRight()), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(page.right() + 1, shadow.top()), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(shadow.left(), page.bottom() + 1), qRgb(0, 0, 0));
    EXPECT_TRUE(isTransparent(image, shadow.right() + 1, shadow.bottom()));
    EXPECT_TRUE(isTransparent(image, shadow.right(), shadow.bottom() + 1));
    // Just below the page but only 1 px in from its left edge, where the shadow, which starts 3 px
    // in, has not begun.
    EXPECT_TRUE(isTransparent(image, page.left() + 1, page.bottom() + 1));

    // The name: drawn in the band under the shadow, centred on the tile.
    int left = 240;
    // The bounds start the wrong way round, so that the first painted pixel sets both. If nothing
    // is painted, right stays -1 and the assertion below reports it.
    int right = -1;
    for (int y = shadow.bottom() + 1; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
            if (!isTransparent(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no name under the page";
    EXPECT_NEAR((left + right) / 2.0, 120.0, 3.0);
}

// Full HD is limited by its width: 170 * 1080 / 1920 = 95.6, cut to 95 px high. Pages are centred
// in the tile with halves dropped: (160 - 95) / 2 = 32.5 gives y = 32, and for A4 (240 - 77) / 2 =
// 81.5 gives x = 81.
INSTANTIATE_TEST_SUITE_P(Pages, TilePainting,
    ::testing::Values(TileCase{"FULL HD (1920x1080 px)", 1920, 1080, QRect(35, 32, 170, 95)},
                      // Portrait: 110 px high, 2480 * 110 / 3508 = 77.76 px wide.
                      TileCase{"A4", 2480, 3508, QRect(81, 25, 77, 110)},
                      TileCase{"Square", 500, 500, QRect(65, 25, 110, 110)}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return std::to_string(info.index); });

TEST(TilePaintingWithoutArea, DrawsNoPage)
{
    CResolutionWidgetItem item(0, 0, "Empty");
    item.resize(240, 160);
    const QImage image = renderOf(&item);
    // This point lies inside the page in all three cases above, so a page drawn here would show.
    EXPECT_TRUE(isTransparent(image, 120, 60));
}

// ---------------------------------------------------------------------------
// New from the window and the start screen

namespace {

// Gives the canvas a document of 1000 x 900, a size that none of the tiles picked below has, so
// that a replaced or resized document can be recognised.
class NewCommandTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        canvas = window->getRenderArea();
        if (!canvas->getDrawn())
            canvas->setDrawn(new CDrawn(canvas));
        oldDrawn = canvas->getDrawn();
        oldDrawn->width = 1000;
        oldDrawn->height = 900;
    }

    CRenderArea* canvas = nullptr;
    // Borrowed from the canvas. Once New has gone through it may no longer be valid, so only the
    // cancelling test reads it afterwards.
    CDrawn* oldDrawn = nullptr;
};

} // namespace

TEST_F(NewCommandTest, CancellingTheDialogKeepsTheChangedDocument)
{
    // The commit makes the document count as changed, which is what brings up the question about
    // saving.
    canvas->commitDrawn();
    MessageBoxAnswerer answers({QMessageBox::No});
    DialogDriver driver([](CNewProjectDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    // Invoking by name reaches the slot whatever its access. The call runs through both the
    // question and the dialog, so the answerer and the driver must exist before it.
    QMetaObject::invokeMethod(window.get(), "onNewDrawingActionTriggered");

    ASSERT_EQ(answers.seen.size(), 1);
    EXPECT_EQ(answers.seen[0].text, "It seems that your drawing was modified and not saved until this moment. Would "
                                    "you like to save it before create new drawing project?");
    EXPECT_TRUE(driver.drove);
    // The same object, not just one of equal size: cancelling must not recreate the document.
    EXPECT_EQ(canvas->getDrawn(), oldDrawn);
    EXPECT_EQ(oldDrawn->width, 1000);
    EXPECT_EQ(oldDrawn->height, 900);
    EXPECT_TRUE(canvas->hasUnsavedChanges());
}

TEST_F(NewCommandTest, NewStartsAnEmptyDocumentOfTheChosenSize)
{
    canvas->commitDrawn();
    // A path on the old document shows that the new one does not inherit it.
    oldDrawn->filePath = "/somewhere/old.vel";
    MessageBoxAnswerer answers({QMessageBox::No});
    DialogDriver driver([](CNewProjectDialog* dialog) {
        click(tile(dialog, HdTv));
        click(dialog->getOkButton());
    });
    QMetaObject::invokeMethod(window.get(), "onNewDrawingActionTriggered");

    EXPECT_TRUE(driver.drove);
    EXPECT_FALSE(driver.checkedVersionOnClose);
    CDrawn* drawn = canvas->getDrawn();
    EXPECT_EQ(drawn->width, 1280);
    EXPECT_EQ(drawn->height, 720);
    EXPECT_EQ(drawn->backgroundColor, QColor(Qt::white));
    EXPECT_TRUE(drawn->filePath.isNull());
    EXPECT_FALSE(canvas->hasUnsavedChanges());
    EXPECT_EQ(window->windowTitle(), "Velumina - ");
    // The comparison is exact, so the blanks at the end of the item text count.
    EXPECT_EQ(window->getMainToolBar()->getResolutionsComboBox()->currentText(), "HD TV (1280x720 px)    ");
}

TEST_F(NewCommandTest, TheStartScreensNewProjectRunsItsOwnDialogAndClosesItself)
{
    // QPointer turns null when the form is destroyed, so the last check can ask about it without
    // touching freed memory.
    QPointer<CSplashForm> splash = new CSplashForm(window.get());
    splash->setLoadingStatus("", false);
    splash->show();
    DialogDriver driver([](CNewProjectDialog* dialog) { doubleClick(tile(dialog, Ntsc)); });
    splash->onNewProjectButtonClicked(false);

    EXPECT_TRUE(driver.drove);
    // The same flag is false when the window's New command opens the dialog.
    EXPECT_TRUE(driver.checkedVersionOnClose);
    EXPECT_EQ(canvas->getDrawn()->width, 720);
    EXPECT_EQ(canvas->getDrawn()->height, 486);
    // A deleteLater only posts an event, and no event loop is running here to deliver it, so
    // pending deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}
