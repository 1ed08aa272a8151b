/*
 * Call history is kept in memory here and updated by messages that a listener delivers and one
 * dispatcher routes to handlers. A single lock guards the history, the cached settings and the
 * dirty flags, for message handling as well as for calls from outside. Changes are not written at
 * once: they mark the history dirty and start a timer, and the file is saved when that timer fires
 * while the phone is idle. Initialize must run first, as it starts the listener, prepares the
 * timers and loads the file; End stops the listener and writes what is still pending.
 */
#include "manager/history/HistoryManager.h"

#include "core/base/Clock.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/history/HistoryFile.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"

namespace History {

namespace P = Config::Param;

namespace {

// One category for this file's log calls, the same one the history file functions log under.
constexpr int kLog = Utils::LOG_CAT_HISTORY;

// Configuration categories of the configuration-updated event.
constexpr int32_t kConfigCategoryCallLog = 14;
constexpr int32_t kConfigCategoryUserIds = 22;
constexpr int32_t kConfigCategorySip = 26;

// The result is null when the message is of another class, so a single call both tests the type
// and gives typed access.
template <class Message>
const Message* As(const Msg::CBaseMessage& message)
{
    return dynamic_cast<const Message*>(&message);
}

} // namespace

// The instance is built on the first call, and the language guarantees that this happens once even
// if threads race to it.
CHistoryManager* CHistoryManager::GetInstance()
{
    static CHistoryManager instance;
    return &instance;
}

// The ports let a caller supply its own configuration and clock; whatever is left unset falls back
// to the application's own in Configuration and Now.
CHistoryManager::CHistoryManager(CHistoryManagerPorts ports) : m_ports(std::move(ports)) {}

// The listener is stopped before anything else so that messages do not reach an object being
// destroyed. The data source is still set only if End did not clear it.
CHistoryManager::~CHistoryManager()
{
    m_listener.Stop();
    if (m_dataSource)
        m_dataSource->RemoveObserver(this);
}

Config::IConfigurationManager& CHistoryManager::Configuration() const
{
    return m_ports.config ? *m_ports.config : *Config::CConfigurationManager::GetInstance();
}

int64_t CHistoryManager::Now() const
{
    return m_ports.now ? m_ports.now() : Utils::GetCurrentTimeSeconds();
}

void CHistoryManager::ReadLoggingSwitches()
{
    Config::IConfigurationManager& config = Configuration();
    // Both switches must be on for logging, and a missing setting counts as on. Save refuses to
    // write while the combined flag is off.
    m_loggingOn = config.GetBoolValue(P::EnableCallLog, true) && config.GetBoolValue(P::CallHistoryActivated, true);
    m_logBridgedCalls = config.GetBoolValue(P::CallHistoryLoggingBridgedCalls, true);
}

bool CHistoryManager::Initialize()
{
    m_listener.SetName(L"tHistoryManager");
    Utils::CArray<int> categories;
    // The timer category is not in this list. The two timers are set up with this listener's id
    // instead, and Dispatch handles their ticks first.
    for (int category : {Msg::MSG_CATEGORY_CALL_HISTORY, Msg::MSG_CATEGORY_CALL, Msg::MSG_CATEGORY_DEVICE_UI,
                         Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_LOGIN})
        categories.Add(category);
    m_listener.AddObserverWithCategories(this, categories);
    m_listener.SetPriority(kListenerPriority);
    // The file is loaded under the lock, so no message meets a half-loaded
    // history.
    ZH_LOCK_SCOPE(m_lock);
    m_listener.Start();
    const int listenerId = m_listener.GetListenerId();
    m_saveTimer.Init(TIMER_SAVE, listenerId, kSaveDelayMs, L"History Save Timer", 0);
    m_imSaveTimer.Init(TIMER_IM_SAVE, listenerId, kSaveDelayMs, L"History IM Save Timer", 0);

    Config::IConfigurationManager& config = Configuration();
    const Utils::CStringW folder = config.GetApplicationDataPath();
    m_filePath = InDataFolder(folder, L"history.xml");
    m_imFolder.SetFolder(InDataFolder(folder, L"IM"));
    ReadLoggingSwitches();
    // No call is assumed at start, so a save can go ahead until an active-call event says
    // otherwise.
    m_idle = true;
    m_dirty = false;
    m_imPending = false;
    m_persistent = config.GetBoolValue(P::CallHistoryPersistent, true);
    // The default of -1 means no limit, because TrimHistory ignores values of 0 or below.
    m_maxEntries = config.GetIntValue(P::CallHistoryMaxEntries, -1);
    m_shortUserId = config.GetStringValue(P::ShortFormUserId, Utils::CStringW());
    m_longUserId = config.GetStringValue(P::LongFormUserId, Utils::CStringW());
    m_sipDomain = config.GetStringValue(P::SipDomain, Utils::CStringW());
    // This tests EnableCallLog alone, not m_loggingOn, so a stored history is still loaded when
    // only CallHistoryActivated is off.
    if (m_persistent && config.GetBoolValue(P::EnableCallLog, true))
        LoadFile();
    return true;
}

// A failed load does not stop the start: Initialize goes on with whatever the history holds.
void CHistoryManager::LoadFile()
{
    switch (LoadHistoryFile(m_filePath, m_history)) {
    case eHistoryLoad::Loaded:
    case eHistoryLoad::Damaged:
        // A damaged file is treated like a good one from here on, with the records that could be
        // read. Trimming does not mark the history dirty, so the file keeps the surplus records
        // until a later change is saved.
        TrimHistory(m_history, m_maxEntries);
        break;
    case eHistoryLoad::Unreadable:
        Utils::Log()->LogError(kLog, L"Initialize Unable to open history file '%ls'.\n", m_filePath.GetString());
        break;
    case eHistoryLoad::Missing:
        Utils::Log()->LogInfo(kLog, L"Initialize History file: '%ls' doesnot exists.\n", m_filePath.GetString());
        // The new file has no content, which LoadHistoryFile accepts as a valid empty history at
        // the next start.
        if (CreateEmptyHistoryFile(m_filePath))
            Utils::Log()->LogInfo(kLog, L"Initialize Empty History File '%ls' created.\n", m_filePath.GetString());
        break;
    }
}

bool CHistoryManager::End()
{
    // This comes before the lock on purpose. OnMessageReceived takes m_lock, so if Stop waits for
    // a handler to finish, holding the lock here would block both sides.
    m_listener.Stop();
    ZH_LOCK_SCOPE(m_lock);
    bool result = true;
    // Pending changes are written directly, without waiting for the timer or for the phone to be
    // idle.
    if (m_dirty)
        result = Save();
    if (m_imPending)
        result = FlushIMHistories();
    m_saveTimer.Stop();
    m_imSaveTimer.Stop();
    if (m_dataSource)
        m_dataSource->RemoveObserver(this);
    // Clearing the pointer keeps the destructor from removing the observer a second time.
    m_dataSource = nullptr;
    return result;
}

void CHistoryManager::SetDataSource(IHistoryDataAdaptor* source)
{
    Utils::Log()->LogDebug(kLog, L"CHistoryManager: SetDataSource\n");
    ZH_LOCK_SCOPE(m_lock);
    // Setting the same source again must not remove and re-add the observer.
    if (source == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->RemoveObserver(this);
    // The old source is released first, so at most one source reports to this manager. Null is
    // allowed and simply disconnects it.
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->AddObserver(this);
}

int32_t CHistoryManager::GetHistoryId(int32_t sessionId)
{
    ZH_LOCK_SCOPE(m_lock);
    return m_sessionMap.HistoryIdOf(sessionId);
}

// The copy is made under the lock, so the caller can read it at leisure while messages go on
// changing the original.
CCallHistoryInformation CHistoryManager::GetHistoryCopy()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_history;
}

bool CHistoryManager::IsDirty()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_dirty;
}

void CHistoryManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    // The lock is held for the whole handler. Handlers may call Save, which locks again, so m_lock
    // has to allow repeated locking by the same thread.
    ZH_LOCK_SCOPE(m_lock);
    Dispatch(*message);
}

void CHistoryManager::Dispatch(const Msg::CBaseMessage& message)
{
    // Timer ticks are recognised by category because their typeId carries the timer's id rather
    // than a message type.
    if (message.category == Msg::MSG_CATEGORY_TIMER) {
        ProcessTimer(message.typeId);
        return;
    }
    // The first matching class wins. If one message class derives from another, the derived one
    // has to be tested earlier or its handler is never reached.
    if (const auto* event = As<Msg::CLoginStatusEvent>(message))
        ProcessLoginStatusEvent(*event);
    else if (As<Msg::CCallStateActiveEvent>(message))
        m_idle = false;
    else if (As<Msg::CCallStateIdleEvent>(message))
        m_idle = true;
    else if (const auto* delivered = As<Msg::CDeliveredEvent>(message))
        ProcessDeliveredEvent(*delivered);
    else if (const auto* incoming = As<Msg::CIncomingSessionEvent>(message))
        ProcessIncomingSessionEvent(*incoming);
    else if (const auto* rejected = As<Msg::CSessionRejectedEvent>(message))
        ProcessSessionRejectedEvent(*rejected);
    else if (const auto* created = As<Msg::CSessionCreatedEvent>(message))
        ProcessSessionCreatedEvent(*created);
    else if (const auto* redirect = As<Msg::CRedirectCreatedEvent>(message))
        ProcessRedirectCreatedEvent(*redirect);
    else if (const auto* updated = As<Msg::CSessionUpdatedEvent>(message))
        ProcessSessionUpdatedEvent(*updated);
    else if (const auto* ended = As<Msg::CSessionEndedEvent>(message))
        ProcessSessionEndedEvent(*ended);
    else if (const auto* im = As<Msg::CIMSessionCreatedEvent>(message))
        ProcessIMSessionCreatedEvent(*im);
    else if (const auto* configuration = As<Msg::CConfigurationUpdatedEvent>(message))
        ProcessConfigurationUpdatedEvent(*configuration);
    else if (const auto* get = As<Msg::CGetCallHistoryEntriesRequest>(message))
        GetCallHistoryEntries(*get);
    else if (const auto* remove = As<Msg::CDeleteCallHistoryEntriesRequest>(message))
        DeleteCallHistoryEntries(*remove, false);
    else if (const auto* clear = As<Msg::CClearPhoneHistoryRequest>(message))
        ProcessClearRequest(*clear);
    else if (const auto* imHistory = As<Msg::CGetIMHistoryRequest>(message))
        GetIMHistoryFromFile(*imHistory);
}

