// Control::CSessionManager: a new incoming call. OnNewCallSession runs the
// refusal checks in order, builds the incoming call session, then either
// forwards it locally, alerts it or answers it automatically.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionEventFields.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"
#include "message/SignalSessionEvents.h"

#include <memory>

namespace Control {
namespace {

Config::CConfigurationManager& IncomingConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

constexpr const wchar_t* kGroupPageReason = L"Reason=Group Page Termination";
constexpr const wchar_t* kRedirectionReason = L"Reason=Redirection";
constexpr int32_t kTelecommuterLoginMode = 3;

// The media type of an offer by the kinds of its connections: audio only 0,
// video only 1, both 5; anything else 0.
int32_t IncomingMediaType(const Msg::CSignalSessionEvent& event)
{
    int32_t kinds = 0;
    const Msg::CSignalSessionEvent::ConnectionList& connections = event.GetConnections();
    for (unsigned i = 0; i < connections.GetCount(); ++i)
        if (const Utils::CBaseMediaConnection* connection = *connections.GetAt(static_cast<int>(i)))
            kinds |= connection->GetMediaType();
    switch (kinds) {
    case Utils::MEDIA_CONNECTION_VIDEO:
        return CCallSession::kMediaVideo;
    case Utils::MEDIA_CONNECTION_AUDIO | Utils::MEDIA_CONNECTION_VIDEO:
        return CCallSession::kMediaAudioVideo;
    default:
        return CCallSession::kMediaAudio;
    }
}

// Automatic answering by AutoAnswerMode: 1 answers intercom calls (ring
// type 5), 3 every other call, 0 and 2 none.
bool AutoAnswersByMode(int32_t mode, int32_t ringType)
{
    if (mode == 1)
        return ringType == CCallSession::kRingIntercom;
    if (mode == 3)
        return ringType != CCallSession::kRingIntercom;
    return false;
}

// The redirect fields of an alerting or created event from the call's
// history, for a redirected call.
template <class Event>
void SetRedirectFields(Event& posted, CCallSession& session, const Utils::CStringW& historyInfo)
{
    if (!historyInfo.Contains(kRedirectionReason))
        return;
    const int32_t reason = session.ParseRedirectReason(historyInfo);
    if (reason < 0)
        return;
    posted.redirectReason.Set(reason);
    posted.KxzRedirected = CBaseSession::IsCcRedirect(historyInfo);
    const Utils::CStringW name = session.SetRedirectName(historyInfo);
    if (!name.IsEmpty())
        posted.redirectName.Set(name);
    const Utils::CStringW number = session.SetRedirectNumber(historyInfo);
    if (!number.IsEmpty())
        posted.redirectNumber.Set(number);
}

// The call data both events carry: collected digits, user-to-user
// information and the session's properties.
template <class Event>
void SetCallDataFields(Event& posted, const CCallSession& session)
{
    if (!session.GetCollectedDigits().IsEmpty())
        posted.collectedDigits.Set(session.GetCollectedDigits());
    if (!session.GetUUIInfo().IsEmpty())
        posted.uuiInfo.Set(session.GetUUIInfo());
    if (!session.GetRawUUIInfo().IsEmpty())
        posted.rawUuiInfo.Set(session.GetRawUUIInfo());
    if (session.HasUUIData())
        posted.uuiData.Set(session.GetUUIData());
    CopySessionProperties(session.GetProperties(), posted.propertyList);
    // The third-party features travel only over TLS signaling.
    if (session.GetTramelFeatures().GetCount() > 0 &&
        IncomingConfig().GetIntValue(Config::Param::SipSignalTransportType, 3) == 2)
        CopyTramelFeatures(session.GetTramelFeatures(), posted.qeltoTramelFeature);
}

} // namespace

Utils::CStringW CSessionManager::GetOwnSipAddress()
{
    const Utils::CURI account(IncomingConfig().GetStringValue(Config::Param::SipUserAccount, L""));
    return account.GetUser() + L"@" + account.GetHost();
}

void CSessionManager::OnNewCallSession(const Msg::CSignalBaseEvent& signalEvent)
{
    const auto* received = dynamic_cast<const Msg::CSignalIncomingCallEvent*>(&signalEvent);
    if (!received) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"SM[%d]: OnNewCallSession: not an incoming-call event.",
                               m_signalingManagerId);
        return;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Incoming Call.");
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_SESSION,
        L"New Call session=  { from= %ls, fromname= %ls, to= %ls, line number= %d, line setname= %ls. }",
        received->from.GetString(), received->fromDisplayText.GetString(), received->to.GetString(),
        received->lineNumber, received->lineSetName.GetString());

    Config::CConfigurationManager& config = IncomingConfig();
    const Utils::CStringW& localHost =
        m_localSignalingAddress.GetHost().IsEmpty() ? m_localMediaAddress.GetHost() : m_localSignalingAddress.GetHost();
    const bool toAnonymous = received->to == Utils::CStringW(L"anonymous@") + localHost;
    const int32_t forwardAll = config.GetIntValue(Config::Param::CallFwdAllActive, 0);
    const int32_t forwardBusy = config.GetIntValue(Config::Param::CallFwdBusyActive, 0);
    const int32_t forwardNoAnswer = config.GetIntValue(Config::Param::CallFwdNoAnsActive, 0);
    const Utils::CStringW ownAddress = GetOwnSipAddress();
    m_bStopRingingRequested = false;

    const bool groupPaging = received->privAutoAnswer && received->historyInfo.Contains(kGroupPageReason);
    if (!AdmitIncomingCall(*received, toAnonymous, forwardAll != 0 && forwardBusy != 0, groupPaging))
        return;

    int32_t callAppearance = -1;
    int32_t replacedAppearance = -1;
    bool replacement = false;
    bool playAutoAnswerTone = true;
    if (!CheckCallAppearance(*received, callAppearance, replacedAppearance, replacement, playAutoAnswerTone))
        return;
    CCallSession* replaced =
        replacement ? dynamic_cast<CCallSession*>(m_pSessionList->FindSessionByLine(received->replacesLineID))
                    : nullptr;

    Msg::CSignalIncomingCallEvent event(*received);
    if (!AcceptIncomingAddresses(event, ownAddress))
        return;
    std::unique_ptr<CCallSession> session = BuildIncomingSession(event, toAnonymous, groupPaging, callAppearance);
    if (!session)
        return;
    bool autoAnswer = false;
    if (!SettleExistingCall(*session, event, replaced, replacement, callAppearance, autoAnswer))
        return;
    CCallSession& listed = ListIncomingSession(std::move(session), event, callAppearance);

    const int32_t ringType = listed.GetRingType(event.alertInfoParams);
    if (event.autoAnswer)
        autoAnswer = true;
    else if (!autoAnswer)
        autoAnswer = AutoAnswersByMode(config.GetIntValue(Config::Param::AutoAnswerMode, 0), ringType);

    EndFailedSession();

    if (!m_bQeltoEnvironment) {
        if (forwardAll == 1 && LocalCallForward(&listed))
            return;
        if (forwardBusy == 1 && LocalCallForwardBusy(&listed))
            return;
    }

    const bool telecommuterAutoAnswer =
        config.GetIntValue(Config::Param::LoginMode, 0) == kTelecommuterLoginMode && event.autoAnswerSO;
    const int32_t regState = GetRegState();
    const bool noActiveCall = m_pSessionList->GetActiveCallSession(false, &listed) == nullptr;
    const bool answerNow =
        !telecommuterAutoAnswer && (((autoAnswer || event.privAutoAnswer) && (noActiveCall || replacement)) ||
                                    (toAnonymous && (regState == 0 || regState == 6)));
    if (answerNow) {
        AutoAnswerIncomingSession(listed, event, replaced, replacedAppearance, playAutoAnswerTone, toAnonymous,
                                  groupPaging);
        return;
    }

    if (!m_bQeltoEnvironment) {
        const bool anyPersonalForwarding = forwardAll == 1 || forwardBusy == 1 || forwardNoAnswer == 1;
        if (forwardNoAnswer == 1 ||
            (!anyPersonalForwarding && !config.GetStringValue(Config::Param::CallCoverageAddress, L"").IsEmpty()))
            LocalCallForwardNoAnswer(&listed);
    }
    AlertIncomingSession(listed, event);
}

