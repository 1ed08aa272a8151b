#pragma once
// COneStepConferenceStateMachine: turns a call into a conference with one
// more party (or merges two calls) from one user action. The extension
// controller's conference operations record the parties here and take the
// first step; the machine follows the controller's call and conference
// events and takes the next steps through IOneStepConferenceOperations,
// then tells the windows the outcome (raiseConferenceCreateCompleted:
// ConferenceErrorReason 0 completed, 1 the conference call was dropped,
// 2 failed).
//
// Threads: the events come on the listener thread "tCWEQAgent", the
// accessors on the GUI thread. m_lock (re-entrant) is held for each event
// and accessor; it is released around the one-second wait before a new
// call is moved into a conference, so the GUI thread is not held up.
#include "agent/control/ControlComponents.h"
#include "agent/control/ExtensionEventListener.h"
#include "agent/control/OneStepConferenceOperations.h"
#include "agent/control/OneStepConferenceStates.h"

#include <QString>

#include <functional>
#include <mutex>

class WEQAUserInterfaceController;

class COneStepConferenceStateMachine : public CBaseExtensionEventListener, public IOneStepConferenceStateMachine {
public:
    using Sleeper = std::function<void(int milliseconds)>;

    // The process-wide machine.
    static COneStepConferenceStateMachine* GetInstance();
    // A machine of its own (the tests'); the hub null: the process-wide one.
    explicit COneStepConferenceStateMachine(WEQAUserInterfaceController* hub = nullptr);
    ~COneStepConferenceStateMachine() override;
    COneStepConferenceStateMachine(const COneStepConferenceStateMachine&) = delete;
    COneStepConferenceStateMachine& operator=(const COneStepConferenceStateMachine&) = delete;

    // A controller that is no IOneStepConferenceOperations is ignored.
    void setExtensionController(IExtensionController* controller) override;
    void setOperations(IOneStepConferenceOperations* operations);
    // The one-second wait.
    // Test seam: a real one-second sleep unless set; agent_control_machines_tests
    // give one that does not sleep.
    void setSleeper(Sleeper sleeper);

    int getOriginId();
    void setOriginId(int id);
    void resetOriginId();
    int getDestinationId();
    void setDestinationId(int id);
    void resetDestinationId();
    int getConferenceId();
    void setConferenceId(int id);
    QString getDestination();
    void setDestination(const QString& destination);
    bool isAutoComplete();
    void setAutoComplete(bool autoComplete);
    void MoveToWaitingSecondPartyState();
    // The current state's name (for the log and the tests).
    const char* stateName();

    void CallInitiated(const Msg::CSessionCreatedEvent& event) override;
    void CallEstablished(const Msg::CEstablishedEvent& event) override;
    void CallEnded(const Msg::CSessionEndedEvent& event) override;
    void ConferenceCreated(const Msg::CConferenceCreatedEvent& event) override;
    void ConferenceEnded(const Msg::CConferenceEndedEvent& event) override;
    void SessionMovedToConference(const Msg::CMoveSessionToConferenceResponse& response) override;
    void ConferenceFailed(const OperationFailureInfo& failure) override;

    // For the states, which run under m_lock.
    IOneStepConferenceOperations* operations() { return m_operations; }
    void raiseResult(int reason);
    // Releases m_lock for the wait and takes it again.
    void waitBeforeMove();
    int32_t originId = -1;
    int32_t destinationId = -1;
    int32_t conferenceId = -1;
    QString destination;
    bool autoComplete = false;

private:
    void setNextState(IConferenceState* next);

    std::recursive_mutex m_lock;
    IConferenceState* currentState;
    IOneStepConferenceOperations* m_operations = nullptr;
    WEQAUserInterfaceController* m_hub;
    Sleeper m_sleeper;
};
