#pragma once

#include <QPointer>
#include <QString>
#include <QTreeWidgetItem>

class C2DMesh;
class CGroupItemPanel;
class QTreeWidget;

// One row of the groups tree: the group object it shows (not owned) and the
// expansion stored for it until the row is shown. Column 1 shows the group's
// name and kind icon, column 0 the row panel with the row's buttons.
class CGroupTreeItem : public QTreeWidgetItem
{
public:
    // Made with a tree, the row becomes that tree's last top-level row.
    explicit CGroupTreeItem(C2DMesh* group, QTreeWidget* tree = nullptr);
    ~CGroupTreeItem() override;

    C2DMesh* group = nullptr;
    bool expanded = false;

    // The row panel placed in column 0 (null before the first one and once
    // the view has destroyed it).
    QPointer<CGroupItemPanel> panel;
    // The resource path of the kind icon shown in column 1.
    QString kindIcon;
    // Shows the kind icon at path, telling the view.
    void setKindIcon(const QString& path);

    // Column 1 shows the group's name and kind icon as they are now, read
    // when the view asks rather than kept in the row: a drawing's import
    // may bring tens of thousands of rows.
    QVariant data(int column, int role) const override;
};
