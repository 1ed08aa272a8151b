#pragma once
// Contacts::CContactManager: the one in-memory cache of the user's
// contacts. The cache holds the primary source's list (the profile-manager
// service or the local data) and the Exchange source's list, told apart by
// the source name of each entry. The manager answers the contact requests of
// the bus on "tContactManager" (ContactManager.cpp), offers lookups to the
// other managers (ContactLookup.cpp), sends changes to the primary source and
// mirrors them (ContactUpdates.cpp), downloads and merges the sources' lists
// on "tContactUpdate" (ContactMerges.cpp) and searches the cache, the
// primary source and the directory sources (ContactSearch.cpp).
//
// Threads and locks: one re-entrant lock guards the cache, the lists, the
// names and the rules. Lookups hold it for their whole run; changes and
// downloads release it while they call a source. The flags that the sources'
// threads set and "tContactUpdate" polls are atomic. A download is merged
// without the lock, which is held only to swap the merged cache in. An own
// change holds back the primary source's next change notice for 180 s.
#include "core/base/PollingThread.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/ContactRecords.h"
#include "core/data/FavoriteRecords.h"
#include "manager/contact/ContactMatching.h"
#include "manager/contact/IContactDataAdaptor.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace Config {
class IConfigurationManager;
}
namespace Msg {
class CBaseMessage;
class CCancelSearchContactsRequest;
class CFeatureSetDiscovered;
class CGetContactRequest;
class CInstantMessageIdentityUpdatedEvent;
class CLoginStatusEvent;
class CSearchContactsRequest;
class CSearchUserRequest;
} // namespace Msg

namespace Contacts {

// What the manager uses besides the bus; every member may stay unset.
struct CContactManagerPorts {
    // The configuration; the process's when none.
    Config::IConfigurationManager* config = nullptr;
    // Monotonic seconds; the system's monotonic clock when none.
    std::function<int64_t()> now;
    // Run when a download has been merged without the lock, before the
    // merged cache is swapped in (the tests change the cache there).
    std::function<void()> merged = nullptr;
};

class CContactManager : public IMessageListenerObserver, public IContactDataObserver {
public:
    enum eList : int { LIST_PRIMARY = 0, LIST_EXCHANGE = 1 };
    // The contact source kinds of a contact's `dataSource`.
    static constexpr int32_t kDataSourcePrimary = 2;
    static constexpr int32_t kDataSourceExchange = 3;
    static constexpr int TIMER_UPDATE_IGNORE = 10000;
    static constexpr unsigned kUpdateIgnoreMs = 180000;
    static constexpr int64_t kOwnChangeWindowS = 180;
    static constexpr int kListenerPriority = 175;
    static constexpr int kUpdateThreadPriority = 210;
    static constexpr unsigned kUpdatePollMs = 100;
    static constexpr unsigned kUpdateThreadStopMs = 5000;

    // Result codes.
    static constexpr int kOk = 0;
    static constexpr int kInvalid = 9;
    static constexpr int kBadCount = 14;
    static constexpr int kDisabled = 52;
    static constexpr int kNotFound = 55;
    static constexpr int kNameExists = 56;
    static constexpr int kUriExists = 57;
    static constexpr int kNoDuplicate = 58;
    static constexpr int kNoSource = 5006;

    // The process's manager: made by the first call, freed by DeleteInstance.
    static CContactManager* GetInstance();
    static void DeleteInstance();

    explicit CContactManager(CContactManagerPorts ports = {});
    ~CContactManager() override;
    CContactManager(const CContactManager&) = delete;
    CContactManager& operator=(const CContactManager&) = delete;

    // Reads EnableContacts; the first call starts "tContactManager" and
    // "tContactUpdate". Always true.
    bool Initialize();

