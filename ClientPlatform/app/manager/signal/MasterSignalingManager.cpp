// Control::CMasterSignalingManager: the single object, Initialize and
// Terminate, the accessors, the state change, the force-search timer and the
// state dump.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/SignalingManager.h"
#include "message/LoginMessages.h"

#include <cstdio>
#include <string>

namespace Control {

namespace {

constexpr int kMasterLog = Utils::LOG_CAT_MSM;

// Owned by Instance and ReleaseInstance, which touch it only under the global lock.
CMasterSignalingManager* s_instance = nullptr;

// The categories "tMSM" takes.
const int kMasterCategories[] = {1, 2, 3, 6, 7, 8, 9, 11, 13, 14, 17, 18, 20, 21, 25, 28};

// Returns a std::string of its own, so the text outlives the temporary that the conversion yields.
std::string DumpText(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// Values outside the table give a text instead of reading past it: 2 gives "TLS", 4 or -1 gives
// "Unknown".
const char* TransportText(int32_t transport)
{
    static const char* const kTexts[] = {"UDP", "TCP", "TLS", "Auto"};
    return transport >= 0 && transport < 4 ? kTexts[transport] : "Unknown";
}

// The order of the texts has to follow the numeric registration states; 5 gives "registered
// active", and 7 is already out of range.
const char* RegistrationStateText(int32_t state)
{
    static const char* const kTexts[] = {"unregistered", "connecting",        "connected",          "unregistering",
                                         "registering",  "registered active", "registered inactive"};
    return state >= 0 && state < 7 ? kTexts[state] : "unknown";
}

} // namespace

// Created on first use. Test and creation share one lock scope, so two threads cannot each build
// an object.
CMasterSignalingManager* CMasterSignalingManager::Instance()
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    if (!s_instance)
        s_instance = new CMasterSignalingManager();
    return s_instance;
}

// The pointer is cleared in the lock scope, so a second call deletes null, which does nothing, and
// a later Instance() builds a new object.
void CMasterSignalingManager::ReleaseInstance()
{
    CMasterSignalingManager* instance = nullptr;
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        instance = s_instance;
        s_instance = nullptr;
    }
    // Deleted outside the lock: the destruction waits for "tMSM", whose
    // handlers take the same lock.
    delete instance;
}

// m_pState points at a state from the start and ChangeState takes a reference, so the methods here
// use it without a null test.
CMasterSignalingManager::CMasterSignalingManager() : m_pState(&m_IdleState) {}

// The listener stops first, so no handler works on the signaling managers while they are
// destroyed.
CMasterSignalingManager::~CMasterSignalingManager()
{
    m_Listener.Stop();
    DestroySignalingManagers();
}

// Has to come before Initialize, which reads the data-manager and shared-control ports.
void CMasterSignalingManager::SetPorts(CPorts ports)
{
    m_Ports = std::move(ports);
}

void CMasterSignalingManager::SetConfigurationManager(Config::CConfigurationManager* configuration)
{
    m_pConfiguration = configuration;
}

Config::CConfigurationManager& CMasterSignalingManager::Configuration() const
{
    return m_pConfiguration ? *m_pConfiguration : *Config::CConfigurationManager::GetInstance();
}

