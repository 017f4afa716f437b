// The main window's Edit, Drawing and Objects commands: which take an undo
// point, the edit-mode commands, live shapes and the grid switches.
#include "ShellFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "document/CMemoryBudget.h"
#include "model/C2DMesh.h"
#include "model/CFrame.h"
#include "renderers/C2DMeshRender.h"
#include "renderers/CCubicMeshRender.h"
#include "selection/CSelectionMeshRender.h"
#include "shell/CMainToolBar.h"

namespace {

// Drives the main window's menu commands, shortcuts and toolbar buttons against a real canvas,
// then reads the effect from the document, the selector, the current tool or the status line. Each
// test starts from the canvas that SetUp prepares, puts small meshes on the current key frame and
// finds commands by their menu place and exact text. Undo behaviour is measured as a difference in
// the length of the document's change list, so a test takes its count just before the command it
// checks.
class WindowEdits : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        canvas = window->getRenderArea();
        // A canvas without a document gets a fresh one here, since the helpers below reach the key
        // frame and the change list through it.
        if (!canvas->getDrawn())
            canvas->setDrawn(new CDrawn(canvas));
        // With no offset and a scale of 1, a test that moves the view starts from known numbers,
        // as the grid test's expected status text needs.
        canvas->offsetX = 0;
        canvas->offsetY = 0;
        canvas->scale = 1;
    }

    // Builds a mesh of kind 100 from the given points and adds it to the current key frame. It is
    // not selected, so a test whose command works on the selection must add it to that itself.
    C2DMesh* addObject(std::initializer_list<QPointF> points)
    {
        auto* object = new C2DMesh(canvas->getMeshRenderByKind(100));
        object->kind = 100;
        for (const QPointF& p : points)
            object->addPoint(float(p.x()), float(p.y()), nullptr, -1);
        canvas->getKeyFrame()->add(object);
        return object;
    }

    // The text must match exactly, including the ampersand that marks the mnemonic. The search
    // covers the menu's own entries and one level of submenu, not deeper, and gives nullptr when
    // nothing matches.
    QAction* action(int menuIndex, const QString& text) const
    {
        QMenu* menu = window->getMenuBar()->actions().at(menuIndex)->menu();
        for (QAction* a : menu->actions()) {
            if (a->text() == text)
                return a;
            if (a->menu())
                for (QAction* inner : a->menu()->actions())
                    if (inner->text() == text)
                        return inner;
        }
        return nullptr;
    }

    int undoPoints() const { return canvas->getDrawn()->changes.size(); }
    CFrame* frame() const { return canvas->getKeyFrame(); }

    CRenderArea* canvas = nullptr;
};

// Places in the menu bar, counted from 0, so 1 is the second menu and 4 the fifth. Adding or
// moving a menu before them means changing these numbers, or action() searches the wrong menu.
constexpr int EditMenu = 1;
constexpr int ObjectsMenu = 4;

} // namespace

