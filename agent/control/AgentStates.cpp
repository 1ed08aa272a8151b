/*
 * Turns an agent event into one of seven state objects and shows the chosen state to the bridge
 * and the main window. The choice lies in the shared base method, while the subclasses differ in
 * what they do on entering and leaving. The factory creates each state once and hands out the same
 * object every time, so a stored reason code lasts beyond a single visit. The reason code is set
 * on the chosen state before the machine enters it, because the aux states read it there.
 */
#include "agent/control/AgentStates.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/AgentStateMachine.h"
#include "agent/control/StateMachineBridge.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace {

constexpr int kNotLoggedIn = 3;
constexpr int kShouldBeLoggedOut = 104;
const QString kNoReason = QStringLiteral("-1");

bool Sip()
{
    return WEQConfigurationModule::GetSignaling() == 2;
}

bool IsDoNotDisturb(const QString& reasonCode, CAgentStateMachine& machine)
{
    // The first test keeps "-1" from counting as do-not-disturb even if the bridge returns that
    // same text as its code.
    return reasonCode != kNoReason && reasonCode == machine.bridge()->GetDoNotDisturbReasonCode();
}

// The state the bridge and the window get for a work state without reason.
void Show(WEQAUserInterfaceController* hub, CAgentStateMachine& machine, AgentState shown)
{
    machine.bridge()->SetAgentState(shown, kNoReason);
    hub->MainWindow_setAgentState(shown);
}

} // namespace

CBaseAgentState::CBaseAgentState(AgentStateFactory* owner) : factory(owner)
{
    WEQ_TRACE() << "Constructor";
}

CBaseAgentState::~CBaseAgentState()
{
    WEQ_TRACE() << "Destructor";
}

void CBaseAgentState::willLeaveState(WEQAUserInterfaceController*, CAgentStateMachine&) {}

void CBaseAgentState::becameCurrentState(WEQAUserInterfaceController*, CAgentStateMachine&) {}

// The base ignores the code, so agentStateChanged can hand one to whichever state it has chosen.
void CBaseAgentState::setReasonCode(const QString&) {}

// Decides by rank: not logged in gives Offline whatever else the event says, then a pending state,
// then the current one. Pending 2 with current 4 thus gives pending aux with the pending reason
// code, not busy.
CBaseAgentState* CBaseAgentState::agentStateChanged(const Msg::CAgentStateEvent& event)
{
    if (!factory) {
        WEQ_TRACE().SetLevel(trc::kLevelInfo) << "AgentStateFactory class is missing. I cannot instantiate new States.";
        // Without a factory the state stays as it is.
        return this;
    }
    if (event.agentLoginState == kNotLoggedIn)
        return factory->GetState(kAgentOffline);

    const CPendingStateInfo& pending = event.pendingStateInfo.Get();
    CBaseAgentState* next = nullptr;
    // Only pending values 1 and 2 have states of their own; other values fall through to the
    // current state.
    if (pending.agentState == 1)
        next = factory->GetState(kAgentPendingAcw);
    else if (pending.agentState == 2)
        next = factory->GetState(kAgentPendingAux);
    if (next) {
        next->setReasonCode(ToQString(pending.reasonCode));
        return next;
    }

    const CCurrentStateInfo& current = event.currentStateInfo.Get();
    switch (current.agentState) {
    case 1:
        next = factory->GetState(kAgentAcw);
        break;
    case 2:
        next = factory->GetState(kAgentAux);
        break;
    case 3:
        next = factory->GetState(kAgentReady);
        break;
    case 4:
        next = factory->GetState(kAgentBusy);
        break;
    default:
        // An unknown value keeps the present state, which the machine then enters again unless it
        // is Offline.
        next = this;
        break;
    }
    const QString reasonCode = ToQString(current.reasonCode);
    // Under SIP a "-1" is not passed on, so the state keeps the code it already holds: aux with
    // code 3 still shows 3 after such an event. Under other signalling "-1" replaces it.
    if (!(Sip() && reasonCode == kNoReason))
        next->setReasonCode(reasonCode);
    return next;
}

