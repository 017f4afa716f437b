// The main window: layout, tool buttons, menus, window shortcuts, tool bar
// tips, status bar, keys and window drag, recent files and closing.
#include "ShellFixture.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CLastSavedProjects.h"
#include "document/CVeluminaSettings.h"
#include "colour/CSimpleColorSelector.h"
#include "shell/CMainToolBar.h"
#include "shell/CResolutionsComboBox.h"
#include "shell/CLastProjectLabel.h"
#include "shell/CToolWindow.h"

namespace {

// Key sequences are compared as portable text, since the native form depends on the platform
// (macOS shows symbols instead of "Ctrl+"). A failing check then also prints readable keys.
QString portable(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::PortableText);
}

// Parses the text and writes it out again, so that the order of modifiers in a table doesn't
// matter: "Shift+Ctrl+I" comes back as "Ctrl+Shift+I", the same as what an action with that key
// yields. An empty string gives an empty sequence and so an empty text, which is how rows without
// a shortcut are compared.
QString portable(const char* text)
{
    return portable(QKeySequence(QString::fromLatin1(text)));
}

// The desktop's Save As key, or Ctrl+Shift+S where the desktop has none.
QKeySequence saveAsKey()
{
    const QKeySequence standard(QKeySequence::SaveAs);
    return standard.isEmpty() ? QKeySequence("Ctrl+Shift+S") : standard;
}

} // namespace

TEST_F(MainWindowTest, PlacesItsChildrenFromTheLayoutMetrics)
{
    window->resize(1000, 700);
    // Qt holds back the resize event of a widget that is hidden, so the layout is asked for
    // directly instead of waiting for that event.
    window->updateUi();

    // The rows fit together with small gaps: the tool bar ends at 2 + 38 = 40 and the next row
    // starts at 42. The tool column ends at 42 + 631 = 673, two pixels above the status bar at
    // 675. The canvas starts four pixels right of the 40 wide column and ends at 42 + 531 = 573,
    // two above the timeline.
    EXPECT_EQ(window->getMainToolBar()->geometry(), QRect(0, 2, 1000, 38));
    EXPECT_EQ(window->getToolWindow()->geometry(), QRect(0, 42, 40, 631));
    EXPECT_EQ(window->getRenderArea()->geometry(), QRect(44, 42, 612, 531));
    // The panels and the timeline may be null in this fixture, in which case their geometry isn't
    // checked. When present, the panels end at the right window edge (655 + 345 = 1000) and the
    // timeline ends where the status bar begins (575 + 100 = 675).
    if (QWidget* panels = window->groupsPanelWidget()) {
        EXPECT_EQ(panels->geometry(), QRect(655, 42, 345, 631));
    }
    if (QWidget* timeline = window->timelinePanelWidget()) {
        EXPECT_EQ(timeline->geometry(), QRect(40, 575, 616, 100));
    }
    EXPECT_EQ(window->getStatusBar()->geometry(), QRect(0, 675, 1000, 25));
}

TEST_F(MainWindowTest, AMenuBarOfItsOwnGetsAStripAboveTheToolBar)
{
    // A native menu bar takes no room inside the window, so there would be no strip to measure and
    // the test is skipped.
    if (window->getMenuBar()->isNativeMenuBar())
        GTEST_SKIP() << "the desktop shows the menu bar itself";
    // The height must be set before updateUi(), which computes the positions checked below.
    CGlobalDefinitions::instance->setMenuBarHeight(24);
    window->resize(1000, 700);
    window->updateUi();

    // Compared with the layout without a strip, the tool bar and the canvas move down by 24 (2 to
    // 26, 42 to 66). The canvas loses the same 24 in height (531 to 507), so its lower edge stays
    // at 573 and the status bar doesn't move.
    EXPECT_EQ(window->getMenuBar()->geometry(), QRect(0, 0, 1000, 24));
    EXPECT_EQ(window->getMainToolBar()->geometry(), QRect(0, 26, 1000, 38));
    EXPECT_EQ(window->getRenderArea()->geometry(), QRect(44, 66, 612, 507));
    EXPECT_EQ(window->getStatusBar()->geometry(), QRect(0, 675, 1000, 25));
}

TEST_F(MainWindowTest, CannotBeMadeSmallerThan800By451)
{
    EXPECT_EQ(window->minimumSize(), QSize(800, 451));
    // QWidget::resize() clamps to the minimum size, so asking for less in both directions must
    // give exactly the minimum.
    window->resize(300, 200);
    EXPECT_EQ(window->size(), QSize(800, 451));
    EXPECT_EQ(window->windowTitle(), "Velumina");
}

