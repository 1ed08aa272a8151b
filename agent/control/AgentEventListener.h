#pragma once
// What the agent controller tells the agent state machine: the core's
// agent-state events, the H.323 agent login and logout results, the phone
// display text and the agent and queue statistics.
#include "agent/control/ControlComponents.h"
#include "core/base/StringW.h"
#include "core/data/AgentRecords.h"
#include "message/FeatureAgentMessages.h"

class IAgentEventListener : public IControlListener {
public:
    virtual void AcdStateChanged(const Msg::CAgentStateEvent& event) = 0;
    // inWorkState: the agent controller found the agent in a work state.
    virtual void H323AgentLoginCompleted(bool inWorkState) = 0;
    virtual void H323AgentLogoutCompleted() = 0;
    virtual void PhoneDisplayEventReceived(const Utils::CStringW& text) = 0;
    virtual void QStatsReceived(const CAgentQStatsInfo& info) = 0;
    virtual void KivmetrReceived(const CAgentKivmetrInfo& info) = 0;
};
