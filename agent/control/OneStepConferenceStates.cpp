// The six states of the one-step conference and their defaults.
#include "agent/control/OneStepConferenceStates.h"

#include "agent/control/OneStepConferenceStateMachine.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace {

// The GetSignaling value that these states treat as SIP; every other value takes the non-SIP
// branches.
constexpr int kOneStepSip = 2;
constexpr int kOneStepTraceError = 3;

bool SipSignaling()
{
    // Asked at each use instead of being kept in the state objects, which live as long as the
    // process.
    return WEQConfigurationModule::GetSignaling() == kOneStepSip;
}

} // namespace

IConferenceState* CBaseConferenceState::OnCallHeld(COneStepConferenceStateMachine&, int connectionId)
{
    WEQ_TRACE() << "Enter - connectionId: " << connectionId;
    return this;
}

IConferenceState* CBaseConferenceState::OnCallInitiated(COneStepConferenceStateMachine&, int connectionId)
{
    WEQ_TRACE() << "Enter - connectionId: " << connectionId;
    // Returning this means "stay": the machine stores the same pointer again. Null would not do,
    // since setNextState traces it as an error.
    return this;
}

IConferenceState* CBaseConferenceState::OnCallEstablished(COneStepConferenceStateMachine&, int connectionId)
{
    WEQ_TRACE() << "Enter - connectionId: " << connectionId;
    return this;
}

IConferenceState* CBaseConferenceState::OnCallEnded(COneStepConferenceStateMachine& machine, int connectionId)
{
    // Only the two recorded parties count. With origin 5 and destination 7, the end of call 9
    // changes nothing, while the end of 5 or 7 raises a result and goes back to the single call.
    if (connectionId != machine.originId && connectionId != machine.destinationId)
        return this;
    IOneStepConferenceOperations* operations = machine.operations();
    // Reading the flag also clears it, so it is asked for only after the party check; asking for
    // an unrelated call would use it up. Without operations it counts as not set, which gives
    // result 0.
    const bool oneStepCall = operations && operations->takeOneStepCall();
    machine.raiseResult(oneStepCall ? 1 : 0);
    return CSingleCallState::GetInstance();
}

IConferenceState* CBaseConferenceState::OnConferenceCreated(COneStepConferenceStateMachine&, int conferenceId)
{
    WEQ_TRACE() << "Enter - conferenceId: " << conferenceId;
    return this;
}

IConferenceState* CBaseConferenceState::OnConferenceEnded(COneStepConferenceStateMachine& machine, int)
{
    // Forgets the stored conference whichever one ended, and raises no result.
    machine.conferenceId = -1;
    return CSingleCallState::GetInstance();
}

IConferenceState* CBaseConferenceState::OnSessionMovedToConference(COneStepConferenceStateMachine&,
                                                                   SessionMoveResult result)
{
    WEQ_TRACE() << "Enter - connectionId: " << result.connectionId << " conferenceId: " << result.conferenceId
                << " success: " << result.success;
    return this;
}

IConferenceState* CBaseConferenceState::OnOperationFailed(COneStepConferenceStateMachine& machine,
                                                          const OperationFailureInfo& failure)
{
    WEQ_TRACE() << "Enter - reason of failed: " << failure.statusCode;
    // The one place where result 2 is raised. No state overrides this handler, so a failure has
    // the same effect in each of them.
    machine.raiseResult(2);
    return CSingleCallState::GetInstance();
}

// Defines the singleton accessor and the traced constructor and destructor of one state. The
// object is built on first use: CSingleCallState with the first machine, the others when they are
// first entered.
#define ONE_STEP_STATE_LIFETIME(Class)                                                                                 \
    Class* Class::GetInstance()                                                                                        \
    {                                                                                                                  \
        static Class instance;                                                                                         \
        return &instance;                                                                                              \
    }                                                                                                                  \
    Class::Class()                                                                                                     \
    {                                                                                                                  \
        WEQ_TRACE() << "Constructor";                                                                                  \
    }                                                                                                                  \
    Class::~Class()                                                                                                    \
    {                                                                                                                  \
        WEQ_TRACE() << "Destructor";                                                                                   \
    }
ONE_STEP_STATE_LIFETIME(CSingleCallState)
ONE_STEP_STATE_LIFETIME(CWaitingFirstPartyState)
ONE_STEP_STATE_LIFETIME(CWaitingSecondPartyState)
ONE_STEP_STATE_LIFETIME(CReadyToCompleteState)
ONE_STEP_STATE_LIFETIME(CWaitingConferenceCompleteState)
ONE_STEP_STATE_LIFETIME(CConferenceCompletedState)
#undef ONE_STEP_STATE_LIFETIME

IConferenceState* CSingleCallState::OnCallInitiated(COneStepConferenceStateMachine& machine, int connectionId)
{
    // In SIP a stored number marks the next initiated call as the new call for the conference.
    // With destination "1234" and call 12, originId and pendingCallId become 12 and the number is
    // cleared; a following call 13 finds it empty and is left alone.
    if (SipSignaling() && !machine.destination.isEmpty()) {
        machine.originId = connectionId;
        machine.destination.clear();
        pendingCallId = connectionId;
    }
    return this;
}

