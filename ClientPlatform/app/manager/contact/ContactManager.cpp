/*
 * Runs the contact manager's life cycle, source wiring, cache entries and bus dispatch. Messages
 * reach OnMessageReceived on the listener thread, where Dispatch answers requests directly.
 * Primary change notices, the expired hold-back timer and some events instead set
 * m_bUpdateRequested and wake the update thread, whose RunUpdateStep starts the download. Cache
 * edits hold m_lock and go through WritableCache, so a merge in progress keeps the snapshot it
 * started from. Initialize has to run first, since it starts both threads; the destructor stops
 * them before the members go.
 */
#include "manager/contact/ContactManager.h"

#include "core/base/Clock.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactLog.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ApplicationMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/InstantMessageMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"

#include <memory>

namespace Contacts {

namespace P = Config::Param;

namespace {

// Signaling service states of the status event.
constexpr int32_t kSignalingUnavailable = 0;
constexpr int32_t kSignalingAcquiring = 1;
constexpr int32_t kSignalingAvailable = 4;
// The retry timer state "stopped" of the cache timer event.
constexpr int32_t kTimerStateStopped = 1;

// Yields null when the message is of another type, which lets Dispatch test and cast in one
// condition. The cast also accepts classes derived from Message, so a base class must not be
// tested ahead of its own subclass.
template <class Message>
const Message* As(const Msg::CBaseMessage& message)
{
    return dynamic_cast<const Message*>(&message);
}

std::mutex g_instanceMutex;
// Declared after the mutex, so at process exit it is destroyed first, while the mutex still
// exists.
std::unique_ptr<CContactManager> g_instance;

} // namespace

// The pointer stays owned by g_instance and is valid only until DeleteInstance; a call after that
// makes a new manager, which needs its own Initialize.
CContactManager* CContactManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance = std::make_unique<CContactManager>();
    return g_instance.get();
}

void CContactManager::DeleteInstance()
{
    // Declared outside the locked block so that the manager is destroyed after the mutex is
    // released. Its destructor waits for threads, and one of them calling GetInstance meanwhile
    // would otherwise block on the mutex while this call waits for that thread.
    std::unique_ptr<CContactManager> gone;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        gone = std::move(g_instance);
    }
}

CContactManager::CContactManager(CContactManagerPorts ports) : m_ports(std::move(ports)) {}

// The update thread's routine captures this and uses the timer and the lock, so it is stopped
// first, while all members are still alive.
CContactManager::~CContactManager()
{
    StopUpdateThread();
    m_listener.Stop();
    m_updateIgnoreTimer.Stop();
}

Config::IConfigurationManager& CContactManager::Configuration() const
{
    return m_ports.config ? *m_ports.config : *Config::CConfigurationManager::GetInstance();
}

// Whole seconds, cut off by the integer division: 12,999 ms gives 12. Only differences between two
// values mean anything.
int64_t CContactManager::Now() const
{
    return m_ports.now ? m_ports.now() : static_cast<int64_t>(Utils::GetTickCountMs64() / 1000);
}

bool CContactManager::Initialize()
{
    // Read ahead of the running check, so a repeated Initialize picks up a changed setting without
    // starting the threads again. A missing parameter counts as disabled.
    m_bContactsEnabled = Configuration().GetBoolValue(P::EnableContacts, false);
    if (m_listener.IsRunning())
        return true;
    m_listener.SetName(L"tContactManager");
    Utils::CArray<int> categories;
    // Dispatch can only see messages of these categories; a handler for a message of another
    // category needs that category added here.
    for (int category : {Msg::MSG_CATEGORY_TIMER, Msg::MSG_CATEGORY_CONTACTS, Msg::MSG_CATEGORY_LOGIN,
                         Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_IM})
        categories.Add(category);
    m_listener.AddObserverWithCategories(this, categories);
    m_listener.SetPriority(kListenerPriority);
    m_listener.Start();
    Utils::CPollingThread::CRoutine routine;
    routine.begin = [] { Utils::Log()->LogInfo(kContactLog, L"CContactManager::UpdateThread() has been started."); };
    // Woken by every request and by what a request waits for (a source,
    // signaling): between them the thread sleeps.
    routine.step = [this] {
        RunUpdateStep();
        return false;
    };
    routine.end = [] { Utils::Log()->LogInfo(kContactLog, L"Exiting CContactManager::UpdateThread()."); };
    m_updateThread.Start(L"tContactUpdate", kUpdateThreadPriority, kUpdatePollMs, std::move(routine));
    ZH_LOCK_SCOPE(m_lock);
    // The expiry comes back to this listener as a timer message whose type id is
    // TIMER_UPDATE_IGNORE, which Dispatch checks for.
    m_updateIgnoreTimer.Init(TIMER_UPDATE_IGNORE, m_listener.GetListenerId(), kUpdateIgnoreMs, L"Update Ignore Timer",
                             0);
    return true;
}

