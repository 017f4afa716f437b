// The canvas context menu: its three cases and their order, the Layer and
// Selection sub-menus, the harmonizer items and what each item does.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include "SelectionEditFixture.h"
#include "model/C2DVertex.h"
#include "selection/CBonesMeshRender.h"
#include "selection/CSelectionMeshRender.h"

namespace {

// Opens the canvas context menu at chosen points and checks the rows it shows and what triggering
// an item does. A test draws objects, may enter edit mode and select vertices, and then opens the
// menu; click position and earlier selection decide the rows, so those steps must come first.
// Small helpers flatten a menu into strings and find items by text. After a trigger the result is
// read from the shared area: its selection store, undo count, selector flags or the order of the
// frame's objects.
class ContextMenu : public SelectionEditFixture
{
protected:
    void TearDown() override
    {
        // Opening the menu does not block the test, so the menu can still be showing here. The
        // pointer is null when no menu was ever opened.
        if (area->contextMenu)
            area->contextMenu->hide();
        SelectionEditFixture::TearDown();
    }

    // The menu's rows: item texts, "-" for separators and "[title]" for
    // sub-menus.
    static QStringList rows(QMenu* menu)
    {
        QStringList out;
        // The sub-menu check must come before the plain text, since an action with a sub-menu has
        // a text too. Texts keep their ampersands and the key after the tab, so a changed mnemonic
        // or key hint also fails a comparison.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                out << "-";
            else if (action->menu())
                out << "[" + action->menu()->title() + "]";
            else
                out << action->text();
        }
        return out;
    }

    QMenu* open(QPoint at)
    {
        // Each opening puts a new menu in area->contextMenu and releases the earlier one, so a
        // pointer from an earlier call must not be used after the next.
        area->showContextMenu(at);
        return area->contextMenu;
    }

    static QMenu* subMenu(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions())
            if (action->menu() && action->menu()->title() == title)
                return action->menu();
        return nullptr;
    }

    static QAction* item(QMenu* menu, const QString& textStart)
    {
        // Returns the first match in menu order and does not search sub-menus. The ampersand
        // counts: "&Select all" finds the Ctrl+A item and skips "Select all(Even hided objects)".
        // The menu must not be null.
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->text().startsWith(textStart))
                return action;
        return nullptr;
    }

    void enterEditMode()
    {
        // swapEditMode() toggles, so calling it with the mode already on would leave it.
        if (!area->isInEditMode())
            area->swapEditMode();
    }
};

} // namespace

TEST_F(ContextMenu, EditModeOffOffersHarmonizationEditModeAndExport)
{
    addObject(pen(), {{100, 100}, {200, 100}});
    QMenu* menu = open(QPoint(100, 100));
    ASSERT_TRUE(menu);
    EXPECT_EQ(rows(menu), QStringList({"[Color Harmonization]", "-", "&Switch to edition mode\tTab",
                                       "&Export\tCtrl+F12"}));
    // Nothing here touches the selection, even over a vertex.
    EXPECT_EQ(area->selectionStore->getCount(), 0);
    // The text after the tab is display only; a working key needs the action's shortcut property,
    // which this item sets as well.
    EXPECT_EQ(item(menu, "&Switch")->shortcut(), QKeySequence("Tab"));

    item(menu, "&Switch")->trigger();
    EXPECT_TRUE(area->isInEditMode());
}

TEST_F(ContextMenu, EmptySelectionAwayFromVerticesOffersSelectAllAndNoWayOut)
{
    C2DMesh* object = addObject(pen(), {{100, 100}, {200, 100}});
    enterEditMode();
    // The nearest vertex is about 224 pixels away, so no Selection sub-menu is expected.
    QMenu* menu = open(QPoint(300, 300));
    EXPECT_EQ(rows(menu), QStringList({"&Select all\tCtrl+A", "Select all(Even hided objects)\tCtrl+Shift+A",
                                       "[Color Harmonization]", "&Export\tCtrl+F12"}));
    const int before = undoPoints();
    item(menu, "&Select all")->trigger();
    EXPECT_TRUE(area->isMeshInSelection(object));
    EXPECT_EQ(undoPoints(), before);
}

