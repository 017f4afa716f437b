/*
 * Builds the button strip for one row and turns its clicks into signals of the tree. setupUi
 * connects the on_..._clicked slots by name, and each sends the matching tree signal with the row,
 * provided both pointers are set. The row's destructor clears item, so a panel that outlives its
 * row stays silent.
 */
#include "selection/CGroupItemPanel.h"

#include <QIcon>

#include "selection/CGroupTreeItem.h"
#include "selection/CGroupsTree.h"
#include "ui_CGroupItemPanel.h"

CGroupItemPanel::CGroupItemPanel(CGroupTreeItem* item, CGroupsTree* tree)
    : QWidget(tree), item(item), tree(tree), ui(new Ui::CGroupItemPanel)
{
    ui->setupUi(this);
    // Decoded once for every panel: a form of its own would decode them
    // again for each row.
    static const QIcon eraseIcon(":/images/btnEraseGroup.png");
    static const QIcon addIcon(":/images/btnAddGroup.png");
    static const QIcon removeIcon(":/images/btnRemoveGroup.png");
    static const QIcon lockIcon(":/images/btnLockGroup.png");
    ui->removeGroupButton->setIcon(eraseIcon);
    ui->addButton->setIcon(addIcon);
    ui->removeButton->setIcon(removeIcon);
    ui->lockButton->setIcon(lockIcon);
    ui->lockButton->setCheckable(true);
    // Without focus of their own, the buttons leave the keyboard where it was when they are
    // clicked.
    for (QPushButton* button : {ui->removeGroupButton, ui->addButton, ui->removeButton, ui->lockButton})
        button->setFocusPolicy(Qt::NoFocus);
}

CGroupItemPanel::~CGroupItemPanel()
{
    delete ui;
}

QPushButton* CGroupItemPanel::getLockButton() const
{
    return ui->lockButton;
}

void CGroupItemPanel::on_removeGroupButton_clicked()
{
    if (item && tree)
        emit tree->onRemoveGroupButtonClick(item);
}

void CGroupItemPanel::on_addButton_clicked()
{
    if (item && tree)
        emit tree->onAddButtonClick(item);
}

void CGroupItemPanel::on_removeButton_clicked()
{
    if (item && tree)
        emit tree->onRemoveButtonClick(item);
}

// A user's click sends true, while recursivelyApplyLockFor sends false for a button it sets in
// code.
void CGroupItemPanel::on_lockButton_clicked()
{
    if (item && tree)
        emit tree->onLockButtonClick(item, true);
}