bool CMasterSignalingManager::Initialize(void* dataAdaptor, void* startupRecord, void* auxContext)
{
    Utils::Log()->LogInfo(kMasterLog, L"CMasterSignalingManager::Initialize(): ENTER.\n");
    // A controller list that a redirection left in force before the last run
    // ended is put back before the servers are read, and before "tMSM"
    // listens, so the change it announces does not reach the states while
    // this thread still sets the manager up.
    RestoreControllerList();
    m_Listener.SetName(L"tMSM");
    Utils::CArray<int> categories;
    for (int category : kMasterCategories)
        categories.Add(category);
    m_Listener.AddObserverWithCategories(this, categories);
    m_Listener.SetPriority(LISTENER_PRIORITY);
    m_Listener.SetStackSize(0);
    // "tMSM" takes messages from here on; it handles them under the global
    // lock, so it waits until the start-up below has set the state.
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    m_Listener.Start();

    const int listenerId = m_Listener.GetListenerId();
    // Both timers get 0 where ForceControllerSearch passes its timeout, and neither is started
    // here. The listener id ties them to "tMSM".
    m_LoginTimer.Init(LOGIN_TIMER_ID, listenerId, 0, L"Login Timer", Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);
    m_ActivationTimer.Init(ACTIVATION_TIMER_ID, listenerId, 0, L"Signaling Manager Activation Timer",
                           Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);

    // m_pDataManager is set only when both an adaptor and a port exist. Terminate tests this
    // pointer, not the port, before it shuts the data manager down.
    if (dataAdaptor && m_Ports.dataManager) {
        m_Ports.dataManager->Initialize(dataAdaptor, listenerId);
        m_pDataManager = m_Ports.dataManager;
        m_pDataAdaptor = dataAdaptor;
    }
    m_pStartupRecord = startupRecord;
    m_pAuxContext = auxContext;

    Config::CConfigurationManager& config = Configuration();
    // The setting is in seconds: 60 becomes 60000 ms, and a missing one becomes -1000, a negative
    // value rather than 0.
    m_nActivationTimeoutMs = config.GetIntValue(Config::Param::ControllerSearchInterval, -1) * 1000;

    // With shared control switched off the port is not touched. Switched on, a missing port counts
    // as a failure just like an Initialize that returns false.
    if (config.GetBoolValue(Config::Param::EnableSharedControl, false) &&
        (!m_Ports.sharedControl || !m_Ports.sharedControl->Initialize())) {
        Utils::Log()->LogError(kMasterLog, L"Problems initializing shared control manager!\n");
        return false;
    }

    Utils::CArray<Config::CSipConfigParameter> servers;
    config.GetSipParameters(servers);
    // Having no servers is not an error: the call succeeds, but the active id is not set and the
    // state does not change.
    if (servers.GetSize() == 0) {
        Utils::Log()->LogWarning(kMasterLog, L"No valid Server settings available!\n");
        return true;
    }
    // The id comes first because ChangeState runs the new state's OnEntry before it returns, and
    // that entry should find the active id and window already set.
    SetActiveId(0);
    ChangeState(m_InitState);
    return true;
}

bool CMasterSignalingManager::Terminate()
{
    Utils::Log()->LogInfo(kMasterLog, L"Terminate(): ENTER.\n");
    // Stopped before the lock is taken: the handlers of "tMSM" need the same lock, so waiting for
    // them while holding it could block both threads.
    m_Listener.Stop();
    {
        ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
        for (int id = static_cast<int>(m_SignalingManagers.GetSize()) - 1; id >= 0; --id) {
            // A reference to the slot, so the reset below empties the list entry itself. Code that
            // still holds its own shared pointer keeps a manager that has been terminated.
            std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(id);
            if (manager) {
                manager->Terminate();
                manager.reset();
            }
        }
        m_SignalingManagers.DeleteAll();
    }
    if (m_pDataManager) {
        m_pDataManager->Terminate();
        m_pDataManager = nullptr;
    }
    if (m_Ports.sharedControl)
        m_Ports.sharedControl->SetCleanupState();
    if (m_Ports.deletePreservedSessions)
        m_Ports.deletePreservedSessions();
    return true;
}

// --- accessors ----------------------------------------------------------------

std::shared_ptr<CSignalingManager> CMasterSignalingManager::GetSignalingManager(int id)
{
    // Many callers, such as OnMaintenanceTestCompletedEvent, already hold this lock, so it has to
    // allow nested locking by one thread. Null comes back for an id out of range, which is logged,
    // and for an empty slot, which is not; callers must test for it.
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    if (id < 0 || id >= static_cast<int>(m_SignalingManagers.GetSize())) {
        Utils::Log()->LogError(kMasterLog, L"%ls::GetSignalingManager incorect SignalingManager ID [%d].\n",
                               GetStateName(), id);
        return nullptr;
    }
    return *m_SignalingManagers.GetAt(id);
}