bool CSessionManager::AdmitIncomingCall(const Msg::CSignalIncomingCallEvent& received, bool toAnonymous,
                                        bool forwardsAllAndBusy, bool groupPaging)
{
    Config::CConfigurationManager& config = IncomingConfig();
    const int32_t line = received.lineNumber;
    if (!m_bStarted && !toAnonymous) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CSessionManager::OnNewCallSession Incoming call session received while not started. "
                               L"Ignoring the session.");
        m_pSignalInterface->DenySession(line, 503, L"Service Unavailable");
        return false;
    }

    const int32_t maxSessions = config.GetIntValue(Config::Param::MaxSessionAppearances, 3);
    const bool forwardsWhenFull = !m_bQeltoEnvironment && forwardsAllAndBusy;
    if (GetCallSessionCount() + 1 > maxSessions && !forwardsWhenFull) {
        RejectForSessionLimit(received);
        return false;
    }

    if (groupPaging && (m_pSessionList->GetActiveCallSession() != nullptr ||
                        (m_pFeatureManager && m_pFeatureManager->GetFeatureState(L"sac") == L"on"))) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"Incoming Group Paging session cannot be created because call session already exists.");
        m_pSignalInterface->DenySession(line, 486, L"Busy");
        return false;
    }

    if (IsSecureSignaling() && !config.IsUnencryptedMediaAllowed() && !received.isSAVPInSDP &&
        config.GetIntValue(Config::Param::EnforceSipsUri, 1) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CSessionManager::OnNewCallSession Incoming call session for SRTP only phone with the "
                               L"remote end point not having secure contact uri. Ignoring the session.");
        m_pSignalInterface->DenySession(line, 488, L"Not Acceptable Here");
        return false;
    }
    return true;
}

