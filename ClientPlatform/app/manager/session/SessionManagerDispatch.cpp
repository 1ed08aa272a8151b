// Control::CSessionManager: the message entry. Timers go by their id,
// signal events by their type and then by the user-agent line they concern,
// requests and events by their type id through the message table, which
// names the class and the operation of each type. Sessions disposed of
// during a dispatch are deleted when it returns.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "message/ApplicationMessages.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalEvents.h"

namespace Control {
namespace {

constexpr int32_t kRoutingLoginModeSignalingOnly = 2;
constexpr int32_t kRoutingLoginModeTelecommuter = 3;
// Configuration categories of a configuration update.
constexpr int32_t kConfigCategoryAudio = 13;
constexpr int32_t kConfigCategorySip = 26;

int32_t DispatchLoginMode()
{
    return Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, 1);
}

bool IsRoutedLineEvent(int typeId)
{
    return (typeId >= Msg::eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT && typeId <= Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT) ||
           typeId == Msg::eMSG_SIGNAL_REMOTE_INFO_EVENT || typeId == Msg::eMSG_SIGNAL_REFER_NOTIFICATION_EVENT ||
           typeId == Msg::eMSG_SIGNAL_REFER_RESPONSE_EVENT || typeId == Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT ||
           typeId == Msg::eMSG_SIGNAL_REMOTE_UPDATE_CONTACT_INFO_EVENT ||
           typeId == Msg::eMSG_SIGNAL_LINE_RESERVATION_EVENT;
}

} // namespace

bool CSessionManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    CDispatchScope scope(*this);
    if (message.category == Msg::MSG_CATEGORY_TIMER) {
        DispatchTimer(message);
        return true;
    }
    if (message.category == Msg::MSG_CATEGORY_SIGNALING_EVENT) {
        if (const auto* event = dynamic_cast<const Msg::CSignalBaseEvent*>(&message))
            DispatchSignalingEvent(*event);
        return true;
    }
    if (message.category == Msg::MSG_CATEGORY_USER_SETTINGS &&
        message.typeId == Msg::eMSG_CONFIGURATION_UPDATED_EVENT) {
        if (const auto* update = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(&message))
            OnConfigurationUpdated(*update);
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CSessionManager::OnMessageReceived() [%ls]",
                           message.GetElementName().GetString());
    DispatchMessage(message);
    return true;
}

void CSessionManager::DispatchTimer(const Msg::CBaseMessage& message)
{
    const auto* timer = dynamic_cast<const Msg::CTimerMessage*>(&message);
    if (!timer)
        return;
    switch (timer->GetTimerId()) {
    case TIMER_NO_DIGITS_ENTERED:
        if (m_pDialPlanManager)
            m_pDialPlanManager->OnNoDigitsTimeout();
        break;
    case TIMER_INTER_DIGIT_DIALING:
        if (m_pDialPlanManager)
            m_pDialPlanManager->OnInterDigitTimeout();
        break;
    case TIMER_SESSION_ERROR:
        EndFailedSession();
        break;
    case TIMER_LOCAL_CALL_FORWARD:
        OnLocalCallFWDTimeOut(*timer);
        break;
    case TIMER_BRIDGED_DELAYED_RINGING:
        StartRinging();
        break;
    case TIMER_BRIDGED_ABORT_RINGING:
        StopRinging();
        break;
    case TIMER_GLARE_BACKOFF:
        ResumeAfterGlare(static_cast<int32_t>(timer->clientId));
        break;
    case TIMER_RETRY_AFTER:
        OnRetryAfterTimeout(timer);
        break;
    case TIMER_DTMF_PAUSE:
        OnDtmfTimeout(*timer);
        break;
    // SessionManagerTransfer.cpp
    case TIMER_ATTENDED_TRANSFER:
        OnAttendedTransferTimeOut(*timer);
        break;
    default:
        break;
    }
}

void CSessionManager::OnConfigurationUpdated(const Msg::CConfigurationUpdatedEvent& update)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    if (update.configCategory == kConfigCategorySip) {
        if (update.param == Config::Param::SipDomain)
            m_sipDomain = config.GetStringValue(Config::Param::SipDomain, L"");
        else if (update.param == Config::Param::LineReservationTimer && m_pDialPlanManager)
            m_pDialPlanManager->SetNoDigitsTimeout(config.GetIntValue(Config::Param::LineReservationTimer, 0));
    } else if (update.configCategory == kConfigCategoryAudio &&
               config.GetBoolValue(Config::Param::EnablePhoneLock, false)) {
        m_bPhoneLocked = config.GetBoolValue(Config::Param::PhoneLockState, false);
    }
}