TEST_F(WindowEdits, EachCommandTakesTheUndoPointsItsRowSays)
{
    struct Row {
        int menu;
        const char* text;
        int undoPoints;
    };
    // The order of the rows matters: each paste takes what the copy or cut before it left in the
    // buffer. Copying changes no document content and expects 0, and both flips expect 0 as well.
    const std::vector<Row> rows = {
        {EditMenu, "&Copy", 0},
        {EditMenu, "&Past", 1},
        {EditMenu, "&Cut", 1},
        {EditMenu, "&Past", 1},
        {EditMenu, "&Delete", 1},
        {ObjectsMenu, "&Open or close", 1},
        {ObjectsMenu, "&Horizontally flip", 0},
        {ObjectsMenu, "&Vertically flip", 0},
        {ObjectsMenu, "&Smooth", 1},
        {ObjectsMenu, "&Divide segments", 1},
        {ObjectsMenu, "&Send to back", 1},
        {ObjectsMenu, "Brin&g to front of last selected object", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Frame and selection start afresh for each row, so one command's result can't affect the
        // next. The copy buffer is left alone, which is what lets the paste rows work.
        frame()->clear();
        canvas->clearSelection();
        C2DMesh* object = addObject({{0, 0}, {10, 0}, {20, 5}});
        // This one stays unselected, so the command runs on a frame that holds more than its
        // target.
        addObject({{50, 50}, {60, 60}});
        canvas->addMeshToSelection(object, false, false, false);
        QAction* a = action(row.menu, row.text);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        // Counted after the objects are added and selected, so only the command itself is
        // measured.
        const int before = undoPoints();
        a->trigger();
        EXPECT_EQ(undoPoints(), before + row.undoPoints);
    }
}

TEST_F(WindowEdits, CutAndPasteGoThroughTheCanvasBuffer)
{
    C2DMesh* object = addObject({{0, 0}, {10, 0}});
    canvas->addMeshToSelection(object, false, false, false);
    action(EditMenu, "&Cut")->trigger();
    EXPECT_EQ(frame()->getCount(), 0);
    action(EditMenu, "&Past")->trigger();
    action(EditMenu, "&Past")->trigger();
    ASSERT_EQ(frame()->getCount(), 2);
    // The frame holds the two pasted objects at 0 and 1, and the later one must be in the
    // selection.
    EXPECT_TRUE(canvas->isMeshInSelection(frame()->get(1)));
    // One rollback takes back one paste, leaving 1 object of 2, so each paste has its own undo
    // point.
    canvas->rollbackDrawn();
    EXPECT_EQ(frame()->getCount(), 1);
}

TEST_F(WindowEdits, EditModeCommandsEnterItAndSetTheSelectorsModes)
{
    CSelectionMeshRender* selector = canvas->getSelector();
    ASSERT_TRUE(selector);
    ASSERT_FALSE(canvas->isInEditMode());
    action(EditMenu, "Edit with &Scissor")->trigger();
    EXPECT_TRUE(canvas->isInEditMode());
    EXPECT_EQ(selector->getMode(), CSelectionMeshRender::ModeScissor);
    // Choosing the same command again must not leave edit mode: it enters the mode rather than
    // toggling it.
    action(EditMenu, "Edit with &Scissor")->trigger();
    EXPECT_TRUE(canvas->isInEditMode());

    struct Row {
        const char* text;
        CSelectionMeshRender::Mode mode;
        int selectionMode;
    };
    // The rows build on each other. The second sets selection mode 2, and the eraser, key frame
    // range and selector rows expect that 2 to survive while only the selector's main mode
    // changes.
    for (const Row& row : {Row{"&Select using circular area", CSelectionMeshRender::ModeSelection, 1},
                           Row{"&Select using circular area and starts move", CSelectionMeshRender::ModeSelection, 2},
                           Row{"Edit with &Eraser", CSelectionMeshRender::ModeEraser, 2},
                           Row{"Edit keyframes range", CSelectionMeshRender::ModeKeyFrameRange, 2},
                           Row{"&Edit with Selector", CSelectionMeshRender::ModeSelection, 2}}) {
        SCOPED_TRACE(row.text);
        QAction* a = action(EditMenu, row.text);
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_TRUE(canvas->isInEditMode());
        EXPECT_EQ(selector->getMode(), row.mode);
        EXPECT_EQ(int(selector->getSelectionMode()), row.selectionMode);
    }
}

TEST_F(WindowEdits, SimplifyActsOnlyInEditMode)
{
    // Seven points on one straight line, so the inner ones add nothing to the shape and
    // simplifying has points to drop.
    C2DMesh* object = addObject({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}});
    canvas->addMeshToSelection(object, false, false, false);
    QAction* simplify = action(ObjectsMenu, "Simplifl&y");
    int before = undoPoints();
    simplify->trigger();
    EXPECT_EQ(undoPoints(), before);
    EXPECT_EQ(object->getCount(), 7);

    canvas->swapEditMode();
    // Read again after the switch to edit mode, so that the difference of 1 belongs to the command
    // alone.
    before = undoPoints();
    simplify->trigger();
    EXPECT_EQ(undoPoints(), before + 1);
    EXPECT_LT(object->getCount(), 7);
    EXPECT_EQ(window->getStatusMessage(), "Simplified!");
}

TEST_F(WindowEdits, LiveShapeKeysStartTheShapeOfTheirPlace)
{
    C2DMeshRender* freeHand = canvas->freeHandCubicMeshRender;
    canvas->setCurrentMeshRender(freeHand);
    const auto& keys = window->getLiveShapeShortcuts();
    CLiveShapeManager* before = freeHand->getLiveShapeManager();
    // The signal is emitted directly, so no key event or focus is involved. With the free-hand
    // tool current, the key must leave its live shape manager as it was.
    emit keys[1]->activated();
    EXPECT_EQ(freeHand->getLiveShapeManager(), before);

    C2DMeshRender* pen = canvas->cubicMeshRender;
    canvas->setCurrentMeshRender(pen);
    ASSERT_EQ(pen->liveShapeManagers.size(), 3);
    emit keys[1]->activated();
    // The shortcut's index is also the index of the manager it starts: key 1 gives manager 1, key
    // 2 gives manager 2.
    EXPECT_EQ(pen->getLiveShapeManager(), pen->liveShapeManagers[1]);
    emit keys[2]->activated();
    EXPECT_EQ(pen->getLiveShapeManager(), pen->liveShapeManagers[2]);
    pen->stopShapeManager();
}

