// The one-step conference machine: its parties, the events it passes to
// its state and the result it raises.
#include "agent/control/OneStepConferenceStateMachine.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/main/logger/trace/Trace.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kOneStepTraceInfo = 6;
constexpr int kOneStepTraceDetailLevel = 7;
// Milliseconds handed to the sleeper by waitBeforeMove, so this is also how long the accessors can
// run while an event is still being handled.
constexpr int kMoveDelayMs = 1000;

} // namespace

using OneStepGuard = std::lock_guard<std::recursive_mutex>;

COneStepConferenceStateMachine* COneStepConferenceStateMachine::GetInstance()
{
    // A function-local static is built on first use, and by the language only once even when two
    // threads arrive together. No hub is given, so raiseResult looks up the process-wide one at
    // each result.
    static COneStepConferenceStateMachine instance;
    return &instance;
}

// The first initialiser builds the CSingleCallState singleton before the machine itself is
// finished, so at process exit the state is destroyed after the process-wide machine. currentState
// is never null from here on, because setNextState refuses null.
COneStepConferenceStateMachine::COneStepConferenceStateMachine(WEQAUserInterfaceController* hub)
    : currentState(CSingleCallState::GetInstance()), m_hub(hub),
      m_sleeper([](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); })
{
    // The pending call is kept in the shared state object, not in the machine, so a second machine
    // in the same process would otherwise start with the call id left by the first.
    CSingleCallState::GetInstance()->pendingCallId = -1;
}

COneStepConferenceStateMachine::~COneStepConferenceStateMachine()
{
    WEQ_TRACE() << "Destructor";
}

void COneStepConferenceStateMachine::setExtensionController(IExtensionController* controller)
{
    // The cast gives null for a null controller and for one without the conference operations, and
    // that null replaces any operations set before. The states therefore test operations() for
    // null before each step they take through it.
    setOperations(dynamic_cast<IOneStepConferenceOperations*>(controller));
}

void COneStepConferenceStateMachine::setOperations(IOneStepConferenceOperations* operations)
{
    OneStepGuard guard(m_lock);
    m_operations = operations;
}

void COneStepConferenceStateMachine::setSleeper(Sleeper sleeper)
{
    OneStepGuard guard(m_lock);
    m_sleeper = std::move(sleeper);
}

// Generates a getter and a setter that each hold m_lock for one access and pass the value by copy.
// Two calls in a row are two separate locks, so an event can change the machine between them.
#define ONE_STEP_ACCESSORS(Type, getter, setter, member)                                                               \
    Type COneStepConferenceStateMachine::getter()                                                                      \
    {                                                                                                                  \
        OneStepGuard guard(m_lock);                                                                                    \
        return member;                                                                                                 \
    }                                                                                                                  \
    void COneStepConferenceStateMachine::setter(Type value)                                                            \
    {                                                                                                                  \
        OneStepGuard guard(m_lock);                                                                                    \
        member = value;                                                                                                \
    }
ONE_STEP_ACCESSORS(int, getOriginId, setOriginId, originId)
ONE_STEP_ACCESSORS(int, getDestinationId, setDestinationId, destinationId)
ONE_STEP_ACCESSORS(int, getConferenceId, setConferenceId, conferenceId)
ONE_STEP_ACCESSORS(bool, isAutoComplete, setAutoComplete, autoComplete)
#undef ONE_STEP_ACCESSORS

void COneStepConferenceStateMachine::resetOriginId()
{
    // -1 stands for no call.
    setOriginId(-1);
}

void COneStepConferenceStateMachine::resetDestinationId()
{
    // With the destination at -1, CWaitingFirstPartyState dials the stored number instead of
    // moving an existing call.
    setDestinationId(-1);
}

QString COneStepConferenceStateMachine::getDestination()
{
    OneStepGuard guard(m_lock);
    return destination;
}

void COneStepConferenceStateMachine::setDestination(const QString& number)
{
    OneStepGuard guard(m_lock);
    // A non-empty number has two readers: in SIP the single-call state takes the next initiated
    // call as the origin and clears the number, and CWaitingFirstPartyState dials it when there is
    // no destination call.
    destination = number;
}

void COneStepConferenceStateMachine::MoveToWaitingSecondPartyState()
{
    OneStepGuard guard(m_lock);
    // Enters the state directly, without an event and without taking a step. The next initiated
    // call then becomes the destination, and conferenceId must be set by the time that call is
    // established, because completion uses it.
    setNextState(CWaitingSecondPartyState::GetInstance());
}

const char* COneStepConferenceStateMachine::stateName()
{
    OneStepGuard guard(m_lock);
    // The names are string literals, so the pointer stays valid after the lock is released.
    return currentState->name();
}