TEST_F(ContextMenu, TheSelectionSubMenuComesWithinFifteenPixelsAndSelectsTheVertex)
{
    C2DMesh* object = addObject(pen(), {{100, 100}, {200, 100}});
    enterEditMode();

    // 16 pixels below the vertex at (100, 100) is a miss and selects nothing. The second opening,
    // at exactly 15, is a hit, so the limit itself is included.
    QMenu* menu = open(QPoint(100, 116));
    EXPECT_FALSE(subMenu(menu, "Selection"));
    EXPECT_EQ(area->selectionStore->getCount(), 0);

    menu = open(QPoint(100, 115));
    EXPECT_EQ(rows(menu), QStringList({"&Select all\tCtrl+A", "Select all(Even hided objects)\tCtrl+Shift+A",
                                       "[Color Harmonization]", "[Selection]", "&Export\tCtrl+F12"}));
    EXPECT_TRUE(area->selectionStore->contains(object->get(0)));
    EXPECT_FALSE(area->clickedVertexWasSelected);

    QMenu* selection = subMenu(menu, "Selection");
    EXPECT_EQ(rows(selection),
              QStringList({"Select entire object from this point\tDouble Click",
                           "Select entire object and all its brushes from this point\tShitf+Double Click",
                           "Select all brushes from this point", "-", "Select entire object from point behind",
                           "Select entire object and all its brushes from point behind", "-"}));
    // Some texts name a gesture, yet no item binds a key. Each carries the clicked vertex, stored
    // and read back as a void pointer.
    for (QAction* action : selection->actions()) {
        if (action->isSeparator())
            continue;
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_EQ(action->data().value<void*>(), static_cast<void*>(object->get(0)));
    }

    // Dismissed, the vertex stays selected.
    menu->hide();
    EXPECT_TRUE(area->selectionStore->contains(object->get(0)));
}

TEST_F(ContextMenu, WithASelectionItOffersEveryEditInOrder)
{
    C2DMesh* object = addObject(pen(), {{100, 100}, {200, 100}});
    enterEditMode();
    area->addMeshToSelection(object, false, false, false);
    // The selection brings up the long list of edits; clicking a vertex that is already in it sets
    // clickedVertexWasSelected.
    QMenu* menu = open(QPoint(100, 100));
    const QStringList expected = {"&Move\tG",
                                  "&Rotate\tR",
                                  "&Scale\tS",
                                  "Scale &Horizontally\tX",
                                  "Scale &Vertically\tY",
                                  "&Scale(keeping pen size)\tShift+S",
                                  "Scale Horizontally(keeping pen size)\tShift+X",
                                  "Scale Vertically(keeping pen size)\tShift+Y",
                                  "&Group\tCtrl+G",
                                  "Group and Lock\tCtrl+Shift+G",
                                  "&Join\tCtrl+J",
                                  "Turn into line\tShift+L",
                                  "Linef&y\tL",
                                  "&Delete\tDel",
                                  "S&mooth\tCtrl+L",
                                  "E&dit control points\tCtrl+K",
                                  "&Invert selection\tCtrl+I",
                                  "[Layer]",
                                  "[Animation]",
                                  "[Selection]",
                                  "[Color Harmonization]",
                                  "E&xit edition mode\tTab",
                                  "&Export\tCtrl+F12"};
    EXPECT_EQ(rows(menu), expected);
    EXPECT_TRUE(area->clickedVertexWasSelected);
    EXPECT_FALSE(subMenu(menu, "Layer")->icon().isNull());
    EXPECT_EQ(rows(subMenu(menu, "Layer")),
              QStringList({"&Send to back\tPgDown", "&Bring to front\tPgUp", "S&end to back of all others\tCtrl+PgDown",
                           "B&ring to front of all others\tCtrl+PgUp",
                           "Se&nd to back of last selected object\tShift+PgDown",
                           "Brin&g to front of last selected object\tShift+PgUp"}));
    // The timeline's follow items reach the window's hook commands.
    QMenu* animation = subMenu(menu, "Animation");
    ASSERT_TRUE(animation);
    for (const char* text : {"Follow last segment", "Follow parent objects"}) {
        ASSERT_TRUE(item(animation, text)) << text;
        EXPECT_TRUE(item(animation, text)->isEnabled()) << text;
    }

    // Each transformation starts on the selection tool after an undo point.
    struct Start {
        const char* text;
        bool moving;
        bool rotating;
        bool scaling;
    };
    // Nothing is confirmed between rounds, so Rotate starts while a move is running and must clear
    // its flag. "Scale &Vertically" cannot match the row that keeps the pen size, which has no
    // ampersand.
    for (const Start& start : {Start{"&Move", true, false, false}, Start{"&Rotate", false, true, false},
                               Start{"Scale &Vertically", false, false, true}}) {
        const int before = undoPoints();
        item(menu, start.text)->trigger();
        EXPECT_EQ(undoPoints(), before + 1) << start.text;
        EXPECT_EQ(area->getSelector()->isMoving, start.moving) << start.text;
        EXPECT_EQ(area->getSelector()->isRotating, start.rotating) << start.text;
        EXPECT_EQ(area->getSelector()->isScaling, start.scaling) << start.text;
    }
    // Ends the scaling the last round left running, so Exit is triggered with no transformation
    // open.
    area->getSelector()->confirm();
    item(menu, "E&xit")->trigger();
    EXPECT_FALSE(area->isInEditMode());
}

