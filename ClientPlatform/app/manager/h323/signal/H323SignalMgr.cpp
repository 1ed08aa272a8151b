// CH323SignalMgr: its start and end, the dispatch of bus messages, the
// status reports of the registration controller and the RAS client's host.
#include "manager/h323/signal/H323SignalMgr.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/StationSettings.h"
#include "manager/h323/h245/AudioSettings.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/signal/H323Controller.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/network/NetworkManager.h"
#include "message/ApplicationMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"

namespace H323Control {
namespace {

constexpr int kSigMgrLog = Utils::LOG_CAT_SIGNAL;
constexpr int kSigMgrListenerPriority = 120;
// The categories the manager listens to, in order.
constexpr int kSigMgrCategories[] = {16, 1, 7, 13, 9, 18, 20, 6, 8, 11, 2, 14, 25};
constexpr int kSigMgrLoginCategory = 1;
constexpr int kSigMgrDeviceCategory = 2;
constexpr int kSigMgrPresenceCategory = 9;
constexpr int kSigMgrMediaSessionCategory = 14;
constexpr int kSigMgrTimerCategory = 18;
// The presence manager's timer.
constexpr int kSigMgrPresenceTimer = 40;

// Calls, audio and features: the call controller's.
bool SigMgrIsCallCategory(int category)
{
    // OnMessageReceived tests this last, so a message type it picks out earlier, such as a
    // settings request, does not reach the call controller by this path whatever its category.
    return category == 7 || category == 13 || category == 20;
}

} // namespace

// Null until the first GetInstance and again after DestroyInstance, so a later GetInstance builds
// a fresh manager that has to be initialised anew.
CH323SignalMgr* CH323SignalMgr::s_instance = nullptr;

CH323SignalMgr* CH323SignalMgr::GetInstance()
{
    if (!s_instance)
        s_instance = new CH323SignalMgr(*Config::CConfigurationManager::GetInstance());
    return s_instance;
}

void CH323SignalMgr::DestroyInstance()
{
    // The destructor runs End while the pointer is still set, so GetInstance goes on returning the
    // old object until teardown is over. With no instance the delete does nothing.
    delete s_instance;
    s_instance = nullptr;
}

// m_parts receives references to the state lock and m_h323Config, so both must stay declared above
// it in the class: members are built in declaration order, whatever this list says. A controller
// passed in here makes Initialize skip building its own, and InitializeChannel with it.
CH323SignalMgr::CH323SignalMgr(Config::CConfigurationManager& config, std::unique_ptr<IRegistrationControl> controller)
    : m_config(config), m_h323Config(config), m_pH323Controller(std::move(controller)),
      m_parts(m_stateLock, config, m_h323Config)
{
}

CH323SignalMgr::~CH323SignalMgr()
{
    // End may already have run by then. The second run finds m_bInitialized false and so skips
    // Terminate and the release of the media manager, but repeats the other steps.
    End();
}

// Each failing step returns 1 at once without undoing the earlier ones, and m_bInitialized stays
// false. The listener may be running by then; End, which the destructor also calls, stops it.
int CH323SignalMgr::Initialize(Media::IMediaManager* mediaManager)
{
    Utils::CArray<int> categories;
    for (int category : kSigMgrCategories)
        categories.Add(category);
    m_listener.SetCategories(categories);
    m_listener.SetName(L"tH323SignalMgr");
    m_listener.SetPriority(kSigMgrListenerPriority);
    m_listener.AddObserver(this);
    if (m_listener.Start() != 0)
        return 1;
    // The listener is already running, so these locks hold incoming messages back while the
    // configuration, the controller and the call control are set up. The order matches
    // OnMessageReceived: message lock first, then state lock.
    com::qelto::sip::ZHSyncLockGuard messageLock(m_messageLock);
    com::qelto::sip::ZHSyncLockGuard stateLock(m_stateLock);
    if (!m_h323Config.Load())
        return 1;
    if (!m_pH323Controller) {
        // Kept in a local until both set-up steps succeed. On failure it is destroyed, the member
        // stays null and another Initialize would start again. GatekeeperAgent therefore returns
        // null while the controller is still initialising.
        auto controller = std::make_unique<CH323Controller>(*this, *this, m_h323Config);
        controller->SetMediaConfiguration(&m_config);
        if (!controller->Initialize() || !InitializeChannel(*controller, mediaManager)) {
            Utils::Log()->LogError(kSigMgrLog, L"ERROR: Failed to initialize H323Controller\n");
            return 1;
        }
        m_pH323Controller = std::move(controller);
    }
    m_pH323Controller->SetObserver(this);
    // Comes after the controller is in place because the call control works on that controller's
    // channel state and uplink.
    if (!m_parts.InitializeCalls(m_pH323Controller->ChannelState(), &m_pH323Controller->Uplink(), this))
        return 1;
    // The fallback is -1, which is not 0, so presence is on unless the parameter is explicitly 0.
    m_bPresenceEnabled = m_config.GetIntValue(Config::Param::EnablePresence, -1) != 0;
    // Set last: End takes it as the sign that there is a controller to terminate and a media
    // manager to release.
    m_bInitialized = true;
    return 0;
}

// Runs after the controller's own Initialize. The H.245 controller is shared by the process, so
// the configuration, media manager and negotiator it is given here have to be taken back in End.
bool CH323SignalMgr::InitializeChannel(CH323Controller& controller, Media::IMediaManager* mediaManager)
{
    H245::CH245Controller& h245 = H245::CH245Controller::GetInstance();
    // The video's bit-rate cap reads the station's configuration.
    h245.Video().SetConfiguration(&m_config);
    if (!h245.Initialize(false, mediaManager, H245::ReadAudioSettings(m_config, m_h323Config)) ||
        !m_parts.InitializeChannel(controller, h245))
        return false;
    // The channel is handed to the controller only after m_parts has set it up over the controller
    // and the H.245 side.
    controller.SetSignallingChannel(&m_parts.Channel());
    h245.SetFeatureNegotiator(controller.FeatureNegotiator());
    return true;
}

// Shuts down input first, then the workers, then the registration, and clears the state last. The
// steps that wait for other threads run with neither lock taken here, so the caller must not hold
// one either, or the wait may not finish.
void CH323SignalMgr::End()
{
    // Without the message lock: taking the observer off waits for a message
    // in progress, which holds that lock.
    m_listener.RemoveObserver(this);
    m_listener.Stop();
    // Also without the state lock: the DLTX sender and the call control's
    // threads take it for their work, and their end is waited for.
    m_parts.Stop();
    // The registration controller's end as well: the RAS client's receiver
    // takes the state lock for each datagram (the answer to the
    // unregistration the end sends among them), and the client's end waits
    // for its receiver. The controller takes the lock for its own state.
    bool initialized = false;
    {
        com::qelto::sip::ZHSyncLockGuard stateLock(m_stateLock);
        initialized = m_bInitialized;
    }
    if (initialized && m_pH323Controller)
        m_pH323Controller->Terminate();
    com::qelto::sip::ZHSyncLockGuard stateLock(m_stateLock);
    // The process's H.245 side outlives this manager; the media manager and
    // the configuration it was given may not, and the negotiator ends with
    // the controller.
    if (initialized)
        H245::CH245Controller::GetInstance().Audio().ReleaseMediaManager();
    // Done even when initialisation did not complete: if InitializeCalls failed, InitializeChannel
    // had already set both pointers while m_bInitialized was still false.
    H245::CH245Controller::GetInstance().Video().SetConfiguration(nullptr);
    H245::CH245Controller::GetInstance().SetFeatureNegotiator(nullptr);
    m_bInitialized = false;
    m_bLinkRecoveryInProgress = false;
    m_pendingRequests.clear();
}

// The first five branches go by category, and a type they don't list is dropped there instead of
// falling through. The next ones go by type alone, and what remains reaches the call controller if
// its category is 7, 13 or 20. An end-session request is thus diverted during link recovery, but
// goes the normal way otherwise.
void CH323SignalMgr::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    // Message lock before state lock, as in Initialize. Code that holds only the state lock, such
    // as a status report, must not go on to take the message lock: this thread could hold that one
    // while waiting for the other, and both would stop.
    com::qelto::sip::ZHSyncLockGuard messageLock(m_messageLock);
    com::qelto::sip::ZHSyncLockGuard stateLock(m_stateLock);
    // The type id alone decides the static casts below, so an id must stay paired with its message
    // class.
    const int type = message->typeId;
    if (message->category == kSigMgrLoginCategory) {
        if (type == Msg::eMSG_LOGIN_REQUEST) {
            OnRequestLogin(static_cast<const Msg::CLoginRequest&>(*message));
        } else if (type == Msg::eMSG_LOGOFF_REQUEST) {
            OnRequestLogoff(static_cast<const Msg::CLogoffRequest&>(*message));
        } else if (type == Msg::eMSG_CANCEL_LOGIN_REQUEST) {
            // The cancel request gets its own answer with CancelLogin's result. The login it
            // cancels is closed separately with 7, the result status 5 also uses, but with the
            // other flag set.
            const int result = CancelLogin(true);
            Msg::CCancelLoginResponse response;
            Answer(static_cast<const Msg::CBaseRequest&>(*message), response, result);
            CompleteLoginRequest(7, true, false);
        }
    } else if (message->category == kSigMgrDeviceCategory) {
        if (type == Msg::eMSG_SHUTDOWN_REQUEST)
            OnShutdown(static_cast<const Msg::CBaseRequest&>(*message));
        else if (type == Msg::eMSG_SHUTDOWN_RESPONSE && m_bLoggedIn)
            Logoff(true, L"H323Mgr");
    } else if (message->category == kSigMgrPresenceCategory) {
        if (m_bPresenceEnabled && m_presenceManager)
            m_presenceManager->OnMessageReceived(*message);
    } else if (message->category == kSigMgrTimerCategory) {
        // The message type carries the timer's number here; timers other than 40 are ignored.
        if (type == kSigMgrPresenceTimer && m_presenceManager)
            m_presenceManager->OnMessageReceived(*message);
    } else if (message->category == kSigMgrMediaSessionCategory) {
        if (type == Msg::eMSG_REQUEST_SEND_VIDEO_KEY_FRAME_REQUEST)
            OnSendVideoFastUpdateRequest(static_cast<const Msg::CRequestSendVideoKeyFrameRequest&>(*message));
        else if (type == Msg::eMSG_MUTE_STATE_EVENT)
            OnMuteStateEvent(static_cast<const Msg::CMuteStateEvent&>(*message));
    } else if (type == Msg::eMSG_SET_SETTINGS_REQUEST) {
        OnSetSettingsRequest(static_cast<const Msg::CSetSettingsRequest&>(*message));
    } else if (type == Msg::eMSG_THROW_CUSTOM_EVENT_REQUEST) {
        OnThrowCustomEventRequest(static_cast<const Msg::CThrowCustomEventRequest&>(*message));
    } else if (type == Msg::eMSG_SESSION_MEDIA_ACTION_REQUEST) {
        OnRequestSessionMediaAction(static_cast<const Msg::CSessionMediaActionRequest&>(*message));
    } else if ((type == Msg::eMSG_END_SESSION_REQUEST || type == Msg::eMSG_END_CONFERENCE_REQUEST) &&
               m_bLinkRecoveryInProgress && m_pH323Controller) {
        OnEndDuringRecovery(static_cast<const Msg::CBaseRequest&>(*message));
    } else if (SigMgrIsCallCategory(message->category)) {
        // Null until Initialize has made the call control; call messages arriving before that are
        // dropped.
        if (CCallController* calls = m_parts.CallController())
            calls->OnMessageReceived(message);
    }
}

