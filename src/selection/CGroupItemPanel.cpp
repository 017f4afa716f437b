#include "selection/CGroupItemPanel.h"

#include "selection/CGroupTreeItem.h"
#include "selection/CGroupsTree.h"
#include "ui_CGroupItemPanel.h"

CGroupItemPanel::CGroupItemPanel(CGroupTreeItem* item, CGroupsTree* tree)
    : QWidget(tree), item(item), tree(tree), ui(new Ui::CGroupItemPanel)
{
    ui->setupUi(this);
    ui->lockButton->setCheckable(true);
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

void CGroupItemPanel::on_lockButton_clicked()
{
    if (item && tree)
        emit tree->onLockButtonClick(item, true);
}
