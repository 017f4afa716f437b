#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTreeWidget>
#include <QVector>
#include <vector>

#include "selection/CGroupTreeListItem.h"

class C2DMesh;
class CDrawn;
class CGroupTreeItem;
class CRenderArea;
class QAbstractButton;
class QMenu;
class QPushButton;

// The tree view of the document's groups on the Groups tab. The document
// keeps its groups as a flat list; the tree alone holds their nesting and
// expansion, stored in files and undo snapshots as CGroupTreeListItem lists
// (toList / fromList). Selecting, locking, removing or joining a row also
// acts on every row below it.
//
// Implementation: CGroupsTree.cpp (rows, search, selection, stored form),
// CGroupsTree_input.cpp (context menu, drag and drop, mouse and keys).
class CGroupsTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CGroupsTree(QWidget* parent = nullptr);
    ~CGroupsTree() override;

    // Rows
    void addGroup(C2DMesh* group, bool);
    // Rows for many groups at once (an import's): their panels come as the
    // rows come into view, from the next turn of the event loop.
    void addGroups(const std::vector<C2DMesh*>& groups);
    void updateGroupUI(C2DMesh* group, bool updateLock, bool updateIcon, CGroupTreeItem* item);
    // Gives the rows of a subtree their panels: at once while the tree has
    // made fewer than EagerPanelRows of them, otherwise as each row comes
    // into view (thousands of rows arriving at once cost no form each).
    void recursivelyAddItemPanel(QTreeWidgetItem* item);
    static constexpr int EagerPanelRows = 32;
    // Takes every row of the group out of the tree and deletes it; the
    // rows below it move up into its place, so that no other group loses
    // its row. The group object is not touched.
    void removeGroup(C2DMesh* group);
    // Takes away the rows of `groups` when they are the last top-level
    // rows, each without rows below it, as an import leaves them, and the
    // tree is then `rest`; false, changing nothing, otherwise. The undo of
    // an import takes its rows so instead of building every row anew.
    bool dropTrailingRows(const std::vector<C2DMesh*>& groups, const QVector<CGroupTreeListItem>& rest);
    void clearGroups();

    // Search: top-level rows in display order, each subtree depth first.
    CGroupTreeItem* findGroupItem(C2DMesh* group) const;
    CGroupTreeItem* recursivelyFindItemForGroup(CGroupTreeItem* item, C2DMesh* group) const;
    // The lock button shown in a group's row, null when the row has none.
    QAbstractButton* getLockButtonFor(C2DMesh* group) const;

    // Groups of a subtree and of the selected rows, each once.
    std::vector<C2DMesh*> recursivelyGetGroupsFrom(CGroupTreeItem* item) const;
    std::vector<C2DMesh*> getSelectedGroups() const;

    bool selectGroup(C2DMesh* group, bool clearFirst);
    bool unselectGroup(C2DMesh* group);
    // Takes the selected rows, with the rows below them, out of the tree.
    // With deleteItems they are deleted; otherwise the rows taken (the
    // outermost ones, in tree order) are returned to the caller, who owns
    // them.
    QList<QTreeWidgetItem*> removeSelection(bool deleteItems);
    void recursivelyDeleteItem(QTreeWidgetItem* item, bool deleteItems, QList<QTreeWidgetItem*>* taken = nullptr);

    // Stored form
    QVector<CGroupTreeListItem> toList() const;
    CGroupTreeListItem recursivelyTreeItemToListItem(CGroupTreeItem* item) const;
    // The same with the document's list positions of its groups at hand.
    CGroupTreeListItem recursivelyTreeItemToListItem(CGroupTreeItem* item,
                                                     const QHash<const C2DMesh*, int>& positions) const;
    // Builds rows from a stored list; entries naming no group of the
    // document are left out with their children.
    void fromList(QVector<CGroupTreeListItem> list, bool clear);
    CGroupTreeItem* recursivelyListItemToTreeItem(const CGroupTreeListItem& entry, int depth = 0);
    void recursivelyExpand(CGroupTreeItem* item);

    // Brings one row's lock button to lock, telling the panel when it
    // changes (which carries the state further down).
    void recursivelyApplyLockFor(QTreeWidgetItem* item, bool lock);

    // The move flag: set by the first row removal while it is clear, which
    // takes an undo snapshot, and cleared at the end of a drop. While it is
    // set, no other removal takes a snapshot and the panel takes none for a
    // change of the selected rows. A drop always takes one snapshot before
    // it moves its first row.
    bool isDragging() const { return dragging; }

    // Row removals made while one of these lives belong to a change that
    // took its own undo snapshot before it began (a command of the panel or
    // the canvas): they set the move flag but take no snapshot, so the
    // change stays one undo step and no snapshot shows it half done.
    class CoveredChange
    {
    public:
        CoveredChange() { ++coveredChanges; }
        ~CoveredChange() { --coveredChanges; }
        CoveredChange(const CoveredChange&) = delete;
        CoveredChange& operator=(const CoveredChange&) = delete;
    };

    // A drag: beginDrag records the selected rows (startDrag calls it
    // before the toolkit's drag runs); dropDraggedRows moves them, with
    // their subtrees, onto the target row (as its last children), above or
    // below it, or to the end of the top level when the target is null,
    // taking one undo snapshot, and passes the new parent's lock state on
    // to its children.
    enum DropPlace { OnRow, AboveRow, BelowRow };
    void beginDrag();
    void dropDraggedRows(QTreeWidgetItem* target, DropPlace where);

    QMenu* getContextMenu() const { return contextMenu; }
    QList<QTreeWidgetItem*> getDraggedItems() const { return draggedItems; }

signals:
    void onAddButtonClick(CGroupTreeItem* item);
    void onRemoveButtonClick(CGroupTreeItem* item);
    void onLockButtonClick(CGroupTreeItem* item, bool shouldCommit);
    void onRemoveGroupButtonClick(CGroupTreeItem* item);
    void onGroupRenamed(QString name, CGroupTreeItem* item);
    void onGroupSpotUp(CGroupTreeItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

protected slots:
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private slots:
    void onRenameGroupActionTriggered();
    void onGroupSelectedGroupsActionTriggered();
    void onJoinSelectedGroupsActionTriggered();

private:
    static CRenderArea* canvas();
    static CDrawn* document();
    // Records in each row of the subtree whether it is expanded now, so
    // that recursivelyExpand can restore it after the subtree moved.
    void rememberExpansion(QTreeWidgetItem* item) const;
    bool isInDraggedSubtree(const QTreeWidgetItem* item) const;
    void setStatus(const QString& text) const;
    void addItemPanel(QTreeWidgetItem* item);
    // Panels for the rows in view that have none, soon after a change.
    void schedulePanelsInView();
    void addPanelsInView();

    QMenu* contextMenu = nullptr;
    bool panelsScheduled = false;
    QHash<C2DMesh*, QPointer<QPushButton>> lockButtons;
    QList<QTreeWidgetItem*> draggedItems;
    QTreeWidgetItem* dropTarget = nullptr;
    bool dragging = false;
    // Open CoveredChange scopes; one count for both trees of the panel.
    static int coveredChanges;
};