// The shutdown answer goes out before the logoff, so it does not depend on how that ends. The
// logoff response with 0 follows even when nobody was logged in.
void CH323SignalMgr::OnShutdown(const Msg::CBaseRequest& request)
{
    Utils::Log()->LogInfo(kSigMgrLog, L"Shutdown request received\n");
    Msg::CShutdownResponse shutdown;
    Answer(request, shutdown, 0);
    if (m_bLoggedIn)
        Logoff(true, L"H323Mgr");
    GenerateLogoffResponse(request, 0);
}

// Stands in for the call controller while the link is being recovered, so it has to send the
// response itself. The caller has already checked that the controller exists.
void CH323SignalMgr::OnEndDuringRecovery(const Msg::CBaseRequest& request)
{
    m_pH323Controller->EndCall();
    Msg::CEndSessionResponse endSession;
    Msg::CEndConferenceResponse endConference;
    // Points at one of the two locals: the conference response by default, the session response
    // for an end-session request, which also carries the connection id back.
    Msg::CBaseResponse* response = &endConference;
    if (request.typeId == Msg::eMSG_END_SESSION_REQUEST) {
        endSession.connectionId = static_cast<const Msg::CEndSessionRequest&>(request).connectionId;
        response = &endSession;
    }
    Answer(request, *response, 0);
    // The same response goes out a second time, through SendMessage, after Answer has sent it to
    // the requester.
    GetMessageManager()->SendMessage(response, 0);
}

