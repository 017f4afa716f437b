#pragma once

#include <QWidget>

class CGroupTreeItem;
class CGroupsTree;
class QPushButton;

namespace Ui {
class CGroupItemPanel;
}

// The four buttons at the start of one groups-tree row: remove the group,
// add the selected points, remove the selected points, lock. Each click is
// told to the tree, which passes it on with the row.
class CGroupItemPanel : public QWidget
{
    Q_OBJECT

public:
    CGroupItemPanel(CGroupTreeItem* item, CGroupsTree* tree);
    ~CGroupItemPanel() override;

    QPushButton* getLockButton() const;

    // The row (null once the row is gone) and its tree.
    CGroupTreeItem* item = nullptr;
    CGroupsTree* tree = nullptr;

private slots:
    void on_removeGroupButton_clicked();
    void on_addButton_clicked();
    void on_removeButton_clicked();
    void on_lockButton_clicked();

private:
    Ui::CGroupItemPanel* ui = nullptr;
};
