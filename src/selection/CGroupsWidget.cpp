/*
 * Builds the tabbed side panel and turns actions on group rows into changes of the document and
 * the canvas selection. Two group trees share one stack: swapTrees empties the spare and makes it
 * current, the caller fills it, and flipTree then shows it and empties the other, so the visible
 * tree stays up during a rebuild. Both trees are wired to the same slots, which work on
 * currentTree. Slots that edit groups ask their questions first, then commit the drawing for undo,
 * then change it, and refresh the canvas last.
 */
#include "selection/CGroupsWidget.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "panels/CEffectsWidget.h"
#include "prompt/CPromptService.h"
#include "selection/CGroupItemPanel.h"
#include "selection/CGroupTreeItem.h"
#include "selection/CGroupsTree.h"
#include "shell/CRenderWindow.h"
#include "timeline/CAnimationTabWidget.h"

CGroupsWidget::CGroupsWidget(CRenderWindow* window)
    : QWidget(window), window(window)
{
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName("CGroupsWidgetTab");
    QFont font = tabWidget->font();
    font.setStyleStrategy(QFont::PreferAntialias);
    tabWidget->setFont(font);
    tabWidget->setFocusPolicy(Qt::NoFocus);

    // Created without a parent; addTab below puts it into the tab widget, which then owns it.
    groupsPage = new QFrame();
    groupsPage->setObjectName("QFrame_GroupToolsBar");

    addGroupButton = new QPushButton(groupsPage);
    addGroupButton->setObjectName("CRenderingSettingsPanel_QPushButton");
    addGroupButton->setFlat(true);
    addGroupButton->setFocusPolicy(Qt::NoFocus);
    addGroupButton->setIcon(QIcon(":images/addTextureToBrushIcon.png"));
    addGroupButton->setGeometry(2, 2, 30, 30);
    addGroupButton->setToolTip(tr("Add a new group based on current selected points"));

    // The order of adding fixes the stack indexes flipTree relies on: 0 for the first tree, 1 for
    // the second.
    treeStack = new QStackedWidget(groupsPage);
    firstTree = new CGroupsTree(treeStack);
    firstTree->setFocusPolicy(Qt::NoFocus);
    treeStack->addWidget(firstTree);
    wireTree(firstTree);
    secondTree = new CGroupsTree(treeStack);
    secondTree->setFocusPolicy(Qt::NoFocus);
    treeStack->addWidget(secondTree);
    treeStack->setCurrentWidget(secondTree);
    // Has to agree with the page shown, because the slots read currentTree and not the sender.
    currentTree = secondTree;
    wireTree(secondTree);

    settingsStack = new QStackedWidget();
    settingsStack->setObjectName("CGroupsWidgetSettings");
    settingsStack->setFocusPolicy(Qt::NoFocus);

    animationTab = new CAnimationTabWidget(tabWidget);
    animationTab->setFocusPolicy(Qt::NoFocus);

    effectsWidget = new CEffectsWidget(tabWidget);
    effectsWidget->setObjectName("CEffectsWidget");
    effectsWidget->setFocusPolicy(Qt::NoFocus);

    // The tabs carry icons without text, so the tooltips hold their names; the tooltip indexes
    // follow the order of these four calls.
    tabWidget->addTab(settingsStack, QIcon(":images/mainSettings.png"), QString());
    tabWidget->addTab(groupsPage, QIcon(":images/groupsIcon.png"), QString());
    tabWidget->addTab(animationTab, QIcon(":images/animation.png"), QString());
    tabWidget->addTab(effectsWidget, QIcon(":images/posproduction.png"), QString());
    tabWidget->setTabToolTip(0, tr("Main"));
    tabWidget->setTabToolTip(1, tr("Groups"));
    tabWidget->setTabToolTip(2, tr("Animation"));
    tabWidget->setTabToolTip(3, tr("Post-production"));

    connect(addGroupButton, &QPushButton::clicked, this, &CGroupsWidget::onAddNewGroupButtonClicked);
}

// Must run once per tree: a second call would double the connections, and a lock click, for one,
// would toggle twice and cancel itself.
void CGroupsWidget::wireTree(CGroupsTree* tree)
{
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &CGroupsWidget::onTreeItemSelectionChanged);
    connect(tree, &QTreeWidget::itemClicked, this, &CGroupsWidget::onTreeItemClicked);
    connect(tree, &CGroupsTree::onAddButtonClick, this, &CGroupsWidget::onTreeItemAddButtonClick);
    connect(tree, &CGroupsTree::onRemoveButtonClick, this, &CGroupsWidget::onTreeItemRemoveButtonClick);
    connect(tree, &CGroupsTree::onLockButtonClick, this, &CGroupsWidget::onTreeItemLockButtonClick);
    connect(tree, &CGroupsTree::onRemoveGroupButtonClick, this, &CGroupsWidget::onTreeItemRemoveGroupButtonClick);
    connect(tree, &CGroupsTree::onGroupRenamed, this, &CGroupsWidget::onTreeGroupRenamed);
    connect(tree, &CGroupsTree::onGroupSpotUp, this, &CGroupsWidget::onTreeGroupSpotUp);
    connect(tree->header(), &QHeaderView::sectionResized, this, &CGroupsWidget::onTreeSectionResized);
}