IConferenceState* CSingleCallState::OnCallEstablished(COneStepConferenceStateMachine& machine, int connectionId)
{
    // Only the call remembered by OnCallInitiated goes on; other calls may be established
    // meanwhile without clearing pendingCallId.
    if (!SipSignaling() || connectionId != pendingCallId)
        return this;
    IConferenceState* next = this;
    IOneStepConferenceOperations* operations = machine.operations();
    // originId can be changed through its accessor after the call was initiated, so it is compared
    // again. When a condition fails, the pending call is just forgotten and the state stays.
    if (machine.autoComplete && connectionId == machine.originId && operations) {
        int conference = operations->conferenceOfSession(machine.originId);
        // The origin's conference is preferred; the destination is asked only when the origin is
        // in none.
        if (conference == -1)
            conference = operations->conferenceOfSession(machine.destinationId);
        // Releases m_lock for the wait, so the accessors can run in the middle of this handler.
        machine.waitBeforeMove();
        if (conference == -1) {
            // The state stays SingleCall here on purpose of the next event: OnConferenceCreated
            // below adds the origin once the conference has an id.
            operations->CreateConference();
        } else {
            // An existing conference is reused. With origin 12 and destination 7 already in
            // conference 3, call 12 is added to 3 and the session entry is updated for call 7.
            operations->AddParty(conference, machine.originId);
            operations->updateSessionAfterCompleteConference(machine.destinationId);
            next = CWaitingConferenceCompleteState::GetInstance();
        }
    }
    // Cleared on both outcomes, so a repeated established event for the same call does not start
    // the steps again.
    pendingCallId = -1;
    return next;
}

IConferenceState* CSingleCallState::OnConferenceCreated(COneStepConferenceStateMachine& machine, int conferenceId)
{
    // The origin goes in first; the second party follows when the move of the origin is answered.
    // The state advances even without operations.
    if (IOneStepConferenceOperations* operations = machine.operations())
        operations->AddParty(conferenceId, machine.originId);
    return CWaitingFirstPartyState::GetInstance();
}

IConferenceState* CWaitingFirstPartyState::OnSessionMovedToConference(COneStepConferenceStateMachine& machine,
                                                                      SessionMoveResult result)
{
    // Answers for other calls are ignored, since the second party is added only after the origin's
    // move has been answered.
    if (result.connectionId != machine.originId)
        return this;
    IOneStepConferenceOperations* operations = machine.operations();
    // No second call exists yet, so the number is dialled into the conference. With conference 3
    // and number "1234" this is AddParty(3, "1234"), and the new call's id arrives later with
    // OnCallInitiated.
    if (machine.destinationId == -1) {
        if (operations)
            operations->AddParty(result.conferenceId, machine.destination);
        return CWaitingSecondPartyState::GetInstance();
    }
    // The second party is already a call, say 7, so it is moved by id: AddParty(3, 7). SIP does
    // this even with autoComplete off.
    if (machine.autoComplete || SipSignaling()) {
        if (operations)
            operations->AddParty(result.conferenceId, machine.destinationId);
        return CWaitingConferenceCompleteState::GetInstance();
    }
    // Reached only outside SIP with autoComplete off: the destination call exists but is not moved
    // here.
    return CReadyToCompleteState::GetInstance();
}

IConferenceState* CWaitingSecondPartyState::OnCallInitiated(COneStepConferenceStateMachine& machine, int connectionId)
{
    // A dialled party has no connection id until this event. A further call initiated in this
    // state replaces the id.
    machine.destinationId = connectionId;
    return this;
}

IConferenceState* CWaitingSecondPartyState::OnCallEstablished(COneStepConferenceStateMachine& machine, int connectionId)
{
    if (machine.autoComplete && connectionId == machine.destinationId) {
        // The conference id comes from the machine, where ConferenceCreated stored it, because
        // this event identifies only the call.
        if (IOneStepConferenceOperations* operations = machine.operations())
            operations->CompleteConference(machine.conferenceId, connectionId);
        return CWaitingConferenceCompleteState::GetInstance();
    }
    return CReadyToCompleteState::GetInstance();
}

IConferenceState* CWaitingConferenceCompleteState::OnSessionMovedToConference(COneStepConferenceStateMachine& machine,
                                                                              SessionMoveResult result)
{
    // The wait is for the destination's move; with destination 7, an answer for call 12 is passed
    // over.
    if (result.connectionId != machine.destinationId)
        return this;
    if (!result.success) {
        WEQ_TRACE().SetLevel(kOneStepTraceError)
            << "Cannot move from session to conference, connectionId: " << result.connectionId
            << " conferenceId: " << result.conferenceId;
        // A refused move is traced and the state stays as it is, with no result raised from here.
        return this;
    }
    // The windows are told before the machine enters ConferenceCompleted, because the new state is
    // stored only after this handler returns.
    machine.raiseResult(0);
    return CConferenceCompletedState::GetInstance();
}
