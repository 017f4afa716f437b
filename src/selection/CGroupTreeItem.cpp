#include "selection/CGroupTreeItem.h"

#include <QTreeWidget>

#include "model/C2DMesh.h"
#include "selection/CGroupItemPanel.h"

CGroupTreeItem::CGroupTreeItem(C2DMesh* group, QTreeWidget* tree)
    : QTreeWidgetItem(tree, 0), group(group)
{
    if (group)
        setText(1, group->name());
}

CGroupTreeItem::~CGroupTreeItem()
{
    // The view destroys the panel later; until then its buttons must not
    // reach this row.
    if (panel)
        panel->item = nullptr;
}
