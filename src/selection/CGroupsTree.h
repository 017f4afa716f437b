#pragma once

#include <QHash>
#include <QTreeWidget>
#include <QVector>

#include "selection/CGroupTreeListItem.h"

class C2DMesh;
class QAbstractButton;
class CDrawn;
class CGroupTreeItem;

// The tree view of the document's groups. The document keeps its groups as
// a flat list; the tree alone holds their nesting and expansion, stored in
// files and undo snapshots as CGroupTreeListItem lists (toList / fromList).
class CGroupsTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CGroupsTree(QWidget* parent = nullptr);
    ~CGroupsTree() override = default;

    void addGroup(C2DMesh* group, bool);
    void removeGroup(C2DMesh* group);
    void clearGroups();
    void updateGroupUI(C2DMesh* group, bool updateLock, bool updateIcon, CGroupTreeItem* item);

    CGroupTreeItem* findGroupItem(C2DMesh* group) const;

    QVector<CGroupTreeListItem> toList() const;
    // The lock button shown in a group's row, null when the row has none.
    QAbstractButton* getLockButtonFor(C2DMesh* group) const { return lockButtons.value(group, nullptr); }
    // Builds rows from a stored list; entries naming no group of the
    // document are left out with their children.
    void fromList(QVector<CGroupTreeListItem> list, bool clear);

private:
    QHash<C2DMesh*, QAbstractButton*> lockButtons;
    CDrawn* document() const;
    CGroupTreeListItem recursivelyTreeItemToListItem(CGroupTreeItem* item) const;
    CGroupTreeItem* recursivelyListItemToTreeItem(const CGroupTreeListItem& entry, int depth);
    void recursivelyExpand(CGroupTreeItem* item);
    CGroupTreeItem* recursivelyFindItemForGroup(CGroupTreeItem* item, C2DMesh* group) const;
};
