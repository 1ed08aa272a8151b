// Control::CMasterSignalingManager: the message entry on "tMSM". Messages
// about the choice of server are handled here; whatever a handler does not
// consume goes on to the per-server managers by its target id.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/SignalingManager.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/MessageTypes.h"
#include "message/SettingsMessages.h"
#include "message/SignalEvents.h"

namespace Control {

namespace {

constexpr int kRoutingLog = Utils::LOG_CAT_MSM;

// Configuration parameters whose change may need a new login: the
// registration policy, the controller lists, the SIP domain and the failback
// policy.
bool IsSipConfigParameter(int32_t param)
{
    // A match only passes the change to the current state. IDLE, CONTROLLER_SEARCH and ACTIVATING
    // then ask HasSipConfigChanged before they act, so an update that leaves the settings as they
    // were does not restart a login there.
    return param == 254 || param == 256 || param == 257 || param == 260 || param == 371;
}

// Gives null when the message is of another class than its type id suggests, so callers test the
// result before use. The pointer refers into the message and is good only while the message lives.
template <class T>
const T* RoutedAs(const Msg::CBaseMessage& message)
{
    return dynamic_cast<const T*>(&message);
}

} // namespace

void CMasterSignalingManager::OnMessageReceived(Msg::MessagePtr message)
{
    // Tested ahead of the log line and the switch, both of which dereference the message.
    if (!message)
        return;
    // One message at a time with Initialize, which runs on the caller's thread.
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    Utils::Log()->LogInfo(kRoutingLog, L"CMasterSignalingManager::OnMessageReceived %ls MsgID=%d Category=%d.\n",
                          Msg::GetMessageTypeName(static_cast<unsigned>(message->typeId)).GetString(), message->typeId,
                          message->category);
    // Stays false for categories whose handlers return nothing (settings, timers, features and
    // most device requests), so those messages are acted on here and still go on to a per-server
    // manager.
    bool consumed = false;
    switch (message->category) {
    case Msg::MSG_CATEGORY_LOGIN:
        consumed = OnLoginCategory(message);
        break;
    case Msg::MSG_CATEGORY_DEVICE_UI:
        // The status request is answered in full here and is kept from the managers. Other
        // messages of this category are offered to OnApplicationRequest and then dispatched as
        // well.
        if (message->typeId == Msg::eMSG_SIGNALING_SERVICE_STATUS_REQUEST) {
            AnswerSignalingServiceStatusRequest(*message);
            consumed = true;
        } else {
            OnApplicationRequest(*message);
        }
        break;
    case Msg::MSG_CATEGORY_NETWORK:
        consumed = OnNetworkEvent(message);
        break;
    case Msg::MSG_CATEGORY_SIGNALING_EVENT:
        consumed = OnSignalEvent(message);
        break;
    case Msg::MSG_CATEGORY_CALL:
        consumed = OnCallEvent(*message);
        break;
    case Msg::MSG_CATEGORY_USER_SETTINGS:
        OnSettingsMessage(*message);
        break;
    case Msg::MSG_CATEGORY_TIMER:
        OnTimerEvent(*message);
        break;
    case Msg::MSG_CATEGORY_FEATURE:
        OnFeatureRequest(*message);
        break;
    default:
        break;
    }
    // Handlers that forward a message themselves report it as consumed, otherwise a manager would
    // get it twice. Dispatching takes the global lock again on this thread, so that lock has to be
    // re-entrant.
    if (!consumed)
        DispatchToSignalingManager(message);
}

void CMasterSignalingManager::DispatchToSignalingManager(const Msg::MessagePtr& message)
{
    // Resolves the target id in one of three ways: to all managers, to the active one, or to the
    // manager with that number. An id without a manager costs the message, with a warning in the
    // log and no answer to the sender.
    Utils::Log()->LogInfo(kRoutingLog,
                          L"CMasterSignalingManager::DispatchToSignalingManager %ls - MsgID=%d Category=%d "
                          L"Target=%d.\n",
                          Msg::GetMessageTypeName(static_cast<unsigned>(message->typeId)).GetString(), message->typeId,
                          message->category, message->targetId);
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    if (message->targetId == Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS) {
        // The count is read again on each pass and the manager is held by its own shared_ptr, so a
        // handler that changes the list neither leaves the index past the end nor destroys the
        // manager in mid-call.
        for (int id = 0; id < GetSignalingManagerCount(); ++id) {
            if (std::shared_ptr<CSignalingManager> manager = *m_SignalingManagers.GetAt(id))
                DeliverTo(*manager, message);
        }
        return;
    }
    // The active id is looked up at delivery, so the message follows a switch made while it was
    // queued. An active id of -1 fails the range test below and ends in the warning.
    const int target = message->targetId == Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER ? m_nActiveId : message->targetId;
    std::shared_ptr<CSignalingManager> manager;
    if (target >= 0 && target < GetSignalingManagerCount())
        manager = *m_SignalingManagers.GetAt(target);
    if (!manager) {
        Utils::Log()->LogWarning(kRoutingLog, L"Message(%d,%d) discarded! Invalid Signal Manager ID (%d)\n",
                                 message->category, message->typeId, target);
        return;
    }
    DeliverTo(*manager, message);
}

void CMasterSignalingManager::DeliverTo(CSignalingManager& manager, const Msg::MessagePtr& message)
{
    ZH_LOCK_SCOPE(com::qelto::sip::GetGlobalLock());
    manager.OnMessageReceived(message);
}

// --- category 1 -------------------------------------------------------------------

bool CMasterSignalingManager::OnLoginCategory(const Msg::MessagePtr& message)
{
    // Returns true for each type listed, even if the cast fails, which keeps these messages from
    // the general dispatch. Cases whose message a manager must also see deliver it themselves.
    const Msg::CBaseMessage& m = *message;
    switch (m.typeId) {
    case Msg::eMSG_LOGIN_REQUEST:
        if (const auto* request = RoutedAs<Msg::CLoginRequest>(m)) {
            // Users cannot log in under the name "anonymous": the INIT state builds that request
            // itself when no login is held. Such a request, or one with no name, is answered with
            // 46 and the current state is not told.
            if (request->username.IsEmpty() || request->username == L"anonymous") {
                Msg::CLoginResponse response;
                GenerateResponse(response, request, 46);
            } else {
                m_pState->ProcessLoginRequest(*this, *request);
            }
        }
        return true;
    case Msg::eMSG_SM_ACTIVATION_COMPLETE_EVENT:
        if (const auto* event = RoutedAs<Msg::CSMActivationCompleteEvent>(m)) {
            m_bFastResponseError = false;
            // The state handles the activation before the buffered call is looked at, because
            // RehandleBufferedIncomingCall judges the call by the active id as the state leaves
            // it.
            m_pState->OnActivationCompleteEvent(*this, *event);
            Utils::Log()->LogInfo(kRoutingLog, L"Activation complete for SM[%d].\n", m.targetId);
            RehandleBufferedIncomingCall();
        }
        return true;
    case Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT:
        if (const auto* event = RoutedAs<Msg::CSMDeactivationCompleteEvent>(m)) {
            Utils::Log()->LogInfo(kRoutingLog, L"Deactivation complete for SM[%d].\n", m.targetId);
            m_pState->OnDeActivationCompleteEvent(*this, *event);
        }
        return true;
    case Msg::eMSG_CONTACTS_REGISTERED_EVENT:
        // Under these policies a server with a higher priority than the active one may not take
        // over by itself. With server 2 active, a registration on server 0 gives 0 < 2 and is
        // stopped, unless m_bAdminFailback was set by the forced search timer; then the event goes
        // to the manager as usual.
        if (m_sFailbackPolicy == L"admin" && m_sRegistrationPolicy == L"alternate" && m.targetId < m_nActiveId &&
            !m_bAdminFailback) {
            if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(m.targetId))
                manager->StopRegistration();
        } else {
            DispatchToSignalingManager(message);
        }
        return true;
    case Msg::eMSG_LOGOFF_REQUEST:
        if (const auto* request = RoutedAs<Msg::CLogoffRequest>(m)) {
            // An anonymous session has no user to log off, so the request is refused with 19 and
            // the state is left alone.
            if (m_bAnonymous) {
                Msg::CLogoffResponse response;
                GenerateResponse(response, request, 19);
            } else {
                // The logoff can lead on to INIT, which reads the server list afresh, so the list
                // is restored before the state acts on the request.
                RestoreControllerList();
                m_bFastResponseError = false;
                m_pState->ProcessLogoffRequest(*this, *request);
                m_bControllerListSaved = false;
                if (m_pDataManager) {
                    m_pDataManager->StopDownloads();
                    m_pDataManager->SetDownloadFlags(true, false);
                }
            }
        }
        return true;
    case Msg::eMSG_ACTIVATE_LOGIN_REQUEST:
        if (const auto* request = RoutedAs<Msg::CActivateLoginRequest>(m)) {
            m_pState->ProcessActivateLoginRequest(*this, *request);
            PostLoginStarted();
        }
        return true;
    case Msg::eMSG_LOGIN_ACTIVATED_EVENT:
        if (const auto* event = RoutedAs<Msg::CLoginActivatedEvent>(m))
            m_pState->OnLoginActivatedEvent(*this, *event);
        DispatchToSignalingManager(message);
        return true;
    case Msg::eMSG_LOGIN_COMPLETE_REQUEST:
        // Cast without const, unlike the other cases, because CompleteLogin takes a pointer
        // through which the request may be changed.
        if (auto* request = dynamic_cast<Msg::CLoginCompleteRequest*>(message.get()))
            m_pState->CompleteLogin(*this, m.targetId, request->returnCode, request->fatalError, request);
        return true;
    case Msg::eMSG_SM_REDIRECT_REQUEST:
        Utils::Log()->LogInfo(kRoutingLog, L"Registartaion redirect for SM[%d].\n", m.targetId);
        if (const auto* request = RoutedAs<Msg::CSMRedirectRequest>(m))
            ProcessRedirectContacts(request->contacts);
        return true;
    case Msg::eMSG_SM_SUBSCRIBE_REDIRECT_REQUEST:
        Utils::Log()->LogInfo(kRoutingLog, L"Subscription redirect for SM[%d].\n", m.targetId);
        if (const auto* request = RoutedAs<Msg::CSMSubscribeRedirectRequest>(m)) {
            // Unlike the registration redirect above, the contacts are used only if the target id
            // has a manager, whose registration state is set first.
            if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(m.targetId)) {
                manager->SetRegistrationState(REG_CONNECTED);
                ProcessRedirectContacts(request->contacts);
            }
        }
        return true;
    case Msg::eMSG_UNREGISTRATION_COMPLETE_REQUEST:
        if (const auto* request = RoutedAs<Msg::CUnregistrationCompleteRequest>(m)) {
            if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(m.targetId)) {
                // The manager is told before the state, because CONTROLLER_SHUTDOWN reacts by
                // asking the managers which of them are still registered and waits if one is.
                DeliverTo(*manager, message);
                m_pState->ProcessUnregistrationCompleteRequest(*this, *request);
            }
        }
        return true;
    case Msg::eMSG_SM_SUBSCRIPTION_COMPLETE_EVENT:
        if (const auto* event = RoutedAs<Msg::CSMSubscriptionCompleteEvent>(m))
            m_pState->OnSubscriptionCompleteEvent(*this, *event);
        return true;
    case Msg::eMSG_SM_UNSUBSCRIPTION_COMPLETE_EVENT:
        if (const auto* event = RoutedAs<Msg::CSMUnsubscriptionCompleteEvent>(m))
            m_pState->OnUnsubscriptionCompleteEvent(*this, *event);
        return true;
    default:
        return false;
    }
}

