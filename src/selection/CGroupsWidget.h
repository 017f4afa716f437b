#pragma once

#include <QWidget>

class C2DMesh;
class CAnimationTabWidget;
class CEffectsWidget;
class CGroupTreeItem;
class CGroupsTree;
class CRenderArea;
class CRenderWindow;
class QFrame;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidgetItem;

// The right-hand tab area of the main window: Main (the stack of tool
// settings panels), Groups (the groups tree), Animation and Post-production.
// It answers every signal of the groups tree, keeping the canvas selection
// in step with the selected rows, and owns two trees that it swaps around
// an undo, so that the restored tree is built out of sight while the old
// one stays on screen. Everything else talks to the current tree.
class CGroupsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CGroupsWidget(CRenderWindow* window);
    ~CGroupsWidget() override = default;

    CGroupsTree* getCurrentTree() const { return currentTree; }
    CGroupsTree* getFirstTree() const { return firstTree; }
    CGroupsTree* getSecondTree() const { return secondTree; }
    QTabWidget* getTabWidget() const { return tabWidget; }
    QStackedWidget* getTreeStack() const { return treeStack; }
    QPushButton* getAddGroupButton() const { return addGroupButton; }
    CAnimationTabWidget* getAnimationTab() const { return animationTab; }
    CEffectsWidget* getEffectsWidget() const { return effectsWidget; }

    // The stack of tool settings panels; the canvas shows the current
    // tool's panel in it.
    void add(QWidget* panel);
    QStackedWidget* getPanelsStack() const { return settingsStack; }
    // Shows the stack's empty page, made on first use: the page of a tool
    // that has no settings panel.
    void showNoToolPanel();
    void loadDefaultDrawnRenderSettingsPanel();

    // The two halves of the undo: swapTrees makes the hidden tree the
    // current one and empties it; flipTree shows it and empties the other.
    void swapTrees();
    void flipTree();
    void reorderWidgets();

    // Adds the members of the row's group and of every group below it to
    // the canvas selection.
    void recursivilyAddTreeItemGroupToSelection(CGroupTreeItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onTreeItemSelectionChanged();
    void onTreeItemClicked(QTreeWidgetItem* item, int column);
    void onTreeItemAddButtonClick(CGroupTreeItem* item);
    void onTreeItemRemoveButtonClick(CGroupTreeItem* item);
    void onTreeItemLockButtonClick(CGroupTreeItem* item, bool shouldCommit);
    void onTreeItemRemoveGroupButtonClick(CGroupTreeItem* item);
    void onTreeGroupRenamed(QString name, CGroupTreeItem* item);
    void onTreeGroupSpotUp(CGroupTreeItem* ite);
    void onTreeSectionResized(int logicalIndex, int oldSize, int newSize);
    void onAddNewGroupButtonClicked(bool click);

    // The flat group list's signals would arrive here; nothing sends them.
    void onListItemSelected(int index, QString text);
    void onListItemDeleted(C2DMesh* group);
    void onListItemAddToGroup(C2DMesh* group);
    void onListItemDeleteFromGroup(C2DMesh* group);
    void onListItemLockUnlockGroup(C2DMesh* group, QPushButton* button);
    void onListGroupMoveUp(C2DMesh* group);
    void onListGroupSpotUp(C2DMesh* group);
    void onListGroupMoveDown(C2DMesh* group);
    void onListGroupRenamed(QString name);

private:
    static CRenderArea* canvas();
    void wireTree(CGroupsTree* tree);
    // The canvas selection becomes the members of the selected rows'
    // subtrees.
    void syncSelectionFromRows();
    // Asks before groups bound to keyframe tracks change; false when the
    // answer was No.
    bool confirmTrackGroups(const QString& question);
    // Selects the row alone (or, with Shift, adds it to the selected rows).
    void selectRowForButton(CGroupTreeItem* item);
    // The row buttons' add (or remove) of the selected points: to (from)
    // the group of the clicked row, or with Shift of every selected row,
    // after an undo snapshot; the point selection is emptied.
    void changeMembersOfSelectedRows(CGroupTreeItem* item, bool add);

    CRenderWindow* window = nullptr;
    QTabWidget* tabWidget = nullptr;
    QStackedWidget* settingsStack = nullptr;
    QWidget* noToolPanelPage = nullptr;
    QFrame* groupsPage = nullptr;
    QPushButton* addGroupButton = nullptr;
    QStackedWidget* treeStack = nullptr;
    CGroupsTree* firstTree = nullptr;
    CGroupsTree* secondTree = nullptr;
    CGroupsTree* currentTree = nullptr;
    CAnimationTabWidget* animationTab = nullptr;
    CEffectsWidget* effectsWidget = nullptr;
};
