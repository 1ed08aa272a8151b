// The call session's reaction to the signal events the session manager
// routes to it (the far end alerting, answering, hanging up or failing) and
// the ending of a call on request in each state.
#include "manager/session/CallSession.h"

#include "core/base/IPv4.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/MessageCategory.h"
#include "manager/session/SessionNeighbours.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionTiming.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/SignalLineEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSessionEvents.h"

namespace Control {

namespace {

constexpr int32_t kAnswerTelecommuterLoginMode = 3;

// The error tone that a final SIP error plays: re-order for failures of the
// request or the network, intercept for a destination that cannot be
// reached as dialled, busy for everything else.
int32_t ErrorToneForSipStatus(int32_t status)
{
    switch (status) {
    case 400:
    case 401:
    case 402:
    case 403:
    case 405:
    case 407:
    case 408:
    case 480:
    case 481:
    case 500:
    case 502:
    case 503:
    case 504:
    case 603:
        return CCallSession::kToneReorder;
    case 404:
    case 406:
    case 410:
    case 413:
    case 414:
    case 415:
    case 416:
    case 420:
    case 421:
    case 423:
    case 484:
    case 485:
    case 501:
    case 505:
    case 513:
    case 604:
        return CCallSession::kToneIntercept;
    default:
        return CCallSession::kToneBusy;
    }
}

// How long the call-coverage tone of a forwarded call is given before the
// ringback follows, by the RedirectTone setting (1 to 4; any other value
// counts as 1).
int32_t CoverageTonePause(int32_t redirectTone)
{
    static const int32_t pauses[] = {700, 300, 500, 2100};
    if (redirectTone < 1 || redirectTone > 4)
        redirectTone = 1;
    return pauses[redirectTone - 1];
}

// The result code a failed join reports: 49 for 480, 52 for 403, 1 else.
int32_t JoinFailureReason(int32_t status)
{
    if (status == 480)
        return 49;
    if (status == 403)
        return 52;
    return 1;
}

// The event as its class when its type id names that class; null (and an
// error line) when the object is of another class.
template <class Event>
const Event* CallSignalEventAs(const Msg::CSignalBaseEvent& event, int32_t sessionId)
{
    const Event* typed = dynamic_cast<const Event*>(&event);
    if (!typed)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CALL[%d]: OnSignalingEvent: event %d does not carry the fields of its type.",
                               sessionId, event.typeId);
    return typed;
}

} // namespace

bool CCallSession::IsAddressOnlyContact(const Utils::CStringW& contactURL)
{
    const Utils::CURI uri(contactURL);
    return uri.GetUser().IsEmpty() || Utils::ParseDottedIPv4(uri.GetAddressNoScheme());
}

// ----- dispatch -----

void CCallSession::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    HandleSignalingEvent(event);
}

int32_t CCallSession::OnSignalingEvent(const Msg::CSignalSessionEvent& event)
{
    return HandleSignalingEvent(event);
}

