// Control::CSessionManager: local call forwarding of incoming calls:
// unconditional and busy forwarding when the call arrives, and forwarding
// (or call coverage) when it is not answered in time.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "message/CallEventMessages.h"

#include <algorithm>

namespace Control {
namespace {

Config::CConfigurationManager& ForwardingConfig()
{
    return *Config::CConfigurationManager::GetInstance();
}

// CallForwardStatus bits: 1 unconditional, 2 busy, 4 no answer.
constexpr int32_t kForwardUnconditional = 1;
constexpr int32_t kForwardBusy = 2;
constexpr int32_t kForwardNoAnswer = 4;

bool ForwardStatusHas(int32_t bit)
{
    return (ForwardingConfig().GetIntValue(Config::Param::CallForwardStatus, 0) & bit) != 0;
}

// The personal target when it differs from the default target, else the
// default one.
Utils::CStringW ForwardTarget(int32_t personalTarget)
{
    Config::CConfigurationManager& config = ForwardingConfig();
    const Utils::CStringW fallback = config.GetStringValue(Config::Param::CallForwardAddress, L"");
    const Utils::CStringW personal = config.GetStringValue(personalTarget, L"");
    return personal != fallback ? personal : fallback;
}

} // namespace

bool CSessionManager::LocalCallForward(CCallSession* session)
{
    if (!ForwardStatusHas(kForwardUnconditional))
        return false;
    return RedirectIncoming(session, ForwardTarget(Config::Param::CallFwdAllAddr));
}

bool CSessionManager::LocalCallForwardBusy(CCallSession* session)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"CSessionManager::LocalCallForwardBusy()");
    const int32_t maxSessions = ForwardingConfig().GetIntValue(Config::Param::MaxSessionAppearances, 3);
    if (!ForwardStatusHas(kForwardBusy) || GetCallSessionCount() < maxSessions)
        return false;
    return RedirectIncoming(session, ForwardTarget(Config::Param::CallFwdBusyAddr));
}

bool CSessionManager::RedirectIncoming(CCallSession* session, Utils::CStringW target)
{
    QualifyAddress(target);
    m_bCallsActiveOnServer = m_pSessionList->HasActiveCallSessionsOnInterface(m_pSignalInterface);
    if (target.IsEmpty())
        return false;

    if (session->Redirect(target) != 0) {
        // The INVITE is still unanswered: the caller is told the station is
        // unavailable instead of hearing ringback until its own time-out.
        DenyAndDisposeIncoming(session, 480, L"Temporarily Unavailable");
        return true;
    }

    Msg::CRedirectCreatedEvent posted;
    posted.targetId = m_signalingManagerId;
    posted.connectionId = session->GetSessionId();
    posted.mediaType = CCallSession::kMediaAudio;
    posted.remoteAddress = session->GetDestinationURL();
    posted.remoteUserName = session->GetRemoteDisplayName();
    posted.remoteUserContactId.Set(session->GetContactId());
    posted.subject = L"incoming call";
    posted.lineAppearanceId = session->GetLineAppearanceId();
    posted.lineAppearanceOwner.Set(session->GetLineAppearanceOwner());
    GetMessageManager()->SendMessage(&posted, 0);

    EndRedirectedSession(session);
    return true;
}

void CSessionManager::EndRedirectedSession(CCallSession* session)
{
    session->SetState(CSessionState::Ending);
    SessionEnded(session, true, false);
    UnlistAndDispose(session);
}

void CSessionManager::LocalCallForwardNoAnswer(CCallSession* session)
{
    if (!ForwardStatusHas(kForwardNoAnswer))
        return;
    // Rings before forwarding: 1 gives 1200 ms; a delay of 0 expires at once
    // (the shortest time-out a timer takes).
    const int32_t delay = ForwardingConfig().GetIntValue(Config::Param::CallForwardDelay, 1) * 5200 - 4000;
    const unsigned timeout = static_cast<unsigned>(std::max<int32_t>(delay, Msg::CTimerMessage::MINIMUM_TIMEOUT_MS));
    ArmSessionTimer(m_localCallFWDTimers, TIMER_LOCAL_CALL_FORWARD, L"LOCAL CALL FORWARD NO ANSWER TIMEOUT", timeout,
                    session->GetSessionId());
}

void CSessionManager::OnLocalCallFWDTimeOut(const Msg::CTimerMessage& timer)
{
    Config::CConfigurationManager& config = ForwardingConfig();
    const bool noAnswerActive = config.GetIntValue(Config::Param::CallFwdNoAnsActive, 0) != 0;
    const Utils::CStringW coverage = config.GetStringValue(Config::Param::CallCoverageAddress, L"");

    const int32_t sessionId = timer.clientId;
    CCallSession* session = GetCallSession(sessionId);
    if (!session) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"OnLocalCallFWDTimeOut(): Session not found, nSessionID = %d, nIndex = %d.", sessionId,
                              -1);
        return;
    }
    DeleteLocalCallFWDTimers(sessionId);
    Utils::CStringW target = ForwardTarget(Config::Param::CallFwdNoAnsAddr);
    QualifyAddress(target);

    if (session->GetStateId() != CSessionState::IncomingRinging)
        return;
    const Utils::CStringW& destination = noAnswerActive ? target : coverage;
    if (destination.IsEmpty())
        return;
    if (session->Redirect(destination) == 0) {
        // The redirection answered the INVITE: the session ends without a
        // second final response.
        session->EndMedia(false);
        EndRedirectedSession(session);
        return;
    }
    EndAndDispose(session);
}

} // namespace Control
