/*
 * Each agent event is put to the current state object, which picks its successor; the machine then
 * runs the leave and enter steps, and these inform the bridge and the window. The state objects
 * belong to the factory and are reused, so the machine holds a plain pointer to one of them. The
 * other events go straight to the hub without touching the state.
 */
#include "agent/control/AgentStateMachine.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "core/data/Enumerations.h"
#include "core/data/RecordEnumerations.h"

// m_currentState is fetched from m_factory, so the factory has to stay declared before it in the
// class.
CAgentStateMachine::CAgentStateMachine(WEQAUserInterfaceController* hub, IStateMachineBridge* bridge)
    : m_hub(hub), m_bridge(bridge), m_factory(std::make_unique<AgentStateFactory>()),
      m_currentState(m_factory->GetState(kAgentOffline))
{
    WEQ_TRACE() << "Constructor";
}

CAgentStateMachine::~CAgentStateMachine()
{
    WEQ_TRACE() << "Destructor";
}

void CAgentStateMachine::AcdStateChanged(const Msg::CAgentStateEvent& event)
{
    WEQ_TRACE() << "AGENT STATE CH: " << Data::Enums::AgentLoginState.ToText(event.agentLoginState).GetString() << "-"
                << Data::Enums::AgentWorkMode.ToText(event.agentWorkMode.Get()).GetString() << "-"
                << Data::Enums::CurrentAgentState.ToText(event.currentStateInfo.Get().agentState).GetString() << "-"
                << Data::Enums::PendingAgentState.ToText(event.pendingStateInfo.Get().agentState).GetString();
    if (!m_currentState)
        return;
    CBaseAgentState* next = m_currentState->agentStateChanged(event);
    if (!next) {
        WEQ_TRACE().SetLevel(trc::kLevelInfo)
            << "ERROR: UNKNOWN EVENT COMMING FROM PBX. Agent State Machine my be unstable from now on...";
        return;
    }
    // The same state is entered again without being left, so that a new reason code gets shown.
    // Offline is excepted, as entering it would report another logout.
    if (next == m_currentState) {
        if (next->getId() != kAgentOffline)
            next->becameCurrentState(m_hub, *this);
        return;
    }
    m_currentState->willLeaveState(m_hub, *this);
    // Switched before the enter step, so currentState() already gives the new state to code called
    // from it.
    m_currentState = next;
    m_currentState->becameCurrentState(m_hub, *this);
}

void CAgentStateMachine::H323AgentLoginCompleted(bool inWorkState)
{
    WEQ_TRACE() << "Enter";
    m_hub->raiseAgentLoginCompleted(inWorkState);
}

void CAgentStateMachine::H323AgentLogoutCompleted()
{
    WEQ_TRACE() << "Enter";
    m_hub->raiseAgentLogoutCompleted(true);
}

void CAgentStateMachine::PhoneDisplayEventReceived(const Utils::CStringW& text)
{
    WEQ_TRACE() << "Enter";
    m_hub->raiseShowPhoneDisplayMessage(ToQString(text));
}

void CAgentStateMachine::QStatsReceived(const CAgentQStatsInfo& info)
{
    WEQ_TRACE() << "Enter";
    m_hub->raiseQStatsRecived(info);
}

void CAgentStateMachine::KivmetrReceived(const CAgentKivmetrInfo& info)
{
    WEQ_TRACE() << "Enter";
    m_hub->raiseKivmetrRecived(info);
}