// Fills in the fields common to the responses and sends them to the requester alone. The result is
// stored as unsigned, so with a 32-bit int -1 would read as 4294967295, while the reason text is
// looked up from the signed value.
void CH323SignalMgr::Answer(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, int result)
{
    response.SetRequestInfo(&request);
    response.statusCode = static_cast<unsigned>(result);
    response.reason = H323::GetH323ResultText(result);
    GetMessageManager()->SendToSender(&response);
}

// Arrives with the state lock held. The parameter matters for codes 4, 6, 7 and 8; the others use
// fixed results and only log it.
void CH323SignalMgr::NotifyStatus(int code, int parameter)
{
    Utils::Log()->LogInfo(kSigMgrLog, L"NotifyStatus: %d nParam=%d\n", code, parameter);
    switch (code) {
    case 0:
        SendLinkRecoveryProgressEvent(26, true);
        break;
    case 1: {
        Msg::CLoginStartedEvent started;
        started.type = L"voice";
        GetMessageManager()->SendMessage(&started, 0);
        break;
    }
    case 2:
        SendLinkRecoveryProgressEvent(29, true);
        break;
    case 3:
        Utils::Log()->LogInfo(kSigMgrLog, L"H323SignalMgr: RegistrationDone\n");
        // The login is completed even without a call control; the registration state and button
        // information follow only if there is one.
        CompleteLoginRequest(0, false, false);
        if (CCallController* calls = m_parts.CallController()) {
            calls->SetRegistrationState(true);
            calls->SendButtonInfo();
        }
        break;
    case 4:
        CompleteLoginRequest(parameter, false, true);
        break;
    case 5:
        CompleteLoginRequest(7, false, true);
        break;
    case 6:
    case 8:
        CompleteLogoffRequest(parameter);
        break;
    case 7:
        // Reports the loss of registration without completing a queued request, unlike codes 4 to
        // 6 and 8.
        SendLoginStatusMessage(false, parameter);
        break;
    case 10:
        // While this flag is set, end requests go to OnEndDuringRecovery and a lost connection
        // completes the login as fatal. Codes 10, 21 and 23 set it; a registered status or End
        // clears it.
        m_bLinkRecoveryInProgress = true;
        break;
    case 11:
    case 15:
    case 17:
    case 18:
        Utils::Log()->LogInfo(kSigMgrLog, L"*** eH323_CONNECTION_LOST ***\n");
        // Code 21 followed by 15 finds the flag set and completes the login with 1 as fatal. Code
        // 15 alone sends a not-registered status with 64.
        if (m_bLinkRecoveryInProgress)
            CompleteLoginRequest(1, false, true);
        else
            SendLoginStatusMessage(false, 64);
        break;
    case 14:
    case 16:
    case 19:
    case 20:
        Utils::Log()->LogInfo(kSigMgrLog, L"Unhandled/un-reported error: %d\n", code);
        break;
    case 21:
        m_bLinkRecoveryInProgress = true;
        SendCustomEvent(L"tts_TCP_FAILED");
        break;
    case 22:
        SendCustomEvent(L"tts_EMPTY_BUFFER");
        break;
    case 23: {
        m_bLinkRecoveryInProgress = true;
        SendCustomEvent(L"tts_CONNECTION_RECOVERY");
        Utils::Log()->LogInfo(kSigMgrLog, L"SendLoginStatusMessage bRegistered: %d, nStatusCode: %d\n", 0, 29);
        // Built by hand because SendLoginStatusMessage would also clear m_bLoggedIn, reset the
        // login mode, mark the call control unregistered and store the account. During recovery
        // the station keeps all of that.
        Msg::CLoginStatusEvent status;
        status.registered = false;
        status.statusCode = 29;
        status.type = L"voice";
        GetMessageManager()->SendMessage(&status, 0);
        break;
    }
    case 24:
        // Counts as registered despite the code 409, so it sets m_bLoggedIn and ends link
        // recovery.
        SendLoginStatusMessage(true, 409);
        break;
    default:
        break;
    }
}