void CSessionManager::OnRegistrationStateChange(const Msg::CRegistrationStateChangeEvent& event)
{
    if (event.state == 1 && !m_bRegistrationInactive) {
        StopRinging();
        m_bRegistrationInactive = true;
    } else if (event.state == 0 && m_bRegistrationInactive) {
        m_bRegistrationInactive = false;
        StartRinging();
    }
    if (m_pFeatureManager)
        m_pFeatureManager->EnableAlerting(!m_bRegistrationInactive);
    if (!m_bQeltoEnvironment && !m_bStarted) {
        DeleteLocalCallFWDTimers(0);
        DeleteAttendedTransferTimers(0);
        DeleteRetryAfterTimers(0);
    }
}

template <typename Message, void (CSessionManager::*Operation)(const Message&)>
void CSessionManager::DispatchAs(CSessionManager& manager, const Msg::CBaseMessage& message)
{
    if (const auto* typed = dynamic_cast<const Message*>(&message))
        (manager.*Operation)(*typed);
}

// Every message type the manager takes outside timers and signal events, by
// type id. Types not listed are dropped.
const CSessionManager::SMessageOperation CSessionManager::kMessageOperations[] = {
    {Msg::eMSG_LOGIN_STATUS_EVENT, &DispatchAs<Msg::CLoginStatusEvent, &CSessionManager::OnLoginStatus>},
    {Msg::eMSG_LOGOFF_STARTED_EVENT, &DispatchAs<Msg::CBaseMessage, &CSessionManager::ForwardToFeatureManager>},
    {Msg::eMSG_PLAY_ALERT_RESPONSE, &DispatchAs<Msg::CBaseMessage, &CSessionManager::ForwardToFeatureManager>},
    {Msg::eMSG_REGISTRATION_STATE_CHANGE_EVENT,
     &DispatchAs<Msg::CRegistrationStateChangeEvent, &CSessionManager::OnRegistrationStateChange>},
    {Msg::eMSG_CREATE_SESSION_REQUEST,
     &DispatchAs<Msg::CCreateSessionRequest, &CSessionManager::OnRequestCreateSession>},
    {Msg::eMSG_CLOSE_OFF_HOOK_DIALED_SESSION_EVENT,
     &DispatchAs<Msg::CCloseOffHookDialedSessionEvent, &CSessionManager::OnCloseOffHookDialedSession>},
    {Msg::eMSG_SESSION_MEDIA_ACTION_REQUEST,
     &DispatchAs<Msg::CSessionMediaActionRequest, &CSessionManager::OnRequestSessionMediaAction>},
    {Msg::eMSG_END_SESSION_REQUEST, &DispatchAs<Msg::CEndSessionRequest, &CSessionManager::OnRequestEndSession>},
    {Msg::eMSG_HOLD_SESSION_REQUEST, &DispatchAs<Msg::CHoldSessionRequest, &CSessionManager::OnRequestHoldSession>},
    {Msg::eMSG_UNHOLD_SESSION_REQUEST,
     &DispatchAs<Msg::CUnholdSessionRequest, &CSessionManager::OnRequestUnholdSession>},
    {Msg::eMSG_ACCEPT_SESSION_REQUEST,
     &DispatchAs<Msg::CAcceptSessionRequest, &CSessionManager::OnRequestAcceptSession>},
    {Msg::eMSG_DENY_SESSION_REQUEST, &DispatchAs<Msg::CDenySessionRequest, &CSessionManager::OnRequestDenySession>},
    // SessionManagerJoin.cpp, SessionManagerInstantMessage.cpp
    {Msg::eMSG_JOIN_SESSION_REQUEST, &DispatchAs<Msg::CJoinSessionRequest, &CSessionManager::OnRequestJoinSession>},
    {Msg::eMSG_SEND_IM_MESSAGE_REQUEST,
     &DispatchAs<Msg::CSendIMMessageRequest, &CSessionManager::OnRequestSendIMMessage>},
    {Msg::eMSG_CAPABILITIES_UPDATED_EVENT,
     &DispatchAs<Msg::CCapabilitiesUpdatedEvent, &CSessionManager::OnEventCapabilitiesUpdated>},
    {Msg::eMSG_INPUT_WIDGET_FOCUSED_EVENT,
     &DispatchAs<Msg::CInputWidgetFocusedEvent, &CSessionManager::OnInputWidgetFocused>},
    {Msg::eMSG_STOP_INCOMING_CALL_RINGING_SOUND_REQUEST,
     &DispatchAs<Msg::CBaseMessage, &CSessionManager::OnStopIncomingRingingRequest>},
    {Msg::eMSG_PRESS_BUTTON_REQUEST, &DispatchAs<Msg::CPressButtonRequest, &CSessionManager::OnRequestPressDigit>},
    {Msg::eMSG_DIGIT_RELEASED_EVENT, &DispatchAs<Msg::CDigitReleasedEvent, &CSessionManager::OnEventDigitReleased>},
    {Msg::eMSG_REQUEST_SEND_VIDEO_KEY_FRAME_REQUEST,
     &DispatchAs<Msg::CRequestSendVideoKeyFrameRequest, &CSessionManager::OnRequestSendVideoKeyFrameRequest>},
    {Msg::eMSG_SEND_VIDEO_FAST_UPDATE_REQUEST,
     &DispatchAs<Msg::CSendVideoFastUpdateRequest, &CSessionManager::OnRequestSendVideoKeyFrameRequest>},
    {Msg::eMSG_FEATURE_ALERTING_STATE_CHANGED_EVENT,
     &DispatchAs<Msg::CFeatureAlertingStateChangedEvent, &CSessionManager::OnFeatureAlertingStateChanged>},
    // ----- built-in handlers: SessionManagerBuiltin.cpp, SessionManagerButtons.cpp,
    // SessionManagerInfoRequests.cpp, SessionManagerConferenceFamily.cpp -----
    {Msg::eMSG_CHECK_TC_DEVICE_REQUEST, &DispatchAs<Msg::CCheckTCDeviceRequest, &CSessionManager::OnCheckTCDevice>},
    {Msg::eMSG_CANCEL_CHECK_TC_DEVICE_REQUEST,
     &DispatchAs<Msg::CCancelCheckTCDeviceRequest, &CSessionManager::OnCancelCheckTCDevice>},
    {Msg::eMSG_INCOMING_RTP_PKT_DETECTED_EVENT,
     &DispatchAs<Msg::CIncomingRtpPktDetectedEvent, &CSessionManager::OnEventIncomingRtpPktDetected>},
    {Msg::eMSG_ESTABLISHED_EVENT,
     &DispatchAs<Msg::CEstablishedEvent, &CSessionManager::ProcessSessionEstablishedEvent>},
    {Msg::eMSG_INCOMING_SESSION_EVENT,
     &DispatchAs<Msg::CIncomingSessionEvent, &CSessionManager::OnEventIncomingBridgedSession>},
    {Msg::eMSG_SESSION_ENDED_EVENT, &DispatchAs<Msg::CSessionEndedEvent, &CSessionManager::OnEventSessionEnded>},
    {Msg::eMSG_CLEAR_LINE_APPEARANCE_REQUEST,
     &DispatchAs<Msg::CClearLineAppearanceRequest, &CSessionManager::OnRequestClearLineAppearance>},
    {Msg::eMSG_APPLY_DIALING_RULES_REQUEST,
     &DispatchAs<Msg::CApplyDialingRulesRequest, &CSessionManager::OnRequestApplyDialingRules>},
    {Msg::eMSG_CALL_APPEARANCE_INFO_REQUEST,
     &DispatchAs<Msg::CCallAppearanceInfoRequest, &CSessionManager::OnRequestCallAppearanceInfo>},
    {Msg::eMSG_NETWORK_STATUS_EVENT, &DispatchAs<Msg::CNetworkStatusEvent, &CSessionManager::OnEventNetworkStatus>},
    {Msg::eMSG_SEND_INFO_MESSAGE_REQUEST,
     &DispatchAs<Msg::CSendInfoMessageRequest, &CSessionManager::OnRequestSendInfoMessage>},
    {Msg::eMSG_CALL_SESSION_INFO_LIST_REQUEST,
     &DispatchAs<Msg::CCallSessionInfoListRequest, &CSessionManager::OnRequestCurrentCallSessionList>},
    {Msg::eMSG_SET_PHONE_HOOK_MODE_REQUEST,
     &DispatchAs<Msg::CSetPhoneHookModeRequest, &CSessionManager::OnRequestSetPhoneHookMode>},
    {Msg::eMSG_BUTTON_PRESSED_EVENT, &DispatchAs<Msg::CButtonPressedEvent, &CSessionManager::OnEventButtonPressed>},
    {Msg::eMSG_BUTTON_RELEASED_EVENT, &DispatchAs<Msg::CButtonReleasedEvent, &CSessionManager::OnEventButtonReleased>},
    {Msg::eMSG_DIGIT_PRESSED_EVENT, &DispatchAs<Msg::CDigitPressedEvent, &CSessionManager::OnEventDigitPressed>},
    {Msg::eMSG_END_AUDIO_EVENT, &DispatchAs<Msg::CEndAudioEvent, &CSessionManager::OnEventEndAudio>},
    {Msg::eMSG_MUTE_STATE_EVENT, &DispatchAs<Msg::CMuteStateEvent, &CSessionManager::ProcessMuteStateEvent>},
    {Msg::eMSG_CHANGE_SESSION_MEDIA_CAPABILITIES_REQUEST,
     &DispatchAs<Msg::CChangeSessionMediaCapabilitiesRequest, &CSessionManager::OnRequestChangeSessionCapabilities>},
    {Msg::eMSG_END_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CEndConferenceRequest, &CSessionManager::OnRequestEndConference>},
    {Msg::eMSG_SPLIT_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CSplitConferenceRequest, &CSessionManager::OnRequestSplitConference>},
    {Msg::eMSG_MERGE_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CMergeConferenceRequest, &CSessionManager::OnRequestMergeConference>},
    {Msg::eMSG_CHANGE_CONFERENCE_ATTRIBUTE_REQUEST,
     &DispatchAs<Msg::CChangeConferenceAttributeRequest, &CSessionManager::OnRequestChangeConferenceAttribute>},
    {Msg::eMSG_ADD_PARTICIPANT_REQUEST,
     &DispatchAs<Msg::CAddParticipantRequest, &CSessionManager::OnRequestAddParticipant>},
    {Msg::eMSG_MUTE_PARTICIPANT_REQUEST,
     &DispatchAs<Msg::CMuteParticipantRequest, &CSessionManager::OnRequestMuteParticipant>},
    {Msg::eMSG_HOLD_PARTICIPANT_REQUEST,
     &DispatchAs<Msg::CHoldParticipantRequest, &CSessionManager::OnRequestHoldParticipant>},
    {Msg::eMSG_MOVE_PARTICIPANT_REQUEST,
     &DispatchAs<Msg::CMoveParticipantRequest, &CSessionManager::OnRequestMoveParticipant>},
    {Msg::eMSG_GET_PARTICIPANT_LIST_REQUEST,
     &DispatchAs<Msg::CGetParticipantListRequest, &CSessionManager::OnRequestGetParticipantList>},
    {Msg::eMSG_PROMOTE_PARTICIPANT_REQUEST,
     &DispatchAs<Msg::CPromoteParticipantRequest, &CSessionManager::OnRequestPromoteParticipant>},
    {Msg::eMSG_DEMOTE_MODERATOR_REQUEST,
     &DispatchAs<Msg::CDemoteModeratorRequest, &CSessionManager::OnRequestDemoteModerator>},
    {Msg::eMSG_CONFERENCE_ID_CHANGED_EVENT,
     &DispatchAs<Msg::CConferenceIdChangedEvent, &CSessionManager::OnEventConferenceIdChanged>},
    {Msg::eMSG_CONFERENCE_TYPE_AVAILABILITY_REQUEST,
     &DispatchAs<Msg::CConferenceTypeAvailabilityRequest, &CSessionManager::OnRequestConferenceTypeAvailability>},
    {Msg::eMSG_RENAME_PARTICIPANT_REQUEST,
     &DispatchAs<Msg::CRenameParticipantRequest, &CSessionManager::OnRequestRenameParticipant>},
    {Msg::eMSG_RENAME_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CRenameConferenceRequest, &CSessionManager::OnRequestRenameConference>},
    {Msg::eMSG_MUTE_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CMuteConferenceRequest, &CSessionManager::OnRequestMuteConference>},
    {Msg::eMSG_SECURE_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CSecureConferenceRequest, &CSessionManager::OnRequestSecureConference>},
    {Msg::eMSG_CREATE_CONFERENCE_SESSION_REQUEST,
     &DispatchAs<Msg::CCreateConferenceSessionRequest, &CSessionManager::OnRequestCreateConferenceSession>},
    // SessionManagerConference.cpp: the conference requests answered here.
    {Msg::eMSG_CREATE_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CCreateConferenceRequest, &CSessionManager::OnRequestCreateConference>},
    {Msg::eMSG_ACCEPT_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CAcceptConferenceRequest, &CSessionManager::OnRequestAcceptConferenceSession>},
    {Msg::eMSG_CONFERENCE_HOLD_REQUEST, &DispatchAs<Msg::CConferenceHoldRequest, &CSessionManager::HoldConference>},
    {Msg::eMSG_CONFERENCE_RESUME_REQUEST,
     &DispatchAs<Msg::CConferenceResumeRequest, &CSessionManager::OnRequestResumeConference>},
    {Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST,
     &DispatchAs<Msg::CMoveSessionToConferenceRequest, &CSessionManager::OnRequestMoveSessionToConference>},
    {Msg::eMSG_DROP_PARTICIPANT_REQUEST,
     &DispatchAs<Msg::CDropParticipantRequest, &CSessionManager::OnRequestDropParticipant>},
    // SessionManagerTransfer.cpp
    {Msg::eMSG_TRANSFER_SESSION_REQUEST,
     &DispatchAs<Msg::CTransferSessionRequest, &CSessionManager::OnRequestTransferSession>},
    // SessionManagerTelecommuter.cpp: telecommuter mode.
    {Msg::eMSG_UNHELD_EVENT, &DispatchAs<Msg::CUnheldEvent, &CSessionManager::OnEventUnheld>},
};