TEST_F(ContextMenu, HarmonizationItemsFollowTheirCommands)
{
    QMenu* menu = open(QPoint(10, 10));
    QMenu* harmonize = subMenu(menu, "Color Harmonization");
    ASSERT_TRUE(harmonize);
    EXPECT_FALSE(harmonize->icon().isNull());
    EXPECT_EQ(rows(harmonize),
              QStringList({"Harmonize Colors", "Repeat Last Color Harmonization\tShift+F12"}));
    // The repeat key is the window's own; the item only shows it.
    EXPECT_TRUE(harmonize->actions().at(1)->shortcut().isEmpty());
    // Both reach the harmonizer by name, and it is there.
    EXPECT_TRUE(harmonize->actions().at(0)->isEnabled());
    EXPECT_TRUE(harmonize->actions().at(1)->isEnabled());
}

TEST_F(ContextMenu, LayerItemsReorderWithAnUndoPointThatRestoresTheOrder)
{
    C2DMesh* a = addObject(pen(), {{0, 0}, {10, 0}});
    addObject(pen(), {{0, 20}, {10, 20}});
    addObject(pen(), {{0, 40}, {10, 40}});
    enterEditMode();
    area->addMeshToSelection(a, false, false, false);
    // The click is far from any vertex, yet the Layer sub-menu is there: it depends on the
    // selection, not the click.
    QMenu* menu = open(QPoint(500, 500));
    QMenu* layer = subMenu(menu, "Layer");
    const int before = undoPoints();
    item(layer, "B&ring to front of all others")->trigger();
    // The end of the list is the front, so the object moves from index 0 to 2.
    EXPECT_EQ(frame()->meshes.back(), a);
    EXPECT_EQ(undoPoints(), before + 1);

    area->rollbackDrawn();
    ASSERT_EQ(frame()->getCount(), 3);
    EXPECT_EQ(frame()->get(0)->get(0)->y, 0);
    EXPECT_EQ(frame()->get(2)->get(0)->y, 40);
}

TEST_F(ContextMenu, OpeningAgainReleasesTheFirstMenuAndItemsActOnce)
{
    C2DMesh* object = addObject(pen(), {{100, 100}, {200, 100}, {300, 100}});
    enterEditMode();
    area->addMeshToSelection(object, false, false, false);
    QPointer<QMenu> first = open(QPoint(500, 500));
    QPointer<QMenu> second = open(QPoint(500, 500));
    // deleteLater() takes effect when its event is delivered. The test runs no event loop of its
    // own, so it sends those events by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());

    const int before = undoPoints();
    // With 3 vertices selected, one inversion leaves 0 and adds one undo point. An item connected
    // twice would invert back to 3 and add two.
    item(second, "&Invert selection")->trigger();
    EXPECT_EQ(undoPoints(), before + 1);
    EXPECT_EQ(area->selectionStore->getCount(), 0);
}

