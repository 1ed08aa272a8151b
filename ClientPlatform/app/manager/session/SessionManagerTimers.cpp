// Control::CSessionManager: the timers kept for sessions (glare back-off,
// retry-after, local call-forward, attended-transfer and DTMF pauses), what
// a fired retry-after or DTMF timer does, the clearing of line appearances,
// and Stop.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "media/MediaManager.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/SignalManagerEvents.h"

#include <algorithm>

namespace Control {
namespace {

// Back-off ranges of a re-INVITE glare, in ms: the side that owns the
// Call-ID (the caller) waits longer.
constexpr int32_t kGlareOwnerMin = 2100;
constexpr int32_t kGlareOwnerMax = 4000;
constexpr int32_t kGlareOtherMin = 0;
constexpr int32_t kGlareOtherMax = 2000;
constexpr int32_t kGlareStepMs = 10;
constexpr int32_t kOutgoingSessionType = 1;

} // namespace

void CSessionManager::HandleGlare(CBaseSession* session)
{
    if (!session)
        return;
    const bool owner = session->GetSessionType() == kOutgoingSessionType;
    int32_t wait =
        owner ? m_random.Draw(kGlareOwnerMin, kGlareOwnerMax) : m_random.Draw(kGlareOtherMin, kGlareOtherMax);
    wait -= wait % kGlareStepMs;
    const int32_t sessionId = session->GetSessionId();
    if (wait == 0 || !m_pGlareTimer) {
        ResumeAfterGlare(sessionId);
        return;
    }
    // The bus keeps a floor under every time-out; a shorter draw waits that
    // floor instead of being refused.
    const unsigned timeout = std::max(static_cast<unsigned>(wait), m_pGlareTimer->GetMinimumTimeout());
    m_pGlareTimer->Stop();
    m_pGlareTimer->clientId = static_cast<unsigned>(sessionId);
    m_pGlareTimer->SetTimeout(timeout);
    m_pGlareTimer->Start();
}

void CSessionManager::CreateRetryAfterTimer(CBaseSession* session, int32_t seconds)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CreateRetryAfterTimer(). Session id= %d, duration= %d.", sessionId,
                          seconds);
    DeleteRetryAfterTimers(sessionId);
    ArmSessionTimer(m_retryAfterTimers, TIMER_RETRY_AFTER, L"RETRY AFTER TIMEOUT",
                    static_cast<unsigned>(std::max(seconds, 0)) * 1000u, sessionId);
}

void CSessionManager::ArmSessionTimer(std::vector<std::unique_ptr<Msg::CTimerMessage>>& list, int timerId,
                                      const Utils::CStringW& name, unsigned timeoutMs, int32_t sessionId)
{
    auto timer = std::make_unique<Msg::CTimerMessage>();
    timer->Init(timerId, m_timerListenerId, std::max(timeoutMs, timer->GetMinimumTimeout()), name,
                m_signalingManagerId);
    timer->clientId = static_cast<unsigned>(sessionId);
    timer->Start();
    list.push_back(std::move(timer));
}

void CSessionManager::DeleteTimers(std::vector<std::unique_ptr<Msg::CTimerMessage>>& list, int32_t sessionId)
{
    if (sessionId > 0) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it && (*it)->clientId == static_cast<unsigned>(sessionId)) {
                (*it)->clientId = 0;
                (*it)->Stop();
                list.erase(it);
                return;
            }
        }
        return;
    }
    for (std::unique_ptr<Msg::CTimerMessage>& timer : list) {
        if (timer && timer->IsStarted()) {
            timer->clientId = 0;
            timer->Stop();
        }
    }
    list.clear();
}

void CSessionManager::DeleteRetryAfterTimers(int32_t sessionId)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"DeleteRetryAfterTimers(). Session id= %d.", sessionId);
    DeleteTimers(m_retryAfterTimers, sessionId);
}

void CSessionManager::DeleteAttendedTransferTimers(int32_t sessionId)
{
    DeleteTimers(m_attendedTransferTimers, sessionId);
}

void CSessionManager::DeleteLocalCallFWDTimers(int32_t sessionId)
{
    DeleteTimers(m_localCallFWDTimers, sessionId);
}

void CSessionManager::OnRetryAfterTimeout(const Msg::CTimerMessage* timer)
{
    if (!timer) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnRetryAfterTimeout(). Timer message is NULL.");
        return;
    }
    const auto sessionId = static_cast<int32_t>(timer->clientId);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"OnRetryAfterTimeout(). Retry request for session nSessionID = %d.",
                          sessionId);
    DeleteRetryAfterTimers(sessionId);

    IConferenceSession* conference = nullptr;
    CCallSession* session = FindCallOrConferenceHost(sessionId, conference);
    if (!session) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"OnRetryAfterTimeout(). Session not found, nSessionID = %d.",
                               sessionId);
        return;
    }
    const int32_t state = session->GetStateId();
    switch (session->GetRetryAfterKind()) {
    case PENDING_HOLD:
        if (state == CSessionState::Active)
            RetryHoldOrResume(sessionId, conference, true);
        break;
    case PENDING_UNHOLD:
        if (state == CSessionState::Held)
            RetryHoldOrResume(sessionId, conference, false);
        break;
    case PENDING_MEDIA:
        if (state == CSessionState::Active || state == CSessionState::Held)
            session->RenegotiateMedia(1, 1, 0, 1);
        break;
    default:
        break;
    }
    session->SetRetryAfterKind(PENDING_NONE);
}

