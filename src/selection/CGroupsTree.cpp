#include "selection/CGroupsTree.h"

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/C2DMesh.h"
#include "selection/CGroupTreeItem.h"

namespace {

// Stored trees come from files; a nesting deeper than this is not a tree
// anybody built and would only exhaust the stack.
constexpr int kMaxDepth = 256;

} // namespace

CGroupsTree::CGroupsTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setColumnCount(2);
    setColumnWidth(0, 170);
    setHeaderLabels({QString(), tr("Groups")});
}

CDrawn* CGroupsTree::document() const
{
    return CRenderArea::renderArea ? CRenderArea::renderArea->getDrawn() : nullptr;
}

void CGroupsTree::addGroup(C2DMesh* group, bool)
{
    if (!group)
        return;
    auto* item = new CGroupTreeItem(group, this);
    updateGroupUI(group, false, true, item);
}

CGroupTreeItem* CGroupsTree::recursivelyFindItemForGroup(CGroupTreeItem* item, C2DMesh* group) const
{
    if (!item)
        return nullptr;
    if (item->group == group)
        return item;
    for (int i = 0; i < item->childCount(); ++i) {
        if (auto* found = recursivelyFindItemForGroup(static_cast<CGroupTreeItem*>(item->child(i)), group))
            return found;
    }
    return nullptr;
}

CGroupTreeItem* CGroupsTree::findGroupItem(C2DMesh* group) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (auto* found = recursivelyFindItemForGroup(static_cast<CGroupTreeItem*>(topLevelItem(i)), group))
            return found;
    }
    return nullptr;
}

void CGroupsTree::removeGroup(C2DMesh* group)
{
    CGroupTreeItem* item = findGroupItem(group);
    if (!item)
        return;
    if (QTreeWidgetItem* parentItem = item->parent())
        parentItem->removeChild(item);
    else
        takeTopLevelItem(indexOfTopLevelItem(item));
    delete item;
}

void CGroupsTree::clearGroups()
{
    bool wasBlocked = blockSignals(true);
    clear();
    lockButtons.clear();
    blockSignals(wasBlocked);
}

void CGroupsTree::updateGroupUI(C2DMesh* group, bool, bool updateIcon, CGroupTreeItem* item)
{
    if (updateIcon) {
        if (!item)
            item = findGroupItem(group);
        if (item && group)
            item->setText(1, group->name);
    }
    viewport()->update();
}

CGroupTreeListItem CGroupsTree::recursivelyTreeItemToListItem(CGroupTreeItem* item) const
{
    CGroupTreeListItem entry;
    entry.expanded = item->isExpanded();
    CDrawn* drawn = document();
    entry.index = drawn ? item->group->getIndexAt(&drawn->groups) : -1;
    for (int i = 0; i < item->childCount(); ++i)
        entry.children.append(recursivelyTreeItemToListItem(static_cast<CGroupTreeItem*>(item->child(i))));
    return entry;
}

QVector<CGroupTreeListItem> CGroupsTree::toList() const
{
    QVector<CGroupTreeListItem> list;
    for (int i = 0; i < topLevelItemCount(); ++i)
        list.append(recursivelyTreeItemToListItem(static_cast<CGroupTreeItem*>(topLevelItem(i))));
    return list;
}

CGroupTreeItem* CGroupsTree::recursivelyListItemToTreeItem(const CGroupTreeListItem& entry, int depth)
{
    CDrawn* drawn = document();
    if (!drawn || depth > kMaxDepth || entry.index < 0 || size_t(entry.index) >= drawn->groups.size())
        return nullptr;
    C2DMesh* group = drawn->groups[size_t(entry.index)];
    auto* item = new CGroupTreeItem(group);
    updateGroupUI(group, false, true, item);
    for (const CGroupTreeListItem& child : entry.children) {
        if (CGroupTreeItem* childItem = recursivelyListItemToTreeItem(child, depth + 1))
            item->addChild(childItem);
    }
    item->expanded = entry.expanded;
    return item;
}

void CGroupsTree::recursivelyExpand(CGroupTreeItem* item)
{
    if (item->expanded)
        item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        recursivelyExpand(static_cast<CGroupTreeItem*>(item->child(i)));
}

void CGroupsTree::fromList(QVector<CGroupTreeListItem> list, bool clearFirst)
{
    bool wasBlocked = blockSignals(true);
    if (clearFirst)
        clear();
    for (const CGroupTreeListItem& entry : list) {
        CGroupTreeItem* item = recursivelyListItemToTreeItem(entry, 0);
        if (!item)
            continue;
        addTopLevelItem(item);
        recursivelyExpand(item);
    }
    blockSignals(wasBlocked);
    viewport()->update();
}