bool CSessionManager::AcceptIncomingAddresses(Msg::CSignalIncomingCallEvent& event, const Utils::CStringW& ownAddress)
{
    // The addresses in their bare form: user@host, the port kept, no parameters.
    for (Utils::CStringW* address : {&event.from, &event.to}) {
        Utils::CStringW bare = *address;
        m_pSignalInterface->NormalizeSipAddress(bare, *address, false);
        if (!bare.IsEmpty())
            *address = bare;
    }

    if (event.contacts.GetCount() > 0 && event.contacts.GetAt(0)->url == ownAddress) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"CSessionManager::OnNewCallSession Receive incoming call session from our own URI "
                              L"(%ls). Denying the incoming call request.",
                              ownAddress.GetString());
        m_pSignalInterface->DenySession(event.lineNumber, 403, L"Decline");
        return false;
    }
    return true;
}

std::unique_ptr<CCallSession> CSessionManager::BuildIncomingSession(const Msg::CSignalIncomingCallEvent& event,
                                                                    bool toAnonymous, bool groupPaging,
                                                                    int32_t callAppearance)
{
    const int32_t mediaType = IncomingMediaType(event);
    auto session = std::make_unique<CCallSession>(this, this, event, toAnonymous, mediaType);
    session->SetEmergencyCall(toAnonymous);
    if (event.zqLineID < 0)
        session->SetLineAppearance(callAppearance, Utils::CStringW());
    session->SetSleeper(m_sleeper);
    PrepareCallMedia(*session, groupPaging ? Utils::MEDIA_DIRECTION_RECEIVE_ONLY : Utils::MEDIA_DIRECTION_SEND_RECEIVE,
                     groupPaging, mediaType);

    // The call needs its audio agreed: a video line the station accepts
    // never carries a call whose audio it refused (an SRTP offer it cannot
    // key would be answered without a key).
    if (event.GetConnections().GetCount() > 0 &&
        (session->ProcessRemoteMediaInformation(event.GetConnections(), event, CCallSession::kRemoteOfferNewCall) &
         CCallSession::kAudioNegotiated) == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CSessionManager::OnNewCallSession: Unable to process media information. err=%d", 502);
        m_pSignalInterface->DenySession(event.lineNumber, 488, L"Not Acceptable Here");
        return nullptr;
    }
    session->ProcessNewCallMediaState(event.GetConnections(), CCallSession::MediaFlagsForType(mediaType));
    return session;
}

