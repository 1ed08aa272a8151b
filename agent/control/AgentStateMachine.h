#pragma once
// CAgentStateMachine: follows the agent's contact-centre work state from
// the agent controller's events and shows it in the main window (through
// the UI signal hub) and in the application bridge. It also passes the
// H.323 agent login and logout results, the phone display and the
// statistics on to the windows.
//
// Threads: the agent controller's event handlers on "tCWEQAgent".
#include "agent/control/AgentEventListener.h"
#include "agent/control/AgentStates.h"

#include <memory>

class IStateMachineBridge;

class CAgentStateMachine : public IAgentEventListener {
public:
    // Neither pointer is owned; both outlive the machine. Starts Offline
    // without showing it.
    CAgentStateMachine(WEQAUserInterfaceController* hub, IStateMachineBridge* bridge);
    ~CAgentStateMachine() override;

    void AcdStateChanged(const Msg::CAgentStateEvent& event) override;
    void H323AgentLoginCompleted(bool inWorkState) override;
    void H323AgentLogoutCompleted() override;
    void PhoneDisplayEventReceived(const Utils::CStringW& text) override;
    void QStatsReceived(const CAgentQStatsInfo& info) override;
    void KivmetrReceived(const CAgentKivmetrInfo& info) override;

    CBaseAgentState* currentState() const { return m_currentState; }
    IStateMachineBridge* bridge() const { return m_bridge; }

private:
    WEQAUserInterfaceController* m_hub;
    IStateMachineBridge* m_bridge;
    std::unique_ptr<AgentStateFactory> m_factory;
    CBaseAgentState* m_currentState;
};