// The lowest id wins when several managers are active. With skipMarked, an active manager whose
// subscriptions are deferred is passed over, and null means that none was left.
std::shared_ptr<CSignalingManager> CMasterSignalingManager::GetActiveSignalingManager(bool skipMarked)
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (unsigned id = 0; id < m_SignalingManagers.GetSize(); ++id) {
        const std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(static_cast<int>(id));
        if (manager && manager->GetStateId() == CSignalingManager::STATE_ACTIVE &&
            !(skipMarked && manager->GetSubscriptionsDeferred()))
            return manager;
    }
    return nullptr;
}

int CMasterSignalingManager::GetSignalingManagerCount()
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    return static_cast<int>(m_SignalingManagers.GetSize());
}

// Takes the session manager of the first filled slot, whichever server is active; null when there
// is no signaling manager.
ISessionManager* CMasterSignalingManager::GetSessionManager()
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (unsigned id = 0; id < m_SignalingManagers.GetSize(); ++id) {
        if (const std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(static_cast<int>(id)))
            return manager->GetSessionManager();
    }
    return nullptr;
}

// An anonymous session counts as not registered, whatever the managers report.
bool CMasterSignalingManager::IsAnyManagerRegistered()
{
    if (m_bAnonymous)
        return false;
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (unsigned id = 0; id < m_SignalingManagers.GetSize(); ++id) {
        const std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(static_cast<int>(id));
        if (manager && manager->IsRegistered())
            return true;
    }
    return false;
}

// Empty slots do not count, so an empty list gives true.
bool CMasterSignalingManager::AreAllManagersCallIdle()
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (unsigned id = 0; id < m_SignalingManagers.GetSize(); ++id) {
        const std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(static_cast<int>(id));
        if (manager && !manager->GetCallsIdle())
            return false;
    }
    return true;
}

bool CMasterSignalingManager::IsFailoverInProgress()
{
    // The state is compared as well as the flags, so the failing-over state counts even while
    // neither flag is set. PerformMaintenanceTest relies on this to start no test during a
    // failover.
    return m_bFailoverInProgress || m_bFailbackInProgress || m_pState == &m_FailingOverState;
}

int CMasterSignalingManager::GetStateId() const
{
    return m_pState->GetStateId();
}

const wchar_t* CMasterSignalingManager::GetStateName() const
{
    return m_pState->GetStateName();
}

// --- state machine helpers ------------------------------------------------------

void CMasterSignalingManager::SetActiveId(int id)
{
    // The upper bound lets the count itself through, so Initialize can set 0 while the list is
    // still empty. A refused id is logged and leaves both the old id and its window in force.
    if (id < 0 || id > GetSignalingManagerCount()) {
        Utils::Log()->LogError(kMasterLog, L"%ls::Incorrect ActiveId [%d].\n", GetStateName(), id);
        return;
    }
    Utils::Log()->LogInfo(kMasterLog, L"%ls::Setting ActiveId to [%d].\n", GetStateName(), id);
    m_nActiveId = id;
    m_nWindow = GetWindowNumber(id);
}

// The old state leaves while m_pState still points at it, and the pointer moves before OnEntry. An
// OnEntry that changes state again therefore leaves the right state, and nothing after it
// overwrites the newer pointer.
void CMasterSignalingManager::ChangeState(CMasterSignalingManagerState& next)
{
    Utils::Log()->LogInfo(kMasterLog, L"Changing from (%ls) to (%ls) state.\n", m_pState->GetStateName(),
                          next.GetStateName());
    m_pState->OnExit(*this);
    m_pState = &next;
    m_pState->OnEntry(*this);
}

// PostLoginStarted and PostLogoffStarted pass an event on their own stack, so the address is good
// only until they return.
void CMasterSignalingManager::Post(Msg::CBaseMessage& message)
{
    GetMessageManager()->SendMessage(&message, 0);
}

