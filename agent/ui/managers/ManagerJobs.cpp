// The managers' hand-over between jobs by slot name (ManagerJobs.h).
#include "agent/ui/managers/ManagerJobs.h"

#include "agent/main/logger/trace/Trace.h"

#include <QMetaObject>
#include <QObject>

void RunManagerSlot(QObject* manager, const char* slot)
{
    if (manager->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot).constData()) < 0) {
        WEQ_TRACE_NOT_AVAILABLE(slot);
        return;
    }
    const QByteArray name = QByteArray(slot).left(QByteArray(slot).indexOf('('));
    QMetaObject::invokeMethod(manager, name.constData(), Qt::DirectConnection);
}
