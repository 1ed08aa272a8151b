// Control::CSessionManager: create requests. The request's answer, the
// automatic DTMF into the active call, the telecommuter branches, and the
// common creation routine with off-hook dialing, reuse of the off-hook
// session, hot line, dialing rules and emergency numbers.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

#include <optional>

namespace Control {
namespace {

Config::CConfigurationManager& OutgoingConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

constexpr int32_t kLoginModeTelecommuter = 3;
constexpr int32_t kTelecommuterCallIdle = 0;
constexpr int32_t kTelecommuterCallConnected = 4;
constexpr int32_t kTelecommuterPendingCreate = 1;
constexpr int32_t kHoldReasonNewCall = 8;
constexpr int32_t kAutoDialPauseMs = 100;
constexpr int32_t kRegisteredActive = 5;
constexpr int32_t kRegisteredInactive = 6;
constexpr int32_t kUnregistered = 0;

// The DTMF tone of a dial-pad character ('0'..'9' 23..32, '*' 33, '#' 34);
// -1 for any other character.
int32_t AutoDialTone(wchar_t digit)
{
    if (digit >= L'0' && digit <= L'9')
        return 23 + (digit - L'0');
    if (digit == L'*')
        return 33;
    if (digit == L'#')
        return 34;
    return -1;
}

// The user part and the host of an address; the host is empty without "@".
struct SAddressParts {
    Utils::CStringW user;
    Utils::CStringW host;
};

SAddressParts SplitAddress(const Utils::CStringW& address)
{
    const Utils::CURI uri(address);
    return {uri.GetUser(), uri.GetHost()};
}

// An emergency request answers with the oldest emergency call of the list.
CCallSession* FirstEmergencyCallSession(const CSessionList* sessions)
{
    if (!sessions)
        return nullptr;
    for (CCallSessionBase* entry : sessions->GetCallSessions())
        if (entry && entry->IsEmergencyCall())
            return dynamic_cast<CCallSession*>(entry);
    return nullptr;
}

} // namespace

bool CSessionManager::IsTelecommuterMode()
{
    return OutgoingConfig().GetIntValue(Config::Param::LoginMode, 0) == kLoginModeTelecommuter;
}

void CSessionManager::OnRequestCreateSession(const Msg::CCreateSessionRequest& received)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestCreateSession(). Remote address= %ls.",
                          received.remoteAddress.GetString());
    const Utils::CStringW& addressAsReceived = received.remoteAddress;
    const bool addressGiven = !received.remoteAddress.IsEmpty();
    const bool urlGiven = !received.requestURL.IsEmpty();

    if (received.autodialDTMF && m_pSessionList &&
        (m_pSessionList->GetActiveCallSession() || m_pSessionList->GetActiveConferenceSession()) && m_pMediaManager &&
        m_pMediaManager->GetAudioManager()) {
        AutoDialIntoActiveCall(received.remoteAddress);
        return;
    }
    if (m_bNetworkErrorDetected) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Failed to create a new session, m_bNetworkErrorDetected = %d.",
                               m_bNetworkErrorDetected ? 1 : 0);
        AnswerCreateRequest(received, 1, nullptr);
        return;
    }
    if (received.onhookDialing)
        m_bOnHookDialing = true;

    bool startFlag1 = true;
    bool startFlag2 = false;
    // Only the telecommuter's line changes the request; any other call goes
    // on with the request as received.
    std::optional<Msg::CCreateSessionRequest> changed;
    if (IsTelecommuterMode()) {
        changed.emplace(received);
        if (CreateInTelecommuterMode(*changed, addressAsReceived, startFlag1, startFlag2))
            return;
    }
    const Msg::CCreateSessionRequest& request = changed ? *changed : received;

    CCallSession* line = m_pTelecommuter ? m_pTelecommuter->GetCallSession() : nullptr;
    CCallSession* call = nullptr;
    CBaseSession* im = nullptr;
    int32_t result =
        InternalCreateSession(request, call, request.observingUALineId, line, startFlag1, startFlag2, true, &im);
    CBaseSession* session = call ? call : im;
    if (result == 0 && !session) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Failed to create a new session, no error indicated.");
        result = 1;
    }
    if (result != 0) {
        OnCreateSessionFailed(request, result);
        return;
    }

    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"A new call session has been started: Session ID= %d.",
                          session->GetSessionId());
    AnswerCreateRequest(request, 0, session);
    m_bQueueRequests = true;

    Msg::CServiceInitiatedEvent initiated;
    initiated.targetId = m_signalingManagerId;
    initiated.connectionId = session->GetSessionId();
    initiated.cause = L"call started";
    GetMessageManager()->SendMessage(&initiated, 0);

    if (request.mediaType == CCallSession::kMediaIm)
        AnnounceOutgoingIMSession(*session, request.remoteAddress);
    if (request.mediaType == CCallSession::kMediaAudio || request.mediaType == CCallSession::kMediaAudioVideo)
        StopRinging();
    if (m_pTelecommuter && addressGiven && !urlGiven)
        DigitsDialed(addressAsReceived);
}

