#pragma once

#include <QTreeWidgetItem>

class C2DMesh;
class QTreeWidget;

// One row of the groups tree: the group object it shows (not owned) and the
// expansion stored for it until the row is shown.
class CGroupTreeItem : public QTreeWidgetItem
{
public:
    explicit CGroupTreeItem(C2DMesh* group, QTreeWidget* tree = nullptr);

    C2DMesh* group = nullptr;
    bool expanded = false;
};
