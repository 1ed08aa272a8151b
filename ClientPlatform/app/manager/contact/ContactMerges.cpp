// The two downloads: the primary list, merged into the cache by URI, and
// the Exchange list, merged by the source's contact id. The source is asked
// and the merge runs without the lock; the merged cache is swapped in under
// it and every change announced in one event.
#include "manager/contact/ContactManager.h"

#include "manager/contact/ContactListMerge.h"
#include "manager/contact/ContactLog.h"
#include "manager/message/CoreMsgManager.h"

namespace Contacts {

// Works optimistically: it notes the cache, source name and next id under the lock, merges without
// it, and accepts the result only if all three still hold when the lock is taken again.
void CContactManager::MergeDownload(int list, Utils::CArray<CContact>& downloaded)
{
    const EMergeKey key = list == LIST_PRIMARY ? EMergeKey::Uri : EMergeKey::SourceId;
    const int32_t dataSource = list == LIST_PRIMARY ? kDataSourcePrimary : kDataSourceExchange;
    std::shared_ptr<const CContactCacheList> base;
    Utils::CStringW name;
    int32_t nextId = 0;
    {
        ZH_LOCK_SCOPE(m_lock);
        // The shared pointer keeps this list alive during the merge, so its address cannot be
        // reused by a newer cache and the pointer comparison below stays meaningful.
        base = m_contactCache;
        name = SourceNameOf(list);
        nextId = m_nextContactId;
    }
    CListMerge merged = MergeContactList(*base, name, key, dataSource, downloaded, nextId);
    if (m_ports.merged)
        m_ports.merged();
    // Captures the merge by reference, so a second call after a repeated merge describes the new
    // result; an unchanged list gives a null event.
    const auto announce = [&merged, list] {
        return merged.Changed() ? ListUpdatedEvent(merged.removed, merged.added, merged.updated, -1, list) : nullptr;
    };
    Msg::MessagePtr event = announce();

    // The cache swapped out, freed once the lock is left.
    std::shared_ptr<CContactCacheList> old;
    ZH_LOCK_SCOPE(m_lock);
    // A merge based on an outdated list would undo changes made meanwhile, and an outdated counter
    // could give an id out twice. The repeat runs under the lock, so nothing can overtake it.
    if (base != m_contactCache || nextId != m_nextContactId || name != SourceNameOf(list)) {
        Utils::Log()->LogInfo(kContactLog, L"The contact cache changed during the merge; merging again.");
        GiveBack(merged, downloaded);
        merged = MergeContactList(Cache(), SourceNameOf(list), key, dataSource, downloaded, m_nextContactId);
        event = announce();
    }
    // Drops this method's share of the cache while the lock is still held; if no merged list
    // replaces it, m_contactCache no longer shares it with this method.
    base.reset();
    // Without a merged list both cache and counter stay as they are; otherwise they move together,
    // since the new entries have used up ids below nextId.
    if (merged.cache) {
        old = std::move(m_contactCache);
        m_contactCache = std::move(merged.cache);
        m_nextContactId = merged.nextId;
    }
    // Queued with the lock still held, so events of other changes that post under the same lock
    // follow in the order of the changes.
    if (event)
        GetMessageManager()->PutMessage(event, 0);
}

void CContactManager::UpdateContacts()
{
    IContactDataAdaptor* source = m_primary;
    if (!HasContactDataSource() || !m_bSignalingAvailable) {
        // Kept for the source or the signaling, whose coming wakes the thread.
        m_bUpdateRequested = true;
        return;
    }
    PostDownloadStarted();
    Utils::CArray<CContact> downloaded;
    const int result = source->GetContacts(downloaded, 0, -1);
    // A failed download leaves the cached primary list in place. While m_bQPRTimerRunning is set,
    // the failure ends here without a log line or further events.
    if (result != kOk) {
        if (m_bQPRTimerRunning)
            return;
        Utils::Log()->LogError(kContactLog, L"Download of contact list from the remote data source failed.");
        PostDownloadEnded(result);
        PostManagement(result == IContactDataAdaptor::kRemoteNotSupported);
        return;
    }

    Utils::Log()->LogInfo(kContactLog, L"UpdateContacts()::Number of QPR downloaded contact records: %d.",
                          static_cast<int>(downloaded.GetCount()));
    MergeDownload(LIST_PRIMARY, downloaded);

    ZH_LOCK_SCOPE(m_lock);
    CContactDataRules rules;
    source->GetContactDataRules(rules);
    // The rules are fetched after each successful download, but announced only when they differ
    // from the ones held.
    if (rules != m_rules) {
        m_rules = rules;
        Msg::CContactDataRulesUpdatedEvent event;
        event.rules = rules;
        GetMessageManager()->SendMessage(&event, 0);
    }
    PostDownloadEnded(kOk);
    PostManagement(true);
    Utils::Log()->LogInfo(kContactLog, L"UpdateContacts()::Number of Contacts in ContactManager: %d.",
                          static_cast<int>(Cache().GetCount()));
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
        // A missing subscription sends neither of these two events, but the clearing below applies
        // to every failed download.
        if (result != IContactDataAdaptor::kNotSubscribed) {
            PostDownloadEnded(result);
            PostManagement(result == IContactDataAdaptor::kRemoteNotSupported);
        }
        ClearCache(LIST_EXCHANGE);
        m_bExchangeContactsLoaded = false;
        return;
    }
    m_bExchangeContactsLoaded = true;

    Utils::Log()->LogInfo(kContactLog, L"Number of downloaded contact records: %d.",
                          static_cast<int>(downloaded.GetCount()));
    MergeDownload(LIST_EXCHANGE, downloaded);
    PostDownloadEnded(kOk);
    PostManagement(true);
}

} // namespace Contacts
