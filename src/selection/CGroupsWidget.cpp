#include "selection/CGroupsWidget.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "selection/CGroupsTree.h"
#include "timeline/CAnimationTabWidget.h"

CGroupsWidget::CGroupsWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panelsStack = new QStackedWidget(this);
    layout->addWidget(panelsStack);
    for (CGroupsTree*& tree : trees) {
        tree = new CGroupsTree(this);
        tree->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(tree);
    }
    trees[1]->hide();
    animationTab = new CAnimationTabWidget(this);
    animationTab->setMinimumHeight(260);
    layout->addWidget(animationTab);
}

void CGroupsWidget::swapTrees()
{
    current = 1 - current;
    trees[current]->clearGroups();
}

void CGroupsWidget::flipTree()
{
    trees[current]->show();
    trees[1 - current]->hide();
    trees[1 - current]->clearGroups();
}

void CGroupsWidget::add(QWidget* panel)
{
    if (panel && panelsStack->indexOf(panel) < 0)
        panelsStack->addWidget(panel);
}
