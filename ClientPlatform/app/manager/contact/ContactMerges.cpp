// The two downloads: the primary list, merged into the cache by URI, and
// the Exchange list, merged by the source's contact id. The source is asked
// without the lock; the merge runs under it and announces every change in
// one event.
#include "manager/contact/ContactManager.h"

#include "manager/contact/ContactLog.h"

namespace Contacts {

namespace {

void LogDeleting(const CContactContainer& entry)
{
    Utils::Log()->LogInfo(kContactLog, L"Deleting contact: %d (%ls, %ls [%ls]).", entry.id,
                          entry.contact.lastName.GetString(), entry.contact.firstName.GetString(),
                          entry.contact.URI.GetString());
}

bool HasUri(const Utils::CArray<CContact>& contacts, const Utils::CStringW& uri)
{
    for (unsigned i = 0; i < contacts.GetCount(); ++i) {
        if (contacts.GetAt(static_cast<int>(i))->URI == uri)
            return true;
    }
    return false;
}

bool HasId(const Utils::CArray<CContact>& contacts, int32_t id)
{
    for (unsigned i = 0; i < contacts.GetCount(); ++i) {
        if (contacts.GetAt(static_cast<int>(i))->id == id)
            return true;
    }
    return false;
}

} // namespace

void CContactManager::MergeContact(const Utils::CStringW& source, int32_t dataSource, bool newId, int index,
                                   CContact& contact, Utils::CArray<int>& added, Utils::CArray<int>& updated)
{
    int32_t id = -1;
    if (index < 0) {
        contact.dataSource.Set(dataSource);
        Utils::Log()->LogInfo(kContactLog, L"Adding contact: %ls.", contact.URI.GetString());
        if (newId)
            contact.id = -1;
        if (AddCachedContact(source, contact, id) == kOk)
            added.Add(id);
        return;
    }
    const CContact& cached = m_contactCache.GetAt(index)->contact;
    if (cached == contact)
        return;
    contact.ringToneFilePath = cached.ringToneFilePath;
    contact.imageFilePath = cached.imageFilePath;
    contact.id = cached.id;
    Utils::Log()->LogInfo(kContactLog, L"Updating contact: %ls.", contact.URI.GetString());
    UpdateCachedContact(source, contact, id);
    updated.Add(id);
}

void CContactManager::UpdateContacts()
{
    IContactDataAdaptor* source = m_primary;
    if (!HasContactDataSource() || !m_bSignalingAvailable) {
        m_bUpdateRequested = true;
        return;
    }
    PostDownloadStarted();
    Utils::CArray<CContact> downloaded;
    const int result = source->GetContacts(downloaded, 0, -1);
    if (result != kOk) {
        if (m_bQPRTimerRunning)
            return;
        Utils::Log()->LogError(kContactLog, L"Download of contact list from the remote data source failed.");
        PostDownloadEnded(result);
        PostManagement(result == IContactDataAdaptor::kRemoteNotSupported);
        return;
    }

    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogInfo(kContactLog, L"UpdateContacts()::Number of QPR downloaded contact records: %d.",
                          static_cast<int>(downloaded.GetCount()));
    Utils::CArray<int> removed, added, updated;
    for (int i = static_cast<int>(m_contactCache.GetCount()) - 1; i >= 0; --i) {
        const CContactContainer& entry = *m_contactCache.GetAt(i);
        if (entry.source != m_primaryName || HasUri(downloaded, entry.contact.URI))
            continue;
        LogDeleting(entry);
        removed.InsertAtFront(entry.id);
        Utils::Log()->LogInfo(kContactLog, L"Deleting contact at Index : %d ", i);
        m_contactCache.RemoveAt(i);
    }
    for (unsigned d = 0; d < downloaded.GetCount(); ++d) {
        CContact contact = *downloaded.GetAt(static_cast<int>(d));
        int index = -1;
        for (unsigned i = 0; i < m_contactCache.GetCount() && index < 0; ++i) {
            const CContactContainer& entry = *m_contactCache.GetAt(static_cast<int>(i));
            if (entry.source == m_primaryName && entry.contact.URI == contact.URI)
                index = static_cast<int>(i);
        }
        MergeContact(m_primaryName, kDataSourcePrimary, true, index, contact, added, updated);
    }
    if (removed.GetCount() + added.GetCount() + updated.GetCount() > 0)
        PostListUpdated(removed, added, updated, -1, LIST_PRIMARY);

    CContactDataRules rules;
    source->GetContactDataRules(rules);
    if (rules != m_rules) {
        m_rules = rules;
        Msg::CContactDataRulesUpdatedEvent event;
        event.rules = rules;
        GetMessageManager()->SendMessage(&event, 0);
    }
    PostDownloadEnded(kOk);
    PostManagement(true);
    Utils::Log()->LogInfo(kContactLog, L"UpdateContacts()::Number of Contacts in ContactManager: %d.",
                          static_cast<int>(m_contactCache.GetCount()));
}

void CContactManager::UpdateExchangeContacts()
{
    IContactDataAdaptor* source = m_exchange;
    if (!source)
        return;
    PostDownloadStarted();
    Utils::CArray<CContact> downloaded;
    const int result = source->GetContacts(downloaded, 0, -1);
    if (result != kOk) {
        Utils::Log()->LogError(kContactLog, L"Download of contact list from the remote data source failed.");
        if (result != IContactDataAdaptor::kNotSubscribed) {
            PostDownloadEnded(result);
            PostManagement(result == IContactDataAdaptor::kRemoteNotSupported);
        }
        ClearCache(LIST_EXCHANGE);
        m_bExchangeContactsLoaded = false;
        return;
    }
    m_bExchangeContactsLoaded = true;

    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogInfo(kContactLog, L"Number of downloaded contact records: %d.",
                          static_cast<int>(downloaded.GetCount()));
    Utils::CArray<int> removed, added, updated;
    for (int i = static_cast<int>(m_contactCache.GetCount()) - 1; i >= 0; --i) {
        const CContactContainer& entry = *m_contactCache.GetAt(i);
        if (entry.source != m_exchangeName || HasId(downloaded, entry.contact.id))
            continue;
        LogDeleting(entry);
        removed.InsertAtFront(entry.id);
        m_contactCache.RemoveAt(i);
    }
    for (unsigned d = 0; d < downloaded.GetCount(); ++d) {
        CContact contact = *downloaded.GetAt(static_cast<int>(d));
        const int index = FindContactBySource(m_exchangeName, contact.id);
        MergeContact(m_exchangeName, kDataSourceExchange, false, index, contact, added, updated);
    }
    if (removed.GetCount() + added.GetCount() + updated.GetCount() > 0)
        PostListUpdated(removed, added, updated, -1, LIST_EXCHANGE);
    PostDownloadEnded(kOk);
    PostManagement(true);
}

} // namespace Contacts