void CSessionManager::DispatchMessage(const Msg::CBaseMessage& message)
{
    for (const SMessageOperation& entry : kMessageOperations) {
        if (entry.typeId == message.typeId) {
            entry.operation(*this, message);
            return;
        }
    }
}

void CSessionManager::OnLoginStatus(const Msg::CLoginStatusEvent& status)
{
    m_bLoggedIn = status.registered;
    if (m_pFeatureManager)
        m_pFeatureManager->EnableAlerting(status.registered);
    if (!status.registered)
        m_userIdentities.DeleteAll();
}

void CSessionManager::ForwardToFeatureManager(const Msg::CBaseMessage& message)
{
    if (m_pFeatureManager)
        m_pFeatureManager->OnMessageReceived(message);
}

void CSessionManager::OnCloseOffHookDialedSession(const Msg::CCloseOffHookDialedSessionEvent& event)
{
    if (event.originSignalingManagerId != m_signalingManagerId)
        EndOffHookDialedSession(false);
}

void CSessionManager::OnInputWidgetFocused(const Msg::CInputWidgetFocusedEvent& event)
{
    m_bWidgetHandlesButtons = event.WidgetHandlesButtonEvent;
}

void CSessionManager::OnStopIncomingRingingRequest(const Msg::CBaseMessage& /*request*/)
{
    m_bStopRingingRequested = true;
    StopIncomingRingTones();
}