void COneStepConferenceStateMachine::raiseResult(int reason)
{
    // The hub given to the constructor wins; the process-wide one is fetched only when a result is
    // raised, not when the machine is built.
    WEQAUserInterfaceController* hub = m_hub ? m_hub : WEQAUserInterfaceController::Instance();
    hub->raiseConferenceCreateCompleted(ConferenceErrorReason(reason));
}

void COneStepConferenceStateMachine::waitBeforeMove()
{
    // Copied while the lock is still held, since setSleeper may replace m_sleeper during the wait.
    Sleeper sleeper = m_sleeper;
    // A re-entrant mutex is released one level at a time, so the caller must hold m_lock exactly
    // once, as the event methods do; with a second level held, other threads would stay blocked
    // for the whole wait.
    m_lock.unlock();
    sleeper(kMoveDelayMs);
    // Taken again before returning, because the state goes on using the machine and the event's
    // guard unlocks at its end.
    m_lock.lock();
}

void COneStepConferenceStateMachine::setNextState(IConferenceState* next)
{
    WEQ_TRACE() << "Enter";
    // Null leaves the current state in place, so an event that a state cannot take costs a trace
    // line but never the machine's position.
    if (!next) {
        WEQ_TRACE().SetLevel(kOneStepTraceInfo)
            << "ERROR: UNKNOWN EVENT COMING FROM PBX. Station State Machine my be unstable from now on...";
        return;
    }
    currentState = next;
}

void COneStepConferenceStateMachine::CallInitiated(const Msg::CSessionCreatedEvent& event)
{
    OneStepGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kOneStepTraceInfo) << "Enter - ConnID: " << event.connectionId;
    // The state's handler runs to its end, steps included, before currentState is replaced. The
    // same order holds in the other event methods.
    setNextState(currentState->OnCallInitiated(*this, event.connectionId));
}

void COneStepConferenceStateMachine::CallEstablished(const Msg::CEstablishedEvent& event)
{
    OneStepGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kOneStepTraceInfo) << "Enter - ConnID: " << event.connectionId;
    // The handler may release the lock for a second here, when the single-call state is about to
    // move a new call; currentState has not been replaced by this event at that point.
    setNextState(currentState->OnCallEstablished(*this, event.connectionId));
}

void COneStepConferenceStateMachine::CallEnded(const Msg::CSessionEndedEvent& event)
{
    OneStepGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kOneStepTraceInfo) << "Enter - ConnID: " << event.connectionId;
    setNextState(currentState->OnCallEnded(*this, event.connectionId));
}

void COneStepConferenceStateMachine::ConferenceCreated(const Msg::CConferenceCreatedEvent& event)
{
    OneStepGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kOneStepTraceInfo) << "Enter - ConfID: " << event.conferenceId;
    // Stored before the state runs and whatever the state is. CWaitingSecondPartyState needs the
    // id later, when the established event brings only a connection id.
    conferenceId = event.conferenceId;
    setNextState(currentState->OnConferenceCreated(*this, event.conferenceId));
}

void COneStepConferenceStateMachine::ConferenceEnded(const Msg::CConferenceEndedEvent& event)
{
    OneStepGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kOneStepTraceInfo) << "Enter - ConfID: " << event.conferenceId;
    setNextState(currentState->OnConferenceEnded(*this, event.conferenceId));
}

void COneStepConferenceStateMachine::SessionMovedToConference(const Msg::CMoveSessionToConferenceResponse& response)
{
    OneStepGuard guard(m_lock);
    WEQ_TRACE().SetLevel(kOneStepTraceInfo) << "Session (m_nConnectionId) = " << response.connectionId
                                            << " moved to conference (m_nConferenceId) = " << response.conferenceId;
    SessionMoveResult result;
    result.connectionId = response.connectionId;
    result.conferenceId = response.conferenceId;
    // Status 0 is the only success; for example status 5 reaches the state as success false, with
    // both ids still filled in.
    result.success = response.statusCode == 0;
    setNextState(currentState->OnSessionMovedToConference(*this, result));
}

void COneStepConferenceStateMachine::ConferenceFailed(const OperationFailureInfo& failure)
{
    OneStepGuard guard(m_lock);
    // The id traced is the one the machine has stored, -1 when no conference is known.
    WEQ_TRACE().SetLevel(kOneStepTraceInfo) << "Enter - ConfID: " << conferenceId;
    WEQ_TRACE().SetLevel(kOneStepTraceDetailLevel) << "Enter";
    setNextState(currentState->OnOperationFailed(*this, failure));
}