void CContactManager::StopUpdateThread()
{
    if (!m_updateThread.Stop(kUpdateThreadStopMs))
        Utils::Log()->LogError(kContactLog, L"CContactManager: tContactUpdate did not end in time.");
}

// With contacts disabled the request stays set for a later round. A request that meets a
// delete-all or a cache load is used up without a download.
void CContactManager::RunUpdateStep()
{
    if (!m_bUpdateRequested || !m_bContactsEnabled)
        return;
    // The download about to start covers what the timer was holding back, so its expiry need not
    // ask for another one.
    StopContactUpdateIgnoreTimer();
    // Cleared before the download, not after it: a request that arrives while UpdateContacts runs
    // sets the flag again and gets its own round.
    m_bUpdateRequested = false;
    if (!m_bDeleteAllInProgress && !m_bLoadingContactCache)
        UpdateContacts();
}

void CContactManager::RequestUpdate()
{
    // Set before the wake, or the woken thread could find no request and go back to sleep. Several
    // requests made before the next round collapse into one download.
    m_bUpdateRequested = true;
    m_updateThread.Wake();
}

// Holds updates back for kUpdateIgnoreMs, 180 s, counted from the latest call because an active
// timer is restarted. The pending request is withdrawn here and made anew by Dispatch when the
// timer expires.
void CContactManager::StartContactUpdateIgnoreTimer()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_updateIgnoreTimer.IsActive())
        m_updateIgnoreTimer.Restart();
    else
        m_updateIgnoreTimer.Start();
    m_bUpdateRequested = false;
}

void CContactManager::StopContactUpdateIgnoreTimer()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_updateIgnoreTimer.IsActive())
        m_updateIgnoreTimer.Stop();
}

// --- wiring ------------------------------------------------------------------

void CContactManager::ReplaceSource(std::atomic<IContactDataAdaptor*>& slot, Utils::CStringW& slotName,
                                    IContactDataAdaptor* source, const Utils::CStringW& name)
{
    IContactDataAdaptor* old = slot;
    // Setting the same source again changes nothing, not even its name.
    if (source == old)
        return;
    if (old)
        old->RemoveContactDataObserver(this);
    {
        // The name is stored before this observer is added to the new source, because
        // OnContactDataChanged recognises a source by name and would ignore a notice that came
        // earlier. The lock covers the name only, not the calls into the sources.
        ZH_LOCK_SCOPE(m_lock);
        slotName = name;
    }
    slot = source;
    if (source) {
        source->AddContactDataObserver(this);
        // The wake makes no request of its own; it lets a request that is still set go ahead now
        // that there is a source.
        m_updateThread.Wake();
    }
}

void CContactManager::SetContactDataSource(IContactDataAdaptor* source, const Utils::CStringW& name)
{
    ReplaceSource(m_primary, m_primaryName, source, name);
}

void CContactManager::SetExchangeDataSource(IContactDataAdaptor* source, const Utils::CStringW& name)
{
    ReplaceSource(m_exchange, m_exchangeName, source, name);
}

// Null and already listed sources are ignored, so each source is held once. The list keeps plain
// pointers and owns nothing: a source has to be removed before it is destroyed.
void CContactManager::AddDirectoryDataSource(IDirectoryDataAdaptor* source)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!source)
        return;
    for (unsigned i = 0; i < m_directories.GetCount(); ++i) {
        if (*m_directories.GetAt(static_cast<int>(i)) == source)
            return;
    }
    m_directories.Add(source);
}

void CContactManager::RemoveDirectoryDataSource(IDirectoryDataAdaptor* source)
{
    ZH_LOCK_SCOPE(m_lock);
    m_directories.RemoveValue(source);
}

