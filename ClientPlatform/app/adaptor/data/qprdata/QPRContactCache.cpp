// The queue of contact changes that did not reach the service: kept in
// memory and in "ContactCache.xml" in the user's folder (the XML text of a
// contact list request), written after every change of the queue, and
// replayed through the change operations once a change or a read of the
// list succeeds. The file survives restarts; one that cannot be read as a
// queue is kept aside, never dropped.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/Clock.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"

namespace QPR {

using Utils::CStringW;
using Utils::Log;

namespace {

const wchar_t kContactCacheFile[] = L"ContactCache.xml";
constexpr int32_t kMaxReplays = 3;

} // namespace

bool CQPRDataAdaptor::IsContactRequestQueued(const CStringW& address)
{
    ZH_LOCK_SCOPE(m_requestLock);
    EnsureContactQueue();
    const auto& queue = m_contactQueue.contactrequest;
    // An address change waits under both addresses, so neither a change
    // under the old one nor one under the new one overtakes it.
    for (unsigned i = 0; i < queue.GetCount(); ++i) {
        const CContactCache& entry = *queue.GetAt(static_cast<int>(i));
        if (entry.contact.URI == address || (entry.oldURI.IsSet() && entry.oldURI.Get() == address))
            return true;
    }
    return false;
}

bool CQPRDataAdaptor::HasQueuedDeleteAll()
{
    EnsureContactQueue();
    const auto& queue = m_contactQueue.contactrequest;
    for (unsigned i = 0; i < queue.GetCount(); ++i) {
        if (queue.GetAt(static_cast<int>(i))->message == L"DeleteAllContactRequest")
            return true;
    }
    return false;
}

void CQPRDataAdaptor::EnsureContactQueue()
{
    // After a restart the queue is in the file only; it is read before the
    // first change is queued, so that saving does not drop what waits.
    if (m_contactQueueLoaded)
        return;
    m_contactQueue.contactrequest.DeleteAll();
    if (ContactCacheExists())
        GetContactCache(m_contactQueue);
    m_contactQueueLoaded = true;
}

int CQPRDataAdaptor::QueueContactRequest(const wchar_t* message, const CStringW& address, const CContact& contact,
                                         const CStringW& oldAddress)
{
    EnsureContactQueue();
    // A change the full queue cannot take is refused as such: answered as
    // queued, the caller would wait for a replay that never comes.
    const bool queued = m_contactQueue.contactrequest.GetCount() < kContactQueueLimit;
    if (queued)
        AppendContactRequest(message, address, contact, oldAddress);
    if (m_contactQueue.contactrequest.GetCount() >= kContactQueueLimit) {
        Msg::CContactCacheFullEvent event;
        GetMessageManager()->SendMessage(&event, 0);
    }
    return queued ? QPR_USER_OPERATION_FAILED : QPR_QUEUE_FULL;
}

void CQPRDataAdaptor::AppendContactRequest(const wchar_t* message, const CStringW& address, const CContact& contact,
                                           const CStringW& oldAddress)
{
    CContactCache entry;
    entry.message = message;
    entry.handle = m_credentials.account;
    entry.contact = contact;
    entry.contact.URI = address;
    entry.retries = 1;
    if (!oldAddress.IsEmpty())
        entry.oldURI.Set(oldAddress);
    m_contactQueue.version = CStringW(static_cast<int>(static_cast<int32_t>(Utils::GetCurrentTimeSeconds())));
    m_contactQueue.contactrequest.Add(entry);
    RemoveDuplicateCacheEntries();
    SaveContactCache();
}

void CQPRDataAdaptor::RemoveDuplicateCacheEntries()
{
    auto& queue = m_contactQueue.contactrequest;
    for (unsigned i = 1; i < queue.GetCount();) {
        bool duplicate = false;
        for (unsigned k = 0; k < i && !duplicate; ++k)
            duplicate = *queue.GetAt(static_cast<int>(k)) == *queue.GetAt(static_cast<int>(i));
        if (duplicate)
            queue.RemoveAt(static_cast<int>(i));
        else
            ++i;
    }
}

int CQPRDataAdaptor::ReplayContactRequest(CContactCache& entry)
{
    CContact& contact = entry.contact;
    if (entry.message == L"AddContactRequest")
        return AddContact(contact);
    if (entry.message == L"UpdateContactRequest") {
        // An entry without an old address (also one of an older file) was
        // queued under the address the contact keeps.
        const CStringW known = entry.oldURI.IsSet() ? entry.oldURI.Get() : contact.URI;
        contact.id = GetIdFromURI(known);
        return UpdateContact(contact, known);
    }
    if (entry.message == L"DeleteContactRequest")
        return DeleteContact(contact.URI);
    if (entry.message == L"DeleteAllContactRequest")
        return DeleteAllContacts();
    Log()->LogError(Utils::LOG_CAT_QPRDATA, L"LoadContactData: Unknown request '%ls' removed from the cache.\n",
                    entry.message.GetString());
    return QPR_NOT_FOUND;
}

void CQPRDataAdaptor::LoadContactData()
{
    // While signaling is down every replayed change would be answered "not
    // sent" and dropped: the replay stays due instead.
    if (!m_signalingAvailable) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "LoadContactData: Signaling is not available; the replay waits.\n");
        return;
    }
    // Until the list has been read in this run the contact map does not
    // know the service's addresses: a replayed update or delete would be
    // answered "not found" and dropped. The replay waits for the list.
    if (!m_contactListRead) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                       "LoadContactData: The contact list is not read yet; the replay waits.\n");
        return;
    }
    m_contactQueue.contactrequest.DeleteAll();
    m_contactQueueLoaded = true;
    if (!GetContactCache(m_contactQueue))
        return;
    m_loadingContactCache = true;
    NotifyContactObservers(&IContactDataObserver::OnLoadingContactCache, true);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "LoadContactData: Contact data cache exists.\n");
    auto& queue = m_contactQueue.contactrequest;
    for (unsigned i = 0; i < queue.GetCount();) {
        CContactCache entry = *queue.GetAt(static_cast<int>(i));
        if (entry.retries > kMaxReplays) {
            Log()->LogWarning(Utils::LOG_CAT_QPRDATA,
                              L"LoadContactData: %ls for %ls not sent after %d replays; removed from the cache.\n",
                              entry.message.GetString(), entry.contact.URI.GetString(), kMaxReplays);
            queue.RemoveAt(static_cast<int>(i));
            continue;
        }
        const int result = ReplayContactRequest(entry);
        // A replayed delete-all may have emptied the queue.
        if (i >= queue.GetCount())
            break;
        // A change that again did not reach the service stays for the next
        // replay, up to three replays.
        if (IsUnsentContactChange(result)) {
            queue.GetAt(static_cast<int>(i))->retries += 1;
            ++i;
        } else {
            if (result != QPR_OK)
                Log()->LogWarning(Utils::LOG_CAT_QPRDATA,
                                  L"LoadContactData: %ls for %ls answered %d; removed from the cache.\n",
                                  entry.message.GetString(), entry.contact.URI.GetString(), result);
            queue.RemoveAt(static_cast<int>(i));
        }
    }
    m_loadingContactCache = false;
    NotifyContactObservers(&IContactDataObserver::OnLoadingContactCache, false);
    if (queue.GetCount() > 0)
        SaveContactCache();
    else
        RemoveContactCache();
    m_contactReplayDue = false;
    Msg::CRefreshContactsEvent event;
    GetMessageManager()->SendMessage(&event, 0);
}