    // --- wiring (the adaptor manager) ----------------------------------------
    void SetContactDataSource(IContactDataAdaptor* source, const Utils::CStringW& name);
    void SetExchangeDataSource(IContactDataAdaptor* source, const Utils::CStringW& name);
    void AddDirectoryDataSource(IDirectoryDataAdaptor* source);
    void RemoveDirectoryDataSource(IDirectoryDataAdaptor* source);
    void ProcessFeatureSetDiscoveredEvent(const Msg::CFeatureSetDiscovered& event);

    // --- the sources' reports ------------------------------------------------
    void OnContactDataChanged(const Utils::CStringW& sourceName) override;
    void OnLoadingContactCache(bool loading) override { m_bLoadingContactCache = loading; }
    void OnDeleteAllContactsInProgress(bool inProgress) override { m_bDeleteAllInProgress = inProgress; }
    void OnQPRTimerRunning(bool running) override { m_bQPRTimerRunning = running; }

    // --- lookups (ContactLookup.cpp): 0 found, 55 not found, 52 disabled -----
    int GetContact(CContact& contact);
    int GetContactFromHandle(CContact& contact);
    int GetContactFromExtension(CContact& contact);
    // 0 found, -1 not found.
    int FindContact_IM(CContact& contact);
    // The primary list's contacts at cache positions first .. first+count-1
    // (count 0 or less: to the end).
    int GetContacts(Utils::CArray<CContact>& contacts, int first, int count);
    bool ResolveFavoriteContact(CFavoriteContact& favorite);
    bool isExchangeContact(int32_t id);

    // --- changes and merges (ContactUpdates.cpp, ContactMerges.cpp) ----------
    int AddContact(CContact& contact, int32_t& id);
    int UpdateContact(const CContact& contact);
    int DeleteContact(int32_t id);
    int DeleteAllContacts();
    void UpdateContacts();
    void UpdateExchangeContacts();
    // Empties one list (eList) and announces the removed ids.
    void ClearCache(int list);

    // --- searches (ContactSearch.cpp) ----------------------------------------
    void FindContacts(Utils::CArray<CContact>& results, CContactSearchCriteria criteria, int maximum);
    int SearchContacts(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int maximum);
    int SearchDirectories(Utils::CArray<CContact>& results, const Utils::CStringW& directoryType,
                          const CDirectorySearchCriteria& criteria, int remaining);
    int StartDirectorySearch(const Msg::CSearchContactsRequest& request, const CDirectorySearchCriteria& criteria);
    void CancelDirectorySearch(const Msg::CCancelSearchContactsRequest& request);

    // The bus side: one message, on "tContactManager".
    void OnMessageReceived(Msg::MessagePtr message) override;

    // One round of "tContactUpdate": downloads the primary list when asked.
    void RunUpdateStep();
    // Asks for an update and wakes "tContactUpdate" for it.
    void RequestUpdate();

    // For tests and the application.
    bool IsUpdateRequested() const { return m_bUpdateRequested; }
    bool HasContactDataSource() const;
    bool HasDirectoryDataSource(IDirectoryDataAdaptor* source);
    // The primary source and the name it was given under.
    IContactDataAdaptor* GetContactDataSource(Utils::CStringW& name);
    // The Exchange source and the name it was given under.
    IContactDataAdaptor* GetExchangeDataSource(Utils::CStringW& name);
    Utils::CArray<CContactContainer> GetCacheCopy();

private:
    void Dispatch(const Msg::CBaseMessage& message);
    void ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event);
    Config::IConfigurationManager& Configuration() const;
    int64_t Now() const;
    void StopUpdateThread();
    void StartContactUpdateIgnoreTimer();
    void StopContactUpdateIgnoreTimer();
    const Utils::CStringW& SourceNameOf(int list) const;
    // Moves this observer from the old source to the new one and keeps the
    // new source and its name.
    void ReplaceSource(std::atomic<IContactDataAdaptor*>& slot, Utils::CStringW& slotName, IContactDataAdaptor* source,
                       const Utils::CStringW& name);