void CH323SignalMgr::NotifySCEndpointLogoff()
{
    Msg::CH323SCEndpointLogoffEvent event;
    GetMessageManager()->SendMessage(&event, 0);
}

void CH323SignalMgr::DropPendingLogin()
{
    // The request's ownership comes back in the return value; ignoring it destroys the request,
    // and no answer is sent here.
    TakePendingRequest(Msg::eMSG_LOGIN_REQUEST);
}

// Brings the call control and the login flags in line with the new state before sending the event,
// so a receiver that asks IsLoggedIn already sees the new value.
void CH323SignalMgr::SendLoginStatusMessage(bool registered, int statusCode)
{
    Utils::Log()->LogInfo(kSigMgrLog, L"SendLoginStatusMessage bRegistered: %d, nStatusCode: %d\n", registered,
                          statusCode);
    Msg::CLoginStatusEvent status;
    if (CCallController* calls = m_parts.CallController()) {
        calls->SetRegistrationState(registered);
        // The server's release and the phone name are filled in only when registered; otherwise
        // the event leaves them as constructed.
        if (registered) {
            status.serverVersion.Set(calls->GetSwitchRelease());
            status.phoneName.Set(calls->GetPhoneName());
        }
    }
    m_bLoggedIn = registered;
    if (registered) {
        m_bLinkRecoveryInProgress = false;
    } else {
        m_bLoginModeSet = false;
        // Keeps the account in use as the previous one on each not-registered report; with no
        // account set, an empty string is stored.
        m_config.SetParameter(Config::Param::PrevSipUserAccount,
                              m_config.GetStringValue(Config::Param::SipUserAccount, Utils::CStringW()), true, true);
    }
    status.registered = registered;
    status.inactive = false;
    status.statusCode = statusCode;
    status.type = L"voice";
    GetMessageManager()->SendMessage(&status, 0);
}