void CMasterSignalingManager::RehandleBufferedIncomingCall()
{
    // Settles the call that OnSignalEvent held back while a server was sought. If its server is
    // now the active one, the call runs through OnMessageReceived again and this time reaches the
    // manager; otherwise it is turned down with 305. A call from server 2 is thus delivered if 2
    // became active and denied if 1 did.
    if (!m_pBufferedIncomingCall)
        return;
    // Taken out of the member before it is handled, so that the same call cannot be handled twice
    // and one buffered meanwhile is not wiped.
    Msg::MessagePtr buffered = std::move(m_pBufferedIncomingCall);
    m_pBufferedIncomingCall.reset();
    if (buffered->targetId != m_nActiveId) {
        Utils::Log()->LogInfo(kRoutingLog, L"Incoming call from non-Active server. Sending 305.\n");
        const auto* call = RoutedAs<Msg::CSignalIncomingCallEvent>(*buffered);
        std::shared_ptr<CSignalingManager> manager = GetSignalingManager(buffered->targetId);
        if (call && manager)
            manager->DenySession(call->lineNumber, 305, L"Use Proxy");
    } else {
        Utils::Log()->LogInfo(kRoutingLog, L"Rehandling buffered incoming call message\n");
        OnMessageReceived(buffered);
    }
}