void CAgentOfflineState::willLeaveState(WEQAUserInterfaceController* hub, CAgentStateMachine&)
{
    // Under SIP, leaving Offline is itself the sign of a completed login. H.323 reports its login
    // through H323AgentLoginCompleted, so raising it here as well would double it.
    if (Sip())
        hub->raiseAgentLoginCompleted(true);
}

// Being offline completes the logout, so the setting is cleared before the hub announces it.
void CAgentOfflineState::becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine)
{
    Show(hub, machine, kAgentStateOffline);
    WEQConfigurationModule::SetSetting(kShouldBeLoggedOut, false);
    hub->raiseAgentLogoutCompleted(true);
}

void CAgentAcwState::becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine)
{
    Show(hub, machine, kAgentStateAcw);
}

void CAgentAuxState::willLeaveState(WEQAUserInterfaceController* hub, CAgentStateMachine&)
{
    // Takes back the reason code that entering aux announced; this is done under SIP only.
    if (Sip())
        hub->raiseChangeAuxReasonCode(kNoReason, false, false);
}

void CAgentAuxState::becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine)
{
    // Do-not-disturb needs both the matching reason code and connected presence; otherwise plain
    // aux is shown. The bridge receives the reason code in either case.
    const bool doNotDisturb = IsDoNotDisturb(reasonCode, machine) && machine.bridge()->IsPresenceConnected();
    const AgentState shown = doNotDisturb ? kAgentStateDoNotDisturb : kAgentStateAux;
    machine.bridge()->SetAgentState(shown, reasonCode);
    hub->raiseChangeAuxReasonCode(reasonCode, true, false);
    hub->MainWindow_setAgentState(shown);
}

void CAgentReadyState::becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine)
{
    Show(hub, machine, kAgentStateReady);
}

void CAgentPendingAcwState::becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine)
{
    // A pending state goes to the bridge by its own call, which carries no reason code.
    machine.bridge()->SetPendingAgentState(kAgentStateAcwPending);
    hub->MainWindow_setAgentState(kAgentStateAcwPending);
}

void CAgentBusyState::becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine)
{
    Show(hub, machine, kAgentStateBusy);
}

// Presence is not asked for here, so a matching code can show do-not-disturb as pending and then
// plain aux once the state is current.
void CAgentPendingAuxState::becameCurrentState(WEQAUserInterfaceController* hub, CAgentStateMachine& machine)
{
    const AgentState shown =
        IsDoNotDisturb(reasonCode, machine) ? kAgentStateDoNotDisturbPending : kAgentStateAuxPending;
    machine.bridge()->SetPendingAgentState(shown);
    hub->MainWindow_setAgentState(shown);
}

// Each state gets a pointer back to the factory, through which it finds its successors. GetState
// searches by id, so the order here does not set the numbering.
AgentStateFactory::AgentStateFactory()
{
    WEQ_TRACE() << "Constructor";
    m_states.push_back(std::make_unique<CAgentAcwState>(this));
    m_states.push_back(std::make_unique<CAgentReadyState>(this));
    m_states.push_back(std::make_unique<CAgentAuxState>(this));
    m_states.push_back(std::make_unique<CAgentBusyState>(this));
    m_states.push_back(std::make_unique<CAgentOfflineState>(this));
    m_states.push_back(std::make_unique<CAgentPendingAcwState>(this));
    m_states.push_back(std::make_unique<CAgentPendingAuxState>(this));
}

// Pointers handed out by GetState are invalid from here on, so their holders must not use them
// afterwards.
AgentStateFactory::~AgentStateFactory()
{
    WEQ_TRACE() << "Destructor";
    for (auto& state : m_states)
        state.reset();
}

// The factory keeps ownership of the returned state. An id that no state has gives null.
CBaseAgentState* AgentStateFactory::GetState(int id) const
{
    for (const auto& state : m_states) {
        if (state->getId() == id)
            return state.get();
    }
    return nullptr;
}