CStringW CQPRDataAdaptor::ContactCachePath()
{
    CStringW folder;
    if (m_cache)
        m_cache->UserFolder(m_credentials.account, folder);
    return folder + L"/" + kContactCacheFile;
}

bool CQPRDataAdaptor::ContactCacheExists()
{
    if (m_cache && m_cache->Exists(m_credentials.account, kContactCacheFile))
        return true;
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetContactCache(): Contact data cache file does not exist.\n");
    return false;
}

bool CQPRDataAdaptor::GetContactCache(Msg::CContactListRequest& queue)
{
    if (!ContactCacheExists())
        return false;
    CStringW text;
    if (!m_cache->Read(m_credentials.account, kContactCacheFile, text)) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"GetContactCache(): Unable to read from %ls.\n",
                        ContactCachePath().GetString());
        return false;
    }
    Msg::CContactListRequest read;
    Utils::CSerializationError error;
    if (!read.Deserialize(text, error)) {
        CStringW keptAs;
        m_cache->SetAside(m_credentials.account, kContactCacheFile, keptAs);
        Log()->LogError(Utils::LOG_CAT_QPRDATA,
                        L"GetContactCache(): %ls is not a contact data cache; it is kept as %ls.\n",
                        ContactCachePath().GetString(), keptAs.GetString());
        return false;
    }
    queue = read;
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetContactCache(): Data read the from contact data cache file.\n");
    return true;
}

bool CQPRDataAdaptor::SaveContactCache()
{
    m_contactQueueLoaded = true;
    if (!m_cache || !m_cache->Write(m_credentials.account, kContactCacheFile, m_contactQueue.Serialize())) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"SaveContactCache(): Unable to cache to %ls.\n",
                        ContactCachePath().GetString());
        return false;
    }
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "SaveContactCache(): Data saved to the contact data cache file.\n");
    return true;
}

bool CQPRDataAdaptor::RemoveContactCache()
{
    if (!m_initialized || !m_cache) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "RemoveContactCache(): QPR Adaptor not initialized.\n");
        return false;
    }
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"RemoveContactCache() file= %ls.\n", ContactCachePath().GetString());
    if (!m_cache->Remove(m_credentials.account, kContactCacheFile)) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"RemoveContactCache(): Unable to remove file= %ls.\n",
                        ContactCachePath().GetString());
        return false;
    }
    return true;
}

} // namespace QPR