// --- category 6 -------------------------------------------------------------------

bool CMasterSignalingManager::OnSignalEvent(const Msg::MessagePtr& message)
{
    const Msg::CBaseMessage& m = *message;
    switch (m.typeId) {
    case Msg::eMSG_SIGNAL_REGISTER_RESPONSE_EVENT: {
        const auto* event = RoutedAs<Msg::CSignalRegisterResponseEvent>(m);
        // Only 500 and 503 count as a failed server here. Other responses return false and take
        // the ordinary way to the manager.
        if (!event || (event->responseCode != 500 && event->responseCode != 503))
            return false;
        Utils::Log()->LogWarning(kRoutingLog, L"Response [%d] for SIP REGISTER message on SM(%d) (m_nActiveId = %d)\n",
                                 event->responseCode, m.targetId, m_nActiveId);
        // The manager gets its response before the state acts on the error, since the state may
        // start a failover. Returning true then prevents a second delivery.
        DispatchToSignalingManager(message);
        m_pState->OnConnectError(*this, m.targetId, true);
        return true;
    }
    case Msg::eMSG_SIGNAL_INCOMING_CALL_EVENT:
        Utils::Log()->LogInfo(kRoutingLog, L"Incoming call for SM(%d) (m_nActiveId = %d)\n", m.targetId, m_nActiveId);
        if (m.targetId == m_nActiveId)
            return false;
        Utils::Log()->LogInfo(kRoutingLog, L"Incoming call triggering controller search\n");
        if (m_sRegistrationPolicy == L"alternate") {
            // Stored before the state is told, since the state may start the failover whose
            // activation picks the call up. There is one slot, so a later call replaces a waiting
            // one.
            m_pBufferedIncomingCall = message;
            m_pState->OnIncomingCall(*this, m.targetId);
            return true;
        }
        // Under the other policies the call is not held back: the maintenance test is started and
        // false lets the call go on to its own manager.
        m_bNeedUpdateSessions = false;
        m_pState->PerformMaintenanceTest(*this, MAINTENANCE_ACTIVE_ONLY);
        return false;
    case Msg::eMSG_FEATURE_SET_DISCOVERED:
        if (const auto* event = RoutedAs<Msg::CFeatureSetDiscovered>(m)) {
            Utils::Log()->LogInfo(kRoutingLog, L"CMasterSignalingManager::OnFeatureSetDiscovered: ENTER\n");
            // Set before the downloads start and kept for later: ActivateAsSecondary hands it to
            // each secondary manager.
            m_bZTLCapable = event->qeltoEnvironment;
            if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(event->signalingManagerId)) {
                const Utils::CStringW proxy = manager->GetProxyServer();
                if (m_bZTLCapable)
                    StartQPRDataDownload(proxy, true);
                else
                    StartQPRDataDownload(proxy);
            }
        }
        return false;
    case Msg::eMSG_SIGNAL_MANAGER_SESSION_EVENT:
        // A switch put off because of a call is tried again here. The event is consumed whether or
        // not a switch was pending.
        if (m_bControllerSwitchPending)
            m_pState->SelectActiveSignalingManager(*this, nullptr, -1, false);
        return true;
    default:
        return OnMaintenanceTrigger(message);
    }
}