// The Exchange source counts only once Exchange contacts have been loaded; until then the primary
// source alone is enough.
bool CContactManager::HasContactDataSource() const
{
    return m_primary != nullptr && (!m_bExchangeContactsLoaded || m_exchange != nullptr);
}

bool CContactManager::HasDirectoryDataSource(IDirectoryDataAdaptor* source)
{
    ZH_LOCK_SCOPE(m_lock);
    return Utils::Contains(m_directories, source);
}

IContactDataAdaptor* CContactManager::GetContactDataSource(Utils::CStringW& name)
{
    ZH_LOCK_SCOPE(m_lock);
    name = m_primaryName;
    return m_primary;
}

IContactDataAdaptor* CContactManager::GetExchangeDataSource(Utils::CStringW& name)
{
    ZH_LOCK_SCOPE(m_lock);
    name = m_exchangeName;
    return m_exchange;
}

void CContactManager::ProcessFeatureSetDiscoveredEvent(const Msg::CFeatureSetDiscovered& event)
{
    Utils::Log()->LogInfo(kContactLog, L"ProcessFeatureSetDiscoveredEvent: m_bQeltoEnv = %s.",
                          event.qeltoEnvironment ? L"true" : L"false");
    m_bQeltoEnv = event.qeltoEnvironment;
    // No update is requested on this branch. In this environment it follows from the successful
    // EndpointInfo download that Dispatch watches for while registered.
    if (event.qeltoEnvironment)
        Configuration().SetParameter(P::PreviouslyInZTL, Utils::CStringW(L"1"), false, true);
    else if (!Configuration().GetBoolValue(P::PreviouslyInZTL, false))
        RequestUpdate();
}

void CContactManager::OnContactDataChanged(const Utils::CStringW& sourceName)
{
    if (!m_bRegistered)
        return;
    bool exchange = false;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (sourceName == m_primaryName) {
            // Swallows one notice, taken as the echo of the manager's own change. With a change at
            // second 1000, a notice at 1100 is dropped and clears the mark, so another at 1110
            // requests an update. A first notice at 1180 is already outside the window, since 180
            // < 180 is false.
            if (m_lastOwnChangeSet && Now() - m_lastOwnChange < kOwnChangeWindowS) {
                m_lastOwnChangeSet = false;
                return;
            }
            RequestUpdate();
            return;
        }
        // Only noted here, so that UpdateExchangeContacts runs after the lock is released. Unlike
        // a primary update, it runs on the thread that delivered the notice.
        exchange = sourceName == m_exchangeName;
    }
    if (exchange)
        UpdateExchangeContacts();
}

// --- the cache ---------------------------------------------------------------

const Utils::CStringW& CContactManager::SourceNameOf(int list) const
{
    static const Utils::CStringW none;
    return list == LIST_PRIMARY ? m_primaryName : list == LIST_EXCHANGE ? m_exchangeName : none;
}

// Call with the lock held, and do not keep references obtained from Cache() across this call: they
// may point into the old copy. Indexes stay valid, because the copy keeps the order.
CContactCacheList& CContactManager::WritableCache()
{
    // Every holder besides this one is a merge, which takes and drops its
    // copy under the lock.
    if (m_contactCache.use_count() > 1)
        m_contactCache = std::make_shared<CContactCacheList>(*m_contactCache);
    return *m_contactCache;
}

Utils::CArray<CContactContainer> CContactManager::GetCacheCopy()
{
    ZH_LOCK_SCOPE(m_lock);
    return Cache();
}