void CSessionManager::OnFeatureAlertingStateChanged(const Msg::CFeatureAlertingStateChangedEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                          L"CSessionManager::ProcessFeatureAlertingStateChangedEvent: bIdle = %d", event.idle ? 1 : 0);
    if (event.idle)
        StartRinging();
}

// ----- signal events -----

void CSessionManager::DispatchSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    CDispatchScope scope(*this);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CSessionManager::DispatchSignalingEvent(%d): type= %ls",
                          m_signalingManagerId, event.GetElementName().GetString());
    const int typeId = event.typeId;
    if (IsRoutedLineEvent(typeId)) {
        RouteLineEvent(event);
        return;
    }
    switch (typeId) {
    case Msg::eMSG_SIGNAL_REGISTER_RESPONSE_EVENT:
        if (m_pSignalInterface) {
            Utils::CHostAddress local;
            m_pSignalInterface->GetLocalAddress(local);
            if (!(local == m_localSignalingAddress) || !(local == m_localMediaAddress))
                SetLocalAddresses(local, local);
        }
        m_bNetworkErrorDetected = false;
        break;
    case Msg::eMSG_SIGNAL_NETWORK_ERROR_EVENT:
        OnSignalNetworkError(event);
        break;
    case Msg::eMSG_SIGNAL_INCOMING_CALL_EVENT:
    case Msg::eMSG_SIGNAL_INCOMING_CONFERENCE_EVENT:
        OnNewCallSession(event);
        break;
    // SessionManagerInstantMessage.cpp
    case Msg::eMSG_SIGNAL_PAGE_MESSAGE_EVENT:
        if (const auto* page = dynamic_cast<const Msg::CSignalPageMessageEvent*>(&event))
            OnInstantMessage(*page);
        break;
    case Msg::eMSG_SIGNAL_IM_RESPONSE_EVENT:
        if (const auto* response = dynamic_cast<const Msg::CSignalIMResponseEvent*>(&event);
            response && m_bInstantMsgEnabled)
            DeliverIMSessionEvent(*response);
        break;
    case Msg::eMSG_SIGNAL_INCOMING_IM_SESSION_EVENT:
        if (const auto* opened = dynamic_cast<const Msg::CSignalIncomingIMSessionEvent*>(&event))
            OnNewInstantMessageSession(*opened);
        break;
    case Msg::eMSG_SIGNAL_INFO_RESPONSE_EVENT:
    case Msg::eMSG_SIGNAL_CCMP_RESPONSE_EVENT:
    case Msg::eMSG_SIGNAL_INFO_SEQ_NUMBER_CHANGE_EVENT:
        if (m_pCCMPAdaptor)
            m_pCCMPAdaptor->OnSignalEvent(event);
        break;
    case Msg::eMSG_SIGNAL_SUBSCRIBE_RESPONSE_EVENT:
    case Msg::eMSG_SIGNAL_CONFERENCE_STATE_NOTIFICATION_EVENT: {
        const auto* lineEvent = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
        const int32_t line = lineEvent ? lineEvent->lineNumber : -1;
        auto* conference =
            m_pSessionList ? dynamic_cast<CBaseConferenceSession*>(m_pSessionList->FindConferenceSessionByLine(line))
                           : nullptr;
        if (conference) {
            conference->OnSignalingEvent(event);
        } else if (const auto* response = dynamic_cast<const Msg::CSignalSubscribeResponseEvent*>(&event)) {
            if (response->responseCode != 200 && response->responseCode != 202)
                Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                      L"DispatchSignalingEvent: Subscription response code %d, reason %ls",
                                      response->responseCode, response->reason.GetString());
        } else if (typeId == Msg::eMSG_SIGNAL_CONFERENCE_STATE_NOTIFICATION_EVENT) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"DispatchSignalingEvent: Unable to locate conference object with line number "
                                  L"(id= %d) for conference state notification message",
                                  line);
        }
        break;
    }
    case Msg::eMSG_FEATURE_SET_DISCOVERED:
        if (const auto* discovered = dynamic_cast<const Msg::CFeatureSetDiscovered*>(&event))
            if (discovered->qeltoEnvironment && discovered->signalingManagerId == m_signalingManagerId)
                ClearPreservedCalls();
        break;
    case Msg::eMSG_SIGNAL_FAST_RESPONSE_EVENT:
        ProcessFastResponseEvent(event);
        break;
    // Remote call control (SessionManagerCallControl.cpp); the consult-call
    // order (897) is not acted on.
    case Msg::eMSG_SIGNAL_CONTROL_MAKE_CALL_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_ANSWER_CALL_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_HOLD_CALL_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_RESUME_CALL_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_SS_CONFERENCE_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_INIT_XFER_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_COMPLETE_XFER_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_ATTENDED_XFER_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_INIT_CONF_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_COMPLETE_CONF_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_CONSULT_SUPERVISOR_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_CALL_SUPERVISOR_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_SS_TRANSFER_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_REFER_EVENT:
    case Msg::eMSG_SIGNAL_CONTROL_END_CALL_EVENT:
        On3pccControlEvent(event);
        break;
    // SessionManagerRedirect.cpp
    case Msg::eMSG_SIGNAL_INBOUND_UNATTENDED_XFER_REQUEST_EVENT:
        if (const auto* request = dynamic_cast<const Msg::CSignalInboundUnattendedXferRequestEvent*>(&event))
            OnInboundUnattendedTransferRequest(*request);
        break;
    case Msg::eMSG_SIGNAL_INBOUND_ATTENDED_XFER_REQUEST_EVENT:
        if (const auto* request = dynamic_cast<const Msg::CSignalInboundAttendedXferRequestEvent*>(&event))
            OnInboundAttendedTransferRequest(*request);
        break;
    case Msg::eMSG_SIGNAL_INBOUND_ATTENDED_XFER_JOIN_REQUEST_EVENT:
        if (const auto* request = dynamic_cast<const Msg::CSignalInboundAttendedXferJoinRequestEvent*>(&event))
            OnInboundAttendedTransferJoinRequest(*request);
        break;
    case Msg::eMSG_SIGNAL_CALL_MANAGEMENT_SCREENING_EVENT:
        // Inside the Qelto environment the call server screens the calls.
        if (!m_bQeltoEnvironment)
            if (const auto* screening = dynamic_cast<const Msg::CSignalCallManagementScreeningEvent*>(&event))
                OnCallManagementScreening(*screening);
        break;
    default:
        break;
    }
}