void CH323SignalMgr::SendLinkRecoveryProgressEvent(int code, bool alert)
{
    Utils::Log()->LogInfo(kSigMgrLog, L"USER: SendLinkRecoveryProgressEvent(). code= %d alert= %d.\n", code, alert);
    Msg::CLinkRecoveryProgressEvent event;
    event.statusCode = code;
    event.serverAddr = m_config.GetStringValue(Config::Param::SipProxyServerInUse, Utils::CStringW());
    event.visualAlert = alert;
    GetMessageManager()->SendMessage(&event, 0);
}

void CH323SignalMgr::SendCustomEvent(const wchar_t* name)
{
    Msg::CCustomEvent event;
    event.eventName = name;
    GetMessageManager()->SendMessage(&event, 0);
}

// Sends the event exactly as constructed, so the clearing rests on its default field values.
// Changing those defaults changes what this does.
void CH323SignalMgr::ClearMessageWaiting()
{
    Msg::CMessageWaitingIndicationEvent event;
    GetMessageManager()->SendMessage(&event, 0);
}

// Null until Initialize has stored a controller, so the RAS side has to cope with having no agent.
H323::CGKAgent* CH323SignalMgr::GatekeeperAgent()
{
    return m_pH323Controller ? m_pH323Controller->CurrentServers() : nullptr;
}

