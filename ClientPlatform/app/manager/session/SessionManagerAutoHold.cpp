// Control::CSessionManager: making room for a new call. The active call or
// conference is held (ringing-out calls are ended), and the session that
// collects digits off-hook is ended before another call starts.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "media/MediaManager.h"
#include "message/CallEventMessages.h"

namespace Control {
namespace {

constexpr int32_t kHoldDirection = 1;
constexpr int32_t kLinkedHoldDirection = 4;
constexpr int32_t kLinkedHoldReason = 1;
constexpr int32_t kLinkedHoldPauseMs = 500;

} // namespace

int32_t CSessionManager::AutoHoldActiveSession(int32_t sessionIdNotToHold, bool autoUnhold, int32_t holdReason,
                                               bool queue)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession(nDoNotAutoHoldSessionID= %d).", sessionIdNotToHold);
    if (!m_pSessionList)
        return 0;
    const CCallSession* telecommuterLine = m_pTelecommuter ? m_pTelecommuter->GetCallSession() : nullptr;
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* session = dynamic_cast<CCallSession*>(entry);
        if (!session || session->GetSessionId() == sessionIdNotToHold ||
            (m_pTelecommuter && session == telecommuterLine))
            continue;
        const int32_t id = session->GetSessionId();
        const int32_t state = session->GetStateId();
        const bool startingOffHook = state == CSessionState::Starting && session == m_pOffHookDialedSession;
        if (state == CSessionState::LineReservingURIDialing || state == CSessionState::Ringing ||
            (state == CSessionState::Starting && !startingOffHook)) {
            if (m_pTelecommuter) {
                log->LogError(Utils::LOG_CAT_SESSION,
                              L"AutoHoldActiveSession: Can not invoke a new call session while call associated with "
                              L"TC call is RINGING (id= %d).",
                              id);
                return 531;
            }
            if (EndSession(id) != 0) {
                log->LogError(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession: EndSession() failed for (id= %d).", id);
                return 531;
            }
            continue;
        }
        if (state == CSessionState::Joining || state == CSessionState::Unholding) {
            log->LogError(Utils::LOG_CAT_SESSION,
                          L"AutoHoldActiveSession: Auto-holding session (id= %d) in joining state is not allowed.", id);
            return 531;
        }
        if (state == CSessionState::IncomingRinging) {
            if (m_pTelecommuter) {
                log->LogInfo(Utils::LOG_CAT_SESSION,
                             L"AutoHoldActiveSession: Session (id= %d) is telecommuter session,\t\t\t\t\t\t that is "
                             L"being established. Don't stop ringing.",
                             id);
            } else {
                log->LogInfo(Utils::LOG_CAT_SESSION,
                             L"AutoHoldActiveSession: Session (id= %d) has incoming ringing.\t\t\t\t\t\t Auto-hold is "
                             L"not needed. Stop ringing.",
                             id);
                if (m_pMediaManager)
                    m_pMediaManager->StopPlay(session->GetToneId(), 0, 0);
            }
            continue;
        }
        if (state == CSessionState::Holding) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"AutoHoldActiveSession: Session (id= %d) is already being held. Auto-hold is not needed.",
                         id);
            return 0;
        }
        if (state != CSessionState::Active || session->IsInConference())
            continue;

        const int32_t held =
            session->Hold(false, kHoldDirection, holdReason, Utils::CStringW(), Utils::CStringW(), false);
        if (held != 0) {
            log->LogInfo(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession(). Auto-hold of session (id= %d) failed.", id);
            if (held == 4) {
                m_autoHoldSessionId = id;
                return 4;
            }
            return 531;
        }
        if (CCallSession* linked = session->GetLinkedSession()) {
            linked->SetLinkedSession(session);
            m_sleeper.Sleep(kLinkedHoldPauseMs);
            if (linked->Hold(false, kLinkedHoldDirection, kLinkedHoldReason, Utils::CStringW(), Utils::CStringW(),
                             true) != 0) {
                log->LogInfo(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession(). Auto-hold of session (id= %d) failed.",
                             linked->GetSessionId());
                return 531;
            }
            m_sleeper.Sleep(kLinkedHoldPauseMs);
        }
        if (autoUnhold) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"AutoHoldActiveSession(). Auto-hold of session (id= %d) will auto-unhold session (id=%d).",
                         id, sessionIdNotToHold);
            session->SetHeldSessionReferenceA(sessionIdNotToHold);
            return 532;
        }
        if (queue) {
            m_queuedAfterHoldSessionId = id;
            return 2;
        }
    }

    return AutoHoldConferences(nullptr, holdReason, [&](CBaseConferenceSession& conference) {
        if (autoUnhold) {
            conference.SetResumeSessionId(sessionIdNotToHold);
            return 532;
        }
        if (queue) {
            m_queuedAfterHoldConferenceId = conference.GetConferenceId();
            return 2;
        }
        return 0;
    });
}

