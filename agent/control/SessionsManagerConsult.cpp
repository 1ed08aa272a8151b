// The sessions manager: the per-session forwarders, the actions over every
// session and the consult steps.
#include "agent/control/SessionsManager.h"

#include "agent/main/logger/trace/Trace.h"

namespace {

bool ConsultCall(const SessionDetails& d)
{
    return d.callState == kCallStateConsultTransfer || d.callState == kCallStateConsultConference;
}

} // namespace

void CSessionsManager::setConsultTransferNumber(int connectionId, const QString& number)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->setTransferTarget(number);
}

void CSessionsManager::setConsultConferenceNumber(int connectionId, const QString& number)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->setConferenceTarget(number);
}

void CSessionsManager::setPendingSessionOperation(int connectionId,
                                                  std::shared_ptr<OperationDetails::BaseOperationDetails> operation)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->setPendingSessionOperation(std::move(operation));
}

void CSessionsManager::setSessionOperation(int connectionId, int operation)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->setSessionOperation(operation);
}

void CSessionsManager::setSessionPendingOperationRequestId(int connectionId, int requestId)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->setSessionPendingOperationRequestId(requestId);
}

void CSessionsManager::clearPendingOperation(int connectionId)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->clearPendingOperation();
}

void CSessionsManager::setSessionFlags(int connectionId, int flags)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->setSessionFlags(flags);
}

void CSessionsManager::clearSession(int connectionId)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->clearSession();
}

void CSessionsManager::endCall(int connectionId)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->CallEnd(false);
}

void CSessionsManager::setSessionHeld(int connectionId)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->CallHeld();
}

void CSessionsManager::setSessionUnheld(int connectionId)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->CallUnheld();
}

void CSessionsManager::addWorkCodeToSession(int connectionId, const QString& code)
{
    if (CSessionStateMachine* machine = find(connectionId))
        machine->addWorkCode(code);
}

void CSessionsManager::setActiveSessionToWaitConsult(int kind)
{
    for (const auto& entry : m_sessions) {
        if (entry.second->getState() == CSessionStateMachine::Established) {
            entry.second->setSessionToWaitConsult(kind);
            return;
        }
    }
}

void CSessionsManager::stopPlayingGreetings()
{
    for (const auto& entry : m_sessions)
        entry.second->StopPlayingGreetings();
}

void CSessionsManager::setConsultOperationOnAllSessions()
{
    for (const auto& entry : m_sessions)
        entry.second->markServerChanged();
}

void CSessionsManager::markSessionsMoved()
{
    setConsultOperationOnAllSessions();
}

void CSessionsManager::updateSessionAfterCompleteConference(int connectionId)
{
    WEQ_TRACE() << "Update sessionId = " << connectionId;
    CSessionStateMachine* machine = find(connectionId);
    if (!machine)
        return;
    machine->resetConsultOperation();
    updateSessionAfterConsult(connectionId);
}

void CSessionsManager::updateSessionAfterConsult(int connectionId)
{
    CSessionStateMachine* ended = find(connectionId);
    if (!ended)
        return;
    const SessionDetails p = ended->sessionDetails();
    WEQ_TRACE() << "sessionId = " << connectionId << ", callState = " << p.callState
                << ", consultOperation = " << p.consultOperation << ", consultState = " << p.consultState
                << ", bPrevWaitConsultState = " << (p.waitingForConsult ? 1 : 0);
    const auto log = [](const CSessionStateMachine* s, const char* text) {
        WEQ_TRACE() << "Session[" << s->getSessionId() << text;
    };
    // Sets the first session that is a consult call to active, or else the
    // first one with a consult operation to held.
    const auto resumeConsultOrHoldOther = [&] {
        CSessionStateMachine* s =
            firstMatching([](const SessionDetails& d) { return ConsultCall(d) || d.consultOperation != 0; });
        if (!s)
            return;
        if (ConsultCall(s->sessionDetails())) {
            log(s, "]: Call state consult transfer or consult conference");
            s->updateSessionAfterConsult(kCallStateActive);
        } else {
            log(s, "]: ConsultOperation not none");
            s->updateSessionAfterConsult(kCallStateHeld);
        }
    };

    if (ConsultCall(p) || (p.callState == kCallStateHeld && p.consultOperation != 0)) {
        CSessionStateMachine* s = firstMatching([](const SessionDetails& d) {
            return d.callState == kCallStateWaitConsult || (d.callState == kCallStateActive && d.waitingForConsult);
        });
        if (!s)
            return;
        if (s->sessionDetails().callState == kCallStateWaitConsult) {
            log(s, "]: Call state wait consult");
            s->updateSessionAfterConsult(kCallStateHeld);
        } else {
            log(s, "]: Call state active and bPrevWaitConsultState true");
            s->updateSessionAfterConsult(kCallStateActive);
        }
        s->clearPendingOperation();
    } else if (p.callState == kCallStateWaitConsult) {
        resumeConsultOrHoldOther();
    } else if (p.callState == kCallStateInitiated || p.callState == kCallStateDelivered) {
        int operation = p.consultOperation;
        for (const auto& entry : m_sessions) {
            const int o = entry.second->sessionDetails().consultOperation;
            if (o == 1 || o == 2) {
                log(entry.second.get(), "]: ConsultOperation transfer or conference");
                operation = o;
            }
        }
        if (operation != 0)
            return;
        if (CSessionStateMachine* s =
                firstMatching([](const SessionDetails& d) { return d.callState == kCallStateWaitConsult; })) {
            log(s, "]: Call state wait consult and consultOperationState is none");
            s->updateSessionAfterConsult(kCallStateHeld);
        }
    } else if (p.callState == kCallStateActive && p.waitingForConsult) {
        if (p.consultState != 2) {
            if (CSessionStateMachine* s = firstMatching(
                    [](const SessionDetails& d) { return d.consultOperation == 1 || d.consultOperation == 2; })) {
                log(s, "]: ConsultOperation transfer or conference");
                s->updateSessionAfterConsult(kCallStateHeld);
            }
        } else {
            resumeConsultOrHoldOther();
        }
    }
}
