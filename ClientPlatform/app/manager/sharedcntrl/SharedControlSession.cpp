#include "manager/sharedcntrl/SharedControlSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/UserToUserInformation.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/BaseRequest.h"
#include "manager/sharedcntrl/SharedControlManager.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageDocument.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"
#include "message/SignalEvents.h"

#include <algorithm>
#include <memory>

namespace Control {

namespace {

constexpr int kDefaultCategories[] = {26, 1, 7, 20, 9, 2, 8, 14, 13};
// Requests that a cleaned queue answers with "failed".
constexpr int kFailedOnCleaning[] = {45, 64, 67, 72, 130, 622, 652, 656};
constexpr int32_t kMediaAudio = 0;
constexpr int32_t kMediaAudioVideo = 5;

#define SC_LOG(level, format, ...) Utils::Log()->level(Utils::LOG_CAT_SHRDCTRL, format, m_lineId, ##__VA_ARGS__)

// A received event's user-to-user data is decoded when only its hex text came.
template <class Event>
void DecodeHexUui(Event& event)
{
    if (event.uuiInfo.IsSet() && event.uuiInfo.Get().Find(L";encoding=hex") >= 0 && !event.uuiData.IsSet())
        event.uuiData.Set(ParseUserToUserData(event.uuiInfo.Get()));
}

} // namespace

CSharedControlSession::CSharedControlSession(CSharedControlManager& manager, int direction, int32_t lineId,
                                             int32_t clientId)
    : m_manager(manager), m_lineId(lineId), m_clientId(clientId),
      m_categories(std::begin(kDefaultCategories), std::end(kDefaultCategories)), m_direction(direction)
{
}

CSharedControlSession::~CSharedControlSession()
{
    SC_LOG(LogDebug, L"SCSession[%d]::~CSharedControlSession.");
}

void CSharedControlSession::SetAddresses(const Utils::CStringW& localContact, const Utils::CStringW& remote)
{
    m_localContactUri = localContact;
    m_remoteUri = remote;
}

int CSharedControlSession::StartSession(bool paused)
{
    SC_LOG(LogDebug, L"SCSession[%d]:StartSession(). Current state is %d ", m_state);
    if (!WouldStart())
        return 2;
    CSCActiveSignaling active;
    if (!m_manager.GetActiveSignaling(false, active)) {
        m_state = STATE_FAILED;
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"StartSession(): Active signaling manager not found.");
        return 1;
    }
    if (!active.registered) {
        m_state = STATE_FAILED;
        Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"StartSession(): Endpoint not registered.");
        return 1;
    }
    ++m_startAttempts;
    m_localContactUri = active.localContactUri;
    m_remoteUri = active.remoteUri;
    m_state = STATE_CONNECTING;
    m_lineId = m_manager.ConnectSCSession(m_remoteUri, paused);
    SC_LOG(LogDebug, L"SCSession[%d]:StartSession()  Local Contact URI=%ls Remote URI=%ls",
           m_localContactUri.GetString(), m_remoteUri.GetString());
    if (m_lineId != -1) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"StartSession(): session ID is %d", m_lineId);
        return 0;
    }
    m_state = STATE_FAILED;
    Utils::Log()->LogError(Utils::LOG_CAT_SHRDCTRL, L"StartSession(): Unable to start sesion.");
    return 1;
}

int CSharedControlSession::StartInboundSession()
{
    SC_LOG(LogDebug, L"SCSession[%d]: StartInboundSession().");
    const int result = m_manager.AnswerCallSession(m_lineId);
    if (result != 0) {
        SC_LOG(LogError, L"SCSession[%d]: StartInboundSession() - unable to answer a call");
        m_state = STATE_FAILED;
    } else {
        m_state = STATE_CONNECTING;
    }
    return result;
}

void CSharedControlSession::Terminate()
{
    SC_LOG(LogDebug, L"SCSession[%d]: Terminate().");
    m_state = STATE_TERMINATED;
    m_manager.DisconnectSCSession(m_lineId);
}

void CSharedControlSession::Suspend()
{
    if (m_state == STATE_UNREGISTERED || m_state == STATE_FAILED || m_state == STATE_TERMINATED ||
        m_state == STATE_DISCONNECTED)
        return;
    m_state = STATE_DISCONNECTED;
    m_manager.DisconnectSCSession(m_lineId);
    CleanSessionQueue();
    m_lineId = -1;
}