TEST_F(MainWindowTest, ToolButtonsStackDownTheColumnWithTheirTipsAndShortcuts)
{
    // The window already owns shortcuts of its own, so the test compares against the count at the
    // start rather than a fixed number.
    const int shortcutsBefore = window->findChildren<QShortcut*>().size();

    QPushButton* bones = window->createToolButton(12, nullptr, "Bones creation tool", "Ctrl+3", nullptr);
    // The first argument is the slot in the column, with 40 pixels for each: 5 + 12 * 40 = 485. A
    // 30 wide button at x = 5 is centred in the 40 wide column.
    EXPECT_EQ(bones->geometry(), QRect(5, 485, 30, 30));
    // The tip is joined from the description, one space and the shortcut text.
    EXPECT_EQ(bones->toolTip(), "Bones creation tool Ctrl+3");
    EXPECT_EQ(bones->objectName(), "ToolBar_QPushButton");
    EXPECT_EQ(bones->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(bones->iconSize(), QSize(26, 26));
    EXPECT_EQ(bones->parentWidget(), window->getToolWindow());

    const QList<QShortcut*> after = window->findChildren<QShortcut*>();
    // Stops the test if the count is off, because last() below is taken to be the shortcut that
    // was just made.
    ASSERT_EQ(after.size(), shortcutsBefore + 1);
    EXPECT_EQ(portable(after.last()->key()), "Ctrl+3");
    EXPECT_EQ(after.last()->context(), Qt::WindowShortcut);

    // A tool without shortcut gets its button and no window shortcut.
    QPushButton* selection = window->createToolButton(2, nullptr, "Swtich to edition mode Tab", "  ", nullptr);
    // Slot 2 gives 5 + 2 * 40 = 85, whatever the order in which the buttons are created.
    EXPECT_EQ(selection->geometry(), QRect(5, 85, 30, 30));
    // The two blanks passed as shortcut are still appended after the joining space, so the tip
    // ends in three spaces. A shortcut text of blanks counts as none.
    EXPECT_EQ(selection->toolTip(), "Swtich to edition mode Tab   ");
    EXPECT_EQ(window->findChildren<QShortcut*>().size(), shortcutsBefore + 1);
}

// One expected row of a menu. A row whose keys are nullptr has just its text compared, so its tip
// is ignored. With keys given, an empty tip means that the action must have no status tip.
struct MenuRow {
    const char* text;
    const char* keys;   // portable text, "" for none, nullptr for a separator or submenu
    const char* tip;
};

// One expected menu with its rows from top to bottom.
struct MenuCase {
    const char* title;
    // Tells where the tips of this menu are expected: true for the status tip, false for the tool
    // tip. A row named "&Render" is expected to use the status tip in either case.
    bool statusTips;
    std::vector<MenuRow> rows;
};

// Every visible row of a menu, separators and submenus included, so that the
// order is checked as well.
std::vector<MenuCase> menuTable()
{
    // Menus and rows are matched by position and the texts character for character, ampersands
    // included. A row added, moved or reworded in the window needs the same change here.
    // Separators count as rows with an empty text, so they can't be left out either.
    return {
        {"&File", true,
         {{"&New", "Ctrl+N", "Creates a new drawing"},
          {"&Open", "Ctrl+O", "Open a existing drawing from file"},
          {"&Save", "Ctrl+S", "Save drawing to a file"},
          {"S&ave as", "", "Save drawing as another file"},
          {"Recent &Files", nullptr, ""},
          {"", nullptr, ""},
          {"Impo&rt drawn", "Shift+Ctrl+I", "Import another drawn to yours"},
          {"Impor&t image", "Shift+Ctrl+F8", "Import an image to your drawn"},
          {"Import &svg file", "", "Import an image to your drawn"},
          {"Import audio sample", "", "Import an audio file to your drawn"},
          {"Export to shape library", "Shift+Ctrl+E", "Export your drawn to Velumina shape library"},
          {"Export as png image", "", "Import your drawn as png"},
          {"", nullptr, ""},
          {"&Exit", "Ctrl+Q", "Exit from Velumina"}}},
        {"&Edit", true,
         {{"&Undo", "Ctrl+Z", "Undo last modifications"},
          {"", nullptr, ""},
          {"&Copy", "Ctrl+C", "Copy selected shapes"},
          {"&Past", "Ctrl+V", "Past shapes"},
          {"&Cut", "Ctrl+X", "Cut selected shapes"},
          {"&Delete", "Del", "Delete selected points and shapes"},
          {"", nullptr, ""},
          {"&Edition mode", "Tab", "Switch to edition mode"},
          {"&Edit with Selector", "1", "Switch to edition mode with Selector"},
          {"Edit with &Scissor", "2", "Switch to edition mode with Scissor"},
          {"Edit with &Eraser", "3", "Switch to edition mode with Eraser"},
          {"&Select using pointer", "Shift+1", "Switch to edition mode with Selector using pointer"},
          {"&Select using circular area", "Shift+2", "Switch to edition mode with Selector using circular area"},
          {"&Select using circular area and starts move", "Shift+3",
           "Switch to edition mode with Selector using circular area and starts move"},
          {"Edit keyframes range", "4", "Switch to edition mode with keyframe range selection"},
          {"", nullptr, ""},
          {"&Preferences", "F5", "Show preferences dialog"}}},
        {"&Drawing", true,
         {{"&Render", "Ctrl+F12", "Render drawing to image file"},
          {"R&esize", "", "Resize drawing or animation"},
          {"&Grid", "", "Settings for Background Grid"}}},
        {"&Animation", false,
         {{"&Render", "F12", "Render animation to file"},
          {"", nullptr, ""},
          {"Play", "Space", "Play animation"},
          {"Stop", "", "Stop animation"},
          {"Go to beginning", "Home", "Go to the beginning of animation"},
          {"Go to end", "End", "Go to the end of animation"},
          {"", nullptr, ""},
          {"Set copy start", "F9", "Set where animation frames copy should start"},
          {"Set copy stop", "F10", "Set where animation frames copy should stop"},
          {"Past animation", "F11", "Past animation frames previously defined with F9 and F10 to current frame"},
          {"Past animation in reverse", "Ctrl+F3",
           "Past animation frames previously defined with F9 and F10 to current frame in reverse way"},
          {"Move animation frames", "Ctrl+F4",
           "Move animation frames previously defined with F9 and F10 to current frame position"},
          {"Interpolate animation frames", "F2", "Interpolates animation between keyframes or timeline selection"},
          {"", nullptr, ""},
          {"Hide all selected objects on back frames", "Ctrl+F6",
           "Hide all selected objects on back frames(or inside timeline selection)"},
          {"Show all selected objects on back frames", "F6",
           "Show all selected objects on back frames(or inside timeline selection)"},
          {"Show selected objects on current frame", "F7",
           "Show selected objects on current frame, copying last visible content of selected objects to it"},
          {"Hide all selected objects on current frame", "Ctrl+F7",
           "Hide all selected objects on current frame or frames in timeline selection"},
          {"Show all selected objects on front frames", "F8",
           "Show all selected objects on front frames(or inside timeline selection)"},
          {"Hide all selected objects on front frames", "Ctrl+F8",
           "Hide all selected objects on front frames(or inside timeline selection)"}}},
        {"&Objects", true,
         {{"&Open or close", "Ctrl+E", "Open or close objects"},
          {"&Horizontally flip", "F3", "Horizontally flip all selected points"},
          {"&Vertically flip", "F4", "Vertically flip all selected points"},
          {"&Enable or disable background filling", "Ctrl+T", "Enable or disable selected objects backgrounds filling"},
          {"&Smooth", "Ctrl+L", "Smooth all selected points"},
          {"Simplifl&y", "Ctrl+U", "Simplifly all selected points"},
          {"&Divide segments", "Ctrl+D", "Divide one selected segment"},
          {"&Spotlight", "Alt+H", "Enable or disable Spotlight"},
          {"&Freeze/Unfreeze textures", "Ctrl+P", "Freeze/Unfreeze textures count used to render a line or curve"},
          {"Layer", nullptr, ""}}},
        {"&Help", false,
         {{"&Help and Lessons", "F1", ""}, {"Online Manual", "", ""}, {"Tutorials", nullptr, ""}}},
        {"&About", false,
         {{"&About Velumina", "", ""}, {"About &Qt", "", ""}, {"&What's New In This Version", "", ""}}},
    };
}

// Walks the menu bar and the table side by side. The sizes are asserted before each loop, since
// the loops index the window's lists by the table's positions and would run past the end of a
// shorter one.
TEST_F(MainWindowTest, MenusHoldEveryRowWithItsTextShortcutAndTip)
{
    const QList<QAction*> menus = window->getMenuBar()->actions();
    const std::vector<MenuCase> table = menuTable();
    ASSERT_EQ(size_t(menus.size()), table.size());

    for (size_t m = 0; m < table.size(); ++m) {
        const MenuCase& expected = table[m];
        // Names the menu, and further down the row, in failure messages, as the checks are shared
        // by the whole table.
        SCOPED_TRACE(expected.title);
        EXPECT_EQ(menus[int(m)]->text(), expected.title);
        QMenu* menu = menus[int(m)]->menu();
        ASSERT_TRUE(menu);
        const QList<QAction*> rows = menu->actions();
        ASSERT_EQ(size_t(rows.size()), expected.rows.size());
        for (size_t r = 0; r < expected.rows.size(); ++r) {
            const MenuRow& row = expected.rows[r];
            QAction* action = rows[int(r)];
            SCOPED_TRACE(row.text);
            EXPECT_EQ(action->text(), row.text);
            // Separators and submenus have no shortcut or tip to compare. The contents of Layer
            // and of the recent files are covered by tests of their own.
            if (!row.keys)
                continue;
            // The key of this row depends on the desktop, so the empty text in the table is not
            // used and the expected key is worked out at run time.
            if (QString(row.text) == "S&ave as")
                EXPECT_EQ(action->shortcut(), saveAsKey());
            else
                EXPECT_EQ(portable(action->shortcut()), portable(row.keys));
            EXPECT_TRUE(action->isEnabled());
            // The Animation menu's first row carries a status tip, the others tool tips.
            const bool status = expected.statusTips || QString(row.text) == "&Render";
            // An empty tip is checked through the status tip alone, because QAction::toolTip()
            // falls back to the action's text when no tool tip was set and so would not be empty.
            if (QString(row.tip).isEmpty()) {
                EXPECT_TRUE(action->statusTip().isEmpty());
            } else if (status) {
                EXPECT_EQ(action->statusTip(), row.tip);
            } else {
                // The same fallback makes a forgotten tool tip show up here: "Play" would come
                // back instead of "Play animation".
                EXPECT_EQ(action->toolTip(), row.tip);
                EXPECT_TRUE(action->statusTip().isEmpty());
            }
            EXPECT_FALSE(action->isCheckable());
            EXPECT_TRUE(action->icon().isNull());
        }
    }
}

TEST_F(MainWindowTest, LayerSubmenuAndAnimationGetters)
{
    // Relies on the order checked by the menu table: Objects is the fifth menu, at index 4, and
    // Layer is its last row.
    QMenu* objects = window->getMenuBar()->actions().at(4)->menu();
    QMenu* layer = objects->actions().last()->menu();
    ASSERT_TRUE(layer);
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"&Send to back", "PgDown"},
        {"&Bring to front", "PgUp"},
        {"S&end to back of all others", "Ctrl+PgDown"},
        {"B&ring to front of all others", "Ctrl+PgUp"},
        {"Se&nd to back of last selected object", "Shift+PgDown"},
        {"Brin&g to front of last selected object", "Shift+PgUp"}};
    // Both lists are indexed together below, so a different number of rows has to end the test
    // here.
    ASSERT_EQ(size_t(layer->actions().size()), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(layer->actions()[int(i)]->text(), rows[i].first);
        EXPECT_EQ(portable(layer->actions()[int(i)]->shortcut()), portable(rows[i].second));
        QAction* action = layer->actions()[int(i)];
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->statusTip().isEmpty());
    }

    // The getters hand out single actions, recognised here by their text or tip. This catches a
    // getter that returns a neighbouring row, such as the one for the back frames instead of the
    // front frames.
    EXPECT_EQ(window->getAnimationPlayAction()->text(), "Play");
    EXPECT_EQ(window->getAnimationMoveAction()->toolTip(),
              "Move animation frames previously defined with F9 and F10 to current frame position");
    EXPECT_EQ(window->getAnimationInvalidateToFrontAction()->text(), "Hide all selected objects on front frames");
}