void CSessionManager::RouteLineEvent(const Msg::CSignalBaseEvent& event)
{
    const auto* lineEvent = dynamic_cast<const Msg::CSignalLineEvent*>(&event);
    if (!lineEvent || !m_pSessionList)
        return;
    const int32_t line = lineEvent->lineNumber;
    const int typeId = event.typeId;

    if (typeId == Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT) {
        const auto& error = static_cast<const Msg::CSignalRemoteErrorEvent&>(event);
        if (error.HasInviteXferInvolvement) {
            auto* own = dynamic_cast<CCallSession*>(m_pSessionList->FindSessionByLine(line));
            auto* second = dynamic_cast<CCallSession*>(m_pSessionList->FindSessionByLine(error.LineReferredFrom));
            if (own && second && own != second) {
                own->GetMediaSession() = second->GetMediaSession();
                own->StartMedia();
            }
        }
    }

    auto* conference = dynamic_cast<CBaseConferenceSession*>(m_pSessionList->FindConferenceSessionByLine(line));
    if (typeId == Msg::eMSG_SIGNAL_REMOTE_REDIRECT_EVENT) {
        if (!conference) {
            if (const auto* redirect = dynamic_cast<const Msg::CSignalRemoteRedirectEvent*>(&event))
                OnRemoteRedirect(*redirect);
        } else if (m_pConferenceFactory) {
            const int32_t conferenceId = conference->GetConferenceId();
            m_pSessionList->RemoveConferenceSession(conferenceId);
            std::unique_ptr<CBaseConferenceSession> redirected(conference);
            if (CBaseConferenceSession* successor = m_pConferenceFactory->CreateRedirectSuccessor(*redirected, event))
                m_pSessionList->AddConferenceSession(successor);
        }
        return;
    }

    const int32_t loginMode = DispatchLoginMode();
    if (loginMode == kRoutingLoginModeSignalingOnly)
        return;
    if (m_pFeatureManager)
        m_pFeatureManager->OnSignalingEvent(event);

    if (conference) {
        if (loginMode == kRoutingLoginModeTelecommuter &&
            (typeId == Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT || typeId == Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT ||
             typeId == Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT)) {
            if (m_pTelecommuter)
                m_pTelecommuter->OnSignalingEvent(event);
            else
                Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                       L"DispatchSignalingEvent: pTelecommuter is NULL pointer");
        }
        conference->OnSignalingEvent(event);
        return;
    }
    if (m_pTelecommuter && m_pTelecommuter->HasLine(line)) {
        m_pTelecommuter->OnSignalingEvent(event);
        return;
    }

    CBaseSession* session = m_pSessionList->FindSessionByLine(line);
    if (!session) {
        Utils::Log()->LogWarning(
            Utils::LOG_CAT_SESSION,
            L"WARNING: OnSignalingMessageReceived(): Line Id (%d) indicated in the event message cannot be found.",
            line);
        return;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"DispatchSignalingEvent: Session found for Line Id (%d).", line);

    if (m_tcCheckSessionId >= 0 && session->GetSessionId() == m_tcCheckSessionId) {
        if (typeId == Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT) {
            const auto& error = static_cast<const Msg::CSignalRemoteErrorEvent&>(event);
            Msg::CTCDeviceCheckedEvent checked;
            checked.connectionId = session->GetSessionId();
            checked.errorCode = Config::SipStatusToResultCode(error.responseCode);
            checked.reason = error.reason;
            GetMessageManager()->SendMessage(&checked, 0);
        } else if (typeId == Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT ||
                   (typeId == Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT && !m_bTcCheckAnswerRequired)) {
            Msg::CTCDeviceCheckedEvent checked;
            checked.connectionId = session->GetSessionId();
            checked.errorCode = 0;
            GetMessageManager()->SendMessage(&checked, 0);
            if (session->End()) {
                SessionRemoved(session);
                if (m_pSessionList->FindSession(session->GetSessionId()) == session)
                    m_pSessionList->RemoveCallSession(session->GetSessionId());
                DisposeSession(session);
            }
            m_bTcCheckAnswerRequired = false;
            return;
        }
    }
    session->OnSignalingEvent(event);
}