TEST_F(WindowEdits, FillRunsTheToolsControlTAndRestoresControl)
{
    C2DMeshRender* pen = canvas->cubicMeshRender;
    canvas->setCurrentMeshRender(pen);
    const bool opaque = pen->getShouldCreateObjectAsOpaque();
    // Ctrl is set as not held before the command, so the last check shows that running the tool's
    // Ctrl+T from the menu leaves no held Ctrl behind.
    window->isCtrlDown = false;
    action(ObjectsMenu, "&Enable or disable background filling")->trigger();
    EXPECT_EQ(pen->getShouldCreateObjectAsOpaque(), !opaque);
    EXPECT_FALSE(window->isCtrlDown);
}

TEST_F(WindowEdits, GridButtonsSwitchTheDocumentWithAnUndoPointEach)
{
    CMainToolBar* bar = window->getMainToolBar();
    CDrawn* drawn = canvas->getDrawn();
    const int before = undoPoints();
    bar->getGridButton()->click();
    EXPECT_TRUE(drawn->isGridEnabled);
    bar->getGridButton()->click();
    EXPECT_FALSE(drawn->isGridEnabled);
    // Switching on and switching off count alike, so two clicks give two points and the snap
    // button's click makes the third.
    EXPECT_EQ(undoPoints(), before + 2);
    bar->getSnapButton()->click();
    EXPECT_TRUE(drawn->isSnapToGridEnabled);
    EXPECT_EQ(undoPoints(), before + 3);

    // Cell positions keep the sign of the coordinate.
    drawn->isGridEnabled = true;
    drawn->gridTileSize = QSize(50, 50);
    window->updateMouseSatusBar(0, 0);
    canvas->offsetX = 10.5f;
    canvas->offsetY = -60;
    window->updateMouseSatusBar(0, 0);
    // At scale 1 the mouse at 0, 0 lies at minus the offset: x is -10.5 and y is 60. Within tiles
    // of 50, x stays at -10 with its fraction dropped and its sign kept, and y is 60 - 50 = 10.
    EXPECT_EQ(window->getStatusLabel()->text(), "XY: -10.50  60.00 Grid: (-10  10)");
}

// Nothing is selected or triggered in this test, so the commands and buttons must be enabled
// without a selection.
TEST_F(WindowEdits, BuiltCommandsAreLiveAndTheirButtonsToo)
{
    for (const char* text : {"&Copy", "&Past", "&Cut", "&Delete", "&Edit with Selector", "Edit with &Scissor",
                             "Edit with &Eraser", "Edit keyframes range"})
        EXPECT_TRUE(action(EditMenu, text)->isEnabled()) << text;
    for (const char* text : {"&Open or close", "&Horizontally flip", "&Vertically flip",
                             "&Enable or disable background filling", "&Smooth", "Simplifl&y", "&Divide segments",
                             "&Spotlight", "&Send to back", "S&end to back of all others"})
        EXPECT_TRUE(action(ObjectsMenu, text)->isEnabled()) << text;
    CMainToolBar* bar = window->getMainToolBar();
    for (QPushButton* button : {bar->getDivideButton(), bar->getSimplifyButton(), bar->getSmoothButton(),
                                bar->getOpenCloseButton(), bar->getHorizontalFlipButton(),
                                bar->getVerticalFlipButton(), bar->getFillButton(), bar->getSpotlightButton(),
                                bar->getGridButton(), bar->getSnapButton()})
        EXPECT_TRUE(button->isEnabled());
}

TEST_F(WindowEdits, APasteOverTheMemoryBudgetIsRefusedWithTheReason)
{
    QStringList shown;
    // Collects each message as title and text joined by a colon, and answers Ok in place of the
    // user. The check on the text's start therefore includes the title.
    prompts.message = [&shown](int, const QString& title, const QString& text, int) {
        shown << title + ": " + text;
        return int(QMessageBox::Ok);
    };
    C2DMesh* object = addObject({{0, 0}, {10, 0}, {10, 10}});
    canvas->addMeshToSelection(object, false, false, false);
    action(EditMenu, "&Copy")->trigger();
    const int before = undoPoints();
    // A budget whose share for content the document already fills.
    CMemoryBudget::TestBytes = CMemoryBudget::DocumentBytes(*canvas->getDrawn()) + 1;
    action(EditMenu, "&Past")->trigger();
    // Reset before the checks, because a failed ASSERT returns from the test at once and the
    // static value would stay set for later tests. The second paste also needs it gone.
    CMemoryBudget::TestBytes = 0;
    EXPECT_EQ(frame()->getCount(), 1);
    // A refused paste must leave neither an object nor an undo point behind.
    EXPECT_EQ(undoPoints(), before);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Paste: Pasting these objects would need about")) << qPrintable(shown[0]);
    EXPECT_TRUE(shown[0].contains("of which the open document already takes")) << qPrintable(shown[0]);
    // Within the budget the same paste goes through.
    action(EditMenu, "&Past")->trigger();
    EXPECT_EQ(frame()->getCount(), 2);
    EXPECT_EQ(undoPoints(), before + 1);
}