// Can be null, so the slots test the result before they use it.
CRenderArea* CGroupsWidget::canvas()
{
    return CRenderArea::renderArea;
}

// ---------------------------------------------------------------------------
// Tool settings stack

void CGroupsWidget::add(QWidget* panel)
{
    // A panel already in the stack keeps its place, so adding it again is harmless.
    if (panel && settingsStack->indexOf(panel) < 0)
        settingsStack->addWidget(panel);
}

void CGroupsWidget::showNoToolPanel()
{
    // The blank page is made on first need and reused afterwards.
    if (!noToolPanelPage) {
        noToolPanelPage = new QWidget();
        noToolPanelPage->setObjectName("CGroupsWidgetNoToolPanel");
        settingsStack->addWidget(noToolPanelPage);
    }
    settingsStack->setCurrentWidget(noToolPanelPage);
}

void CGroupsWidget::loadDefaultDrawnRenderSettingsPanel()
{
    // The default is whichever page entered the stack first, so the order of adding matters.
    if (settingsStack->count() > 0)
        settingsStack->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------
// Undo and layout

void CGroupsWidget::swapTrees()
{
    // The stack still shows the old tree after this; the two differ until flipTree runs.
    currentTree = currentTree == firstTree ? secondTree : firstTree;
    currentTree->clearGroups();
}

void CGroupsWidget::flipTree()
{
    // The new tree is brought to the front before the old one is emptied, so the emptying is not
    // seen.
    treeStack->setCurrentIndex(currentTree == firstTree ? 0 : 1);
    CGroupsTree* other = currentTree == firstTree ? secondTree : firstTree;
    other->clearGroups();
    reorderWidgets();
}

// Lays the parts out by hand, as no layout manages them. A 300 by 400 panel gives a tab widget of
// 305 by 405 and a tree stack of 305 by 342, starting at y 30 under the add button.
void CGroupsWidget::reorderWidgets()
{
    const int w = width();
    const int h = height();
    tabWidget->setGeometry(1, 0, w + 5, h + 5);
    const int tw = tabWidget->width();
    if (currentTree && treeStack) {
        treeStack->setGeometry(-4, 30, tw, h - 58);
        firstTree->setGeometry(-4, 0, tw, h);
        secondTree->setGeometry(-4, 0, tw, h);
    }
}

void CGroupsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reorderWidgets();
}

// ---------------------------------------------------------------------------
// Selection

void CGroupsWidget::recursivilyAddTreeItemGroupToSelection(CGroupTreeItem* item)
{
    CRenderArea* area = canvas();
    if (!item || !area)
        return;
    if (item->group)
        area->addMeshToSelection(item->group, true, false, false);
    // The rows below are visited even when this row has no group; a child of another row type
    // arrives as null and ends that branch.
    for (int i = 0; i < item->childCount(); ++i)
        recursivilyAddTreeItemGroupToSelection(dynamic_cast<CGroupTreeItem*>(item->child(i)));
}

// Rebuilds the canvas selection from nothing, so points picked on the canvas by other means are
// lost. It takes no snapshot; callers that need one commit first.
void CGroupsWidget::syncSelectionFromRows()
{
    CRenderArea* area = canvas();
    if (!area)
        return;
    area->clearSelection();
    for (QTreeWidgetItem* item : currentTree->selectedItems())
        if (auto* row = dynamic_cast<CGroupTreeItem*>(item))
            recursivilyAddTreeItemGroupToSelection(row);
    // Groups can share points, and a selected row below another selected row is visited twice, so
    // repeats are removed once at the end.
    if (area->selectionStore)
        area->selectionStore->removeDuplicatedPoints();
}

void CGroupsWidget::onTreeItemSelectionChanged()
{
    CRenderArea* area = canvas();
    // Rows being moved also change the selection; a snapshot then would split the move into
    // several undo steps.
    if (area && !currentTree->isDragging())
        area->commitDrawn();
    syncSelectionFromRows();
}

void CGroupsWidget::onTreeItemClicked(QTreeWidgetItem* item, int)
{
    // Clicking a row that is already selected need not change the tree's selection, so no change
    // signal comes; this brings the canvas back in line with the rows.
    if (item && item->isSelected())
        syncSelectionFromRows();
}