void CSessionManager::AutoDialIntoActiveCall(const Utils::CStringW& digits)
{
    Media::IAudioManager* audio = m_pMediaManager->GetAudioManager();
    for (int i = 0; i < digits.GetLength(); ++i) {
        const int32_t tone = AutoDialTone(digits.GetAt(i));
        if (tone < 0)
            continue;
        const int32_t playId = audio->PlayAndSendDTMF(tone, -1);
        if (playId == 0) {
            Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                                   L"OnAutoDial in active call: Unable to send DTMF tone for digit[%d].", tone);
            continue;
        }
        m_sleeper.Sleep(kAutoDialPauseMs);
        m_pMediaManager->StopPlay(playId, Media::MEDIA_FLAG_AUDIO, 0);
        m_sleeper.Sleep(kAutoDialPauseMs);
    }
}

void CSessionManager::AnswerCreateRequest(const Msg::CCreateSessionRequest& request, int32_t resultCode,
                                          const CBaseSession* session)
{
    Msg::CCreateSessionResponse response;
    if (resultCode == 0 && session) {
        response.connectionId = session->GetSessionId();
        response.remoteAddress = session->GetDestinationURL();
        response.remoteUserContactId.Set(session->GetContactId());
        if (!m_pTelecommuter)
            response.requestURL = request.requestURL;
    }
    SendResponse(request, response, resultCode);
}

void CSessionManager::AnswerCreatedSession(const Msg::CCreateSessionRequest& request, const CCallSession& session)
{
    // The manager's own requests (the telecommuter's line) have no one to
    // answer.
    if (request.senderId == 0)
        return;
    Msg::CCreateSessionResponse response;
    response.connectionId = session.GetSessionId();
    SendResponse(request, response, 0);
}

void CSessionManager::OnCreateSessionFailed(const Msg::CCreateSessionRequest& request, int32_t resultCode)
{
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Failed to create a new session, error = %s.",
                           Config::ResultCodeToText(resultCode).GetString());
    if (resultCode == 4) {
        const int32_t holdingId = m_autoHoldSessionId;
        m_autoHoldSessionId = -1;
        CCallSession* holding = holdingId != -1 && m_bQueueRequests ? GetCallSession(holdingId) : nullptr;
        if (holding) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                                  L"OnRequestCreateSession(): Queue session creation request and try again later.");
            holding->QueuePendingRequest(request);
            m_bQueueRequests = false;
            return;
        }
    } else if (resultCode == 2 && m_queuedAfterHoldSessionId != -1) {
        CCallSession* holding = GetCallSession(m_queuedAfterHoldSessionId);
        m_queuedAfterHoldSessionId = -1;
        if (holding) {
            holding->QueuePendingRequest(request);
            return;
        }
    } else if (resultCode == 2 && m_queuedAfterHoldConferenceId != -1) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(FindConferenceSession(m_queuedAfterHoldConferenceId));
        m_queuedAfterHoldConferenceId = -1;
        if (conference) {
            conference->QueuePendingRequest(request);
            return;
        }
    }
    AnswerCreateRequest(request, resultCode, nullptr);
    m_bQueueRequests = true;
    if (request.observingUALineId != -1 && m_pSignalInterface)
        m_pSignalInterface->DenySession(request.observingUALineId, 403, L"can not make new call");
}

// ----- telecommuter mode -----

ITelecommuterSession* CSessionManager::MakeTelecommuterSession()
{
    m_pOwnedTelecommuter = BuildTelecommuterSession();
    m_pTelecommuter = m_pOwnedTelecommuter.get();
    return m_pTelecommuter;
}

void CSessionManager::DropTelecommuterSession()
{
    if (m_pTelecommuter)
        m_pTelecommuter->Stop();
    m_pTelecommuter = nullptr;
    m_pOwnedTelecommuter.reset();
}