bool CSessionManager::SettleExistingCall(CCallSession& session, const Msg::CSignalIncomingCallEvent& event,
                                         CCallSession* replaced, bool replacement, int32_t callAppearance,
                                         bool& autoAnswer)
{
    // The call already on the appearance; a call without an appearance (-1)
    // meets none.
    CCallSession* existing = replaced;
    if (!replacement && callAppearance >= 0)
        existing = dynamic_cast<CCallSession*>(
            m_pSessionList->GetCallSessionFromLineAppearanceInformation(callAppearance, L""));
    if (!existing || m_pTelecommuter)
        return true;
    if (m_bQeltoEnvironment && (existing->IsEmergencyCall() || !replacement)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CSessionManager::OnNewCallSession Incoming session cannot be accepted because an "
                               L"emergency call is present on the given line appearance");
        m_pSignalInterface->DenySession(event.lineNumber, 380, L"Alternative Service");
        return false;
    }
    if (event.replacesLineID >= 0 || m_bQeltoEnvironment) {
        const int32_t state = existing->GetStateId();
        if (state == CSessionState::Active || state == CSessionState::Held)
            autoAnswer = true;
        session.SetReplacesLineId(-1);
    }
    if (!replacement)
        EndAndDispose(existing);
    return true;
}

CCallSession& CSessionManager::ListIncomingSession(std::unique_ptr<CCallSession> session,
                                                   const Msg::CSignalIncomingCallEvent& event, int32_t callAppearance)
{
    session->SetPrivacyIdSet(event.privacy);
    CCallSession& listed = *session;
    m_pSessionList->AddCallSession(session.release());
    m_pRemoteSessionManager->StopRingingTimers();
    if (IRemoteSession* remote =
            m_pRemoteSessionManager->GetSessionFromLineInfo(callAppearance, listed.GetLineAppearanceOwner())) {
        const int32_t remoteId = remote->GetSessionId();
        if (remote->GetToneId() > 0)
            StopTone(remote->GetToneId(), Media::MEDIA_FLAG_AUDIO);
        PostSessionEnded(remoteId, Utils::CStringW());
        m_pRemoteSessionManager->RemoveRemoteSession(remoteId);
    }
    return listed;
}

bool CSessionManager::CheckCallAppearance(const Msg::CSignalIncomingCallEvent& event, int32_t& callAppearance,
                                          int32_t& replacedAppearance, bool& replacement, bool& playAutoAnswerTone)
{
    const Utils::CStringW ownAddress = GetOwnSipAddress();
    if (event.zqLineID < 0) {
        const auto* onReplacedLine =
            event.replacesLineID >= 0 && !m_bQeltoEnvironment
                ? dynamic_cast<const CCallSession*>(m_pSessionList->FindSessionByLine(event.replacesLineID))
                : nullptr;
        if (onReplacedLine) {
            callAppearance = onReplacedLine->GetLineAppearanceId();
            playAutoAnswerTone = false;
        } else {
            callAppearance = GetNextAvailableLocalCallAppearanceID();
        }
        return true;
    }

    callAppearance = event.zqLineID;
    if (event.replacesLineID < 0) {
        if (m_pSessionList->GetCallSessionFromLineAppearanceInformation(event.zqLineID, ownAddress)) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"Incoming session cannot be accepted because incoming call does not REPLACE a call "
                                   L"that is ALREADY PRESENT on the given line appearance ");
            m_pSignalInterface->DenySession(event.lineNumber, 380, L"Alternative Service");
            return false;
        }
        if (m_bQeltoEnvironment && m_localCallAppearances.GetCount() > 0 &&
            !FindLineAppearance(event.zqLineID, ownAddress)) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"Incoming session cannot be accepted because the line apperance received '%d' in "
                                   L"Accept-Header of INVITE request is Invalid ",
                                   event.zqLineID);
            m_pSignalInterface->DenySession(event.lineNumber, 400, L"Bad Request (Invalid qelto-zq-line)");
            return false;
        }
        return true;
    }

    if (m_bQeltoEnvironment) {
        if (const auto* onReplacedLine =
                dynamic_cast<const CCallSession*>(m_pSessionList->FindSessionByLine(event.replacesLineID))) {
            replacedAppearance = onReplacedLine->GetLineAppearanceId();
            replacement = true;
            playAutoAnswerTone = false;
        }
    }
    return true;
}