TEST_F(MainWindowTest, WindowShortcutsAreMadeInOrderAsWindowWide)
{
    // The order of this list is part of the check: it has to match the order in which the window
    // creates its shortcuts.
    const QStringList expected = {"Shift+F12", "Ctrl+G",     "Ctrl+Shift+G", "L",           "Ctrl+J",
                                  "Shift+J",   "Alt+1",      "Alt+2",        "Alt+3",       "Left",
                                  "Right",     "Ctrl+Left",  "Ctrl+Right",   "Ctrl+F2",     "Shift+F5",
                                  "Shift+Ctrl+F5", "Ctrl+B", "Shift+B",      "Shift+Right", "Shift+Left"};
    QStringList keys;
    // QObject keeps children in the order they were added, so the search returns the shortcuts in
    // order of creation. Limiting it to direct children leaves out shortcuts that belong to
    // widgets inside the window.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly)) {
        keys << portable(shortcut->key());
        EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
    }
    QStringList expectedPortable;
    for (const QString& text : expected)
        expectedPortable << portable(QKeySequence(text));
    // Compares the whole lists at once, so a missing, extra or swapped shortcut fails. Both sides
    // went through portable(), which turns "Shift+Ctrl+F5" into "Ctrl+Shift+F5".
    EXPECT_EQ(keys, expectedPortable);

    // The size is asserted first because at(1) needs the entry to exist. The middle one of the
    // three has to be Alt+2, between Alt+1 and Alt+3.
    ASSERT_EQ(window->getLiveShapeShortcuts().size(), 3);
    EXPECT_EQ(portable(window->getLiveShapeShortcuts().at(1)->key()), "Alt+2");
}

