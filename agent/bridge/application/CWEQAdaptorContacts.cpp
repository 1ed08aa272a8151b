// The bridge's contact operations: each forwards to the control layer's
// contact list and gives its empty value without one.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

// The list whose contacts have their presence shown.
constexpr int kContactList = 0;

} // namespace

void CWEQAdaptor::AddContactListItem(MappedRecord record, int listId)
{
    WEQ_TRACE() << "Enter";
    if (!IsControlInitialized())
        return;
    m_controlLayer->addContactListItem(record, listId);
    if (listId == kContactList && m_presenceManager)
        m_presenceManager->onContactAdded(record);
}

void CWEQAdaptor::UpdateContactListItem(MappedRecord record, int row, int listId)
{
    WEQ_TRACE() << "Enter";
    if (!IsControlInitialized())
        return;
    m_controlLayer->updateContactListItem(record, row, listId);
    if (listId == kContactList && m_presenceManager)
        m_presenceManager->onContactUpdated(record);
}

void CWEQAdaptor::RemoveContactListItem(int row, int listId)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->removeContactListItem({row}, listId);
}

void CWEQAdaptor::CallSetContactListModel(int listId)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->callSetContactListModel(listId);
}

QList<MappedRecord> CWEQAdaptor::FindContactListByCriteria(const QString& field, const QVariant& value, int listId)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->findContactListByCriteria(field, value, listId)
                                  : QList<MappedRecord>();
}

MappedRecord CWEQAdaptor::FindContactListItemByPhone(const QString& number, int listId)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->findContactListItemByPhone(number, listId) : MappedRecord();
}

MappedRecord CWEQAdaptor::GetContactListItem(int row, int listId)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getContactListItem(row, listId) : MappedRecord();
}

bool CWEQAdaptor::RemoveRemotes()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && m_controlLayer->removeRemotes();
}

bool CWEQAdaptor::SearchContact(const QString& text, int listId)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && m_controlLayer->searchContact(text, listId);
}

bool CWEQAdaptor::SetContactsHeaderData(const QStringList& headers, int listId)
{
    WEQ_TRACE() << "Enter";
    if (!IsControlInitialized())
        return false;
    m_controlLayer->setContactListHeaderData(headers, listId);
    return true;
}

bool CWEQAdaptor::SetContactsModelMapping(const QMap<int, int>& mapping, int listId)
{
    WEQ_TRACE() << "Enter";
    if (!IsControlInitialized())
        return false;
    m_controlLayer->setContactListModelMapping(mapping, listId);
    return true;
}

void CWEQAdaptor::StopContactsFetch()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->stopContactsFetch();
}

void CWEQAdaptor::UpdateDirectoryServerSettings()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->updateDirectoryServerSettings();
}
