#include "agent/ui/managers/ManagerTimers.h"

#include <QTimer>

void restartTimer(QObject* owner, QTimer*& timer, int intervalMs, QObject* receiver, const char* slot)
{
    releaseTimer(timer);
    timer = new QTimer(owner);
    QObject::connect(timer, SIGNAL(timeout()), receiver, slot);
    timer->start(intervalMs);
}

void releaseTimer(QTimer*& timer)
{
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}
