#include "shell/CWindowKeyGuard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

CWindowKeyGuard::CWindowKeyGuard(QAction* action, QWidget* window)
    : QObject(window), action(action), window(window)
{
    qApp->installEventFilter(this);
}

CWindowKeyGuard::~CWindowKeyGuard()
{
    qApp->removeEventFilter(this);
}

bool CWindowKeyGuard::isGuardedKey(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    if (!action || !window || action->shortcut().isEmpty() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Only keys typed in the guarded window itself, not in its dialogs.
    if (widget->window() != window || !window->isActiveWindow() || QApplication::activeModalWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence typed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    return typed.matches(action->shortcut()) == QKeySequence::ExactMatch;
}

bool CWindowKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!isGuardedKey(watched, event))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed: the key now comes as a key press instead of going to the
        // shortcuts, where the menu's mnemonic would take every other turn.
        event->accept();
        return true;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() && action->isEnabled())
        action->trigger();
    return true;
}