void CSessionManager::OnSignalNetworkError(const Msg::CSignalBaseEvent& event)
{
    if (event.targetId != m_signalingManagerId)
        return;
    m_bNetworkErrorDetected = true;
    if (m_pSessionList) {
        for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
            auto* session = static_cast<CCallSession*>(entry);
            if (session->GetSignalInterface() != m_pSignalInterface)
                continue;
            switch (session->GetStateId()) {
            case CSessionState::Holding:
                session->SetState(CSessionState::Active);
                if (Utils::CBaseMediaConnection* audio = session->GetAudioConnection())
                    audio->SetRemoteMediaDirection(3, true);
                break;
            case CSessionState::Unholding:
                session->SetState(CSessionState::Held);
                break;
            case CSessionState::Active:
            case CSessionState::Held:
                break;
            default:
                EndSession(session->GetSessionId());
                break;
            }
        }
        m_pOffHookDialedSession = nullptr;
        for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
            auto* conference = dynamic_cast<CBaseConferenceSession*>(entry);
            if (!conference || conference->GetSignalInterface() != m_pSignalInterface)
                continue;
            if (conference->GetConferenceState() == CSessionState::Holding) {
                conference->SetConferenceState(CSessionState::Active);
                if (Utils::CBaseMediaConnection* audio = conference->GetAudioConnection())
                    audio->SetRemoteMediaDirection(3, true);
            } else if (conference->GetConferenceState() == CSessionState::Unholding) {
                conference->SetConferenceState(CSessionState::Held);
            } else if (conference->GetConferenceState() != CSessionState::Active &&
                       conference->GetConferenceState() != CSessionState::Held) {
                EndConference(conference->GetConferenceId(), false);
            }
        }
    }
    if (m_pFeatureManager)
        m_pFeatureManager->EnableAlerting(false);
    if (m_pSavedEndAudioEvent)
        ProcessAudioEnded();
}

