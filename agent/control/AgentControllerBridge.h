#pragma once
// What the agent controller needs of the parts above the control layer: the
// agent state the application bridge keeps, its default reason codes, the
// calls, the service observing and no-hold conference managers and the
// sessions' work codes. The program implements it (over the application
// bridge and its managers) and hands it to the agent controller.
#include <QString>

class CReasonInfo;
namespace Msg {
class CSOInfoUpdatedEvent;
}

class IAgentControllerBridge {
public:
    virtual ~IAgentControllerBridge() = default;
    // The agent state the windows show: 0 offline, 5 busy, 6 pending aux.
    virtual int GetAgentState() = 0;
    virtual void SetAgentState(int state, const QString& reasonCode) = 0;
    // Kind 0: the default aux reason code; 1: the default logout reason code.
    virtual QString GetDefaultReasonCode(int kind) = 0;
    virtual void SetAuxReasonInfo(const CReasonInfo& info) = 0;
    // -1 when no call is active.
    virtual int GetActiveCallId() = 0;
    virtual bool IsAllSessionsIdle() = 0;
    // Places a new call to the number.
    virtual void MakeCall(const QString& number) = 0;
    // The service observing manager's state: 2 while its lamp flashes.
    virtual int GetServiceObservingState() = 0;
    virtual void ProcessSOInfoUpdatedEvent(const Msg::CSOInfoUpdatedEvent& event) = 0;
    // Shows the failure of the no-hold conference's feature invocation.
    virtual void NotifyNoHoldConferenceFailure(int statusCode) = 0;
    // Records the work code with the call.
    virtual void AddWorkCode(int sessionId, const QString& workCode) = 0;
};
