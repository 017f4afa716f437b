#pragma once

#include <QMenu>

// A menu that reports the action under the mouse on every mouse move, so
// that its owner can preview the command.
class CMenu : public QMenu
{
    Q_OBJECT

public:
    explicit CMenu(QWidget* parent = nullptr);

signals:
    void onActionHover(QAction* action);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