void CSessionManager::ClearPreservedCalls()
{
    if (!m_pSessionList)
        return;
    for (CCallSessionBase* session : m_pSessionList->GetCallSessions()) {
        if (session->GetSignalInterface() != m_pSignalInterface || session->GetStateId() != CSessionState::Active ||
            !session->IsCallPreserved())
            continue;
        session->SetCallPreserved(false);
        Msg::CSendCallPreservedEvent event;
        event.callPreserved = false;
        event.connectionId = session->GetSessionId();
        event.targetId = m_signalingManagerId;
        GetMessageManager()->SendMessage(&event, 0);
    }
    for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(entry);
        if (!conference || conference->GetSignalInterface() != m_pSignalInterface ||
            conference->GetConferenceState() != CSessionState::Active || !conference->IsCallPreserved())
            continue;
        conference->SetCallPreserved(false);
        Msg::CSendCallPreservedEvent event;
        event.callPreserved = false;
        event.conferenceId = conference->GetConferenceId();
        event.targetId = m_signalingManagerId;
        GetMessageManager()->SendMessage(&event, 0);
    }
}

void CSessionManager::UpdateSessionsAfterRecovery()
{
    if (!m_pSessionList)
        return;
    CDispatchScope scope(*this);
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* session = static_cast<CCallSession*>(entry);
        const int32_t state = session->GetStateId();
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"UpdateSessionsAfterRecovery(): Session state = %d ", state);
        if (session->HasLine() && (state == CSessionState::Active || state == CSessionState::Held) &&
            session->GetSignalInterface() == m_pSignalInterface) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"UpdateSessionsAfterRecovery(): Need to try renegotiate media.");
            session->RenegotiateMedia(1, 1, 0, 1);
        }
    }
}

void CSessionManager::ResumeAfterGlare(int32_t sessionId)
{
    IConferenceSession* conference = nullptr;
    CCallSession* session = FindCallOrConferenceHost(sessionId, conference);
    if (!session) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Session not found, nSessionID = %d.", sessionId);
        return;
    }
    const int32_t pending = session->GetGlareRetryKind();
    const int32_t state = session->GetStateId();
    if (pending == PENDING_HOLD && state == CSessionState::Active) {
        RetryHoldOrResume(sessionId, conference, true);
    } else if (pending == PENDING_UNHOLD && state == CSessionState::Held) {
        RetryHoldOrResume(sessionId, conference, false);
    } else if (pending == PENDING_RENEGOTIATE_MEDIA) {
        session->RenegotiateMedia(1, 1, 0, 1);
    }
    session->SetGlareRetryKind(PENDING_NONE);
}

} // namespace Control