void CSessionManager::StartDtmfTimer(CBaseSession* session, int32_t milliseconds)
{
    if (!session)
        return;
    const int32_t sessionId = session->GetSessionId();
    DeleteTimers(m_dtmfTimers, sessionId);
    ArmSessionTimer(m_dtmfTimers, TIMER_DTMF_PAUSE, L"DTMF PAUSE TIMER",
                    static_cast<unsigned>(std::max(milliseconds, 0)), sessionId);
}

void CSessionManager::StopDtmfTimer(int32_t sessionId)
{
    DeleteTimers(m_dtmfTimers, sessionId);
}

void CSessionManager::OnDtmfTimeout(const Msg::CTimerMessage& timer)
{
    const auto sessionId = static_cast<int32_t>(timer.clientId);
    // An expiry of a timer stopped or armed again since it fired is stale.
    const auto armed = std::find_if(m_dtmfTimers.begin(), m_dtmfTimers.end(), [sessionId](const auto& entry) {
        return entry && entry->clientId == static_cast<unsigned>(sessionId);
    });
    if (armed == m_dtmfTimers.end() || (*armed)->IsActive())
        return;
    m_dtmfTimers.erase(armed);
    IConferenceSession* conference = nullptr;
    // A call that has gone meanwhile has nothing left to send.
    if (CCallSession* session = FindCallOrConferenceHost(sessionId, conference))
        session->OnDtmfTimer();
}

CCallSession* CSessionManager::FindCallOrConferenceHost(int32_t sessionId, IConferenceSession*& conference) const
{
    conference = nullptr;
    CCallSession* session = GetCallSession(sessionId);
    if (!session && m_pSessionList) {
        for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
            CCallSessionBase* host = entry->GetHostCallSession();
            if (host && host->GetSessionId() == sessionId) {
                conference = entry;
                return static_cast<CCallSession*>(host);
            }
        }
    }
    if (session && session->IsInConference() && m_pSessionList)
        conference = m_pSessionList->FindConferenceSession(session->GetConferenceId());
    return session;
}

void CSessionManager::RetryHoldOrResume(int32_t sessionId, IConferenceSession* conference, bool hold)
{
    if (conference && hold) {
        Msg::CConferenceHoldRequest request;
        request.conferenceId = conference->GetConferenceId();
        HoldConference(request);
    } else if (conference) {
        Msg::CConferenceResumeRequest request;
        request.conferenceId = conference->GetConferenceId();
        OnRequestResumeConference(request);
    } else if (hold) {
        Msg::CHoldSessionRequest request;
        request.connectionId = sessionId;
        OnRequestHoldSession(request);
    } else {
        Msg::CUnholdSessionRequest request;
        request.connectionId = sessionId;
        OnRequestUnholdSession(request);
    }
}

void CSessionManager::ClearLineAppearance(int32_t lineId, const Utils::CStringW& owner)
{
    if (lineId <= 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CSessionManager::ClearLineAppearance: Invalid ZQ Line Id (%d)",
                               lineId);
        return;
    }
    if (m_pSignalInterface)
        m_pSignalInterface->ClearLineAppearance(lineId, owner);
}

void CSessionManager::Stop(bool endSessions)
{
    CDispatchScope scope(*this);
    m_bShuttingDown = true;
    if (m_pDialPlanManager && m_pDialPlanManager->IsOffHook() && m_pOffHookDialedSession) {
        const int32_t toneId = m_pOffHookDialedSession->GetToneId();
        if (toneId >= 0 && m_pMediaManager)
            m_pMediaManager->StopPlay(toneId, Media::MEDIA_FLAG_AUDIO, 0);
        m_pOffHookDialedSession = nullptr;
        m_pDialPlanManager->GoOnHook();
    }
    if (m_pRemoteSessionManager)
        m_pRemoteSessionManager->StopRingingTimers();
    if (endSessions) {
        EndSessions();
        if (m_pDialPlanManager)
            m_pDialPlanManager->Reset();
        m_bCallsActiveOnServer = false;
    } else if (m_pSessionList) {
        for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions())
            if (auto* conference = dynamic_cast<CBaseConferenceSession*>(entry))
                conference->SignalingLinkFailed();
    }
    m_bStarted = false;
    Msg::CSignalManagerShutdownEvent event;
    event.targetId = m_signalingManagerId;
    event.managerName = L"session";
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Control