TEST_F(MainWindowTest, ToolBarWidgetsSitInOneRowWithTheirMenuTips)
{
    CMainToolBar* bar = window->getMainToolBar();
    // One widget of the bar with its expected left edge. A null tip, as opposed to an empty one,
    // means that neither the tip nor the enabled state is checked.
    struct Case {
        QWidget* widget;
        int x;
        QString tip;
    };
    // Neighbouring buttons are 39 pixels apart: 30 for the button and 9 between them, so 5, 44, 83
    // and so on. The resolutions box and the colour selector are wider, which is why the row jumps
    // from 200 to 410 and then to 480 before the step of 39 resumes.
    const std::vector<Case> cases = {
        {bar->getNewButton(), 5, "Creates a new drawing " + portable("Ctrl+N")},
        {bar->getOpenButton(), 44, "Open a existing drawing from file " + portable("Ctrl+O")},
        {bar->getSaveButton(), 83, "Save drawing to a file " + portable("Ctrl+S")},
        {bar->getSaveAsButton(), 122,
         "Save drawing as another file " + portable(saveAsKey())},
        {bar->getExportButton(), 161, "Render drawing to image file"},
        {bar->getResolutionsComboBox(), 200, QString()},
        {bar->getColorSelector(), 410, QString()},
        {bar->getDivideButton(), 480, "Divide one selected segment " + portable("Ctrl+D")},
        {bar->getSimplifyButton(), 519, "Simplifly all selected points " + portable("Ctrl+U")},
        {bar->getSmoothButton(), 558, "Smooth all selected points " + portable("Ctrl+L")},
        {bar->getOpenCloseButton(), 597, "Open or close objects " + portable("Ctrl+E")},
        {bar->getHorizontalFlipButton(), 636, "Horizontally flip all selected points " + portable("F3")},
        {bar->getVerticalFlipButton(), 675, "Vertically flip all selected points " + portable("F4")},
        {bar->getFillButton(), 714, "Enable or disable selected objects backgrounds filling " + portable("Ctrl+T")},
        {bar->getSpotlightButton(), 753, "Enable or disable Spotlight " + portable("Alt+H")},
        {bar->getFreezeButton(), 792,
         "Freeze/Unfreeze textures count used to render a line or curve " + portable("Ctrl+P")},
        {bar->getGridButton(), 831, "Enables/disables grid"},
        {bar->getSnapButton(), 870, "Enables/disables snap to grid for edition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.widget->x(), c.x);
        EXPECT_EQ(c.widget->y(), 5);
        EXPECT_EQ(c.widget->height(), 30);
        // Without a focus policy a click on the bar doesn't take the keyboard away from the widget
        // that has it.
        EXPECT_EQ(c.widget->focusPolicy(), Qt::NoFocus);
        if (!c.tip.isNull()) {
            EXPECT_TRUE(c.widget->isEnabled());
            EXPECT_EQ(c.widget->toolTip(), c.tip);
        }
    }
    // QRect::right() is the last pixel inside the rectangle, so 870 + 30 - 1 = 899 confirms a
    // width of 30.
    EXPECT_EQ(bar->getSnapButton()->geometry().right(), 899);
    EXPECT_TRUE(bar->getGridButton()->isCheckable());
    EXPECT_EQ(bar->getGridButton()->objectName(), "CMainToolBar_Checkable_QPushButton");
    EXPECT_EQ(bar->getNewButton()->objectName(), "CMainToolBar_QPushButton");
    EXPECT_EQ(bar->objectName(), "CMainToolBar");
}

TEST_F(MainWindowTest, ToolBarIconsAreOurPicturesAndTheObjectOnesAreInverted)
{
    // Format_ARGB32 stores colours not multiplied by their alpha, so the channels of both pictures
    // can be compared directly.
    const QImage stored = QImage(":images/btnSimplifly.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(stored.isNull());
    const QImage shown = CMainToolBar::invertColorIcon(":images/btnSimplifly.png")
                             .pixmap(stored.size())
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // The pixels are compared by position below, so a scaled pixmap has to stop the test here.
    ASSERT_EQ(shown.size(), stored.size());
    // The object icons are drawn dark and shown light on the dark bar; the
    // transparency stays.
    int opaque = 0;
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb before = stored.pixel(x, y);
            const QRgb after = shown.pixel(x, y);
            ASSERT_EQ(qAlpha(after), qAlpha(before));
            // Colours are compared for fully opaque pixels alone. A pixmap may hold premultiplied
            // colours, and converting those back rounds the values of half transparent edge
            // pixels.
            if (qAlpha(before) == 255) {
                ++opaque;
                // Confirms that the stored picture really is dark. A red of 10 then has to become
                // 255 - 10 = 245.
                EXPECT_LT(qGray(before), 64);
                EXPECT_EQ(qRed(after), 255 - qRed(before));
                EXPECT_EQ(qBlue(after), 255 - qBlue(before));
            }
        }
    }
    // Guards against a picture with hardly any opaque pixels, for which the colour checks above
    // would pass without having tested much.
    EXPECT_GT(opaque, 20);
    // A picture that can't be loaded gives a null icon, not a blank one.
    EXPECT_TRUE(CMainToolBar::invertColorIcon(":images/noSuchPicture.png").isNull());
}

