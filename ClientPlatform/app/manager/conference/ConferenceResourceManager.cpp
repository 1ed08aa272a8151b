// The pool of conferences on the KW conference server.
#include "manager/conference/ConferenceResourceManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ConferenceMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"

#include <mutex>

namespace Control {

namespace {

// Keeps a pool of conferences in step with the server and hands out free ones. A login or settings
// message arriving on the listener thread leads to InitializeConferenceResources, which connects
// the adaptor, reads the server's conferences, creates the missing ones and announces the number
// free. A conference then cycles from idle to active when handed out, to monitor when given back,
// and to idle again once a timer tick finds it inactive on the server. m_available is the running
// count of idle entries and decides when availability is announced. Start must run before the
// timer can be used, and Shutdown ends the cycle.
constexpr int kPoolListenerPriority = 140;
constexpr int32_t kPoolConferenceTypeBasic = 1;
constexpr int32_t kPoolConferenceTypeAdvanced = 2;

// Guards the instance pointer and not the pool's contents, which have m_lock. As a function-local
// static it is constructed on first use, so a GetInstance call during static initialisation still
// finds a usable mutex.
std::mutex& PoolInstanceLock()
{
    static std::mutex lock;
    return lock;
}

// Returns the pointer by reference so that GetInstance can set it and Shutdown can clear it. Hold
// PoolInstanceLock for both reading and writing.
CConferenceResourceManager*& PoolInstance()
{
    static CConferenceResourceManager* instance = nullptr;
    return instance;
}

Config::CConfigurationManager& PoolConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

// Linear search returning the first match, or null. The result points into the array itself, so
// callers can change the state in place, but it must not be kept past a change to the array or
// past the release of m_lock.
CConferenceResource* PoolFind(Utils::CArray<CConferenceResource>& resources, const Utils::CStringW& id)
{
    for (unsigned i = 0; i < resources.GetSize(); ++i) {
        CConferenceResource* resource = resources.GetAt(static_cast<int>(i));
        if (resource->resourceID == id)
            return resource;
    }
    return nullptr;
}

} // namespace

CConferenceResourceManager* CConferenceResourceManager::GetInstance()
{
    std::lock_guard<std::mutex> guard(PoolInstanceLock());
    if (PoolInstance() == nullptr)
        PoolInstance() = new CConferenceResourceManager();
    return PoolInstance();
}

CConferenceResourceManager::CConferenceResourceManager() : m_resources(10, 10) {}

CConferenceResourceManager::~CConferenceResourceManager()
{
    m_listener.Stop();
    m_monitorTimer.Stop();
}

// The implicit conversion selects the helper base of a class with two bases. Being a pointer
// conversion, it keeps null as null.
IConferenceResourceHelper* GetConferenceResourceHelperInterface(CConferenceResourceManager* manager)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"GetConferenceResourceHelperInterface():this[%p]\n",
                          static_cast<void*>(manager));
    return manager;
}

bool CConferenceResourceManager::Start()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    // A second call returns before the observer is added again or the timer initialised again.
    if (m_adaptor || m_listener.IsRunning())
        return true;
    m_listener.SetName(L"tConferenceResourceManager");
    Utils::CArray<int> categories;
    for (int category :
         {Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_CALL, Msg::MSG_CATEGORY_TIMER})
        categories.Add(category);
    m_listener.AddObserverWithCategories(this, categories);
    m_listener.SetPriority(kPoolListenerPriority);
    if (m_listener.Start() != 0)
        Utils::Log()->LogError(Utils::LOG_CAT_CONFIG, L"Start(): Unable to start the message listener.\n");
    // Ticks are addressed to this listener by its id, so MonitorResources runs on the same thread
    // as the login and settings handling.
    m_monitorTimer.Init(kMonitorTimerId, m_listener.GetListenerId(), kMonitorIntervalMs,
                        L"Conference Resource Monitor Timer", -2);
    // RunMonitorTimer and SetConferenceResourceAsAvailable test this flag, so a timer that was
    // never initialised is not started.
    m_timerPrepared = true;
    return true;
}

// Teardown goes listener, timer, adaptor, instance. With the listener stopped first, no message
// handler is left to use the adaptor while it is dropped. An object that is not the process's
// instance is stopped but not deleted, so its owner still has to destroy it.
bool CConferenceResourceManager::Shutdown()
{
    // The listener is stopped outside the lock: its thread may wait for it.
    m_listener.Stop();
    {
        // This scope must close before the delete below: m_lock is a member, and its guard would
        // otherwise unlock a destroyed object.
        com::qelto::sip::ZHSyncLockGuard guard(m_lock);
        m_monitorTimer.Stop();
        DropAdaptor();
    }
    std::lock_guard<std::mutex> guard(PoolInstanceLock());
    if (PoolInstance() == this) {
        // The pointer is cleared under the instance lock before deletion, so a later GetInstance
        // makes a new manager instead of returning this one. No member may be touched after the
        // delete.
        PoolInstance() = nullptr;
        delete this;
    }
    return true;
}

void CConferenceResourceManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    // Timer messages are settled here by id, and a tick with another id is dropped without trying
    // the casts below.
    if (message->category == Msg::MSG_CATEGORY_TIMER) {
        if (message->typeId == kMonitorTimerId)
            MonitorResources();
        return;
    }
    if (const auto* login = dynamic_cast<const Msg::CLoginStatusEvent*>(message.get())) {
        ProcessLoginStatusEvent(*login);
    } else if (dynamic_cast<const Msg::CUnregistrationCompleteRequest*>(message.get()) != nullptr) {
        com::qelto::sip::ZHSyncLockGuard guard(m_lock);
        Utils::Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"ProcessUnregistrationCompleteRequest()\n");
        m_registered = false;
    } else if (const auto* updated = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(message.get())) {
        ProcessConfigurationUpdatedEvent(*updated);
    } else if (const auto* list = dynamic_cast<const Msg::CGetConferenceResourceListRequest*>(message.get())) {
        ProcessResourceListRequest(*list);
    }
}

// Acts on changes of registration, not on each event: a repeated registered event while
// m_registered is set does nothing. Losing registration clears the flag but leaves the pool and
// its states in place for the next registration.
void CConferenceResourceManager::ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    log->LogInfo(Utils::LOG_CAT_CONFIG, L"ProcessLoginStatusEvent()\n");
    if (m_registered && !event.registered) {
        log->LogInfo(Utils::LOG_CAT_CONFIG, L"ProcessLoginStatusEvent():Unregistering\n");
        m_registered = false;
        return;
    }
    if (m_registered || !event.registered)
        return;
    log->LogInfo(Utils::LOG_CAT_CONFIG, L"ProcessLoginStatusEvent():Registering\n");
    // Set before the configuration checks, so that when one of them ends the login handling early,
    // a later settings update still sees a registered station and can initialise the pool.
    m_registered = true;
    if (!PoolConfig().GetStringValue(Config::Param::ConferenceFactoryURI, L"").IsEmpty()) {
        log->LogInfo(Utils::LOG_CAT_CONFIG, L"ProcessLoginStatusEvent: TRQS or ZQ ZTL2 Conference is configured, KW "
                                            L"conference resource will not be initiatlized.\n");
        return;
    }
    if (PoolConfig().GetStringValue(Config::Param::ConferenceServerAddress, L"").IsEmpty()) {
        log->LogInfo(Utils::LOG_CAT_CONFIG, L"ProcessLoginStatusEvent: KW server address is not configured, KW "
                                            L"conference resource will not be initiatlized.\n");
        return;
    }
    // Forces a new read for this registration. If initialisation fails, the flag stays false and
    // the next conference settings update tries again.
    m_initialised = false;
    InitializeConferenceResources();
}

void CConferenceResourceManager::ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event)
{
    if (event.configCategory != kConferenceIntegrationCategory)
        return;
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    // Once the pool is initialised, further settings updates are ignored until a new registration
    // resets m_initialised.
    if (m_registered && !m_initialised)
        InitializeConferenceResources();
}

void CConferenceResourceManager::ProcessResourceListRequest(const Msg::CGetConferenceResourceListRequest& request)
{
    Msg::CGetConferenceResourceListResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = 0;
    {
        // The lock covers the copy and is released before sending, so message delivery does not
        // hold up the pool.
        com::qelto::sip::ZHSyncLockGuard guard(m_lock);
        response.resources = m_resources;
    }
    GetMessageManager()->SendToSender(&response);
}

// Terminate comes before the reset because the adaptor is destroyed there. Does nothing when there
// is no adaptor. Callers hold m_lock.
void CConferenceResourceManager::DropAdaptor()
{
    if (m_adaptor)
        m_adaptor->Terminate();
    m_adaptor.reset();
}