// Returns a cache position or -1. It does not take the lock itself, so the caller holds it for as
// long as the position is used. Cache ids start at 1, so zero and negative ids cannot match.
int CContactManager::FindContactById(int32_t id) const
{
    if (id <= 0)
        return -1;
    for (unsigned i = 0; i < Cache().GetCount(); ++i) {
        if (Cache().GetAt(static_cast<int>(i))->id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int CContactManager::FindContactBySource(const Utils::CStringW& source, int32_t contactId) const
{
    if (source.IsEmpty() || contactId <= 0)
        return -1;
    for (unsigned i = 0; i < Cache().GetCount(); ++i) {
        const CContactContainer& entry = *Cache().GetAt(static_cast<int>(i));
        if (entry.source == source && entry.contact.id == contactId)
            return static_cast<int>(i);
    }
    return -1;
}

// Searches the entries of both sources and returns the first match. The check for an empty URI
// keeps contacts without one from being taken for each other.
int CContactManager::FindContactByUri(const Utils::CStringW& uri) const
{
    if (uri.IsEmpty())
        return -1;
    for (unsigned i = 0; i < Cache().GetCount(); ++i) {
        if (Cache().GetAt(static_cast<int>(i))->contact.URI == uri)
            return static_cast<int>(i);
    }
    return -1;
}

void CContactManager::FillContact(int index, CContact& contact) const
{
    const CContactContainer& entry = *Cache().GetAt(index);
    contact = entry.contact;
    // Callers know a contact by its cache id, so that id replaces whatever the stored contact
    // carries. The index must be a valid position, as it is not checked.
    contact.id = entry.id;
}

int CContactManager::AddCachedContact(const Utils::CStringW& source, const CContact& contact, int32_t& id)
{
    ZH_LOCK_SCOPE(m_lock);
    // A contact already cached under this source is updated instead of being added twice. The
    // nested call locks again, which the re-entrant lock permits.
    if (contact.id > 0 && FindContactBySource(source, contact.id) >= 0) {
        Utils::Log()->LogError(
            kContactLog, L"AddCachedContact - +ve Id Recd [%d] -FirstName[%ls]-Last Name[%ls]-URI[%ls]", contact.id,
            contact.firstName.GetString(), contact.lastName.GetString(), contact.URI.GetString());
        return UpdateCachedContact(source, contact, id);
    }
    CContactContainer entry;
    // With m_nextContactId at 7, the entry, its contact and the caller's id all become 7 and the
    // next contact gets 8. Ids of removed entries are not reused until a logout restarts the
    // count.
    entry.id = m_nextContactId++;
    entry.source = source;
    entry.contact = contact;
    entry.contact.id = entry.id;
    WritableCache().Add(entry);
    id = entry.id;
    return kOk;
}

int CContactManager::UpdateCachedContact(const Utils::CStringW& source, const CContact& contact, int32_t& id)
{
    ZH_LOCK_SCOPE(m_lock);
    const int index = FindContactBySource(source, contact.id);
    if (index < 0) {
        Utils::Log()->LogError(kContactLog,
                               L"UpdateCachedContact - -ve Id Recd -FirstName[%ls]-Last Name[%ls]-URI[%ls]",
                               contact.firstName.GetString(), contact.lastName.GetString(), contact.URI.GetString());
        CContact fresh = contact;
        // The id -1 makes AddCachedContact skip its lookup, so the two methods cannot call each
        // other endlessly.
        fresh.id = -1;
        return AddCachedContact(source, fresh, id);
    }
    CContactContainer& entry = *WritableCache().GetAt(index);
    entry.contact = contact;
    // The assignment above overwrote the whole contact, id included; the cache id is put back so
    // that it survives updates.
    entry.contact.id = entry.id;
    id = entry.id;
    return kOk;
}

void CContactManager::ClearCache(int list)
{
    ZH_LOCK_SCOPE(m_lock);
    const Utils::CStringW name = SourceNameOf(list);
    Utils::CArray<int> removed;
    // Walks backwards so that RemoveAt does not shift entries still to be visited; inserting at
    // the front restores cache order. If ids 4 and 6 are primary and 5 is Exchange, clearing the
    // primary list visits 6, 5, 4 and announces 4, 6.
    for (int i = static_cast<int>(Cache().GetCount()) - 1; i >= 0; --i) {
        if (Cache().GetAt(i)->source == name) {
            removed.InsertAtFront(Cache().GetAt(i)->id);
            WritableCache().RemoveAt(i);
        }
    }
    if (list == LIST_PRIMARY) {
        m_rules.maxContacts = -1;
        m_rules.maxContactNumbers = -1;
    }
    if (removed.GetCount() > 0)
        PostListUpdated(removed, {}, {}, -1, -1);
}

// --- the message table -------------------------------------------------------

void CContactManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (message)
        Dispatch(*message);
}

void CContactManager::ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event)
{
    // Set first, so that change notices from the sources are already ignored when the lists are
    // emptied below.
    m_bRegistered = event.registered;
    if (m_bQPRTimerRunning) {
        Msg::CQPRCacheTimerEvent timer;
        timer.enableSoftkey = false;
        timer.TimerState = kTimerStateStopped;
        GetMessageManager()->SendMessage(&timer, 0);
    }
    if (event.registered)
        return;
    // Held over all the steps: a contact added between the clearing and the id reset would keep an
    // id that is later given out again. Restarting at 1 relies on both lists being empty.
    ZH_LOCK_SCOPE(m_lock);
    ClearCache(LIST_PRIMARY);
    ClearCache(LIST_EXCHANGE);
    m_nextContactId = 1;
    // Otherwise an expiry after logout would request an update for the session that has ended.
    StopContactUpdateIgnoreTimer();
}

void CContactManager::Dispatch(const Msg::CBaseMessage& message)
{
    if (message.category == Msg::MSG_CATEGORY_TIMER) {
        if (message.typeId == TIMER_UPDATE_IGNORE) {
            StopContactUpdateIgnoreTimer();
            RequestUpdate();
        }
        return;
    }
    if (const auto* login = As<Msg::CLoginStatusEvent>(message)) {
        ProcessLoginStatusEvent(*login);
    } else if (const auto* signaling = As<Msg::CSignalingServiceStatusEvent>(message)) {
        // Other states, such as 2, leave the flag as it was. The wake leads to a download only if
        // a request is still set.
        if (signaling->status == kSignalingAvailable) {
            m_bSignalingAvailable = true;
            m_updateThread.Wake();
        } else if (signaling->status == kSignalingUnavailable || signaling->status == kSignalingAcquiring)
            m_bSignalingAvailable = false;
    } else if (const auto* ended = As<Msg::CRemoteDataDownloadEndedEvent>(message)) {
        if (ended->type == L"EndpointInfo" && ended->statusCode == 0 && m_bRegistered && m_bQeltoEnv)
            RequestUpdate();
    } else if (const auto* list = As<Msg::CGetContactListRequest>(message)) {
        Msg::CGetContactListResponse response;
        response.SetRequestInfo(list);
        // A count of -1 means up to the end, so the response carries the whole primary list.
        response.statusCode = static_cast<unsigned>(GetContacts(response.list, 0, -1));
        GetMessageManager()->SendToSender(&response);
    } else if (const auto* get = As<Msg::CGetContactRequest>(message)) {
        ProcessGetContactRequest(*get);
    } else if (const auto* add = As<Msg::CAddContactRequest>(message)) {
        // Copied because the message is const while AddContact takes a contact it may change. The
        // id stays -1 in the response unless AddContact sets it.
        CContact contact = add->contact;
        Msg::CAddContactResponse response;
        response.SetRequestInfo(add);
        int32_t id = -1;
        response.statusCode = static_cast<unsigned>(AddContact(contact, id));
        response.id = id;
        response.ContactSource = add->ContactSource;
        GetMessageManager()->SendToSender(&response);
    } else if (const auto* change = As<Msg::CChangeContactRequest>(message)) {
        Msg::CChangeContactResponse response;
        response.SetRequestInfo(change);
        response.statusCode = static_cast<unsigned>(UpdateContact(change->contact));
        GetMessageManager()->SendToSender(&response);
    } else if (const auto* remove = As<Msg::CDeleteContactRequest>(message)) {
        Msg::CDeleteContactResponse response;
        response.SetRequestInfo(remove);
        response.statusCode = static_cast<unsigned>(DeleteContact(remove->id));
        GetMessageManager()->SendToSender(&response);
    } else if (const auto* removeAll = As<Msg::CDeleteAllContactsRequest>(message)) {
        Msg::CDeleteAllContactsResponse response;
        response.SetRequestInfo(removeAll);
        response.statusCode = static_cast<unsigned>(DeleteAllContacts());
        GetMessageManager()->SendToSender(&response);
    } else if (const auto* search = As<Msg::CSearchContactsRequest>(message)) {
        ProcessSearchContactsRequest(*search);
    } else if (const auto* cancel = As<Msg::CCancelSearchContactsRequest>(message)) {
        CancelDirectorySearch(*cancel);
    } else if (const auto* user = As<Msg::CSearchUserRequest>(message)) {
        ProcessSearchUserRequest(*user);
    } else if (As<Msg::CRefreshContactsEvent>(message)) {
        // Runs the update directly on the listener thread, past the request flag and the checks in
        // RunUpdateStep; later messages wait until it returns.
        UpdateContacts();
    } else if (const auto* identities = As<Msg::CInstantMessageIdentityUpdatedEvent>(message)) {
        ProcessIdentityUpdatedEvent(*identities);
    }
}

} // namespace Contacts
