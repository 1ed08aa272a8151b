// Control::CSignalingManager: construction, Initialize and Terminate, the
// operations the master calls, the state change and the posts.
#include "manager/signal/SignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/BaseMessageListener.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/InactivityMonitor.h"
#include "manager/signal/RegistrationManager.h"
#include "manager/signal/RegistrationStateManager.h"
#include "manager/signal/SIPMaintenanceTest.h"
#include "manager/signal/SignalInterface.h"
#include "message/LoginMessages.h"

#include <initializer_list>

namespace Control {

namespace {

constexpr int kSmLog = Utils::LOG_CAT_SM;

} // namespace

CSignalingManager::CSignalingManager(int id, CSubManagers parts)
    : m_id(id), m_registration(std::make_unique<CRegistrationManager>(id)),
      m_registrationState(std::make_unique<CRegistrationStateManager>(id)),
      m_signal(parts.signalInterface ? std::move(parts.signalInterface) : std::make_unique<CSignalInterface>()),
      m_sessions(std::move(parts.sessions)), m_features(std::move(parts.features)),
      m_presence(std::move(parts.presence)), m_mwi(std::move(parts.mwi)), m_profile(std::move(parts.profile)),
      m_inactivity(std::make_unique<CInactivityMonitor>(id)), m_remoteSessions(std::move(parts.remoteSessions)),
      m_maintenance(std::make_unique<CSIPMaintenanceTest>(id)), m_master(parts.master),
      m_conferenceResources(std::move(parts.conferenceResources))
{
    m_registration->SetHost(this);
    // Each subscription manager asks the master whether it is switching the
    // active signaling manager.
    for (ISubscriptionMgr* manager : std::initializer_list<ISubscriptionMgr*>{
             m_features.get(), m_presence.get(), m_mwi.get(), m_profile.get(), m_remoteSessions.get()})
        if (manager)
            manager->SetMaster(m_master);
    ChangeState(m_idle);
}

CSignalingManager::~CSignalingManager() = default;

void CSignalingManager::SetConfigurationManager(Config::CConfigurationManager* configuration)
{
    m_configuration = configuration;
    // A signal interface of this subsystem reads the same configuration and
    // hands it to the adaptor it makes.
    if (auto* signal = dynamic_cast<CSignalInterface*>(m_signal.get()))
        signal->SetConfigurationManager(configuration);
    m_registration->SetConfigurationManager(configuration);
    m_inactivity->SetConfigurationManager(configuration);
    m_registrationState->SetConfigurationManager(configuration);
}

Config::CConfigurationManager& CSignalingManager::Configuration() const
{
    return m_configuration ? *m_configuration : *Config::CConfigurationManager::GetInstance();
}

int32_t CSignalingManager::LoginMode() const
{
    return Configuration().GetIntValue(Config::Param::LoginMode, 1);
}

bool CSignalingManager::IsAnonymousUser() const
{
    Utils::CStringW user = m_userAddress;
    const int colon = user.Find(L':');
    if (user.StartsWith(L"sip:") || user.StartsWith(L"sips:"))
        user = user.Mid(colon + 1);
    const int at = user.Find(L'@');
    if (at >= 0)
        user = user.Left(at);
    return user == L"anonymous";
}

bool CSignalingManager::Initialize(const CInitArgs& args)
{
    Utils::Log()->LogInfo(kSmLog,
                          L"Initialize(): SM[%d]: State=%d, sUser=%ls, sProxyServer= %ls, sUserID=%ls, "
                          L"eTransportType=%ls, nTransportPort=%d.\n",
                          m_id, GetStateId(), args.userName.GetString(), args.proxyServer.GetString(),
                          args.userId.GetString(), Utils::CStringW(args.transportType).GetString(), args.transportPort);
    if (!m_sessions || !m_features || !m_presence || !m_mwi || !m_profile || !m_remoteSessions || !args.listener) {
        Utils::Log()->LogError(kSmLog, L"Initialize(): SM[%d]: a sub-manager or the listener is missing.\n", m_id);
        return false;
    }
    m_userAddress = args.userName;
    m_proxyServer = args.proxyServer;
    m_transportType = args.transportType;
    m_transportPort = args.transportPort;
    m_listener = args.listener;
    m_listenerId = args.listener->GetListenerId();

    Config::CConfigurationManager& config = Configuration();
    const bool peerToPeer = config.GetIntValue(Config::Param::SipMode, 0) != 0;
    m_inactivity->SetListener(m_listenerId);

    const bool otherAdaptor = config.GetStringValue(Config::Param::SignalingAdaptor, L"zhsip") == L"m5tsip";

    if (m_signal->InitializeSip(args.userName, args.password, args.userId, otherAdaptor, m_id, args.proxyServer,
                                args.transportType, args.transportPort, peerToPeer, m_listenerId,
                                args.ha1Password) != 0) {
        Utils::Log()->LogError(kSmLog, L"Protocol interface cannot be initialized.\n");
        return false;
    }

    m_bPresenceEnabled = config.GetIntValue(Config::Param::EnablePresence, 0) != 0;
    if (m_bPresenceEnabled)
        m_presence->Initialize(m_signal.get(), m_listenerId, args.auxContext);

    if (!m_features->Initialize(m_presence.get(), m_sessions.get(), m_signal.get(), args.sessions, m_listenerId))
        return false;
    const Utils::CStringW sipDomain = config.GetStringValue(Config::Param::SipDomain, L"");
    if (!m_sessions->Initialize(m_userAddress, m_signal.get(), args.startupRecord, m_remoteSessions.get(),
                                m_features.get(), args.sessions, args.preservedSessions, sipDomain, m_listenerId))
        return false;
    if (!m_remoteSessions->Initialize(m_sessions.get(), m_signal.get(), args.sessions, args.preservedSessions,
                                      m_listenerId, m_features.get()))
        return false;
    if (!m_mwi->Initialize(m_userAddress, m_signal.get(), m_listenerId))
        return false;
    if (!m_profile->Initialize(m_signal.get(), m_listenerId))
        return false;

    if (!m_registration->Initialize(m_userAddress, m_signal.get(), m_listener)) {
        Utils::Log()->LogError(kSmLog, L"User Manager cannot be initialized.\n");
        return false;
    }
    if (!m_registrationState->Initialize(m_signal.get(), m_listenerId)) {
        Utils::Log()->LogError(kSmLog, L"Registration State Manager cannot be initialized.\n");
        return false;
    }
    if (!m_maintenance->Initialize(weak_from_this(), m_listenerId)) {
        Utils::Log()->LogError(kSmLog, L"SIP maintenance test cannot be initialized.\n");
        return false;
    }

    m_unsubscribeTimer.Init(UNSUBSCRIBE_TIMER_ID, m_listenerId, UNSUBSCRIBE_TIMEOUT_MS,
                            L"Wait For Managers To Unsubscribe Timer", m_id);
    return true;
}

bool CSignalingManager::Terminate()
{
    m_registrationState->End();
    m_inactivity->Clear();
    m_presence->End();
    m_features->End();
    m_sessions->End();
    m_remoteSessions->End();
    m_mwi->End();
    m_profile->End();
    m_registration->Terminate();
    m_signal->Terminate();
    m_unsubscribeTimer.Stop();
    ChangeState(m_idle);
    return true;
}

void CSignalingManager::ChangeState(CSignalingManagerState& next)
{
    Utils::Log()->LogInfo(kSmLog, L"SignalMGR: Changing to %ls state SM[%d]\n", next.GetStateName(), m_id);
    if (m_state)
        Utils::Log()->LogDebug(kSmLog, L"Changing from (%ls) to (%ls) state.\n", m_state->GetStateName(),
                               next.GetStateName());
    m_state = &next;
}

int32_t CSignalingManager::GetStateId() const
{
    return m_state->GetStateId();
}

const wchar_t* CSignalingManager::GetStateName() const
{
    return m_state->GetStateName();
}

// --- operations forwarded to the state -------------------------------------

void CSignalingManager::Activate(bool subscribe, bool featureSet)
{
    Utils::Log()->LogInfo(kSmLog, L"Activate() SM[%d]: Current State: %d.\n", m_id, GetStateId());
    m_state->Activate(*this, subscribe, featureSet);
}

void CSignalingManager::DeActivate()
{
    Utils::Log()->LogInfo(kSmLog, L"DeActivate(): SM[%d]: Current State: %d.\n", m_id, GetStateId());
    m_state->Deactivate(*this);
}

int32_t CSignalingManager::ActivateLogin()
{
    Utils::Log()->LogInfo(kSmLog, L"ActivateLogin() SM[%d]: ENTER.\n", m_id);
    return m_state->ActivateLogin(*this);
}

int32_t CSignalingManager::StartRegistration()
{
    Utils::Log()->LogInfo(kSmLog, L"StartRegistration() SM[%d]: ENTER.\n", m_id);
    return m_state->StartRegistration(*this);
}

int32_t CSignalingManager::StopRegistration()
{
    Utils::Log()->LogInfo(kSmLog, L"StopRegistration() SM[%d]: ENTER.\n", m_id);
    return m_state->StopRegistration(*this);
}

bool CSignalingManager::IsRegistered()
{
    return m_state->IsRegistered(*this);
}

void CSignalingManager::SetCallStateIdle(bool idle)
{
    m_state->SetCallStateIdle(*this, idle);
}

void CSignalingManager::StopOutboundNetworkServices()
{
    m_state->StopOutboundNetworkServices(*this);
}

// --- further operations ------------------------------------------------------

bool CSignalingManager::PerformMaintenanceTest(bool singleAttempt)
{
    Utils::Log()->LogInfo(kSmLog, L"CSignalingManager[%d]::PerformMaintenanceTest()\n", m_id);
    m_maintenanceStatus = 1;
    m_maintenance->Start(singleAttempt);
    return true;
}

void CSignalingManager::SetPostponedLoginComplete(std::shared_ptr<Msg::CLoginCompleteRequest> request)
{
    m_postponedLoginComplete = std::move(request);
}

void CSignalingManager::HandlePostponedEvents()
{
    Utils::Log()->LogInfo(kSmLog, L"HandlePostponedEvents(): SM[%d]: ENTER.\n", m_id);
    if (!m_postponedLoginComplete)
        return;
    if (m_maintenanceStatus == 2) {
        Utils::Log()->LogInfo(kSmLog, L"HandlePostponedEvents(): SM[%d]: Sending cached login complete request.\n",
                              m_id);
        GetMessageManager()->SendMessage(m_postponedLoginComplete.get(), 0);
    }
    m_postponedLoginComplete.reset();
}

void CSignalingManager::SendLoginStatusMessage(int32_t statusCode)
{
    m_registration->SendLoginStatusMessage(true, statusCode);
}

void CSignalingManager::UpdateFeatureSet(bool featureSet)
{
    if (m_sessions->IsStarted())
        m_sessions->UpdateFeatureSet(featureSet);
    else
        Utils::Log()->LogWarning(kSmLog, L"Signaling Manager [%d] is in Un-desired state", m_id);
}

void CSignalingManager::DenySession(int32_t sessionId, int32_t sipCode, const Utils::CStringW& reason)
{
    m_signal->DenySession(sessionId, sipCode, reason);
}

// --- what the registration manager asks of its host -------------------------

bool CSignalingManager::AreAllManagersCallIdle()
{
    return m_master ? m_master->AreAllManagersCallIdle() : m_bCallsIdle;
}

bool CSignalingManager::PerformSingleShotMaintenanceTest(int id)
{
    return m_master && m_master->PerformSingleShotMaintenanceTest(id);
}

int32_t CSignalingManager::StartRegistrationForServerRequest()
{
    // A REGISTER under way is what the server asked for: the maintenance
    // test takes only 0 as a registration started.
    const int32_t result = m_registration->StartRegistration();
    return result == CRegistrationManager::RESULT_REGISTRATION_IN_PROGRESS ? RESULT_SUCCESS : result;
}

void CSignalingManager::SetConnectedToServer(bool connected)
{
    m_maintenance->SetConnectedToServer(connected);
}

// --- the adaptor and the posts ----------------------------------------------

void CSignalingManager::AdaptorActivate()
{
    if (ISipSignalAdaptor* adaptor = m_signal->GetSipAdaptor())
        adaptor->Activate();
}

void CSignalingManager::AdaptorDeActivate()
{
    if (ISipSignalAdaptor* adaptor = m_signal->GetSipAdaptor())
        adaptor->DeActivate();
}

void CSignalingManager::AdaptorClearDialogs()
{
    if (ISipSignalAdaptor* adaptor = m_signal->GetSipAdaptor())
        adaptor->ClearDialogs();
}

void CSignalingManager::Post(Msg::CBaseMessage& message)
{
    message.targetId = m_id;
    GetMessageManager()->SendMessage(&message, 0);
}

void CSignalingManager::PostActivationComplete()
{
    Msg::CSMActivationCompleteEvent event;
    event.subscribed = m_bSubscriptionsInitiated;
    Post(event);
}

void CSignalingManager::PostDeactivationComplete()
{
    Msg::CSMDeactivationCompleteEvent event;
    Post(event);
}

void CSignalingManager::SetProxyServerInUse()
{
    Configuration().SetParameter(Config::Param::SipProxyServerInUse, m_proxyServer, false, true);
}

void CSignalingManager::SetProxyServerInUseFlag()
{
    Configuration().SetBoolParameter(Config::Param::SipProxyServerInUse, true);
}

} // namespace Control