TEST_F(MainWindowTest, ToolHintsAreWrittenOnceAndComeBackAfterTemporaryMessages)
{
    QStatusBar* bar = window->getStatusBar();
    // A fresh window already shows hint 0, before any tool was chosen.
    EXPECT_EQ(bar->currentMessage(), CRenderWindow::ToolHintText(0));

    QSignalSpy changes(bar, &QStatusBar::messageChanged);
    // The spy counts changes of the text in the status bar. Asking twice for the same hint must
    // give one change, not two.
    window->setStatusMessage(2);
    window->setStatusMessage(2);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(bar->currentMessage(), CRenderWindow::ToolHintText(2));

    window->setStatusMessage("Vel was imported", 0, false);
    // A free text sets the shown index to -1, while hint 2 is still remembered for the return
    // further down.
    EXPECT_EQ(window->getShownHintIndex(), -1);
    EXPECT_EQ(bar->currentMessage(), "Vel was imported");

    // This doesn't bring the hint back at once; it starts a timer of three seconds, which leaves
    // the temporary text readable until then.
    window->restoreMessage();
    EXPECT_TRUE(window->getStatusMessageTimer()->isActive());
    EXPECT_EQ(window->getStatusMessageTimer()->interval(), 3000);
    // A new temporary message stops the pending return of the hint.
    window->setStatusMessage("Done :)", 0, false);
    EXPECT_FALSE(window->getStatusMessageTimer()->isActive());

    window->restoreMessage();
    // Calls the timer's slot by its name instead of waiting three seconds. The name is looked up
    // at run time, so renaming the slot still compiles and shows up as a failure below.
    QMetaObject::invokeMethod(window.get(), "restoreStatusMessageTimerTimeout");
    EXPECT_EQ(bar->currentMessage(), CRenderWindow::ToolHintText(2));
    EXPECT_EQ(window->getShownHintIndex(), 2);

    // An index without a hint text empties the message area instead of keeping the previous hint.
    window->setStatusMessage(7);
    EXPECT_EQ(bar->currentMessage(), QString());
}