int CSharedControlSession::Redial()
{
    if (m_state != STATE_UNREGISTERED && m_state != STATE_FAILED && m_state != STATE_TERMINATED &&
        m_state != STATE_DISCONNECTED) {
        m_state = STATE_DISCONNECTED;
        const int disconnected = m_manager.DisconnectSCSession(m_lineId);
        CleanSessionQueue();
        m_lineId = -1;
        if (disconnected != 0) {
            m_state = STATE_FAILED;
            return 1;
        }
    }
    if (StartSession() != 0) {
        m_state = STATE_FAILED;
        return 1;
    }
    return 0;
}

int CSharedControlSession::Restart()
{
    return Redial();
}

int CSharedControlSession::SendRequest(const Utils::CStringW& text, bool atFront)
{
    if (atFront || m_state == STATE_ACTIVE) {
        AddToQueue(text, atFront);
        SendNextRequest();
        return 0;
    }
    if (m_state == STATE_FAILED || m_state == STATE_TERMINATED)
        return 1;
    SC_LOG(LogDebug, L"SCSession[%d]: SendRequest() -The session cannot send a request now.  Add it to queue only.");
    AddToQueue(text, false);
    return 0;
}

bool CSharedControlSession::AddToQueue(const Utils::CStringW& text, bool atFront)
{
    ZH_LOCK_SCOPE(m_lock);
    return m_queue.AddMessage(text, atFront ? 0 : -1);
}

void CSharedControlSession::SendNextRequest()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_awaitingResponse) {
        SC_LOG(LogDebug, L"SCSession[%d]: SendNextRequest() - Send request failed because the previous request has not "
                         L"received a response. Request will be sent later");
        return;
    }
    Utils::CStringW head;
    if (!m_queue.GetMessage(head)) {
        SC_LOG(LogDebug, L"SCSession[%d]: SendNextRequest() - queue is empty.");
        return;
    }
    SC_LOG(LogDebug, L"SCSession[%d]: SendNextRequest() - Send request, queue size is <%d>",
           static_cast<int>(m_queue.GetCount()));
    const int result = m_manager.SendSCMessage(*this, head);
    if (result == 0)
        m_awaitingResponse = true;
    else if (result == Config::kResultLineStateMismatch)
        SC_LOG(LogDebug, L"SCSession[%d]: SendNextRequest() - Send request failed due to incorrect line state.");
    else
        SC_LOG(LogError, L"SCSession[%d]: SendNextRequest() - Send request failed.");
}

void CSharedControlSession::CleanSessionQueue()
{
    SC_LOG(LogDebug, L"SCSession[%d]: CleanSessionQueue().");
    if (m_direction != OUTBOUND)
        return;
    ZH_LOCK_SCOPE(m_lock);
    Utils::CStringW text;
    while (m_queue.GetMessage(text)) {
        m_queue.RemoveAt(0);
        std::unique_ptr<Msg::CBaseMessage> message = Msg::CreateMessageFromDocument(text);
        if (message && std::find(std::begin(kFailedOnCleaning), std::end(kFailedOnCleaning), message->typeId) !=
                           std::end(kFailedOnCleaning))
            m_manager.AnswerRequest(static_cast<const Msg::CBaseRequest&>(*message), Config::kResultFailed, L"failed");
    }
    m_awaitingResponse = false;
}

int CSharedControlSession::ReflectMessage(int category, const Utils::CStringW& text)
{
    SC_LOG(LogDebug, L"SCSession[%d]: ReflectMessage().");
    if (std::find(m_categories.begin(), m_categories.end(), category) == m_categories.end())
        return 0;
    return SendRequest(text, false);
}

void CSharedControlSession::SendHeartbeat()
{
    Msg::CGetEndpointInfoRequest request;
    SendRequest(request.Serialize(), false);
}