    // Cache entries (ContactManager.cpp); each takes the lock.
    int AddCachedContact(const Utils::CStringW& source, const CContact& contact, int32_t& id);
    int UpdateCachedContact(const Utils::CStringW& source, const CContact& contact, int32_t& id);
    int FindContactById(int32_t id) const;
    int FindContactBySource(const Utils::CStringW& source, int32_t contactId) const;
    int FindContactByUri(const Utils::CStringW& uri) const;
    void FillContact(int index, CContact& contact) const;

    // ContactLookup.cpp
    void ProcessGetContactRequest(const Msg::CGetContactRequest& request);
    void ProcessIdentityUpdatedEvent(const Msg::CInstantMessageIdentityUpdatedEvent& event);
    int32_t MatchType();

    // ContactUpdates.cpp
    void CompleteContactURI(Utils::CStringW& uri);
    int FindDuplicateContact(const Utils::CStringW& firstName, const Utils::CStringW& lastName,
                             const Utils::CStringW& uri, int skip, int& position, int list);
    void BeginOwnChange();
    void EndOwnChange(int result);
    void PostListUpdated(const Utils::CArray<int>& deleted, const Utils::CArray<int>& added,
                         const Utils::CArray<int>& updated, int32_t contactId, int32_t contactSource);
    // The event that PostListUpdated puts on the bus.
    static Msg::MessagePtr ListUpdatedEvent(const Utils::CArray<int>& deleted, const Utils::CArray<int>& added,
                                            const Utils::CArray<int>& updated, int32_t contactId,
                                            int32_t contactSource);
    void PostDownloadStarted();
    void PostDownloadEnded(int32_t statusCode);
    void PostManagement(bool enabled);

    // ContactMerges.cpp: merges a downloaded list (eList) into a new cache
    // without the lock and swaps it in under the lock (merging again under
    // it when the cache changed meanwhile); announces the changes. The
    // contacts that the new cache holds are moved out of `downloaded`.
    void MergeDownload(int list, Utils::CArray<CContact>& downloaded);

    // The cache, under the lock. Read in place; a change goes through
    // WritableCache, which first copies the cache while a merge still reads
    // the one it started from.
    const CContactCacheList& Cache() const { return *m_contactCache; }
    CContactCacheList& WritableCache();

    // ContactSearch.cpp
    void ProcessSearchContactsRequest(const Msg::CSearchContactsRequest& request);
    void ProcessSearchUserRequest(const Msg::CSearchUserRequest& request);

    CContactManagerPorts m_ports;
    CMessageListener m_listener;
    Utils::CStringW m_primaryName;
    CContactDataRules m_rules;
    int64_t m_lastOwnChange = 0;
    bool m_lastOwnChangeSet = false;
    std::atomic<IContactDataAdaptor*> m_primary{nullptr};
    Utils::CArray<IDirectoryDataAdaptor*> m_directories;
    std::atomic<bool> m_bRegistered{false};
    std::atomic<bool> m_bQeltoEnv{false};
    std::atomic<bool> m_bUpdateRequested{false};
    std::atomic<bool> m_bContactsEnabled{true};
    int32_t m_nextContactId = 1;
    mutable com::qelto::sip::ZHSyncLock m_lock;
    std::shared_ptr<CContactCacheList> m_contactCache = std::make_shared<CContactCacheList>();
    std::atomic<bool> m_bSignalingAvailable{false};
    std::atomic<bool> m_bDeleteAllInProgress{false};
    std::atomic<bool> m_bLoadingContactCache{false};
    std::atomic<bool> m_bQPRTimerRunning{false};
    Utils::CStringW m_exchangeName;
    std::atomic<IContactDataAdaptor*> m_exchange{nullptr};
    std::atomic<bool> m_bExchangeContactsLoaded{false};
    Utils::CArray<CContact> m_searchScratchList;
    Msg::CTimerMessage m_updateIgnoreTimer;

    // "tContactUpdate": polls every 100 ms, woken at once to stop.
    Utils::CPollingThread m_updateThread;
};

} // namespace Contacts