TEST_F(MainWindowTest, ATimedMessageLeavesTheAreaEmptyWhenItEnds)
{
    QStatusBar* bar = window->getStatusBar();
    // The message lasts 30 milliseconds. The wait below returns as soon as the area is empty, so
    // the two seconds are just the limit for a slow machine.
    window->setStatusMessage("short", 30, true);
    EXPECT_EQ(bar->currentMessage(), "short");
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->currentMessage().isEmpty(); }, 2000));
}

TEST_F(MainWindowTest, ModifierFlagsFollowTheKeysAndResetWhenThePointerLeaves)
{
    QTest::keyPress(window.get(), Qt::Key_Shift);
    EXPECT_TRUE(window->isShiftDown);
    QTest::keyPress(window.get(), Qt::Key_Control);
    EXPECT_TRUE(window->isCtrlDown);
    QTest::keyRelease(window.get(), Qt::Key_Control);
    EXPECT_FALSE(window->isCtrlDown);

    // Shift is still held at this point. A key released while another window has the keyboard is
    // not reported here, so leaving the window has to clear both flags without any key release.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.get(), &leave);
    EXPECT_FALSE(window->isShiftDown);
    EXPECT_FALSE(window->isCtrlDown);
}

TEST_F(MainWindowTest, HoldingQSpotlightsOnlyTheBonesUntilItIsReleased)
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    ASSERT_TRUE(settings);
    // The key events are built by hand because the auto-repeat flag, needed for the second one,
    // has to be set in the constructor.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &press);
    EXPECT_TRUE(settings->getSpotlightOnlyBones());

    // The last argument marks the release as auto-repeat. Some platforms send pairs of release and
    // press while a key is held down, and reacting to those releases would make the spotlight
    // flicker.
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(window.get(), &repeatedRelease);
    EXPECT_TRUE(settings->getSpotlightOnlyBones());

    // Without the auto-repeat flag this is the real release, which ends the mode.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &release);
    EXPECT_FALSE(settings->getSpotlightOnlyBones());
}

TEST_F(MainWindowTest, AltHTogglesTheSpotlightAtEveryPressAndNeverOpensTheHelpMenu)
{
    // The action is looked up by its text, ampersand included, among all actions below the window.
    QAction* spotlight = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == "&Spotlight")
            spotlight = action;
    ASSERT_TRUE(spotlight);
    QSignalSpy triggered(spotlight, &QAction::triggered);

    // Shortcuts with window context fire just in the active window, so it has to be shown and
    // activated before keys are sent.
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->getRenderArea()->setFocus();
    // The title "&Help" claims Alt+H as its mnemonic too. Qt treats a key with two owners as
    // ambiguous and may take turns between them, which a single press could miss. Four presses
    // have to give four triggers.
    for (int press = 1; press <= 4; ++press) {
        QTest::keyClick(window->getRenderArea(), Qt::Key_H, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(triggered.count(), press);
        for (QMenu* menu : window->findChildren<QMenu*>())
            EXPECT_FALSE(menu->isVisible()) << "press " << press << " opened " << menu->title().toStdString();
    }
}

TEST_F(MainWindowTest, EscapeInEditModeClearsTheSelectionAndShowsTheSelectionHint)
{
    // Sets a known hint first, so that the unchanged index shows that Escape does nothing to the
    // hint outside edit mode.
    window->setStatusMessage(0);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->getShownHintIndex(), 0);

    // The flag is set directly on the canvas, without going through the edit tool, and is put back
    // at the end of the test.
    window->getRenderArea()->isEditMode = true;
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->getShownHintIndex(), 1);
    window->getRenderArea()->isEditMode = false;
}

