// The session state machine: the call's state changes that the sessions
// manager also drives (end, hold and resume without an event, the entries
// of the core's call-session list).
#include "agent/control/SessionStateMachine.h"

#include "agent/control/SessionServices.h"
#include "agent/main/logger/trace/Trace.h"

namespace {
// The core's connection states of a call-session list entry.
constexpr int kConnectionRinging = 7;
constexpr int kConnectionActive = 9;
constexpr int kConnectionHeld = 11;
} // namespace

// Listeners get the final record before the removal is raised. sessionEnded stays set, and
// publishSessionInfo tests it ahead of m_state, so the text sent is "ended" and not the name of
// Idle.
void CSessionStateMachine::CallEnd(bool missed)
{
    WEQ_TRACE() << "Enter";
    StopPlayingGreetings();
    SessionServices().updateSOOnSessionEnded(m_sessionId);
    SessionServices().DropTramelFeaturesForSession(m_sessionId);
    m_state = Idle;
    m_SessionDetails.callState = kCallStateIdle;
    m_SessionDetails.missed = missed;
    m_SessionDetails.consultHeld = false;
    m_SessionDetails.sessionEnded = true;
    publishSessionInfo();
    raiseRemove();
}

// The old callState is read first because it decides both what is remembered and what is shown. A
// consult for a transfer, held while waitingForConsult is false, sets consultHeld and then shows
// kCallStateHeld.
void CSessionStateMachine::CallHeld()
{
    WEQ_TRACE() << "Enter";
    StopPlayingGreetings();
    m_state = Held;
    const int callState = m_SessionDetails.callState;
    if (callState == kCallStateConsultTransfer || callState == kCallStateConsultConference)
        m_SessionDetails.consultHeld = true;
    // A call that waits for its consult goes on showing the wait, although m_state is already
    // Held.
    if (m_SessionDetails.waitingForConsult)
        m_SessionDetails.callState = kCallStateWaitConsult;
    else if (callState != kCallStateWaitConsult)
        m_SessionDetails.callState = kCallStateHeld;
    publishSessionInfo();
    raiseUpdate();
}

void CSessionStateMachine::CallUnheld()
{
    WEQ_TRACE() << "Enter. m_SessionDetails.getSessionId() = " << m_sessionId;
    m_state = Established;
    m_SessionDetails.callState = activeCallState();
    publishSessionInfo();
    raiseUpdate();
}

void CSessionStateMachine::applySessionInfo(const QString& name, const QString& address, int connectionState,
                                            uint32_t startTime, bool isNew)
{
    WEQ_TRACE() << "Enter";
    m_SessionDetails.displayName = name;
    m_SessionDetails.remoteName = name;
    m_SessionDetails.remoteAddress = address;
    m_SessionDetails.startTime = startTime;
    switch (connectionState) {
    case kConnectionRinging:
        m_SessionDetails.callState = kCallStateRinging;
        m_state = Alerting;
        break;
    case kConnectionActive:
        m_SessionDetails.callState = kCallStateActive;
        // m_state still has the value from before this entry, so this test must come before the
        // assignment below. CallUnheld then replaces callState with the result of
        // activeCallState() and sends its own update ahead of the one at the end.
        if (m_state == Held)
            CallUnheld();
        m_state = Established;
        break;
    case kConnectionHeld:
        m_SessionDetails.callState = kCallStateHeld;
        // CallHeld finds callState already set to held, so it does not mark a consult as held
        // here. With waitingForConsult set, the call ends up as kCallStateWaitConsult.
        if (m_state == Established)
            CallHeld();
        m_state = Held;
        break;
    default:
        m_SessionDetails.callState = kCallStateAlerting;
        m_state = RemoteAlerting;
        break;
    }
    publishSessionInfo();
    if (isNew)
        raiseAdd();
    else
        raiseUpdate();
}