int32_t CCallSession::HandleSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION,
                           L"CALL[%d]: CCallSession::OnSignalingEvent(event= %d). Call state= %ls.", m_sessionId,
                           event.typeId, m_state.GetStateName().GetString());
    // Type ids are unique only within a category: other categories reuse
    // some of them.
    if (event.category != Msg::MSG_CATEGORY_SIGNALING_EVENT)
        return 0;

    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_CHANGE_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteMediaChangeEvent>(event, m_sessionId))
            return ProcessRemoteMediaChangeEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_OFFER_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteMediaOfferEvent>(event, m_sessionId))
            return ProcessRemoteMediaOfferEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_QUERY_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteMediaQueryEvent>(event, m_sessionId))
            return ProcessRemoteMediaQueryEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteAlertEvent>(event, m_sessionId))
            return ProcessRemoteAlertEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteConnectEvent>(event, m_sessionId))
            return ProcessRemoteConnectionEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteDisconnectEvent>(event, m_sessionId))
            return ProcessRemoteDisconnectionEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalLocalDisconnectEvent>(event, m_sessionId))
            return ProcessLocalDisconnectionEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteErrorEvent>(event, m_sessionId))
            return ProcessErrorEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_INFO_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteInfoEvent>(event, m_sessionId))
            return ProcessRemoteInfoEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REFER_NOTIFICATION_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalReferNotificationEvent>(event, m_sessionId))
            return ProcessReferNotificationEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REFER_RESPONSE_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalReferResponseEvent>(event, m_sessionId))
            return ProcessReferResponseEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_ACK_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteConnectAckEvent>(event, m_sessionId))
            return ProcessRemoteAckEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_REMOTE_UPDATE_CONTACT_INFO_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalRemoteUpdateContactInfoEvent>(event, m_sessionId))
            return ProcessRemoteUpdateContactInfoEvent(*typed);
        break;
    case Msg::eMSG_SIGNAL_LINE_RESERVATION_EVENT:
        if (const auto* typed = CallSignalEventAs<Msg::CSignalLineReservationEvent>(event, m_sessionId))
            return ProcessLineReservationEvent(*typed);
        break;
    default:
        break;
    }
    return 0;
}

// ----- disconnection -----

int32_t CCallSession::ProcessRemoteDisconnectionEvent(const Msg::CSignalRemoteDisconnectEvent&)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteDisconnectionEvent(). State= %ls.",
                           m_sessionId, m_state.GetStateName().GetString());
    EndMedia(false);
    ReportFeatureState(L"off");
    EndTone(0);
    // A call that ends while it is being transferred was transferred.
    if (GetStateId() == CSessionState::Transferring)
        ReportTransferred(200);
    else
        ReportEnded(false, false);
    ReportRemoved();
    return 0;
}

int32_t CCallSession::ProcessLocalDisconnectionEvent(const Msg::CSignalLocalDisconnectEvent&)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessLocalDisconnectionEvent(). State= %ls.",
                           m_sessionId, m_state.GetStateName().GetString());
    EndMedia(false);
    if (GetStateId() == CSessionState::Transferring) {
        ReportTransferred(200);
    } else {
        if (GetStateId() == CSessionState::IncomingRinging)
            EndTone(0);
        ReportEnded(true, false);
    }
    ReportRemoved();
    return 0;
}

void CCallSession::ReportEnded(bool endedLocally, bool hideUI)
{
    if (ISessionObserver* observer = ReportingObserver())
        observer->SessionEnded(this, endedLocally, hideUI);
}

void CCallSession::ReportRemoved()
{
    if (m_observer)
        m_observer->SessionRemoved(this);
}

// ----- the far end alerting -----

int32_t CCallSession::ProcessRemoteAlertEvent(const Msg::CSignalRemoteAlertEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION,
                  L"CALL[%d]: CCallSession::ProcessRemoteAlertEvent(alert code= %d). State= %ls.", m_sessionId,
                  event.responseCode, m_state.GetStateName().GetString());
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();

    // 181: the call is being forwarded; the coverage tone sounds for its
    // pause before anything else is played.
    if (event.responseCode == 181) {
        const int32_t pause = CoverageTonePause(config->GetIntValue(Config::Param::RedirectTone, 1));
        EndTone(0);
        m_playingRingback = false;
        PlaySessionTone(kToneCallCoverage);
        m_coverageTonePlaying = true;
        GetSleeper().Sleep(pause);
    }

    int32_t result = 0;
    if (event.GetAudioConnection() && config->GetBoolValue(Config::Param::EnableEarlyMedia, true)) {
        result = ProcessEarlyMedia(event);
    } else {
        log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: Remote alert does not contain early media.", m_sessionId);
        if (!m_playingRingback && !m_earlyMediaInProgress && m_mediaManager) {
            m_toneId = m_mediaManager->PlayTone(kToneRingback, 1, kFlagAudio);
            if (m_toneId >= 0)
                m_playingRingback = true;
        }
    }

    SetState(CSessionState::Ringing);

    ReadAnswerIdentity(event, event.to.url, event.to.displayText, event.privacy);

    if (ISessionObserver* observer = ReportingObserver())
        observer->SessionDelivered(this);
    return result;
}