int32_t CSessionManager::AutoHoldActiveSession(CBaseConferenceSession* conferenceNotToHold, bool autoUnhold)
{
    Utils::CLogger* log = Utils::Log();
    const int32_t exceptedId = conferenceNotToHold ? conferenceNotToHold->GetConferenceId() : -1;
    log->LogInfo(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession(except conference Id= %d).", exceptedId);
    if (!m_pSessionList)
        return 0;
    const CCallSession* telecommuterLine = m_pTelecommuter ? m_pTelecommuter->GetCallSession() : nullptr;
    for (CCallSessionBase* entry : m_pSessionList->GetCallSessions()) {
        auto* session = dynamic_cast<CCallSession*>(entry);
        if (!session || (telecommuterLine && session == telecommuterLine))
            continue;
        const int32_t id = session->GetSessionId();
        const int32_t state = session->GetStateId();
        if (state == CSessionState::Starting || state == CSessionState::Ringing) {
            if (EndSession(id) != 0) {
                log->LogError(Utils::LOG_CAT_SESSION,
                              L"AutoHoldActiveSession(). EndSession() failed for session (id= %d).", id);
                return 531;
            }
            continue;
        }
        if (state == CSessionState::Joining || state == CSessionState::Unholding) {
            log->LogError(Utils::LOG_CAT_SESSION,
                          L"AutoHoldActiveSession: Auto-holding session (id= %d) in joining state is not allowed.", id);
            return 531;
        }
        if (state == CSessionState::Holding) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"AutoHoldActiveSession: Session (id= %d) is already being held. Auto-hold is not needed.",
                         id);
            return 0;
        }
        if (state != CSessionState::Active || session->IsInConference())
            continue;
        if (session->Hold(false, kHoldDirection, kLinkedHoldReason, Utils::CStringW(), Utils::CStringW(), false) != 0) {
            log->LogInfo(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession(). Auto-hold of session (id= %d) failed.", id);
            return 531;
        }
        if (autoUnhold) {
            log->LogInfo(Utils::LOG_CAT_SESSION,
                         L"AutoHoldActiveSession(). Auto-hold of session (id= %d) will auto-unhold conference (id=%d).",
                         id, exceptedId);
            session->SetHeldSessionReferenceB(exceptedId);
            return 532;
        }
    }

    return AutoHoldConferences(conferenceNotToHold, kLinkedHoldReason, [&](CBaseConferenceSession& conference) {
        if (!autoUnhold)
            return 0;
        log->LogInfo(Utils::LOG_CAT_SESSION,
                     L"AutoHoldActiveSession(). Auto-hold of conference (id= %d) will auto-unhold conference (id=%d).",
                     conference.GetConferenceId(), exceptedId);
        conference.SetResumeConferenceId(exceptedId);
        return 532;
    });
}

int32_t CSessionManager::AutoHoldConferences(const CBaseConferenceSession* except, int32_t holdReason,
                                             const std::function<int32_t(CBaseConferenceSession&)>& afterHold)
{
    Utils::CLogger* log = Utils::Log();
    for (IConferenceSession* entry : m_pSessionList->GetConferenceSessions()) {
        auto* conference = dynamic_cast<CBaseConferenceSession*>(entry);
        if (!conference) {
            log->LogError(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession(): Conference object is not valid.");
            continue;
        }
        if (conference == except)
            continue;
        const int32_t state = conference->GetConferenceState();
        log->LogInfo(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession(). Conference (id= %d) is in '%ls' state.",
                     conference->GetConferenceId(), CSessionState::Name(state).GetString());
        if (state != CSessionState::Active && state != CSessionState::Unholding)
            continue;
        if (conference->Hold(holdReason) != 0) {
            log->LogInfo(Utils::LOG_CAT_SESSION, L"AutoHoldActiveSession(). Auto-hold of conference (id= %d) failed.",
                         conference->GetConferenceId());
            return 531;
        }
        if (const int32_t stop = afterHold(*conference))
            return stop;
    }
    return 0;
}

bool CSessionManager::EndAndDisposeCall(CCallSession& call)
{
    // Whoever disposes of the call while it ends, it is deleted only after
    // the current dispatch.
    const bool ended = call.End(true);
    if (ended)
        UnlistAndDispose(&call);
    return ended;
}

bool CSessionManager::EndOffHookDialedSession(bool postCloseEvent)
{
    if (m_pTelecommuter && !m_pTelecommuter->GetPendingDialString().IsEmpty())
        return false;
    bool notEnded = false;
    if (CCallSession* offHook = m_pOffHookDialedSession) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"EndOffHookDialedSession: Off-hook dialing session already exists. Ending the existing "
                              L"session with Session Id %d.",
                              offHook->GetSessionId());
        if (EndAndDisposeCall(*offHook)) {
            m_pOffHookDialedSession = nullptr;
            if (m_pDialPlanManager && m_pDialPlanManager->IsOffHook())
                m_pDialPlanManager->GoOnHook();
        } else {
            notEnded = true;
        }
    }
    if (postCloseEvent) {
        Msg::CCloseOffHookDialedSessionEvent close;
        close.targetId = Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS;
        close.originSignalingManagerId = m_signalingManagerId;
        GetMessageManager()->SendMessage(&close, 0);
    }
    return notEnded;
}

} // namespace Control