// --- category 7 -------------------------------------------------------------------

bool CMasterSignalingManager::OnCallEvent(const Msg::CBaseMessage& message)
{
    switch (message.typeId) {
    case Msg::eMSG_CALL_STATE_ACTIVE_EVENT:
        // Only calls on the active server set this flag, which ACTIVATING reads to put off a
        // switch. The idle mark below is kept for each manager separately.
        if (message.targetId == m_nActiveId)
            m_bCallStateActive = true;
        if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(message.targetId))
            manager->SetCallsIdle(false);
        return false;
    case Msg::eMSG_CALL_STATE_IDLE_EVENT:
        if (message.targetId == m_nActiveId)
            m_bCallStateActive = false;
        if (std::shared_ptr<CSignalingManager> manager = GetSignalingManager(message.targetId))
            manager->SetCallsIdle(true);
        // ACTIVATING caches a fatal login result while a call is up, and it is reported here once
        // a manager turns idle. Zero means nothing is cached. The values are sent before the state
        // changes, because ACTIVATING clears them on exit.
        if (m_nCachedLoginResult != 0) {
            SendLoginStatusMessage(m_nCachedLoginId, m_nCachedLoginResult);
            SetLastLoginStatus(false);
            m_nCachedLoginResult = 0;
            DropLoginRequest();
            ChangeState(m_ControllerShutdownState);
        }
        // m_bCallStateActive is already false at this point, so ACTIVATING now moves to
        // FAILING_OVER instead of putting the switch off again.
        if (m_bControllerSwitchPending && message.targetId == m_nActiveId)
            m_pState->SelectActiveSignalingManager(*this, nullptr, -1, false);
        return false;
    case Msg::eMSG_CREATE_SESSION_REQUEST:
        // With no managers the dispatch would merely log and drop the request, leaving the caller
        // without an answer, so it is refused here with 35.
        if (GetSignalingManagerCount() == 0) {
            if (const auto* request = RoutedAs<Msg::CCreateSessionRequest>(message)) {
                Msg::CCreateSessionResponse response;
                GenerateResponse(response, request, 35);
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

// --- categories 2, 8, 18 and 20 ----------------------------------------------------------

void CMasterSignalingManager::OnApplicationRequest(const Msg::CBaseMessage& message)
{
    if (message.typeId != Msg::eMSG_FORCE_CONTROLLER_SEARCH_REQUEST)
        return;
    // The search is tried first because its outcome is the answer: 0 if it was started, 1 if not.
    // The sender and client ids of the request are copied so that the response can be matched to
    // it.
    const bool started = ForceControllerSearch();
    Msg::CForceControllerSearchResponse response;
    response.senderId = message.senderId;
    response.clientId = message.clientId;
    response.statusCode = started ? 0 : 1;
    Post(response);
}

void CMasterSignalingManager::OnSettingsMessage(const Msg::CBaseMessage& message)
{
    // Each message takes one of three branches, so the data manager does not see configuration
    // updates or settings requests, even when the parameter is of no interest or there is no
    // dialingRules object.
    if (message.typeId == Msg::eMSG_CONFIGURATION_UPDATED_EVENT) {
        const auto* event = RoutedAs<Msg::CConfigurationUpdatedEvent>(message);
        if (event && IsSipConfigParameter(event->param)) {
            Utils::Log()->LogInfo(kRoutingLog, L"SIP config change (%d)\n", event->param);
            m_pState->OnSipConfigChange(*this);
        }
    } else if (message.typeId == Msg::eMSG_SET_SETTINGS_REQUEST) {
        if (m_Ports.dialingRules)
            m_Ports.dialingRules->OnMessageReceived(message);
    } else if (m_pDataManager) {
        m_pDataManager->OnMessageReceived(message);
    }
}

void CMasterSignalingManager::OnTimerEvent(const Msg::CBaseMessage& message)
{
    switch (message.typeId) {
    case LOGIN_TIMER_ID:
        OnTimeoutLogin();
        break;
    case ACTIVATION_TIMER_ID:
        // Stopped before the state runs, because CONTROLLER_SEARCH starts the same timer again
        // when it finds no server. Stopping it afterwards would end that new wait.
        m_ActivationTimer.Stop();
        m_pState->OnActivationTimeout(*this);
        break;
    case FORCE_SEARCH_TIMER_ID:
        Utils::Log()->LogInfo(kRoutingLog, L"ProcessTimerEvents(): eRETRY_REGISTRATION_TIMEOUT.\n");
        // Set before the state is called: it makes the next selection look through the servers
        // from id 0 even if the current one still works. The flag is cleared once a server is
        // chosen.
        m_bAdminFailback = true;
        m_pState->OnRegistrationTimeout(*this);
        break;
    default:
        break;
    }
}

void CMasterSignalingManager::OnFeatureRequest(const Msg::CBaseMessage& message)
{
    if (message.typeId == Msg::eMSG_REGISTER_FEATURE_REQUEST) {
        if (const auto* request = RoutedAs<Msg::CRegisterFeatureRequest>(message)) {
            // A name the registry holds keeps its record.
            m_Features.AddRegistryFeature(request->feature);
            // The answer is 0 for a new name and for one already held alike, so a caller may
            // register the same feature again.
            Msg::CRegisterFeatureResponse response;
            GenerateResponse(response, request, 0);
        }
    } else if (message.typeId == Msg::eMSG_UNREGISTER_FEATURE_REQUEST) {
        if (const auto* request = RoutedAs<Msg::CUnregisterFeatureRequest>(message)) {
            m_Features.RemoveRegistryFeature(request->fnu);
            Msg::CUnregisterFeatureResponse response;
            GenerateResponse(response, request, 0);
        }
    }
}

} // namespace Control