void CHistoryManager::ProcessTimer(int timerId)
{
    if (timerId == TIMER_SAVE) {
        // Writing is put off while a call is active: each tick then only restarts the timer, until
        // one finds the phone idle.
        if (m_idle) {
            // The timer stops even if the save fails. The history then stays dirty, so the next
            // change or End tries again.
            Save();
            m_saveTimer.Stop();
        } else {
            m_saveTimer.Restart();
        }
    } else if (timerId == TIMER_IM_SAVE) {
        FlushIMHistories();
        // Unlike the history timer, this one ignores the idle state and keeps running after each
        // flush.
        m_imSaveTimer.Restart();
    }
}

// Each new change restarts the delay, so a burst of changes leads to one write, kSaveDelayMs after
// the last of them, rather than one write per change.
void CHistoryManager::MarkDirty()
{
    m_dirty = true;
    if (m_saveTimer.IsActive())
        m_saveTimer.Restart();
    else
        m_saveTimer.Start();
}

bool CHistoryManager::Save()
{
    ZH_LOCK_SCOPE(m_lock);
    // False here means nothing was attempted, and nothing is logged. The history stays dirty, so
    // changes made while logging is off can still be saved once it is on again.
    if (!m_persistent || !m_loggingOn)
        return false;
    if (!SaveHistoryFile(m_filePath, m_history, eHistoryLayout::Manager)) {
        Utils::Log()->LogError(kLog, L"Save: Unable to write history file '%ls'.\n", m_filePath.GetString());
        return false;
    }
    // The flag is cleared only after a successful write, so a failure cannot make unsaved changes
    // look saved.
    m_dirty = false;
    return true;
}

// Callers in this file pass events that live on their own stack, so the pointer is good only until
// this call returns.
void CHistoryManager::Broadcast(const Msg::CBaseMessage& message)
{
    GetMessageManager()->SendMessage(&message, 0);
}

void CHistoryManager::BroadcastDeleted(const Utils::CArray<int32_t>& ids, bool duplicateMissed)
{
    Msg::CCallHistoryEntriesDeletedEvent event;
    event.historyId = ids;
    event.duplicateMissed = duplicateMissed;
    Broadcast(event);
}

void CHistoryManager::BroadcastEntry(const CCallHistoryData& record)
{
    Msg::CCallHistoryEntryEvent event;
    // The event carries its own copy of the record, so later changes to the history do not alter
    // what is sent.
    event.callHistoryEntry = record;
    Broadcast(event);
}

// Settings are cached, and each category refreshes only its own values. Persistence and the
// maximum number of entries are not among them, so a change to those is not picked up here.
void CHistoryManager::ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event)
{
    Config::IConfigurationManager& config = Configuration();
    if (event.configCategory == kConfigCategoryCallLog) {
        ReadLoggingSwitches();
    } else if (event.configCategory == kConfigCategoryUserIds) {
        m_shortUserId = config.GetStringValue(P::ShortFormUserId, Utils::CStringW());
        // Both forms of the user id are read again together, whichever of the two changed.
        m_longUserId = config.GetStringValue(P::LongFormUserId, Utils::CStringW());
    } else if (event.configCategory == kConfigCategorySip && event.param == P::SipDomain) {
        if (config.GetParameter(P::SipDomain, m_sipDomain, false) != 0)
            Utils::Log()->LogError(kLog, L"CHistoryManager::ProcessConfigurationUpdatedEvent() Could not read domain "
                                         L"name from Config Manager.\n");
    }
}

} // namespace History
