// The bridge's readers of the contact list.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

QList<MappedRecord> CWEQAdaptor::FindContactListByCriteria(const QString& field, const QVariant& value, int mode)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->findContactListByCriteria(field, value, mode)
                                  : QList<MappedRecord>();
}
