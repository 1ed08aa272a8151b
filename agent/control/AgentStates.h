#pragma once
// The agent's work states. One transition function, shared by all, picks
// the next state from an agent-state event; each state has an enter action
// (becameCurrentState) and a leave action (willLeaveState) that show it in
// the main window and record it in the application bridge. The factory
// owns one object of each state.
#include "message/FeatureAgentMessages.h"

#include <QString>

#include <memory>
#include <vector>

class AgentStateFactory;
class CAgentStateMachine;
class WEQAUserInterfaceController;

enum AgentStateId : int {
    kAgentOffline = 0,
    kAgentAcw = 1,
    kAgentAux = 2,
    kAgentReady = 3,
    kAgentPendingAcw = 4,
    kAgentBusy = 5,
    kAgentPendingAux = 6,
};

class CBaseAgentState {
public:
    explicit CBaseAgentState(AgentStateFactory* factory);
    virtual ~CBaseAgentState();
    CBaseAgentState(const CBaseAgentState&) = delete;
    CBaseAgentState& operator=(const CBaseAgentState&) = delete;

    virtual void willLeaveState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine);
    virtual void becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine);
    // The next state for the event (this one for unknown values).
    virtual CBaseAgentState* agentStateChanged(const Msg::CAgentStateEvent& event);
    // Only the aux states keep a reason code.
    virtual void setReasonCode(const QString& reasonCode);
    virtual QString getName() const = 0;
    virtual int getId() const = 0;

protected:
    AgentStateFactory* factory;
};

class CAgentOfflineState : public CBaseAgentState {
public:
    using CBaseAgentState::CBaseAgentState;
    void willLeaveState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    void becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    QString getName() const override { return "Offline"; }
    int getId() const override { return kAgentOffline; }
};

class CAgentAcwState : public CBaseAgentState {
public:
    using CBaseAgentState::CBaseAgentState;
    void becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    QString getName() const override { return "ACW"; }
    int getId() const override { return kAgentAcw; }
};

class CAgentAuxState : public CBaseAgentState {
public:
    using CBaseAgentState::CBaseAgentState;
    void willLeaveState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    void becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    void setReasonCode(const QString& code) override { reasonCode = code; }
    QString getName() const override { return "Aux"; }
    int getId() const override { return kAgentAux; }

    QString reasonCode = "-1";
};

class CAgentReadyState : public CBaseAgentState {
public:
    using CBaseAgentState::CBaseAgentState;
    void becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    QString getName() const override { return "Ready"; }
    int getId() const override { return kAgentReady; }
};

class CAgentPendingAcwState : public CBaseAgentState {
public:
    using CBaseAgentState::CBaseAgentState;
    void becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    QString getName() const override { return "Pending ACW"; }
    int getId() const override { return kAgentPendingAcw; }
};

class CAgentBusyState : public CBaseAgentState {
public:
    using CBaseAgentState::CBaseAgentState;
    void becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    QString getName() const override { return "Busy"; }
    int getId() const override { return kAgentBusy; }
};

class CAgentPendingAuxState : public CBaseAgentState {
public:
    using CBaseAgentState::CBaseAgentState;
    void becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine) override;
    void setReasonCode(const QString& code) override { reasonCode = code; }
    QString getName() const override { return "Pending Aux"; }
    int getId() const override { return kAgentPendingAux; }

    QString reasonCode = "-1";
};

// Owns the seven states, made and deleted in the order ACW, Ready, Aux,
// Busy, Offline, Pending ACW, Pending Aux.
class AgentStateFactory {
public:
    AgentStateFactory();
    ~AgentStateFactory();
    AgentStateFactory(const AgentStateFactory&) = delete;
    AgentStateFactory& operator=(const AgentStateFactory&) = delete;

    // Null for an id outside 0 to 6.
    CBaseAgentState* GetState(int id) const;

private:
    std::vector<std::unique_ptr<CBaseAgentState>> m_states;
};
