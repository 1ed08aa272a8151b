/*
 * Models the progress of a one-step conference as a set of states that begins and ends at the
 * single call. Once the conference exists the origin is moved in; then the second party is either
 * dialled or moved by its id, or the machine stops at ReadyToComplete. The machine hands each
 * event to its current state under its lock and stores the pointer that comes back. What must last
 * between events, such as the party ids, lives in the machine; the exception is pendingCallId in
 * CSingleCallState, which all machines in the process share.
 */
#pragma once
// The states of the one-step conference: each answers an event with the
// next state (null: an event it cannot take) and takes the steps of that
// transition itself. The state objects exist once in the process and are
// shared; the machine they act on is passed to every operation.
#include "agent/control/ExtensionEventListener.h"

#include <cstdint>

// Declared only, because the machine's header includes this one; the full type is needed just in
// the source file.
class COneStepConferenceStateMachine;

// The outcome of a move of a call into a conference.
struct SessionMoveResult {
    // -1 stands for no call, and for no conference in the next field, as in the machine's own ids.
    int32_t connectionId = -1;
    int32_t conferenceId = -1;
    // False until set, so a result that was never filled in does not pass for a completed move.
    bool success = false;
};

// A handler returns this to stay or another state's singleton to move on. The machine keeps the
// bare pointer and never deletes it, so a returned state must outlive the machine's use of it.
// Handlers run with m_lock held and may let it go only through waitBeforeMove.
class IConferenceState {
public:
    virtual ~IConferenceState() = default;
    virtual IConferenceState* OnCallHeld(COneStepConferenceStateMachine& machine, int connectionId) = 0;
    virtual IConferenceState* OnCallInitiated(COneStepConferenceStateMachine& machine, int connectionId) = 0;
    virtual IConferenceState* OnCallEstablished(COneStepConferenceStateMachine& machine, int connectionId) = 0;
    virtual IConferenceState* OnCallEnded(COneStepConferenceStateMachine& machine, int connectionId) = 0;
    virtual IConferenceState* OnConferenceCreated(COneStepConferenceStateMachine& machine, int conferenceId) = 0;
    virtual IConferenceState* OnConferenceEnded(COneStepConferenceStateMachine& machine, int conferenceId) = 0;
    virtual IConferenceState* OnSessionMovedToConference(COneStepConferenceStateMachine& machine,
                                                         SessionMoveResult result) = 0;
    virtual IConferenceState* OnOperationFailed(COneStepConferenceStateMachine& machine,
                                                const OperationFailureInfo& failure) = 0;
    // Must return a string that lives as long as the process, since stateName hands the pointer
    // out after releasing the lock.
    virtual const char* name() const = 0;
};

// The defaults: a party's call ending or any conference ending returns to
// the single call, a failure too (result 2); everything else stays.
class CBaseConferenceState : public IConferenceState {
public:
    IConferenceState* OnCallHeld(COneStepConferenceStateMachine& machine, int connectionId) override;
    IConferenceState* OnCallInitiated(COneStepConferenceStateMachine& machine, int connectionId) override;
    IConferenceState* OnCallEstablished(COneStepConferenceStateMachine& machine, int connectionId) override;
    // No concrete state overrides this, OnConferenceEnded or OnOperationFailed, so these three
    // ways back to the single call work from each state.
    IConferenceState* OnCallEnded(COneStepConferenceStateMachine& machine, int connectionId) override;
    IConferenceState* OnConferenceCreated(COneStepConferenceStateMachine& machine, int conferenceId) override;
    IConferenceState* OnConferenceEnded(COneStepConferenceStateMachine& machine, int conferenceId) override;
    IConferenceState* OnSessionMovedToConference(COneStepConferenceStateMachine& machine,
                                                 SessionMoveResult result) override;
    IConferenceState* OnOperationFailed(COneStepConferenceStateMachine& machine,
                                        const OperationFailureInfo& failure) override;
};

// The start state and the one the others fall back to. Outside SIP only a created conference leads
// out of it; in SIP it also follows the newly placed call from initiated to established, using
// pendingCallId.
class CSingleCallState : public CBaseConferenceState {
public:
    static CSingleCallState* GetInstance();
    IConferenceState* OnCallInitiated(COneStepConferenceStateMachine& machine, int connectionId) override;
    IConferenceState* OnCallEstablished(COneStepConferenceStateMachine& machine, int connectionId) override;
    IConferenceState* OnConferenceCreated(COneStepConferenceStateMachine& machine, int conferenceId) override;
    const char* name() const override { return "SingleCall"; }
    // The new call placed for the conference; -1 when none.
    int32_t pendingCallId = -1;

private:
    // Private in each state, so that the static inside GetInstance is the only object of its
    // class.
    CSingleCallState();
    ~CSingleCallState() override;
};

// Entered when the origin has been asked into the new conference. The answer for the origin
// decides between dialling the second party, moving it, and stopping at ReadyToComplete.
class CWaitingFirstPartyState : public CBaseConferenceState {
public:
    static CWaitingFirstPartyState* GetInstance();
    IConferenceState* OnSessionMovedToConference(COneStepConferenceStateMachine& machine,
                                                 SessionMoveResult result) override;
    const char* name() const override { return "WaitingFirstParty"; }

private:
    CWaitingFirstPartyState();
    ~CWaitingFirstPartyState() override;
};

// Entered after the number has been dialled, or directly through MoveToWaitingSecondPartyState. It
// learns the second party's id from the initiated event and acts on the established one.
class CWaitingSecondPartyState : public CBaseConferenceState {
public:
    static CWaitingSecondPartyState* GetInstance();
    IConferenceState* OnCallInitiated(COneStepConferenceStateMachine& machine, int connectionId) override;
    IConferenceState* OnCallEstablished(COneStepConferenceStateMachine& machine, int connectionId) override;
    const char* name() const override { return "WaitingSecondParty"; }

private:
    CWaitingSecondPartyState();
    ~CWaitingSecondPartyState() override;
};

// Takes no step of its own: it handles no event beyond the defaults, so it lasts until a party's
// call or a conference ends, an operation fails, or the machine is moved on from outside.
class CReadyToCompleteState : public CBaseConferenceState {
public:
    static CReadyToCompleteState* GetInstance();
    const char* name() const override { return "ReadyToComplete"; }

private:
    CReadyToCompleteState();
    ~CReadyToCompleteState() override;
};

// Holds until the destination's move is answered with success, which raises result 0 and leads to
// ConferenceCompleted.
class CWaitingConferenceCompleteState : public CBaseConferenceState {
public:
    static CWaitingConferenceCompleteState* GetInstance();
    IConferenceState* OnSessionMovedToConference(COneStepConferenceStateMachine& machine,
                                                 SessionMoveResult result) override;
    const char* name() const override { return "WaitingConferenceComplete"; }

private:
    CWaitingConferenceCompleteState();
    ~CWaitingConferenceCompleteState() override;
};

// The result has already been raised on the way in. The defaults take the machine back to the
// single call when a party's call or a conference ends, ready for the next conference.
class CConferenceCompletedState : public CBaseConferenceState {
public:
    static CConferenceCompletedState* GetInstance();
    const char* name() const override { return "ConferenceCompleted"; }

private:
    CConferenceCompletedState();
    ~CConferenceCompletedState() override;
};