// Runs with m_lock held by the caller. Each failed adaptor step drops the adaptor and returns, so
// the next attempt builds a new one. Example: with a maximum of 5 and three idle conferences read
// from the server, m_available becomes 3, two more are created in the monitor state, the timer
// starts, and 3 is announced as advanced.
void CConferenceResourceManager::InitializeConferenceResources()
{
    Utils::CLogger* log = Utils::Log();
    m_available = 0;
    if (!m_adaptor) {
        m_adaptor = std::make_unique<CCMP::CCCMPAdaptor>(CCMP::CCCMPAdaptor::InfoSender());
        if (!m_adaptor->Initialize()) {
            log->LogError(Utils::LOG_CAT_CONFIG, L"InitializeConferenceResources(): Unable to initialize CCMP "
                                                 L"Adaptor. CCMP-based advanced conference features will not be "
                                                 L"available.\n");
            DropAdaptor();
            return;
        }
    }
    // Repeated on every initialisation, also with a reused adaptor, because the account settings
    // may have changed since the last registration.
    if (!m_adaptor->SetUserInfo(PoolConfig().GetStringValue(Config::Param::SipUserAccount, L""),
                                PoolConfig().GetStringValue(Config::Param::SipUserPassword, L""))) {
        log->LogError(Utils::LOG_CAT_CONFIG, L"InitializeConferenceResources(): Unable to initialize CCMP Adaptor "
                                             L"with user information. CCMP-based advanced conference features will "
                                             L"not be available.\n");
        DropAdaptor();
        return;
    }
    if (!ReadServerResources()) {
        log->LogError(Utils::LOG_CAT_CONFIG, L"InitializeConferenceResources(): Unable to query for conferencing "
                                             L"resources. CCMP-based advanced conference features will not be "
                                             L"available.\n");
        DropAdaptor();
        return;
    }
    bool monitoring = false;
    // Counted before the missing ones are created. Those start in the monitor state and are not
    // free yet, so they must not enter m_available.
    for (unsigned i = 0; i < m_resources.GetSize(); ++i) {
        CConferenceResource& resource = *m_resources.GetAt(static_cast<int>(i));
        if (resource.state == RESOURCE_IDLE) {
            ++m_available;
        } else if (resource.state == RESOURCE_MONITOR) {
            monitoring = true;
        }
    }
    CreateMissingResources(monitoring);
    // One usable conference is enough: a failed blueprint or creation does not undo those read
    // from the server.
    if (m_resources.GetSize() > 0) {
        m_initialised = true;
        RunMonitorTimer(monitoring);
    } else {
        log->LogError(Utils::LOG_CAT_CONFIG, L"InitializeConferenceResources(): Unable to create conferencing "
                                             L"resources. CCMP-based advanced conference features will not be "
                                             L"available.\n");
    }
    GenerateConferenceResourcesAvailableEvent(m_available);
}

// Needs a non-null m_adaptor and m_lock held. On failure the pool is left as it was, since the
// result is read into a local array first.
bool CConferenceResourceManager::ReadServerResources()
{
    Utils::CArray<CConferenceResource> read;
    if (m_adaptor->GetConferenceResources(read) != Config::kResultSuccess)
        return false;
    // A conference already pooled keeps its state (one handed out stays
    // active); those read for the first time start idle.
    for (unsigned i = 0; i < read.GetSize(); ++i) {
        CConferenceResource& fresh = *read.GetAt(static_cast<int>(i));
        if (const CConferenceResource* known = PoolFind(m_resources, fresh.resourceID))
            fresh.state = known->state;
    }
    // Replaces the whole pool, so a conference the server no longer lists disappears from it, and
    // pointers from PoolFind become invalid.
    m_resources = read;
    return true;
}

// Sets monitoring to true when it adds a conference and otherwise leaves the caller's value, which
// may already be true from the entries read.
void CConferenceResourceManager::CreateMissingResources(bool& monitoring)
{
    const int32_t missing = PoolConfig().GetIntValue(Config::Param::MaxNumConferenceResources, 5) -
                            static_cast<int32_t>(m_resources.GetSize());
    // Also covers a server holding more than the maximum: 7 held with a maximum of 5 gives -2, and
    // nothing is created or removed.
    if (missing <= 0)
        return;
    Utils::CStringW blueprint;
    if (m_adaptor->GetBlueprint(blueprint, PoolConfig().GetStringValue(Config::Param::ConferenceBlueprintInfo,
                                                                       L"BP-defaultDemandQeltoVyrn")) !=
        Config::kResultSuccess) {
        Utils::Log()->LogError(Utils::LOG_CAT_CONFIG, L"InitializeConferenceResources(): Unable to obtain blueprint "
                                                      L"information. CCMP-based advanced conference features will "
                                                      L"not be available.\n");
        return;
    }
    for (int32_t i = 0; i < missing; ++i) {
        CConferenceResource created;
        // A failed creation uses up its turn, so the pool may end below the maximum; the loop goes
        // on with the next one.
        if (m_adaptor->CreateConferenceResource(created, blueprint) != Config::kResultSuccess)
            continue;
        created.state = RESOURCE_MONITOR;
        m_resources.Add(created);
        monitoring = true;
    }
}

// Starts a new interval while something is watched and stops the timer when nothing is. Callers
// hold m_lock.
void CConferenceResourceManager::RunMonitorTimer(bool monitoring)
{
    if (!m_timerPrepared)
        return;
    if (monitoring) {
        if (m_monitorTimer.IsStarted())
            m_monitorTimer.Restart();
        else
            m_monitorTimer.Start();
    } else if (m_monitorTimer.IsStarted()) {
        m_monitorTimer.Stop();
    }
}