bool CSessionManager::CreateInTelecommuterMode(Msg::CCreateSessionRequest& request,
                                               const Utils::CStringW& addressAsReceived, bool& startFlag1,
                                               bool& startFlag2)
{
    const bool addressGiven = !addressAsReceived.IsEmpty();
    const bool urlGiven = !request.requestURL.IsEmpty();
    if (m_pTelecommuter && !m_pTelecommuter->GetCallSession())
        DropTelecommuterSession();

    if (!m_pTelecommuter) {
        if (!MakeTelecommuterSession())
            return true;
        m_pTelecommuter->SetCreateRequest(request);
        m_pTelecommuter->SetLocalAddresses(m_localSignalingAddress, m_localMediaAddress);
        startFlag1 = false;
        startFlag2 = true;
    } else if (m_pTelecommuter->GetCallState() == kTelecommuterCallIdle) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"OnRequestCreateSession: TC session is in idle state. Cancel previous "
                              L"CreateSessionRequest and renew request info.");
        // The earlier request is superseded: its call is never made, so it is
        // answered as failed.
        if (const Msg::CCreateSessionRequest* earlier = m_pTelecommuter->GetCreateRequest())
            AnswerCreateRequest(*earlier, 1, nullptr);
        m_pTelecommuter->SetCreateRequest(request);
        m_pTelecommuter->SetPendingDialString(addressAsReceived);
        return true;
    }

    const bool hasLine = m_pTelecommuter->GetCallSession() != nullptr;
    if (addressGiven || urlGiven) {
        if (!hasLine) {
            m_pTelecommuter->SetPendingDialString(addressAsReceived);
            request.remoteAddress = m_pTelecommuter->GetTelecommuterNumber();
            request.requestURL.Empty();
        } else if (!urlGiven) {
            request.remoteAddress.Empty();
        }
    }
    if (!hasLine && (addressGiven || urlGiven)) {
        DigitsDialed(addressAsReceived);
        return true;
    }
    if (hasLine && m_pTelecommuter->GetCallState() == kTelecommuterCallConnected && IsAnyOtherCallActive()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Need to held active session before create call.");
        m_pTelecommuter->SetWaitingForHold(true);
        m_pTelecommuter->SetPendingOperation(kTelecommuterPendingCreate);
        m_pTelecommuter->SetCreateRequest(request);
        m_pTelecommuter->SetPendingDialString(addressAsReceived);
        const int32_t result = AutoHoldActiveSession(-1, false, kHoldReasonNewCall, false);
        if (result == 0)
            return true;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Session is not held. Return previous state.");
        m_pTelecommuter->SetWaitingForHold(false);
        m_pTelecommuter->SetPendingOperation(0);
        OnCreateSessionFailed(request, result);
        return true;
    }
    return false;
}

CCallSession* CSessionManager::StartTelecommuterSession(CCallSession* sessionToLink, int32_t)
{
    if (IsTelecommuterMode() && !m_pTelecommuter && MakeTelecommuterSession())
        m_pTelecommuter->SetLocalAddresses(m_localSignalingAddress, m_localMediaAddress);
    if (!m_pTelecommuter)
        return nullptr;
    if (m_pTelecommuter->GetCallSession()) {
        m_pTelecommuter->HandOverSession(sessionToLink);
        return nullptr;
    }
    Msg::CCreateSessionRequest request;
    if (const Msg::CCreateSessionRequest* kept = m_pTelecommuter->GetCreateRequest())
        request = *kept;
    // The line is the manager's own call: its creation answers no requester.
    request.senderId = 0;
    request.requestId = 0;
    request.remoteAddress = m_pTelecommuter->GetTelecommuterNumber();
    request.mediaType = CCallSession::kMediaAudio;

    CCallSession* line = nullptr;
    if (InternalCreateSession(request, line, -1, sessionToLink, false, true, false) != 0 || !line)
        return nullptr;
    m_pTelecommuter->SetCallSession(line);
    if (sessionToLink) {
        m_pTelecommuter->SetPendingIncomingSession(sessionToLink);
        m_pTelecommuter->HandOverSession(sessionToLink);
    }
    return line;
}

// ----- the common creation routine -----

