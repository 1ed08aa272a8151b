#include "agent/ui/callviews/DTMFEventFilter.h"

#include "agent/ui/callviews/CallPanel.h"

#include <QKeyEvent>

bool DTMFEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    if (qobject_cast<CallPanel*>(watched) == nullptr &&
        (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit raiseDTMFInputFinished();
        return true;
    }
    const QString text = keyEvent->text();
    if (!text.isEmpty() && QStringLiteral("0123456789*#").contains(text)) {
        emit raiseDTMFInitiatedFromKeyboard(text);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
