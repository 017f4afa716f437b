#include "selection/CGroupTreeItem.h"

#include <QTreeWidget>

#include "model/C2DMesh.h"

CGroupTreeItem::CGroupTreeItem(C2DMesh* group, QTreeWidget* tree)
    : QTreeWidgetItem(tree, 0), group(group)
{
    if (group)
        setText(1, group->name);
}
