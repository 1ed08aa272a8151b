// The session state machine: its record, the consult bookkeeping and the
// pending operation.
#include "agent/control/SessionStateMachine.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"

#include <mutex>

namespace {

// Numbers the pending operations of every session, the first one 1.
int NextRequestId()
{
    // The lock keeps ids unique even when sessions ask from different threads; the counter is
    // never reset, so an id is not reused when an operation is cleared.
    static std::mutex lock;
    static int counter = 0;
    std::lock_guard<std::mutex> guard(lock);
    return ++counter;
}

} // namespace

CSessionStateMachine::CSessionStateMachine(int lineIndex, int connectionId)
    : m_lineId(lineIndex), m_sessionId(connectionId), m_SessionDetails(connectionId, lineIndex)
{
    WEQ_TRACE() << "Constructor";
}

CSessionStateMachine::~CSessionStateMachine()
{
    // Comes first so that the delay thread has ended before the mutex and condition variable it
    // uses are destroyed with the other members.
    stopGreetingThread();
    m_moveState = 0;
    WEQ_TRACE() << "Destructor";
}

const char* CSessionStateMachine::stateName(int state)
{
    switch (state) {
    case Established:
        return "established";
    case RemoteAlerting:
        return "remote alerting";
    case Bridged:
        return "bridged";
    case Held:
        return "held";
    case Idle:
        return "idle";
    case Alerting:
        return "alerting";
    default:
        return "unknown";
    }
}

void CSessionStateMachine::raiseUpdate()
{
    // Without a hub the change stays in the record and is simply not announced.
    if (WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance())
        hub->raiseUpdateSession(m_SessionDetails);
}

void CSessionStateMachine::raiseAdd()
{
    if (WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance())
        hub->raiseAddSession(m_SessionDetails);
}

void CSessionStateMachine::raiseRemove()
{
    if (WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance())
        hub->raiseRemoveSession(m_SessionDetails);
}

// Maps the consult operation to the state an active call shows: 1 is a transfer, 2 a conference.
// Other values, including the 3 set by markServerChanged, count as an ordinary active call.
int CSessionStateMachine::activeCallState() const
{
    switch (m_SessionDetails.consultOperation) {
    case 1:
        return kCallStateConsultTransfer;
    case 2:
        return kCallStateConsultConference;
    default:
        return kCallStateActive;
    }
}

void CSessionStateMachine::setPendingSessionOperation(std::shared_ptr<OperationDetails::BaseOperationDetails> operation)
{
    WEQ_TRACE() << "Enter";
    m_pendingOperation = std::move(operation);
    // Each new operation gets a fresh id, even when it replaces a pending one. Nothing is
    // announced here; the id reaches the windows with the next update.
    setSessionPendingOperationRequestId(m_pendingOperation ? NextRequestId() : -1);
}

void CSessionStateMachine::setSessionPendingOperationRequestId(int id)
{
    WEQ_TRACE() << "Enter";
    m_SessionDetails.requestId = id;
}

std::shared_ptr<OperationDetails::BaseOperationDetails> CSessionStateMachine::getPendingSessionOperation() const
{
    return m_pendingOperation;
}

void CSessionStateMachine::setSessionOperation(int operation)
{
    WEQ_TRACE() << "Enter";
    m_SessionDetails.sessionOperation = operation;
    raiseUpdate();
}

void CSessionStateMachine::clearPendingOperation()
{
    WEQ_TRACE() << "Enter";
    // The operation is dropped first, so the update raised by the next call already carries
    // request id -1.
    setPendingSessionOperation(nullptr);
    setSessionOperation(kSessionOperationNone);
}

void CSessionStateMachine::setSessionToWaitConsult(int kind)
{
    WEQ_TRACE() << "Enter";
    // The three fields change together before the single update, so listeners do not see a
    // half-made wait.
    m_SessionDetails.consultState = kind;
    m_SessionDetails.callState = kCallStateWaitConsult;
    m_SessionDetails.waitingForConsult = true;
    raiseUpdate();
}

void CSessionStateMachine::setSessionToHoldAfterConsultFailed()
{
    WEQ_TRACE() << "Enter";
    // A late failure must not put a call on hold that has already left the consult wait, so other
    // states are left alone.
    if (m_SessionDetails.callState != kCallStateWaitConsult)
        return;
    m_SessionDetails.callState = kCallStateHeld;
    raiseUpdate();
}

void CSessionStateMachine::updateSessionAfterConsult(int callState)
{
    // Logged before the assignments, while the old call state can still be read.
    WEQ_TRACE() << "Update m_SessionDetails.session = " << m_SessionDetails.callId
                << ", old m_SessionDetails.callState = " << m_SessionDetails.callState
                << ", new callState = " << callState
                << ", m_SessionDetails.conferenceId = " << m_SessionDetails.conferenceId;
    m_SessionDetails.callState = callState;
    m_SessionDetails.consultOperation = 0;
    m_SessionDetails.waitingForConsult = false;
    raiseUpdate();
}

// Changes the record without announcing it and leaves the call state alone; a caller that wants
// the windows to follow must raise an update by another step.
void CSessionStateMachine::clearWaitConsult()
{
    m_SessionDetails.waitingForConsult = false;
    m_SessionDetails.consultState = 0;
}

void CSessionStateMachine::markServerChanged()
{
    m_SessionDetails.consultOperation = 3;
    raiseUpdate();
}

void CSessionStateMachine::resetConsultOperation()
{
    m_SessionDetails.consultOperation = 0;
    raiseUpdate();
}

void CSessionStateMachine::setInConference()
{
    // Not announced by itself; the flag goes out with the next update.
    m_SessionDetails.inConference = true;
}

void CSessionStateMachine::addWorkCode(const QString& code)
{
    const Utils::CStringW wide = ToCString(code);
    // A code already present is not added twice, though the update is raised either way.
    if (!m_SessionDetails.workCodes.contains(wide))
        m_SessionDetails.workCodes.append(wide);
    raiseUpdate();
}

void CSessionStateMachine::setLineAppearance(std::shared_ptr<PhoneLineAppearance> lineAppearance)
{
    m_lineAppearance = std::move(lineAppearance);
}

void CSessionStateMachine::clearSession()
{
    WEQ_TRACE() << "Enter";
    // The new record keeps only the session and line ids, and no update is raised. The session
    // flags, the line appearance and the greeting are not reset here.
    m_SessionDetails = SessionDetails(m_sessionId, m_lineId);
    m_state = Idle;
    // The same "-1" the members start with, standing for no target.
    m_transferTarget = "-1";
    m_conferenceTarget = "-1";
    m_calledKxz.clear();
    m_pendingOperation.reset();
}