// One pass over the pool per tick. Idle entries are counted, watched ones are queried, and active
// ones are neither, since they return to the cycle through SetConferenceResourceAsAvailable.
void CConferenceResourceManager::MonitorResources()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    if (!m_adaptor)
        return;
    int count = 0;
    bool monitoring = false;
    for (unsigned i = 0; i < m_resources.GetSize(); ++i) {
        CConferenceResource& resource = *m_resources.GetAt(static_cast<int>(i));
        if (resource.state == RESOURCE_MONITOR) {
            // Starts as active, and the test below also needs a successful query, so a failed
            // exchange keeps the conference watched instead of freeing one that may be in use.
            bool active = true;
            int32_t users = 0;
            if (m_adaptor->GetConferenceState(resource.resourceID, active, users) == Config::kResultSuccess &&
                !active) {
                resource.state = RESOURCE_IDLE;
                ++count;
            } else {
                monitoring = true;
            }
        } else if (resource.state == RESOURCE_IDLE) {
            ++count;
        }
    }
    RunMonitorTimer(monitoring);
    // Announces only a crossing between none and some: from 0 to 2 sends an event, from 2 to 3
    // does not. The comparison needs the old m_available, so the assignment has to follow it.
    if ((m_available == 0 && count > 0) || (m_available > 0 && count == 0))
        GenerateConferenceResourcesAvailableEvent(count);
    m_available = count;
}

bool CConferenceResourceManager::IsConferenceResourceAvailable()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    Utils::Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                          L"IsConferenceResourceAvailable(): available conference resources: "
                          L"%d\n",
                          m_available);
    return m_available > 0;
}

bool CConferenceResourceManager::GetNextAvailableConferenceResource(CConferenceResource& out)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    // The count is tested first, so with none free the search is skipped and control goes straight
    // to the error.
    for (unsigned i = 0; m_available > 0 && i < m_resources.GetSize(); ++i) {
        CConferenceResource& resource = *m_resources.GetAt(static_cast<int>(i));
        if (resource.state != RESOURCE_IDLE)
            continue;
        // Marked before the copy, so the caller's record also says active, and under the lock, so
        // two callers cannot get the same conference.
        resource.state = RESOURCE_ACTIVE;
        out = resource;
        // Taking the last free one announces 0, which listeners receive as the basic type. Taking
        // one of several sends nothing.
        if (--m_available == 0)
            GenerateConferenceResourcesAvailableEvent(0);
        Utils::Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                              L"GetNextAvailableConferenceResource(): Available conference URI: %s.\n",
                              resource.resourceID.GetString());
        return true;
    }
    Utils::Log()->LogError(Utils::LOG_CAT_CONFIG,
                           L"GetNextAvailableConferenceResource(): There is no available conference resource.\n");
    return false;
}

bool CConferenceResourceManager::SetConferenceResourceAsAvailable(const Utils::CStringW& conferenceId)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    CConferenceResource* resource = PoolFind(m_resources, conferenceId);
    if (resource == nullptr) {
        Utils::Log()->LogError(Utils::LOG_CAT_CONFIG,
                               L"SetConferenceResourceAsAvailable(): Unable to locate conference ID: %s.\n",
                               conferenceId.GetString());
        return false;
    }
    // Goes to monitor and not to idle because the server may still have users in the conference.
    // It is counted as free, and announced if it is the first, when MonitorResources finds it
    // inactive.
    resource->state = RESOURCE_MONITOR;
    // A running timer is left alone, so giving back conferences in quick succession does not keep
    // postponing the next check.
    if (m_timerPrepared && !m_monitorTimer.IsStarted())
        m_monitorTimer.Start();
    Utils::Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                          L"SetConferenceResourceAsAvailable(): Conference is set as available. ID: %s.\n",
                          conferenceId.GetString());
    return true;
}

Utils::CArray<CConferenceResource> CConferenceResourceManager::GetResources()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    return m_resources;
}

bool CConferenceResourceManager::IsMonitoring()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    return m_monitorTimer.IsStarted();
}

void CConferenceResourceManager::GenerateConferenceResourcesAvailableEvent(int count)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                          L"GenerateConferenceResourcesAvailableEvent(): available conference resources: %d\n", count);
    Msg::CConferenceResourcesAvailableEvent event;
    // The count is reduced to two cases: 0 gives basic, 1 or more gives advanced. Listeners do not
    // learn how many are free.
    event.conferenceType = count < 1 ? kPoolConferenceTypeBasic : kPoolConferenceTypeAdvanced;
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Control
