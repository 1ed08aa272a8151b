#pragma once
// What the station and agent state machines report to the application
// bridge, which sits above the control layer and implements this.
#include <QString>

class IStateMachineBridge {
public:
    virtual ~IStateMachineBridge() = default;
    virtual void SetStationRegistered(bool registered) = 0;
    // Records the agent state as the window shows it and clears the pending
    // one; the agent's own presence follows it.
    virtual void SetAgentState(int state, const QString& reasonCode) = 0;
    virtual void SetPendingAgentState(int state) = 0;
    // The code of the reason named "Do not disturb", "-1" when none.
    virtual QString GetDoNotDisturbReasonCode() = 0;
    // Whether the presence connection is up.
    virtual bool IsPresenceConnected() = 0;
};