void CSessionManager::RejectForSessionLimit(const Msg::CSignalIncomingCallEvent& event)
{
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                           L"CSessionManager::OnNewCallSession Incoming session cannot be created because the maximum "
                           L"number of call apperances has been reached.");
    m_pSignalInterface->DenySession(event.lineNumber, 486, L"Busy");

    // The refused call is announced as a missed call; its session is never listed.
    const CCallSession rejected(this, this, event, false, CCallSession::kMediaAudioVideo);
    Msg::CSessionRejectedEvent posted;
    posted.targetId = m_signalingManagerId;
    posted.connectionId = rejected.GetSessionId();
    posted.mediaType = CCallSession::kMediaAudio;
    posted.remoteAddress = rejected.GetDestinationURL();
    posted.remoteUserName = rejected.GetRemoteDisplayName();
    posted.remoteUserContactId.Set(rejected.GetContactId());
    posted.subject = L"486 Busy call Rejected";
    posted.lineAppearanceId = rejected.GetLineAppearanceId();
    posted.lineAppearanceOwner.Set(rejected.GetLineAppearanceOwner());
    posted.idPrivacySet = event.privacy;
    posted.remoteUserExtension.Set(Utils::CStringW());
    posted.missedCallEntry = true;
    GetMessageManager()->SendMessage(&posted, 0);
}

void CSessionManager::PrepareCallMedia(CCallSession& session, int32_t directionCode, bool forced, int32_t videoMode)
{
    // The media information: an audio line at the local media address in
    // this side's direction, and a video line unless the call has no video.
    Utils::CMediaSession information;
    Utils::CAudioConnection audio;
    audio.localAddress = m_localMediaAddress;
    audio.SetMediaDirection(directionCode, forced);
    information.AddConnection(audio);
    if (videoMode != CCallSession::kMediaAudio) {
        Utils::CVideoConnection video;
        video.localAddress = m_localMediaAddress;
        video.SetMediaDirection(directionCode, forced);
        information.AddConnection(video);
    }
    session.SetMediaOverride(CCallSession::kMediaNone);
    session.PrepareMediaCapabilities(information);
}

void CSessionManager::AlertIncomingSession(CCallSession& session, const Msg::CSignalIncomingCallEvent& event)
{
    session.StartRinging(event.alertInfoParams, IsAnySessionBusy() ? 0 : 1);
    if (event.typeId == Msg::eMSG_SIGNAL_INCOMING_CONFERENCE_EVENT)
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Incoming conference event is received, trying to process it as incoming call.");

    Msg::CIncomingSessionEvent posted;
    posted.targetId = m_signalingManagerId;
    posted.connectionId = session.GetSessionId();
    posted.mediaType = CCallSession::kMediaAudio;
    posted.remoteAddress = session.GetDestinationURL();
    posted.remoteUserName = session.GetRemoteDisplayName();
    posted.remoteUserContactId.Set(session.GetContactId());
    posted.subject = L"incoming call";
    CLineAppearance appearance;
    if (RefreshSessionLineAppearance(session, 5, appearance))
        posted.lineAppearance.Set(appearance);
    posted.idPrivacySet = event.privacy;
    if (event.pais.GetCount() > 0) {
        const Msg::CURLData& pai = *event.pais.GetAt(0);
        Utils::CStringW extension;
        CBaseSession::ExtractQoextValue(pai.parameters, extension);
        posted.remoteUserExtension.Set(extension);
        posted.remoteUserId.Set(Utils::CURI(pai.url).GetUser());
    }
    if (!event.reasonText.IsEmpty())
        posted.reasonText.Set(event.reasonText);
    const int32_t callType = CCallSession::GetAlertTypeCode(event.alertInfoParams);
    if (callType != -1)
        posted.callType.Set(callType);
    SetRedirectFields(posted, session, event.historyInfo);
    SetCallDataFields(posted, session);
    posted.autoSO = event.autoAnswerSO;
    GetMessageManager()->SendMessage(&posted, 0);
    // In telecommuter mode the call goes to the telecommuter session, which
    // may first call the agent's remote phone.
    StartTelecommuterSession(&session, 0);
}