// Both registered states count, active and inactive; a server that is still registering does not.
bool CMasterSignalingManager::IsManagerRegistered(CSignalingManager& manager)
{
    const int32_t state = manager.GetRegistrationState();
    return state == REG_REGISTERED_ACTIVE || state == REG_REGISTERED_INACTIVE;
}

// Keeps a copy, independent of the message it came in. A newer request replaces it, while holders
// of the earlier shared pointer keep theirs.
void CMasterSignalingManager::StoreLoginRequest(const Msg::CLoginRequest& request)
{
    m_pLoginRequest = std::make_shared<Msg::CLoginRequest>(request);
}

void CMasterSignalingManager::DropLoginRequest()
{
    m_pLoginRequest.reset();
}

void CMasterSignalingManager::StoreLogoffRequest(const Msg::CLogoffRequest& request)
{
    m_pLogoffRequest = std::make_unique<Msg::CLogoffRequest>(request);
}

void CMasterSignalingManager::PostLoginStarted()
{
    Msg::CLoginStartedEvent event;
    Post(event);
}

void CMasterSignalingManager::PostLogoffStarted(bool userLogoff)
{
    Msg::CLogoffStartedEvent event;
    event.userLogoff = userLogoff;
    Post(event);
}

void CMasterSignalingManager::SetLastLoginStatus(bool success)
{
    Configuration().SetIntParameter(Config::Param::LastLoginStatus, success ? 1 : 0);
}

// --- debug hooks --------------------------------------------------------------

bool CMasterSignalingManager::ForceControllerSearch()
{
    // The timer is built on the first call and used again afterwards; the result is that of
    // Start().
    if (!m_pForceSearchTimer) {
        m_pForceSearchTimer = std::make_unique<Msg::CTimerMessage>();
        m_pForceSearchTimer->Init(FORCE_SEARCH_TIMER_ID, m_Listener.GetListenerId(), FORCE_SEARCH_TIMEOUT_MS,
                                  L"MSM Debug Force Search Timer", Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);
    }
    return m_pForceSearchTimer->Start();
}

void CMasterSignalingManager::ShowState()
{
    Config::CConfigurationManager& config = Configuration();
    // The strings returned by DumpText live until the end of the whole printf statement, so their
    // c_str() pointers stay valid for the call.
    std::printf("MSM:\n\tstate=%s\n\tanon=%s\n\tfailback policy= %s\n", DumpText(GetStateName()).c_str(),
                m_bAnonymous ? "true" : "false", DumpText(m_sFailbackPolicy).c_str());
    std::printf("\tqelto environment = %d\n\tprimary proxy environment = %d\n\tprimary proxy version = "
                "%s\n\tprimary proxy type = %s\n",
                m_bZTLCapable ? 1 : 0, config.GetIntValue(Config::Param::PrimaryProxyEnvironment, 0),
                DumpText(config.GetStringValue(Config::Param::ProxyServiceVersion, L"")).c_str(),
                DumpText(config.GetStringValue(Config::Param::ProxyServiceType, L"")).c_str());
    std::printf("\tActiveID = %d\n", m_nActiveId);
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    for (unsigned id = 0; id < m_SignalingManagers.GetSize(); ++id) {
        const std::shared_ptr<CSignalingManager>& manager = *m_SignalingManagers.GetAt(static_cast<int>(id));
        // An empty slot is left out, but the numbering follows the list: with slot 0 empty, the
        // first entry shown is SM[1].
        if (!manager)
            continue;
        std::printf("\tSM[%u]:\n\t\tstate=%s\n\t\tregister=%s\n\t\tserver=%s\n", id,
                    DumpText(manager->GetStateName()).c_str(), manager->IsRegistered() ? "true" : "false",
                    DumpText(manager->GetProxyServer()).c_str());
        std::printf("\t\ttransport=%s\n", TransportText(manager->GetTransportType()));
        std::printf("\t\tport=%d\n", manager->GetTransportPort());
        std::printf("\t\treg state=%s\n\t\tnext reg timer val (sec)=%d\n",
                    RegistrationStateText(manager->GetRegistrationState()), 0);
    }
    std::fflush(stdout);
}

} // namespace Control