Utils::CStringW CH323SignalMgr::LocalAddressTowards(const Utils::CStringW& address, int port)
{
    Utils::CStringW target = address;
    // Starts empty, so the caller gets an empty string if the look-up writes no address.
    Utils::CStringW local;
    Network::CNetworkManager::GetInstance()->DetermineLocalIPAddress(target, port, local);
    return local;
}

bool CH323SignalMgr::RasPortRange(uint16_t& first, uint16_t& last)
{
    return H323::GetRasPortRange(m_config, first, last);
}

bool CH323SignalMgr::TtsPortRange(uint16_t& first, uint16_t& last)
{
    return H323::GetCallSignalPortRange(m_config, first, last);
}

void CH323SignalMgr::SignallingQoS(int& priority, int& dscp)
{
    H323::GetSignallingQoS(m_config, priority, dscp);
}

bool CH323SignalMgr::SignalChannelEncryptionEnabled()
{
    // Off when the parameter is unset, the opposite of EnablePresence, whose fallback turns it on.
    return m_config.GetIntValue(Config::Param::EnableSignalChannelEncryption, 0) != 0;
}

bool CH323SignalMgr::IsUserOnCall()
{
    CCallController* calls = m_parts.CallController();
    // Any non-zero number of local calls counts; without a call control the user is taken as not
    // on a call.
    return calls && calls->GetNumLocalCalls();
}

uint16_t CH323SignalMgr::CallSignallingPort()
{
    return m_parts.Channel().getCallSigPort();
}

void CH323SignalMgr::SetServerAddress(const char* address, uint16_t port)
{
    // A null address becomes an empty string before the conversion.
    m_parts.Channel().setServerAddress(Utils::NarrowToWide(address ? address : ""), port);
}

void CH323SignalMgr::CloseSignalingChannel(int category, int code)
{
    m_parts.Channel().closeSignalingChannel(category, code);
}

void CH323SignalMgr::SetSignalingSocket(std::shared_ptr<Utils::CTCPSocket> socket)
{
    // Moved on, so the manager keeps no share of the connection and does not prolong its life.
    m_parts.Channel().setSignalingSocket(std::move(socket));
}

void CH323SignalMgr::CloseSignalingSocket()
{
    m_parts.Channel().closeSignalingSocket();
}

void CH323SignalMgr::SetSecuritySession(H323::ICryptoSession* session)
{
    // Passes a plain pointer; the manager takes no ownership of the session.
    m_parts.Channel().setSecuritySession(session);
}

void CH323SignalMgr::ResetSequenceNumber()
{
    m_parts.Channel().resetSequenceNumber();
}

void CH323SignalMgr::StopVideo()
{
    // Goes through UserVideo, so a video side given by SetUserVideo is the one stopped.
    // ResetMediaSignalling and RecordSignallingFlowQoS address the process's H.245 controller
    // directly and ignore that setting.
    UserVideo().StopVideo();
}

void CH323SignalMgr::ResetMediaSignalling()
{
    H245::CH245Controller::GetInstance().Reset();
}

void CH323SignalMgr::RecordSignallingFlowQoS(uint32_t localAddress, uint16_t localPort, uint32_t serverAddress,
                                             uint16_t serverPort, uint32_t protocol, const H323::QoSInfo& info)
{
    H245::CH245Controller::GetInstance().Audio().SetQoSInfo(localAddress, localPort, serverAddress, serverPort,
                                                            protocol, info);
}

} // namespace H323Control
