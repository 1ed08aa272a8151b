// The contact operations: the windows' requests on the contact list, the
// call history and the directory search, forwarded to the contact
// controller.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

// The contact controller's models: 0 the contacts, 1 the history, 2 the
// contacts with the directory's results.
constexpr int kFirstContactListId = 0;
constexpr int kLastContactListId = 2;

const QString kUnknownPresence = "Unknown";

} // namespace

void WEQAControlLayer::addContactListItem(MappedRecord& record, int listId)
{
    WEQ_TRACE() << "Enter";
    if (m_pContactController)
        m_pContactController->AddContactListItem(record, listId);
}

void WEQAControlLayer::removeContactListItem(const QList<int>& rows, int listId)
{
    WEQ_TRACE() << "Enter";
    if (m_pContactController)
        m_pContactController->RemoveContactListItem(rows, listId);
}

void WEQAControlLayer::updateContactListItem(MappedRecord& record, int row, int listId)
{
    WEQ_TRACE() << "Enter";
    if (m_pContactController)
        m_pContactController->UpdateContactListItem(record, row, listId);
}

MappedRecord WEQAControlLayer::getContactListItem(int row, int listId)
{
    return m_pContactController ? m_pContactController->GetContactListItem(row, listId) : MappedRecord();
}

QList<MappedRecord> WEQAControlLayer::findContactListByCriteria(const QString& field, const QVariant& value, int listId)
{
    return m_pContactController ? m_pContactController->FindContactListByCriteria(field, value, listId)
                                : QList<MappedRecord>();
}

MappedRecord WEQAControlLayer::findContactListItemByPhone(const QString& phone, int listId)
{
    return m_pContactController ? m_pContactController->FindContactListItemByPhone(phone, listId) : MappedRecord();
}

bool WEQAControlLayer::searchContact(const QString& name, int listId)
{
    WEQ_TRACE() << "Search=" << name.toLocal8Bit().constData();
    return m_pContactController && m_pContactController->SearchRemoteContactsByName(name, listId);
}

void WEQAControlLayer::stopContactsFetch()
{
    WEQ_TRACE() << "Enter";
    if (m_pContactController)
        m_pContactController->StopContactsFetch();
}

bool WEQAControlLayer::removeRemotes()
{
    WEQ_TRACE() << "Enter";
    return m_pContactController && m_pContactController->ClearRemoteContacts();
}

void WEQAControlLayer::callSetContactListModel(int listId)
{
    WEQ_TRACE() << "Enter";
    QAbstractItemModel* model = nullptr;
    if (m_pContactController && listId >= kFirstContactListId && listId <= kLastContactListId)
        model = m_pContactController->GetModel(listId);
    if (m_pUIController)
        m_pUIController->raiseSetTableModel(listId, model);
}

void WEQAControlLayer::setContactListHeaderData(const QStringList& headers, int listId)
{
    WEQ_TRACE() << "Enter";
    if (m_pContactController)
        m_pContactController->SetHeaderData(headers, listId);
}

void WEQAControlLayer::setContactListModelMapping(const QMap<int, int>& mapping, int listId)
{
    WEQ_TRACE() << "Enter";
    if (m_pContactController)
        m_pContactController->SetModelDataMapping(mapping, listId);
}

QList<MappedRecord>* WEQAControlLayer::getContactListModel()
{
    return m_pContactController ? &m_pContactController->GetContactList() : nullptr;
}

void WEQAControlLayer::clearContactsPresence()
{
    WEQ_TRACE() << "Enter";
    if (m_pContactController)
        m_pContactController->ClearContactsPresence(kUnknownPresence, QString());
}

void WEQAControlLayer::onPresenceChanged(const QString& address, const QString& state, const QString& note)
{
    if (!m_pContactController)
        return;
    for (MappedRecord& contact : m_pContactController->GetContactList())
        if (contact.value("work").toString() == address)
            m_pContactController->UpdateContactPresence(contact, state, note);
}

void WEQAControlLayer::loadContactList()
{
    if (m_pContactController)
        m_pContactController->LoadContactList();
}

void WEQAControlLayer::loadContactHistory()
{
    if (m_pContactController && !m_pContactController->IsLockedDownUI())
        m_pContactController->LoadContactHistory();
}

void WEQAControlLayer::initLDAP()
{
    if (m_pContactController)
        m_pContactController->InitLDAP();
}

bool WEQAControlLayer::updateDirectoryServerSettings()
{
    return m_pContactController && m_pContactController->UpdateDirectoryServerSettings();
}

void WEQAControlLayer::cleanOldHistoryItemDB()
{
    if (m_pContactController)
        m_pContactController->CleanOldHistoryItemDB();
}