void CCallSession::ReadAnswerIdentity(const Msg::CSignalSessionEvent& event, const Utils::CStringW& contactFallback,
                                      const Utils::CStringW& displayFallback, bool privacy)
{
    bool isFocus = false;
    const Utils::CStringW contactURL = ReadContactURL(event.pais, event.contacts, contactFallback, isFocus);
    ReadRemoteDisplayName(event.pais, event.contacts, displayFallback, 0, Utils::CStringW());
    m_privacyIdSet = privacy;
    if (!contactURL.IsEmpty() && !IsAddressOnlyContact(contactURL) &&
        Utils::CURI(contactURL).GetUser() != Utils::CURI(m_remoteContactURL).GetUser()) {
        m_remoteContactURL = contactURL;
        UpdateContact(Utils::CURI(contactURL).GetUriNoDisplay());
    }
}

// ----- the far end answered -----

int32_t CCallSession::ProcessRemoteConnectionEvent(const Msg::CSignalRemoteConnectEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteConnectionEvent(). Session id= %d. State= %ls",
                  m_sessionId, event.lineNumber, m_state.GetStateName().GetString());
    if (m_transferorSession)
        m_transferorSession->EndMedia(false);

    const int32_t stateAtEntry = GetStateId();
    if (event.GetConnections().GetCount() == 0) {
        if (stateAtEntry == CSessionState::Ringing) {
            // The answer came in a provisional response: what rang stops.
            StopAlertingTones();
            SetState(CSessionState::Active);
            if (ISessionObserver* observer = ReportingObserver())
                observer->SessionEstablished(this);
            return 0;
        }
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: No SDP information.", m_sessionId);
        if (ISessionObserver* observer = ReportingObserver())
            observer->SessionFailed(this, 500, false);
        return 500;
    }

    ++m_connectCount;
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    const bool telecommuter = config->GetIntValue(Config::Param::LoginMode, 1) == kAnswerTelecommuterLoginMode;
    StopAlertingTones();
    EndFeatureIndications(0);
    if (!event.keepMpro && telecommuter) {
        log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: ProcessRemoteConnectionEvent(). Set keepMpro to false",
                      m_sessionId);
        m_keepMediaProxy = false;
    }

    bool answerHandled = false;
    const int32_t mediaResult = ProcessAnswerMedia(event, answerHandled);
    if (answerHandled)
        return mediaResult;

    if (m_holdRequestedWhileRinging) {
        log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: 200 OK is received. Sending pending hold request.",
                      m_sessionId);
        m_holdRequestedWhileRinging = false;
        return Hold(false, 1, 1, Utils::CStringW(), Utils::CStringW(), false);
    }

    // The 200 OK carries no To address, only its display text: without a
    // Contact the far end's contact stays as it is.
    ReadAnswerIdentity(event, m_remoteContactURL, event.toDisplayText, event.privacy);
    const bool firstContactIsFocus = event.contacts.GetCount() > 0 && event.contacts.GetAt(0)->isfocus;
    if (firstContactIsFocus) {
        SetProperty(L"isfocus", L"on");
        m_preferredRemoteDisplayName.Empty();
    } else if (HasProperty(L"isfocus")) {
        RemoveProperty(L"isfocus");
        m_conferenceId = -1;
    }

    ISessionObserver* reporting = ReportingObserver();
    if (GetStateId() != CSessionState::Held && reporting)
        reporting->SessionEstablished(this);

    // A conference focus is shown by its display name; on the first answer
    // of a call that may become a conference only once its contact is
    // known. A focus that allows a conference makes the call promotable.
    if (firstContactIsFocus) {
        IConferenceSession* conference =
            m_conferenceId != -1 && m_owner ? m_owner->FindConferenceSession(m_conferenceId) : nullptr;
        const auto* current = dynamic_cast<const CBaseConferenceSession*>(conference);
        const bool promotable =
            m_connectCount == 1 && (m_conferenceId == -1 || (current && current->AcceptsPromotion()));
        if (!promotable || !Utils::CURI(m_remoteContactURL).GetUriNoDisplay().IsEmpty())
            m_preferredRemoteDisplayName = m_remoteDisplayName;
        if (promotable && event.conferenceAllowed &&
            (!event.conferenceUri.IsEmpty() || !event.focusContact.IsEmpty())) {
            m_collectingConferenceCode = true;
            if (m_observer)
                m_observer->SessionPromotableToConference(this, event, conference);
        }
    }

    if (m_observer)
        m_observer->SessionUpdated(this, true, false);

    const bool answeredNow = (stateAtEntry == CSessionState::Starting || stateAtEntry == CSessionState::Ringing) &&
                             GetStateId() == CSessionState::Active;
    if (answeredNow && !SendRemainingDigitsAndAccessCode())
        return 1;
    if (m_lineAppearanceReservation && SendBufferedDTMF() != 0)
        ReportBufferedDTMFFailure();
    return 0;
}

