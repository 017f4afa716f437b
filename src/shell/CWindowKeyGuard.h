#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

// Keeps a window key working on every press when a menu bar's mnemonic
// claims the same key (Alt+H is the spotlight's key and the mnemonic of the
// "&Help" menu). With two owners the toolkit takes turns between them, so
// every other press would open the menu instead. While the window is the
// active one, the guard takes the key before the shortcuts are looked up
// and triggers the action itself.
class CWindowKeyGuard : public QObject
{
public:
    CWindowKeyGuard(QAction* action, QWidget* window);
    ~CWindowKeyGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isGuardedKey(QObject* watched, QEvent* event) const;

    QPointer<QAction> action;
    QPointer<QWidget> window;
};