// ---------------------------------------------------------------------------
// Row buttons

void CGroupsWidget::selectRowForButton(CGroupTreeItem* item)
{
    // With signals on, the selection change would refill the canvas selection from the rows, and
    // the points the button is meant to add or remove would be gone.
    const QSignalBlocker blocker(currentTree);
    // With Shift down the other selected rows stay selected, and the button then acts on them too.
    if (!(window && window->isShiftDown))
        currentTree->clearSelection();
    item->setSelected(true);
}

// Adds the canvas's selected points to the groups of the selected rows, or takes them out. The
// groups of rows below are left alone unless those rows are selected themselves.
void CGroupsWidget::changeMembersOfSelectedRows(CGroupTreeItem* item, bool add)
{
    CRenderArea* area = canvas();
    if (!item || !area || !area->selectionStore)
        return;
    area->commitDrawn();
    selectRowForButton(item);
    // A copy, so the list being walked does not depend on the canvas selection staying unchanged.
    const std::vector<C2DVertex*> selected = area->selectionStore->vertices;
    for (QTreeWidgetItem* selectedItem : currentTree->selectedItems()) {
        auto* row = dynamic_cast<CGroupTreeItem*>(selectedItem);
        if (!row || !row->group)
            continue;
        std::vector<C2DVertex*>& members = row->group->vertices;
        for (C2DVertex* v : selected) {
            if (!add)
                members.erase(std::remove(members.begin(), members.end(), v), members.end());
            else if (!row->group->contains(v))
                row->group->addPoint(v);
        }
        row->group->removeDuplicatedPoints();
        // Points that have just joined have to take on the lock state of their new group.
        if (add)
            row->group->refreshVerticesLockState();
    }
    area->selectionStore->removeAll();
    area->refresh(false);
}

void CGroupsWidget::onTreeItemAddButtonClick(CGroupTreeItem* item)
{
    changeMembersOfSelectedRows(item, true);
}

void CGroupsWidget::onTreeItemRemoveButtonClick(CGroupTreeItem* item)
{
    changeMembersOfSelectedRows(item, false);
}

void CGroupsWidget::onTreeItemLockButtonClick(CGroupTreeItem* item, bool shouldCommit)
{
    CRenderArea* area = canvas();
    if (!item || !item->group)
        return;
    // A caller that is already inside a larger change passes false, so the toggle adds no undo
    // step.
    if (shouldCommit && area)
        area->commitDrawn();
    C2DMesh* group = item->group;
    group->isLocked = !group->isLocked;
    group->refreshVerticesLockState();
    // The button has to show the new state before the next step, which reads the lock from the
    // button and hands it to the child rows.
    currentTree->updateGroupUI(group, true, false, nullptr);
    if (item->panel) {
        const bool lock = item->panel->getLockButton()->isChecked();
        for (int i = 0; i < item->childCount(); ++i)
            currentTree->recursivelyApplyLockFor(item->child(i), lock);
    }
    if (area) {
        // Locking drops the canvas selection, so locked points do not stay selected; unlocking
        // leaves it as it is.
        if (group->isLocked)
            area->clearSelection();
        area->refresh(false);
    }
}

// Asks at most once, at the first selected group found on a track. With no document or no such
// group it agrees without asking.
bool CGroupsWidget::confirmTrackGroups(const QString& question)
{
    CRenderArea* area = canvas();
    CDrawn* drawn = area ? area->getDrawn() : nullptr;
    if (!drawn)
        return true;
    for (C2DMesh* group : currentTree->getSelectedGroups())
        for (const CKeyFrameTrack& track : drawn->tracks)
            if (track.group == group)
                return CPromptService::instance().showMessage(nullptr, QMessageBox::Information, tr("Are you sure?"),
                                                              question, QMessageBox::Yes | QMessageBox::No)
                       != QMessageBox::No;
    return true;
}

namespace {

bool anyBoundToTrack(CDrawn* drawn, const std::vector<C2DMesh*>& groups)
{
    for (C2DMesh* group : groups)
        for (const CKeyFrameTrack& track : drawn->tracks)
            if (track.group == group)
                return true;
    return false;
}

} // namespace