void CSharedControlSession::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    SC_LOG(LogDebug, L"SCSession[%d]: OnSignalingEvent() - %ls.", event.GetElementName().GetString());
    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_SC_REMOTE_ALERT_EVENT:
        SC_LOG(LogDebug, L"SCSession[%d]: OnSignalingEvent() - Remote Alert.");
        return;
    case Msg::eMSG_SIGNAL_SC_REMOTE_CONNECT_EVENT:
        SC_LOG(LogDebug, L"SCSession[%d]: OnSignalingEvent() - Remote Connect.");
        ProcessRemoteConnectionEvent();
        return;
    case Msg::eMSG_SIGNAL_SC_REMOTE_CONNECT_ACK_EVENT:
        SC_LOG(LogDebug, L"SCSession[%d]: OnSignalingEvent() - Remote Connect Ack.");
        m_state = STATE_CONNECTED;
        return;
    case Msg::eMSG_SIGNAL_SC_REMOTE_ERROR_EVENT:
        SC_LOG(LogDebug, L"SCSession[%d]: OnSignalingEvent() - Remote Error.");
        ProcessRemoteErrorEvent(static_cast<const Msg::CSignalSCRemoteErrorEvent&>(event).responseCode);
        return;
    case Msg::eMSG_SIGNAL_SC_REMOTE_INFO_EVENT:
        SC_LOG(LogDebug, L"SCSession[%d]: OnSignalingEvent() - Remote Info.");
        ProcessRemoteInfoEvent(static_cast<const Msg::CSignalSCRemoteInfoEvent&>(event).body);
        return;
    case Msg::eMSG_SIGNAL_SC_INFO_RESPONSE_EVENT: {
        SC_LOG(LogDebug, L"SCSession[%d]: OnSignalingEvent() - Info Response.");
        const auto& response = static_cast<const Msg::CSignalSCInfoResponseEvent&>(event);
        ProcessInfoResponseEvent(response.responseCode, response.reason);
        return;
    }
    default:
        SC_LOG(LogDebug, L"SCSession[%d]: OnSignalingEvent() - UNKNOWN MESSAGE TYPE RECEIVED.");
        return;
    }
}

void CSharedControlSession::ProcessRemoteConnectionEvent()
{
    SC_LOG(LogDebug, L"SCSession[%d]: ProcessRemoteConnectionEvent() - ENTER.");
    m_state = STATE_CONNECTING;
    const int result = m_manager.RegisterSession(*this);
    if (result != 0) {
        SC_LOG(LogError,
               L"SCSession[%d]: ProcessRemoteConnectionEvent() -unable to send RegisterApplicationRequest event. "
               L"Return code - %d",
               result);
        m_state = STATE_FAILED;
        return;
    }
    SC_LOG(LogDebug, L"SCSession[%d]: : ProcessRemoteConnectionEvent() - RegisterSession success.");
}

void CSharedControlSession::ProcessRemoteErrorEvent(int32_t responseCode)
{
    if (responseCode != 408 && responseCode < 500)
        return;
    // The INVITE failed: the dialog is gone, so the session may start anew.
    m_state = STATE_FAILED;
    if (m_startAttempts < MAX_START_ATTEMPTS) {
        StartSession();
        return;
    }
    m_startAttempts = 0;
    m_manager.PostForcedLogOff();
}

void CSharedControlSession::ProcessInfoResponseEvent(int32_t responseCode, const Utils::CStringW& reason)
{
    SC_LOG(LogDebug, L"SCSession[%d]: ProcessInfoResponseEvent() - ENTER.");
    const int result = m_manager.InfoResponseReceived(responseCode, reason);
    if (result == CSharedControlManager::INFO_DIALOG_GONE) {
        Redial();
        return;
    }
    {
        ZH_LOCK_SCOPE(m_lock);
        m_queue.RemoveAt(0);
        m_awaitingResponse = false;
    }
    if (m_state == STATE_ACTIVE)
        SendNextRequest();
    else
        SC_LOG(LogDebug,
               L"SCSession[%d]: ProcessInfoResponseEvent() Session state isn't ACTIVE. Don't send next request.");
}