TEST_F(MainWindowTest, OnlyALeftPressInTheTopStripStartsAWindowDrag)
{
    struct Case {
        Qt::MouseButton button;
        int y;
        bool drags;
    };
    // The strip includes y = 30 and ends before 31. The right button is tried at y = 10, well
    // inside the strip, so that its refusal can't come from the position.
    for (const Case& c : {Case{Qt::LeftButton, 30, true}, Case{Qt::LeftButton, 31, false},
                          Case{Qt::RightButton, 10, false}}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, c.y), QPointF(100, c.y), c.button, c.button,
                          Qt::NoModifier);
        // Sent straight to the window, because a real press at these points could land on a child
        // widget instead.
        QCoreApplication::sendEvent(window.get(), &press);
        EXPECT_EQ(window->isDraggingWindow(), c.drags) << c.y;
        // The list of buttons still held is empty, as it is after a real release. It also ends the
        // drag of one case before the next begins.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, c.y), QPointF(100, c.y), c.button,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &release);
        EXPECT_FALSE(window->isDraggingWindow());
    }
}

TEST_F(MainWindowTest, ZoomTypedInTheStatusBarZoomsTheCanvas)
{
    QSpinBox* zoom = window->getZoomSpin();
    EXPECT_EQ(zoom->minimum(), 1);
    EXPECT_EQ(zoom->maximum(), 10000);
    EXPECT_EQ(zoom->suffix(), "%");
    // setValue() emits the same change signal as typing does. The spin box holds percent and the
    // canvas a factor, so 250 becomes 2.5.
    zoom->setValue(250);
    EXPECT_FLOAT_EQ(window->getRenderArea()->scale, 2.5f);
}

TEST_F(MainWindowTest, RecentFilesListTheKnownDocumentsNewestFirst)
{
    CLastSavedProjects* recent = window->getRenderArea()->lastSavedProjects;
    recent->addProjectPath("/tmp/b.vel");
    // The ampersand is there on purpose: in a menu text Qt takes a single one as the mark of a
    // mnemonic and hides it.
    recent->addProjectPath("/tmp/rock & roll.vel");
    recent->addProjectPath("/tmp/a.vel");
    // The menu is a copy of the list and has to be rebuilt after paths were added.
    window->updateRecentFilesMenu();

    const QList<QAction*> entries = window->getRecentFilesMenu()->actions();
    ASSERT_EQ(entries.size(), 3);
    // Each action carries the plain path as data, while its text is for display and has the
    // ampersand doubled. Code that opens an entry has to use the data, as the text would name
    // another file.
    EXPECT_EQ(entries[0]->data().toString(), "/tmp/a.vel");
    EXPECT_EQ(entries[1]->data().toString(), "/tmp/rock & roll.vel");
    EXPECT_EQ(entries[1]->text(), "/tmp/rock && roll.vel");
    EXPECT_EQ(entries[2]->data().toString(), "/tmp/b.vel");

    // Choosing an entry again moves it to the top once the canvas opened it.
    recent->addProjectPath("/tmp/b.vel");
    window->updateRecentFilesMenu();
    EXPECT_EQ(window->getRecentFilesMenu()->actions().first()->data().toString(), "/tmp/b.vel");
}

TEST_F(MainWindowTest, AnsweringNoToTheExitQuestionKeepsTheWindowOpen)
{
    // Has to exist before the close event is sent, as the question is asked while that event is
    // handled. It supplies the answer and records title and text of each box.
    MessageBoxAnswerer answers({QMessageBox::No});
    QCloseEvent close;
    QCoreApplication::sendEvent(window.get(), &close);
    // A new event counts as accepted, so finding it refused shows that the window's handler turned
    // the closing down.
    EXPECT_FALSE(close.isAccepted());
    ASSERT_EQ(answers.seen.size(), 1);
    EXPECT_EQ(answers.seen[0].title, "Confirm");
    EXPECT_EQ(answers.seen[0].text, "Are you sure you want to exit Velumina?");
}

TEST_F(MainWindowTest, AnsweringYesWithNothingChangedClosesWithoutASecondQuestion)
{
    // One answer more than needed: an unexpected second question would be answered too and then be
    // found by the count, rather than leave the test waiting.
    MessageBoxAnswerer answers({QMessageBox::Yes, QMessageBox::Yes});
    // Asks for the decision directly, so the window itself stays open for the fixture.
    EXPECT_TRUE(window->shouldClose());
    EXPECT_EQ(answers.seen.size(), 1);
}