void CGroupsWidget::onTreeItemRemoveGroupButtonClick(CGroupTreeItem* item)
{
    CRenderArea* area = canvas();
    CDrawn* drawn = area ? area->getDrawn() : nullptr;
    if (!item || !drawn)
        return;
    // A button on an unselected row acts on that row alone; on a selected row it acts on the whole
    // selection. Signals are held back so that the canvas selection is not rebuilt and no snapshot
    // is taken before the user has agreed.
    if (!item->isSelected()) {
        const QSignalBlocker blocker(currentTree);
        currentTree->clearSelection();
        item->setSelected(true);
    }
    // One question is shown in either case: the track warning replaces the plain one.
    if (anyBoundToTrack(drawn, currentTree->getSelectedGroups())) {
        if (!confirmTrackGroups(tr("Some of these groups belongs to a track. Are you sure you want to remove them?")))
            return;
    } else if (CPromptService::instance().showMessage(nullptr, QMessageBox::Information, tr("Are you sure?"),
                                                      tr("Are you really sure you want to remove this group?"),
                                                      QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
        return;
    }

    area->commitDrawn();
    // The snapshot above covers the deletion of groups and rows together, so one undo brings both
    // back.
    const CGroupsTree::CoveredChange covered;
    // The groups are read from the rows, so this has to come before the rows are removed.
    for (C2DMesh* group : currentTree->getSelectedGroups())
        drawn->deleteGroup(group);
    currentTree->removeSelection(true);
    // A point may have belonged to a deleted group as well as to one that remains, so lock states
    // are worked out anew.
    drawn->refreshAllVerticesLockState();
    area->refresh(false);
}

void CGroupsWidget::onTreeGroupRenamed(QString name, CGroupTreeItem* item)
{
    CRenderArea* area = canvas();
    if (!area)
        return;
    // Asked before the commit, so that a refusal leaves no undo step behind.
    if (!confirmTrackGroups(tr("Some of these groups belongs to a track. Are you sure you want to rename them?")))
        return;
    const QList<QTreeWidgetItem*> selected = currentTree->selectedItems();
    area->commitDrawn();
    if (selected.size() == 1) {
        if (item && item->group) {
            if (CDrawn* drawn = area->getDrawn())
                drawn->renameGroup(item->group, name);
            item->setText(1, name);
        }
    } else {
        // Several rows get numbered names in the order of the selection: "arm" on three rows gives
        // arm1, arm2 and arm3. Rows of another type are passed over without using up a number.
        int number = 1;
        for (QTreeWidgetItem* selectedItem : selected) {
            auto* row = dynamic_cast<CGroupTreeItem*>(selectedItem);
            if (!row)
                continue;
            const QString numbered = name + QString::number(number++);
            if (row->group && area->getDrawn())
                area->getDrawn()->renameGroup(row->group, numbered);
            row->setText(1, numbered);
        }
    }
    currentTree->viewport()->update();
    area->update();
}

void CGroupsWidget::onTreeGroupSpotUp(CGroupTreeItem* ite)
{
    CRenderArea* area = canvas();
    if (!ite || !area)
        return;
    // The row joins the selection without clearing it, so rows selected earlier are spotlit too.
    // The blocked signal avoids an extra commit and refill, as both follow below.
    if (!ite->isSelected()) {
        const QSignalBlocker blocker(currentTree);
        ite->setSelected(true);
    }
    area->commitDrawn();
    area->clearSelection();
    // An active spotlight is switched off first, so that the second switch below turns it on for
    // the new selection instead of ending it.
    if (area->isInSpotlightMode())
        area->swapSpotlightState(false);
    syncSelectionFromRows();
    area->swapSpotlightState(false);
    if (area->isInEditMode()) {
        area->refresh(false);
    } else {
        // Outside edit mode the canvas is switched into it, and the render settings are loaded
        // afterwards.
        area->swapEditMode();
        area->loadRenderSettings();
    }
}

// Keeps the columns of both trees equally wide, so that flipTree does not make them jump. Without
// the blockers, setting the width would call this slot again for the other tree.
void CGroupsWidget::onTreeSectionResized(int, int, int)
{
    CGroupsTree* from = sender() == firstTree->header() ? firstTree : secondTree;
    CGroupsTree* to = from == firstTree ? secondTree : firstTree;
    const QSignalBlocker treeBlocker(to);
    const QSignalBlocker headerBlocker(to->header());
    to->setColumnWidth(0, from->columnWidth(0));
    to->setColumnWidth(1, from->columnWidth(1));
}

void CGroupsWidget::onAddNewGroupButtonClicked(bool)
{
    if (CRenderArea* area = canvas())
        area->createGroupWithSelectedPoints(false);
}

void CGroupsWidget::onListItemSelected(int, QString) {}
void CGroupsWidget::onListItemDeleted(C2DMesh*) {}
void CGroupsWidget::onListItemAddToGroup(C2DMesh*) {}
void CGroupsWidget::onListItemDeleteFromGroup(C2DMesh*) {}
void CGroupsWidget::onListItemLockUnlockGroup(C2DMesh*, QPushButton*) {}
void CGroupsWidget::onListGroupMoveUp(C2DMesh*) {}
void CGroupsWidget::onListGroupSpotUp(C2DMesh*) {}
void CGroupsWidget::onListGroupMoveDown(C2DMesh*) {}
void CGroupsWidget::onListGroupRenamed(QString) {}