void CSessionManager::AutoAnswerIncomingSession(CCallSession& session, const Msg::CSignalIncomingCallEvent& event,
                                                CCallSession* replaced, int32_t replacedAppearance,
                                                bool playAutoAnswerTone, bool toAnonymous, bool groupPaging)
{
    session.GetDisplayInfoFromRing(event.alertInfoParams);
    if (m_pMediaManager->GetAudioManager() && playAutoAnswerTone) {
        session.PlaySessionTone(CCallSession::kToneAutoAnswer);
        m_sleeper.Sleep(100);
    }
    if (replaced)
        replaced->EndMedia(false);

    const int32_t sessionId = session.GetSessionId();
    bool answerSent = false;
    const int32_t result = AnswerCallSession(sessionId, replacedAppearance, answerSent);
    if (result != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"CSessionManager::OnNewCallSession Auto-answering call has failed.");
        // An answer that failed before it reached the network leaves the
        // INVITE unanswered: the caller is told the station is busy.
        if (answerSent)
            UnlistAndDispose(&session);
        else
            DenyAndDisposeIncoming(&session, 486, L"Busy");
        return;
    }
    if (replaced)
        EndAndDispose(replaced, false);

    session.SetGroupPageCall(groupPaging);
    Msg::CSessionCreatedEvent posted;
    posted.targetId = m_signalingManagerId;
    posted.connectionId = sessionId;
    posted.remoteAddress = session.GetDestinationURL();
    posted.remoteUserName = session.GetRemoteDisplayName();
    posted.remoteUserContactId.Value() = session.GetContactId();
    if (session.GetContactId() >= 0)
        posted.remoteUserContactId.SetPresent();
    const int32_t callType = CCallSession::GetAlertTypeCode(event.alertInfoParams);
    if (callType != -1)
        posted.callType.Set(callType);
    posted.isAutoAnswer = true;
    if (!event.reasonText.IsEmpty())
        posted.reasonText.Set(event.reasonText);
    CLineAppearance appearance;
    if (RefreshSessionLineAppearance(session, groupPaging ? 8 : 5, appearance))
        posted.lineAppearance.Set(appearance);
    posted.outgoing = false;
    posted.emergencyCall = toAnonymous;
    if (event.historyInfo.Contains(kRedirectionReason)) {
        SetRedirectFields(posted, session, event.historyInfo);
    } else if (event.historyInfo.Contains(kGroupPageReason)) {
        posted.groupPagingCall = true;
        const Utils::CStringW cause = CBaseSession::ParseGroupPageCause(event.historyInfo);
        posted.groupPagingReason.Set(cause);
        posted.groupPagingName.Set(CBaseSession::ExtractQuotedName(event.historyInfo));
        posted.groupPagingNumber.Set(CBaseSession::ExtractQuotedNameUser(event.historyInfo));
    }
    SetCallDataFields(posted, session);
    GetMessageManager()->SendMessage(&posted, 0);

    if (GetRegState() == 0)
        Utils::Log()->LogEvent(Utils::LOG_CAT_SESSION, 1,
                               L"CSessionManager::OnNewCallSession %ls %ls Signaling connection established from call "
                               L"server %ls ",
                               L".TEL", L"SIG-603",
                               IncomingConfig().GetStringValue(Config::Param::SipProxyServerInUse, L"").GetString());
    GenerateEstablishedEvent(sessionId, -1, Utils::CStringW());
}

void CSessionManager::DenyAndDisposeIncoming(CCallSession* session, int32_t statusCode, const Utils::CStringW& reason)
{
    if (session->GetStateId() == CSessionState::IncomingRinging)
        m_pSignalInterface->DenySession(session->GetUALineId(), statusCode, reason);
    UnlistAndDispose(session);
}

void CSessionManager::EndAndDispose(CCallSession* session, bool endMedia)
{
    session->End(endMedia);
    UnlistAndDispose(session);
}

void CSessionManager::UnlistAndDispose(CCallSession* session)
{
    SessionRemoved(session);
}

void CSessionManager::PostCallStateActive()
{
    m_bCallsActiveOnServer = true;
    Msg::CCallStateActiveEvent active;
    active.targetId = m_signalingManagerId;
    GetMessageManager()->SendMessage(&active, 0);
}

bool CSessionManager::RefreshSessionLineAppearance(const CCallSession& session, int32_t state, CLineAppearance& copy)
{
    Utils::COptional<CLineAppearance> refreshed;
    RefreshLineAppearance(&session, session.GetLineAppearanceId(), session.GetLineAppearanceOwner(), state, refreshed);
    if (refreshed.IsSet())
        copy = refreshed.Get();
    return refreshed.IsSet();
}

void CSessionManager::StopTone(int32_t toneId, int32_t flags)
{
    if (m_pMediaManager)
        m_pMediaManager->StopPlay(toneId, flags, 0);
}

void CSessionManager::PostSessionEnded(int32_t sessionId, const Utils::CStringW& cause)
{
    Msg::CSessionEndedEvent posted;
    posted.targetId = m_signalingManagerId;
    posted.connectionId = sessionId;
    posted.cause = cause;
    GetMessageManager()->SendMessage(&posted, 0);
}

} // namespace Control