TEST_F(ContextMenu, SelectionItemsTakeWholeObjectsBrushesAndWhatLiesBehind)
{
    // Lower and upper share the point (100, 100), so a click there has something behind it. The
    // stroke is lower's brush, which separates "object" from "object and its brushes" in the
    // checks.
    C2DMesh* lower = addObject(pen(), {{100, 100}, {200, 100}, {200, 200}});
    C2DMesh* stroke = addObject(brush(), {{120, 120}, {150, 150}});
    lower->addBrush(stroke);
    C2DMesh* upper = addObject(pen(), {{100, 100}, {50, 50}});
    enterEditMode();

    // The clicked vertex of the upper object; brushes only, and it leaves
    // the selection again.
    QMenu* menu = open(QPoint(100, 100));
    // Where two vertices coincide, the object added later wins the click.
    ASSERT_EQ(area->selectionStore->vertices, std::vector<C2DVertex*>{upper->get(0)});
    item(subMenu(menu, "Selection"), "Select entire object from point behind")->trigger();
    EXPECT_TRUE(area->isMeshInSelection(lower));
    EXPECT_FALSE(area->selectionStore->contains(upper->get(0)));
    EXPECT_FALSE(area->isThisObjectSelected(stroke, false));

    area->clearSelection();
    menu = open(QPoint(100, 100));
    item(subMenu(menu, "Selection"), "Select entire object and all its brushes from point behind")->trigger();
    EXPECT_TRUE(area->isMeshInSelection(lower));
    EXPECT_TRUE(area->isMeshInSelection(stroke));

    // On an already selected vertex of the lower object: its brushes join
    // and the vertex stays.
    area->clearSelection();
    // Selected before the menu opens, so the item must leave this vertex in place. It stays first
    // in the store and the brush's two vertices follow in order.
    area->addVertexToSelection(lower->get(1), false);
    menu = open(QPoint(200, 100));
    EXPECT_TRUE(area->clickedVertexWasSelected);
    item(subMenu(menu, "Selection"), "Select all brushes from this point")->trigger();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(area->selectionStore->vertices,
              (std::vector<C2DVertex*>{lower->get(1), stroke->get(0), stroke->get(1)}));

    // Same point and item, but now the click itself selected the vertex, so it is dropped and the
    // brush's vertices remain.
    area->clearSelection();
    menu = open(QPoint(200, 100));
    item(subMenu(menu, "Selection"), "Select all brushes from this point")->trigger();
    EXPECT_EQ(area->selectionStore->vertices, (std::vector<C2DVertex*>{stroke->get(0), stroke->get(1)}));

    area->clearSelection();
    menu = open(QPoint(50, 50));
    item(subMenu(menu, "Selection"), "Select entire object from this point")->trigger();
    EXPECT_TRUE(area->isMeshInSelection(upper));
    EXPECT_FALSE(area->isThisObjectSelected(lower, false));
}

TEST_F(ContextMenu, BehindAHandleLooksBehindTheObjectItBelongsTo)
{
    C2DMesh* lower = addObject(pen(), {{100, 100}, {300, 300}});
    C2DMesh* upper = addObject(pen(), {{400, 400}, {500, 400}});
    C2DMesh* handle = addObject(area->getDummyMeshRender(), {{102, 100}, {600, 600}});
    // The link makes the handle count as part of upper, although upper's vertices are hundreds of
    // pixels away. Lower's vertex, 2 pixels from the click, is therefore the one behind it.
    handle->makesVertexFollowMe(upper->get(0));
    enterEditMode();

    QMenu* menu = open(QPoint(102, 100));
    ASSERT_EQ(area->selectionStore->vertices, std::vector<C2DVertex*>{handle->get(0)});
    item(subMenu(menu, "Selection"), "Select entire object from point behind")->trigger();
    EXPECT_TRUE(area->isMeshInSelection(lower));
    EXPECT_FALSE(area->isThisObjectSelected(upper, false));
    EXPECT_FALSE(area->selectionStore->contains(handle->get(0)));
}

TEST_F(ContextMenu, TheSkinItemIsOfferedOnBonesOnly)
{
    C2DMesh* bone = addObject(area->getBonesSelector(), {{100, 100}, {200, 100}});
    C2DMesh* skinned = addObject(pen(), {{300, 300}, {400, 300}});
    // One vertex of the bone and both of the skinned object form the group. The skin item later
    // returns these three in this order, without the bone's second vertex.
    area->selectionStore->addPoint(bone->get(0));
    area->selectionStore->addPoint(skinned->get(0));
    area->selectionStore->addPoint(skinned->get(1));
    C2DMesh* skin = drawn()->createGroup(area->selectionStore, "arm", false);
    ASSERT_TRUE(skin);
    area->clearSelection();
    enterEditMode();

    QMenu* menu = open(QPoint(300, 300));
    // The clicked vertex is in the same group, but its object is no bone.
    EXPECT_FALSE(item(subMenu(menu, "Selection"), "Select entire skin"));
    area->clearSelection();
    menu = open(QPoint(100, 100));
    QAction* skinItem = item(subMenu(menu, "Selection"), "Select entire skin from this bone");
    ASSERT_TRUE(skinItem);
    skinItem->trigger();
    EXPECT_EQ(area->selectionStore->vertices,
              (std::vector<C2DVertex*>{bone->get(0), skinned->get(0), skinned->get(1)}));
}

TEST_F(ContextMenu, ItemsWhoseVertexIsGoneDoNothing)
{
    C2DMesh* object = addObject(pen(), {{100, 100}, {200, 100}});
    enterEditMode();
    QMenu* menu = open(QPoint(100, 100));
    // Fetched while the object exists. The item still refers to its vertex after the deletion, so
    // the handler has to notice that the vertex is gone.
    QAction* whole = item(subMenu(menu, "Selection"), "Select entire object from this point");
    area->clearSelection();
    area->deleteObject(object, false);
    whole->trigger();
    EXPECT_EQ(area->selectionStore->getCount(), 0);
}
