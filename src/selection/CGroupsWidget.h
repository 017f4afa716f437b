#pragma once

#include <QWidget>

class CAnimationTabWidget;
class CGroupsTree;
class QStackedWidget;

// The groups panel. It owns two trees and swaps them during undo, so that
// the restored tree is built out of sight while the old one stays on
// screen; everything else talks to the current tree.
class CGroupsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CGroupsWidget(QWidget* parent = nullptr);
    ~CGroupsWidget() override = default;

    CGroupsTree* getCurrentTree() const { return trees[current]; }

    // The stack of tool settings panels; the canvas shows the current
    // tool's panel in it.
    void add(QWidget* panel);
    QStackedWidget* getPanelsStack() const { return panelsStack; }
    // The Animation page.
    CAnimationTabWidget* getAnimationTab() const { return animationTab; }
    // Makes the hidden tree the current one and empties it.
    void swapTrees();
    // Shows the current tree and empties the other one.
    void flipTree();

private:
    CGroupsTree* trees[2] = {nullptr, nullptr};
    int current = 0;
    QStackedWidget* panelsStack = nullptr;
    CAnimationTabWidget* animationTab = nullptr;
};