void CCallSession::StopAlertingTones()
{
    if (!m_playingRingback && !m_coverageTonePlaying)
        return;
    const bool telecommuter = Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::LoginMode, 1) ==
                              kAnswerTelecommuterLoginMode;
    EndTone(telecommuter ? 0 : 1);
    m_playingRingback = false;
    m_coverageTonePlaying = false;
}

// ----- ending on request -----

bool CCallSession::End()
{
    return End(true);
}

bool CCallSession::End(bool endMedia)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: End(). Current state= %ls.", m_sessionId,
                  m_state.GetStateName().GetString());
    EndFeatureIndications(0);
    EndTone(0);

    switch (GetStateId()) {
    case CSessionState::Ending:
        log->LogDebug(Utils::LOG_CAT_SESSION, L"CALL[%d]: End: Session is already being terminated.", m_sessionId);
        return true;

    case CSessionState::IncomingRinging:
        if (endMedia)
            EndMedia(false);
        ReportFeatureState(L"off");
        Deny(487, L"Request Terminated");
        ReportEnded(true, false);
        return true;

    case CSessionState::LineReserving:
    case CSessionState::LineReservingDigitStringComplete:
    case CSessionState::LineReserved:
        if (!CancelReservedLineAppearance())
            return false;
        CBaseSession::End();
        ReportFeatureState(L"off");
        ReportEnded(true, false);
        return true;

    case CSessionState::LineReservingURIDialing:
        CancelReservedLineAppearance();
        ReportFeatureState(L"off");
        ReportEnded(true, false);
        return true;

    case CSessionState::Starting:
        if (m_lineAppearanceReservation)
            return EndAndMarkEnding(false);
        if (endMedia)
            EndMedia(false);
        // The INVITE may already be gone when the line cannot be ended; the
        // session is finished either way and the end is reported.
        if (!CBaseSession::End())
            log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: End: the starting call's line could not be ended.",
                          m_sessionId);
        ReportFeatureState(L"off");
        ReportEnded(true, false);
        return true;

    case CSessionState::Joining:
        return EndAndMarkEnding(false);

    case CSessionState::Ringing:
    case CSessionState::Inactive:
        if (endMedia)
            EndMedia(false);
        CBaseSession::End();
        ReportFeatureState(L"off");
        ReportEnded(true, false);
        return true;

    case CSessionState::Failed:
        CancelReservedLineAppearance();
        CBaseSession::End();
        ReportFeatureState(L"off");
        ReportEnded(true, false);
        return true;

    default:
        return EndAndMarkEnding(endMedia);
    }
}