int32_t CSessionManager::InternalCreateSession(const Msg::CCreateSessionRequest& received, CCallSession*& session,
                                               int32_t observingLineId, CCallSession* linkedSession, bool startFlag1,
                                               bool startFlag2, bool queueOnAutoHold, CBaseSession** imSession)
{
    Msg::CCreateSessionRequest request(received);
    Config::CConfigurationManager& config = OutgoingConfig();
    if (!m_bStarted && !request.emergency) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"InternalCreateSession: m_bStarted = %d, Invalid State.",
                               m_bStarted ? 1 : 0);
        return 21;
    }
    const int32_t mediaType = request.mediaType;
    const bool mediaSupported = mediaType == CCallSession::kMediaAudio || mediaType == CCallSession::kMediaVideo ||
                                mediaType == CCallSession::kMediaAudioVideo ||
                                (mediaType == CCallSession::kMediaIm && m_bInstantMsgEnabled);
    if (!mediaSupported)
        return 59;
    Media::IAudioManager* audio = m_pMediaManager ? m_pMediaManager->GetAudioManager() : nullptr;
    if (!audio || (!audio->IsAvailable() && !request.emergency)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"OnRequestCreateSession(). On-hook dialing is disabled, no session created!");
        return 515;
    }
    session = nullptr;

    if (mediaType == CCallSession::kMediaIm) {
        if (!imSession)
            return 59;
        *imSession = nullptr;
        Utils::CStringW address = request.remoteAddress;
        QualifyAddress(address);
        if (address == config.GetSipUserAccount())
            return 22;
        return StartOutgoingIMSession(address, *imSession);
    }

    Utils::CStringW hotLine;
    if (request.remoteAddress.IsEmpty() && !m_bPhoneLocked && m_bLoggedIn && !request.editDialing) {
        hotLine = config.GetStringValue(Config::Param::HotLine, L"");
        request.remoteAddress = hotLine;
    }
    Utils::CStringW owner = request.lineAppearanceOwner.Get();
    QualifyAddress(owner);

    if (request.remoteAddress.IsEmpty())
        return CreateOffHookDialedSession(request, session, observingLineId, linkedSession, startFlag1, startFlag2);

    if (!m_pTelecommuter)
        m_pMediaManager->StopPlay(0, 0, 0);
    request.remoteAddress.Remove(L' ');

    const bool removePrefix = config.GetBoolValue(Config::Param::EnableRemovePSTNAccessPrefix, false);
    if (m_ports.dialingRules && (request.applyDialingRules.Get() || (removePrefix && !m_bQeltoEnvironment))) {
        request.remoteAddress = m_ports.dialingRules->ApplyDialingRulesToNumber(request.remoteAddress);
        if (request.remoteAddress.IsEmpty())
            return 1;
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"InternalCreateSession: Remote Address after applying dialing rules: %ls.",
                              request.remoteAddress.GetString());
    }

    const Utils::CStringW displayAddress = request.remoteAddress;
    const int at = displayAddress.Find(L'@');
    const Utils::CStringW dialPart = at >= 0 ? displayAddress.Left(at) : displayAddress;
    QualifyAddress(request.remoteAddress);

    if (config.IsEmergencyPhoneNumber(dialPart) || config.IsEmergencyPhoneNumber(request.remoteAddress)) {
        request.emergency = true;
        const int32_t regState = GetRegState();
        if (regState == kRegisteredActive)
            request.lineAppearanceId.Set(GetNextAvailableLocalCallAppearanceID());
        else if (regState == kRegisteredInactive || regState == kUnregistered)
            request.lineAppearanceId.Set(-1);
    }

    int32_t result = 0;
    if (request.reuseDialingSession && m_pOffHookDialedSession) {
        result = ReuseOffHookDialedSession(request, displayAddress, session, observingLineId);
    } else {
        const SAddressParts parts = SplitAddress(displayAddress);
        if (request.emergency && parts.host.IsEmpty()) {
            Utils::CStringW domain = config.GetStringValue(Config::Param::SipDomain, L"");
            if (domain.IsEmpty()) {
                Utils::CArray<Config::CSipConfigParameter> controllers;
                config.GetSipParameters(controllers);
                if (controllers.GetCount() > 0)
                    domain = controllers.GetAt(0)->GetAddress();
            }
            request.remoteAddress = parts.user + L"@" + domain;
        }
        const bool noUI = request.emergency || (!startFlag1 && request.requestURL.IsEmpty());
        const int32_t selectedId =
            request.selectedSessionId.IsSet() ? request.selectedSessionId.Get() : request.selectedConferenceId.Get();
        result = StartCallSession(request.remoteAddress, displayAddress, request.conferenceId.Get(),
                                  request.lineAppearanceId.Get(), owner, mediaType, session, Utils::CStringW(), noUI,
                                  request.emergency, observingLineId, linkedSession, startFlag1, startFlag2,
                                  request.HoldReason, selectedId, request.headers, request.parameters, queueOnAutoHold);
        if (!hotLine.IsEmpty() && session)
            session->SetHotlineCall(true);
        if (result != 0 || !session)
            return result;
        const int32_t correlated = SetCorrelatedSessionLineID(request, session->GetUALineId());
        AnswerCreatedSession(request, *session);
        session->SetRemoteOffHook(request.remoteOffHook);
        GenerateSessionCreatedEvent(session, -1, false, correlated, false);
    }
    if (result == 0 && request.emergency)
        session = FirstEmergencyCallSession(m_pSessionList);
    return result;
}