void CSharedControlSession::ProcessRemoteInfoEvent(const Utils::CStringW& body)
{
    SC_LOG(LogDebug, L"SCSession[%d]: ProcessRemoteInfoEvent() - ENTER.");
    std::unique_ptr<Msg::CBaseMessage> message = Msg::CreateMessageFromDocument(body);
    if (!message)
        return;
    const Utils::CStringW name = message->GetElementName();
    SC_LOG(LogDebug, L"SCSession[%d]: ProcessRemoteInfoEvent() [%ls]", name.GetString());
    switch (message->typeId) {
    case Msg::eMSG_RESET_SETTINGS_REQUEST:
        SC_LOG(LogDebug, L"SCSession[%d]: ProcessRemoteInfoEvent() message filtered out [%ls]", name.GetString());
        return;
    case Msg::eMSG_REGISTER_APPLICATION_REQUEST:
        ProcessRegisterApplicationRequest(static_cast<const Msg::CRegisterApplicationRequest&>(*message));
        return;
    case Msg::eMSG_REGISTER_APPLICATION_RESPONSE:
        ProcessRegisterApplicationResponse(static_cast<const Msg::CRegisterApplicationResponse&>(*message));
        return;
    case Msg::eMSG_UNREGISTER_APPLICATION_REQUEST: {
        Msg::CUnregisterApplicationResponse response;
        m_manager.SendSCMessage(*this, response.Serialize());
        m_state = STATE_UNREGISTERED;
        return;
    }
    case Msg::eMSG_UNREGISTER_APPLICATION_RESPONSE:
        m_state = STATE_UNREGISTERED;
        return;
    case Msg::eMSG_GET_ENDPOINT_INFO_RESPONSE:
        return;
    default:
        break;
    }
    if (m_state != STATE_ACTIVE)
        return;
    switch (message->typeId) {
    case Msg::eMSG_INCOMING_SESSION_EVENT:
        DecodeHexUui(static_cast<Msg::CIncomingSessionEvent&>(*message));
        break;
    case Msg::eMSG_SESSION_CREATED_EVENT:
        DecodeHexUui(static_cast<Msg::CSessionCreatedEvent&>(*message));
        break;
    case Msg::eMSG_SESSION_UPDATED_EVENT:
        DecodeHexUui(static_cast<Msg::CSessionUpdatedEvent&>(*message));
        break;
    case Msg::eMSG_PENDING_SESSION_OPERATION_STATUS_EVENT:
        static_cast<Msg::CPendingSessionOperationStatusEvent&>(*message).SCRemoteMessage = true;
        break;
    case Msg::eMSG_MUTE_STATE_EVENT:
        static_cast<Msg::CMuteStateEvent&>(*message).SCRemoteMessage.Set(true);
        break;
    case Msg::eMSG_MUTE_MEDIA_REQUEST:
        static_cast<Msg::CMuteMediaRequest&>(*message).SCRemoteMessage.Set(true);
        break;
    case Msg::eMSG_UN_MUTE_MEDIA_REQUEST:
        static_cast<Msg::CUnMuteMediaRequest&>(*message).SCRemoteMessage.Set(true);
        break;
    case Msg::eMSG_CREATE_SESSION_REQUEST: {
        auto& request = static_cast<Msg::CCreateSessionRequest&>(*message);
        if (request.mediaType == kMediaAudio)
            request.mediaType = kMediaAudioVideo;
        break;
    }
    default:
        break;
    }
    m_manager.PostFromPeer(*message);
}

void CSharedControlSession::ProcessRegisterApplicationRequest(const Msg::CRegisterApplicationRequest& request)
{
    const std::pair<const Utils::COptional<bool>*, int> flags[] = {
        {&request.supportsRegistrationReflection, 1},    {&request.supportsSessionReflection, 7},
        {&request.supportsFeatureReflection, 20},        {&request.supportsVoicemailReflection, 17},
        {&request.supportsConfigurationReflection, 8},   {&request.supportsPresenceReflection, 9},
        {&request.supportsSessionHistoryReflection, 10}, {&request.supportsContactsReflection, 11},
        {&request.supportsCalendarReflection, 12},       {&request.supportsSearchResultsReflection, 15},
        {&request.supportsApplicationReflection, 2},     {&request.supportsAudioReflection, 13},
        {&request.supportsMediaReflection, 14},          {&request.supportsNetworkReflection, 3},
        {&request.supportsButtonReflection, 21},
    };
    m_categories.assign(1, 26);
    for (const auto& flag : flags) {
        if (flag.first->IsSet() && flag.first->Get())
            m_categories.push_back(flag.second);
    }
    Msg::CRegisterApplicationResponse response;
    response.requestId = request.requestId;
    m_clientId = m_manager.TakeNextClientId();
    response.clientId = static_cast<unsigned>(m_clientId);
    AddToQueue(response.Serialize(), true);
    SendNextRequest();
    m_state = STATE_ACTIVE;
    m_manager.BeginEventProcessing();
}

void CSharedControlSession::ProcessRegisterApplicationResponse(const Msg::CRegisterApplicationResponse& response)
{
    m_clientId = static_cast<int32_t>(response.clientId);
    m_manager.SetNextClientId(m_clientId);
    m_state = STATE_ACTIVE;
    Msg::CGetEndpointInfoRequest endpointInfo;
    AddToQueue(endpointInfo.Serialize(), true);
    m_manager.BeginEventProcessing();
    Msg::CRemoteDataDownloadRequest download;
    for (const wchar_t* type :
         {L"HomeServer", L"ServerCapabilities", L"AccessControlList", L"EndpointInfo", L"ContactsList"})
        download.type.Add(Utils::CStringW(type));
    SendRequest(download.Serialize(), false);
    m_startAttempts = 0;
}

} // namespace Control