bool CCallSession::CancelReservedLineAppearance()
{
    return !m_signalInterface || m_signalInterface->CancelLineReservation(m_uaLineId) == 0;
}

bool CCallSession::EndAndMarkEnding(bool endMedia)
{
    if (!CBaseSession::End())
        return false;
    if (endMedia)
        EndMedia(false);
    ReportFeatureState(L"off");
    ReportEnded(true, false);
    SetState(CSessionState::Ending);
    return true;
}

// ----- final errors -----

int32_t CCallSession::ProcessErrorEvent(const Msg::CSignalRemoteErrorEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    const int32_t code = event.responseCode;
    log->LogDebug(Utils::LOG_CAT_SESSION,
                  L"CALL[%d]: ProcessErrorEvent(error code= %d, reason= %ls, retryAfterSec= %d). State= %ls.",
                  m_sessionId, code, event.reason.GetString(), event.retryAfter, m_state.GetStateName().GetString());
    const int32_t state = GetStateId();

    // A refused hold or resume keeps the call, held or resumed locally.
    if (ProcessHoldFailure(code, event.retryAfter))
        return 0;
    if (state == CSessionState::TransferredToWhileRinging && (code == 487 || code == 408))
        return 0;
    if ((state == CSessionState::Ringing || state == CSessionState::Starting) && code == 487) {
        if (m_playingRingback)
            StopRingbackTone();
        m_playingRingback = false;
        EndMedia(false);
        ReportEnded(false, false);
        // Nothing follows for a cancelled call: it is finished here.
        ReportRemoved();
        return 0;
    }

    EndFeatureIndications(1);
    // Glare and Retry-After: the request is repeated later.
    if (QueueRequestForRetry(code, event.retryAfter))
        return 0;

    const bool retryWithRtp = IsRtpRetryDue(code);

    if (m_transferorSession) {
        if (m_partOfAttendedTransfer) {
            log->LogDebug(Utils::LOG_CAT_SESSION,
                          L"CALL[%d]: ProcessErrorEvent transfer failed, end current call, reconstruct session with "
                          L"transferor",
                          m_sessionId);
            EndTone(0);
            SetState(CSessionState::Inactive);
            m_holdRequestedWhileRinging = false;
            EndMedia(false);
            if (!retryWithRtp) {
                ReportEnded(false, true);
                // The transferor's call comes back: the manager takes it over.
                CCallSession* transferor = m_transferorSession.release();
                if (m_observer)
                    m_observer->SessionCreated(transferor);
                else
                    m_transferorSession.reset(transferor);
                transferor->StartMedia();
                // This leg is over; the transferor's call goes on.
                ReportRemoved();
                return 0;
            }
        } else if (m_observer) {
            m_observer->SessionRemoved(m_transferorSession.release());
        } else {
            m_transferorSession.reset();
        }
    }

    if (retryWithRtp && RetryWithRtp(state))
        return 0;

    if (GetStateId() == CSessionState::Joining) {
        const int32_t reason = JoinFailureReason(code);
        log->LogError(Utils::LOG_CAT_SESSION, L"CALL[%d]: Bridging to a call has failed with reason %d.", m_sessionId,
                      reason);
        if (ISessionObserver* observer = ReportingObserver())
            observer->SessionFailed(this, reason, false);
        ReportRemoved();
        return 0;
    }

    SetState(CSessionState::Inactive);
    m_holdRequestedWhileRinging = false;
    EndMedia(true);
    if (m_conferenceId != -1)
        return 1;

    PlaySessionTone(ErrorToneForSipStatus(code));
    SetState(CSessionState::Failed);
    m_failureResultCode = Config::SipStatusToResultCode(code);
    if (ISessionObserver* observer = ReportingObserver())
        observer->SessionFailed(this, m_failureResultCode, true);
    return 0;
}

} // namespace Control