TEST_F(MainWindowTest, UndoSaysItSucceededOnlyWhenSomethingWasUndone)
{
    QMetaObject::invokeMethod(window.get(), "onUnduDrawingActionTriggered");
    const QString message = window->getStatusBar()->currentMessage();
    // Whether there is something to undo depends on the drawing the fixture set up, so the
    // expected message follows from the canvas's state after the undo.
    if (window->getRenderArea()->hasUnsavedChanges())
        EXPECT_EQ(message, "Undo: successfully");
    else
        EXPECT_NE(message, "Undo: successfully");
    EXPECT_EQ(window->getShownHintIndex(), -1);
}

TEST_F(MainWindowTest, TheUsageTimeIsAddedToTheSettingsWhenTheWindowCloses)
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    ASSERT_TRUE(settings);
    // A start value above zero tells adding from overwriting: a window that stored just its own
    // second or two would end far below 41.
    settings->setTotalSecondsUsed(40);
    // Slightly more than a second, so that at least one whole second is counted.
    QTest::qWait(1100);
    // Destroying the window is what triggers the writing. The settings object is read afterwards
    // and so must outlive the window.
    window.reset();
    EXPECT_GE(settings->getTotalSecondsUsed(), 41u);
    // The upper limit leaves a few seconds for a slow machine.
    EXPECT_LE(settings->getTotalSecondsUsed(), 45u);
}

TEST(StartScreen, ShowsEachRecentFileNameBesideAnIconOfTheLabelsSize)
{
    CSplashForm splash(nullptr);
    splash.setLoadingStatus("", false);
    // The list has a place for each of the five labels; unused places are passed as empty strings.
    splash.setLastOpenedProjects({"/work/a/a-rather-long-name.vel", "", "", "", ""});
    CLastProjectLabel* label = splash.getLastProjectsLabels().at(0);
    // A label lower than its size hint would cut off the icon or the name.
    EXPECT_LE(label->sizeHint().height(), label->height());
    // The name is drawn in the labels' cyan to the right of the icon.
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int cyan = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 20; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The comparison adds 1 for a matching pixel and 0 otherwise. High green and blue with
            // low red is cyan; white fails on its red of 255. The loose limits also accept
            // softened edges of the letters.
            cyan += c.green() > 150 && c.blue() > 150 && c.red() < 100;
        }
    EXPECT_GT(cyan, 40);
}

TEST(StartScreen, ListsTheRecentDocumentsByFileName)
{
    CSplashForm splash(nullptr);
    splash.setLoadingStatus("", false);
    splash.setLastOpenedProjects({"/work/a/first.vel", "/work/b/second.vel", "", "", ""});
    const auto& labels = splash.getLastProjectsLabels();
    ASSERT_EQ(labels.size(), 5);
    // The splash was never shown, so isVisible() would be false for every label. isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(labels[0]->isHidden());
    // The text shows the file name without its folder, while getFilename() keeps the full path.
    EXPECT_TRUE(labels[0]->text().endsWith(" first.vel"));
    EXPECT_EQ(labels[1]->getFilename(), "/work/b/second.vel");
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(labels[i]->isHidden());
    QSignalSpy clicked(labels[1], &CLastProjectLabel::clicked);
    QTest::mouseClick(labels[1], Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    // The click has to deliver the full path, since the shown name alone would not locate the
    // file.
    EXPECT_EQ(clicked.at(0).at(0).toString(), "/work/b/second.vel");
}

TEST_F(ProgramWindowTest, ATickOfPlaybackWaitsForItsLastFrameToBeDrawnAndWhatCameMeanwhile)
{
    // A drawing whose frames take longer to visit and draw than the
    // interval: the next tick comes once the frame is on the canvas and the
    // events that arrived in between were handled, never straight after the
    // last tick.
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    ASSERT_NE(settings, nullptr);
    // The settings object is shared, so the value is kept here and put back at the end.
    const bool synched = settings->getPlayIsSynchedToFps();
    settings->setPlayIsSynchedToFps(false);
    CDrawn* drawn = canvas->getDrawn();
    window->play(1000000);
    // Ticks are called by hand here, so the state between two of them can be examined before the
    // event loop runs.
    window->onAnimationNextFrame();
    EXPECT_EQ(drawn->currentFrame, 1);
    EXPECT_TRUE(window->isShowingPlayedFrame());
    // Frame 1 is still waiting to be drawn, so this tick must leave the current frame alone.
    window->onAnimationNextFrame();
    EXPECT_EQ(drawn->currentFrame, 1);
    long long frameWhenHandled = -1;
    // Queued behind the tick that was held back, this stands for input arriving during playback.
    // It notes the frame at the moment it is handled; the -1 would remain if it never ran.
    QMetaObject::invokeMethod(
        window.get(), [&] { frameWhenHandled = drawn->currentFrame; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn->currentFrame == 2; }));
    // A value of 1 proves the order: the queued call was handled before playback moved on to frame
    // 2.
    EXPECT_EQ(frameWhenHandled, 1);
    // Stopping also drops the wait for a frame that was not drawn yet. It comes before the setting
    // is restored, so playback never runs under a changed setting.
    window->stop();
    EXPECT_FALSE(window->isShowingPlayedFrame());
    settings->setPlayIsSynchedToFps(synched);
}