int32_t CSessionManager::CreateOffHookDialedSession(const Msg::CCreateSessionRequest& request, CCallSession*& session,
                                                    int32_t observingLineId, CCallSession* linkedSession,
                                                    bool startFlag1, bool startFlag2)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"InternalCreateSession(). Off-hook dialing.");
    Utils::CStringW owner = request.lineAppearanceOwner.Get();
    QualifyAddress(owner);
    const int32_t result = StartCallSession(Utils::CStringW(), Utils::CStringW(), -1, request.lineAppearanceId.Get(),
                                            owner, request.mediaType, session, Utils::CStringW(), request.emergency,
                                            request.emergency, observingLineId, linkedSession, startFlag1, startFlag2,
                                            request.HoldReason, -1, Utils::CStringW(), Utils::CStringW(), false);
    if (result != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"InternalCreateSession(): Unable to start call session. Error= %d. Error message= %s.",
                               result, Config::ResultCodeToText(result).GetString());
        return result == 4 ? 4 : 1;
    }
    m_pOffHookDialedSession = session;
    session->SetEditDialing(request.editDialing);
    const bool selected = request.selectedSessionId.IsSet() || request.selectedConferenceId.IsSet();
    const int32_t correlated = selected ? SetCorrelatedSessionLineID(request, session->GetUALineId()) : -1;

    AnswerCreatedSession(request, *session);
    GenerateSessionCreatedEvent(session, -1, false, correlated, false);
    session->GoOffHook(m_bOnHookDialing);
    if (!request.editDialing && m_pDialPlanManager)
        m_pDialPlanManager->GoOffHook();
    if (request.emergency)
        session = FirstEmergencyCallSession(m_pSessionList);
    return 0;
}

int32_t CSessionManager::ReuseOffHookDialedSession(const Msg::CCreateSessionRequest& request,
                                                   const Utils::CStringW& displayAddress, CCallSession*& session,
                                                   int32_t observingLineId)
{
    const int32_t result = AutoHoldActiveSession(-1, false, kHoldReasonNewCall, false);
    if (m_pOffHookDialedSession)
        m_pOffHookDialedSession->SetEmergencyCall(request.emergency);
    if (result != 0) {
        Utils::Log()->LogError(
            Utils::LOG_CAT_SESSION,
            L"InternalCreateSession(): Error returned by AutoHoldActiveSession(). Unable to start the session.");
        return result;
    }
    if (!m_pOffHookDialedSession)
        return 1;
    if (request.editDialing && !m_pOffHookDialedSession->IsEditDialing() && m_pSessionList) {
        if (auto* editing = dynamic_cast<CCallSession*>(m_pSessionList->GetEditDialingSession())) {
            EndOffHookDialedSession(true);
            m_pOffHookDialedSession = editing;
        }
    }
    CCallSession* offHook = m_pOffHookDialedSession;
    if (!offHook)
        return 1;
    offHook->SetEditDialing(request.editDialing);
    if (m_pDialPlanManager && !m_pDialPlanManager->IsOffHook())
        m_pDialPlanManager->GoOffHook();
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"InternalCreateSession() reusing OffHookDialedSession .");
    session = offHook;

    // Digits after a comma are sent as DTMF once the call is connected.
    Utils::CStringW number = displayAddress;
    const SAddressParts parts = SplitAddress(displayAddress);
    const int comma = parts.user.Find(L',');
    if (comma > 0) {
        offHook->SetRemainingDigits(parts.user.Mid(comma + 1));
        number = parts.user.Left(comma);
        if (!parts.host.IsEmpty())
            number += L"@" + parts.host;
    }
    if (observingLineId >= 0 && m_pSignalInterface)
        m_pSignalInterface->SetSessionObserver(offHook->GetUALineId(), observingLineId);
    if (m_pDialPlanManager) {
        m_pDialPlanManager->DialString(number);
        if (m_pDialPlanManager->IsOffHook()) {
            Msg::CSessionUpdatedEvent updated;
            updated.targetId = m_signalingManagerId;
            updated.connectionId = offHook->GetSessionId();
            updated.remoteAddress.Set(m_pDialPlanManager->GetDialedDigits());
            updated.inDialingState = true;
            GetMessageManager()->SendMessage(&updated, 0);
        }
    }
    return 0;
}

} // namespace Control
