#include "agent/main/keystrokes/AltKeyFilter.h"

#include "agent/main/keystrokes/KeyStrokes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

AltKeyFilter::AltKeyFilter(QWidget* window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool AltKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* press = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = press->modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier))
        return false;
    // isAncestorOf stops at windows: popups and dialogs keep their keys.
    if (!m_window->isAncestorOf(static_cast<QWidget*>(watched)))
        return false;
    KeyStrokes* keys = KeyStrokes::instance();
    if (!keys->hasCommandFor(press))
        return false;
    keys->keyEvent(press);
    return true;
}
