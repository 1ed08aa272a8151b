// The agent state machine: what each agent-state event shows in the window,
// records in the bridge and raises as the aux reason, by signaling protocol
// and presence connection; the leave actions; the pass-throughs.
#include "MachinesTesting.h"

#include "agent/control/AgentStateMachine.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QSignalSpy>

#include <memory>

namespace {

using namespace MachinesTest;

// These are written to setting 1, from which the machine learns the signaling protocol.
constexpr int kH323 = 1;
constexpr int kSip = 2;

// An agent-state event: login state (1 logged-in, 3 not logged-in), current
// state (1 acw, 2 aux, 3 avail, 4 on-call) with its code, pending state
// (1 acw, 2 aux) with its code.
struct Event {
    // The defaults describe a logged-in agent with no current and no pending state; a code of "-1"
    // stands for no reason code. Short initializers rely on this: {1, 1} is acw with nothing
    // pending.
    int login = 1;
    int current = 0;
    const char* currentCode = "-1";
    int pending = 0;
    const char* pendingCode = "-1";

    // Both state infos are set even when their state is 0, so "none" reaches the machine as a
    // value and not as an absent field. The work mode is the same for every event.
    Msg::CAgentStateEvent Message() const
    {
        Msg::CAgentStateEvent event;
        event.agentLoginState = login;
        event.agentWorkMode.Set(2);
        CCurrentStateInfo currentInfo;
        currentInfo.agentState = current;
        currentInfo.reasonCode = ToCString(currentCode);
        event.currentStateInfo.Set(currentInfo);
        CPendingStateInfo pendingInfo;
        pendingInfo.agentState = pending;
        pendingInfo.reasonCode = ToCString(pendingCode);
        event.pendingStateInfo.Set(pendingInfo);
        return event;
    }
};

const Event kReady{1, 3};
const Event kBusy{1, 4};
// The current state still says available, so going offline has to follow from the login state
// alone.
const Event kNotLoggedIn{3, 3};
Event Aux(const char* code)
{
    return Event{1, 2, code};
}

class AgentStateMachineTest : public MachineFixture {
protected:
    void SetUp() override
    {
        MachineFixture::SetUp();
        // Built after the base SetUp, since the machine is handed the fixture's hub and bridge.
        machine = std::make_unique<CAgentStateMachine>(hub, &bridge);
    }
    int StateId() const { return machine->currentState()->getId(); }

    std::unique_ptr<CAgentStateMachine> machine;
};

// One row of the table: the before events bring a new machine to its starting point, then event is
// applied, and out and state are what that last event must produce.
struct AgentCase {
    const char* name;
    int signaling;
    bool presenceConnected;
    const char* doNotDisturbCode;
    std::vector<Event> before;
    Event event;
    Record out;
    int state;
};

TEST_F(AgentStateMachineTest, EventsToWindowBridgeAndAuxReason)
{
    // The usual calls for ready and offline, shared by several rows. The number shown in the
    // window is not the state's id: ready is 1 here, while its place in the factory is 3.
    const Record ready = {"SetAgentState(1,-1)", "setAgentState(1)"};
    const Record offline = {"SetAgentState(0,-1)", "setAgentState(0)", "AgentLogoutCompleted(1)"};
    // Precedence runs from login state to pending state to current state: {3, 4, "-1", 2, "12"}
    // goes offline, and the same event with login 1 becomes pending aux, not busy. Aux with code
    // 12 shows as 7 when 12 is the do-not-disturb code and presence is connected, otherwise as 3;
    // the pending form shows 8 without presence. Under SIP, leaving aux reports -1 yet the stored
    // 7 survives, so a later aux with "-1" shows 7 again; H.323 shows -1.
    const AgentCase cases[] = {
        {"first event, SIP",
         kSip,
         false,
         "-1",
         {},
         kReady,
         {"AgentLoginCompleted(1)", ready[0], ready[1]},
         kAgentReady},
        {"first event, H.323", kH323, false, "-1", {}, kReady, ready, kAgentReady},
        {"same event again", kSip, false, "-1", {kReady}, kReady, ready, kAgentReady},
        {"to offline", kH323, false, "-1", {kReady}, kNotLoggedIn, offline, kAgentOffline},
        {"offline not entered twice", kSip, false, "-1", {kReady, kNotLoggedIn}, kNotLoggedIn, {}, kAgentOffline},
        {"not logged in wins over pending aux",
         kH323,
         false,
         "-1",
         {kBusy},
         {3, 4, "-1", 2, "12"},
         offline,
         kAgentOffline},
        {"offline stays on unknown values", kH323, false, "-1", {}, {1, 0}, {}, kAgentOffline},
        {"pending aux wins over on-call",
         kH323,
         false,
         "-1",
         {kReady},
         {1, 4, "-1", 2, "12"},
         {"SetPendingAgentState(4)", "setAgentState(4)"},
         kAgentPendingAux},
        {"pending do not disturb",
         kH323,
         false,
         "12",
         {kReady},
         {1, 4, "-1", 2, "12"},
         {"SetPendingAgentState(8)", "setAgentState(8)"},
         kAgentPendingAux},
        {"pending acw",
         kH323,
         true,
         "-1",
         {kReady},
         {1, 3, "-1", 1, "-1"},
         {"SetPendingAgentState(6)", "setAgentState(6)"},
         kAgentPendingAcw},
        {"acw", kH323, false, "-1", {kReady}, {1, 1}, {"SetAgentState(5,-1)", "setAgentState(5)"}, kAgentAcw},
        {"busy", kH323, false, "-1", {kReady}, kBusy, {"SetAgentState(2,-1)", "setAgentState(2)"}, kAgentBusy},
        {"aux",
         kH323,
         true,
         "-1",
         {kReady},
         Aux("12"),
         {"SetAgentState(3,12)", "changeAuxReasonCode(12)", "auxFromServer(1)", "setAgentState(3)"},
         kAgentAux},
        {"do not disturb, presence up",
         kH323,
         true,
         "12",
         {kReady},
         Aux("12"),
         {"SetAgentState(7,12)", "changeAuxReasonCode(12)", "auxFromServer(1)", "setAgentState(7)"},
         kAgentAux},
        {"do not disturb, presence down",
         kH323,
         false,
         "12",
         {kReady},
         Aux("12"),
         {"SetAgentState(3,12)", "changeAuxReasonCode(12)", "auxFromServer(1)", "setAgentState(3)"},
         kAgentAux},
        {"SIP keeps the stored code for -1",
         kSip,
         false,
         "-1",
         {Aux("7"), kReady},
         Aux("-1"),
         {"SetAgentState(3,7)", "changeAuxReasonCode(7)", "auxFromServer(1)", "setAgentState(3)"},
         kAgentAux},
        {"H.323 stores -1",
         kH323,
         false,
         "-1",
         {Aux("7"), kReady},
         Aux("-1"),
         {"SetAgentState(3,-1)", "changeAuxReasonCode(-1)", "auxFromServer(1)", "setAgentState(3)"},
         kAgentAux},
        {"leaving aux, SIP",
         kSip,
         false,
         "-1",
         {Aux("7")},
         kReady,
         {"changeAuxReasonCode(-1)", "auxFromServer(0)", ready[0], ready[1]},
         kAgentReady},
        {"leaving aux, H.323", kH323, false, "-1", {Aux("7")}, kReady, ready, kAgentReady},
        {"current none keeps the state",
         kH323,
         false,
         "-1",
         {kBusy},
         {1, 0},
         {"SetAgentState(2,-1)", "setAgentState(2)"},
         kAgentBusy},
    };
    for (const AgentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the machine is built, so construction and all events of the row run under the
        // same protocol.
        TestConfig::ScopedParameter signaling(1, c.signaling);
        // A new machine starts offline with no stored aux code, so a row cannot depend on the one
        // before it.
        machine = std::make_unique<CAgentStateMachine>(hub, &bridge);
        // The bridge is shared by all rows, so both values are set anew each time, before the
        // first event is handled.
        bridge.presenceConnected = c.presenceConnected;
        bridge.doNotDisturbCode = c.doNotDisturbCode;
        for (const Event& event : c.before)
            machine->AcdStateChanged(event.Message());
        // Drops the calls made by the preparing events, which would otherwise stand ahead of the
        // expected ones.
        record.clear();
        machine->AcdStateChanged(c.event.Message());
        // Compares the whole list, so a call that is extra, missing or out of order fails the row.
        EXPECT_EQ(record, c.out);
        EXPECT_EQ(StateId(), c.state);
    }
}

TEST_F(AgentStateMachineTest, EnteringOfflineClearsShouldBeLoggedOut)
{
    TestConfig::ScopedParameter shouldBeLoggedOut(104, 1);
    // The machine starts offline and a repeated offline event does not enter that state again, so
    // it must leave first. Becoming ready keeps the setting at true, which shows that the later
    // change comes from entering offline.
    machine->AcdStateChanged(kReady.Message());
    bool value = false;
    ASSERT_EQ(WEQConfigurationModule::GetSetting(104, value), 0);
    EXPECT_TRUE(value);
    machine->AcdStateChanged(kNotLoggedIn.Message());
    ASSERT_EQ(WEQConfigurationModule::GetSetting(104, value), 0);
    EXPECT_FALSE(value);
}

TEST_F(AgentStateMachineTest, EventLineAndMissingFactory)
{
    // The logged line joins login state 1, work mode 2, current state 4 and pending state 2 as
    // words: logged-in, manual-in, on-call, aux.
    machine->AcdStateChanged(Event{1, 4, "-1", 2, "3"}.Message());
    EXPECT_EQ(Count(TakeLog(), "AGENT STATE CH: logged-in-manual-in-on-call-aux"), 1);

    // Without a factory the state cannot create a successor. It then returns itself, not null, and
    // logs the reason, so the caller keeps a usable state even though a busy event would normally
    // lead away from ready.
    CAgentReadyState orphan(nullptr);
    EXPECT_EQ(orphan.agentStateChanged(kBusy.Message()), &orphan);
    EXPECT_EQ(Count(TakeLog(), "AgentStateFactory class is missing. I cannot instantiate new States."), 1);
}

TEST_F(AgentStateMachineTest, FactoryStates)
{
    const AgentStateFactory factory;
    // The position in this array is the state's id, so reordering the names or the ids breaks the
    // match: Ready is 3 and Pending Aux is 6.
    const char* const names[] = {"Offline", "ACW", "Aux", "Ready", "Pending ACW", "Busy", "Pending Aux"};
    for (int id = 0; id < 7; ++id) {
        ASSERT_NE(factory.GetState(id), nullptr) << id;
        EXPECT_EQ(factory.GetState(id)->getId(), id);
        EXPECT_EQ(factory.GetState(id)->getName(), names[id]);
    }
    // Ids just outside 0 to 6 give null at either end, so a caller has to check the result.
    EXPECT_EQ(factory.GetState(-1), nullptr);
    EXPECT_EQ(factory.GetState(7), nullptr);
}

TEST_F(AgentStateMachineTest, PassThroughsLeaveTheState)
{
    // The spies listen on the hub, where these three kinds of data come out; the login and logout
    // completions go to the record instead.
    QSignalSpy display(hub, &WEQAUserInterfaceController::showPhoneDisplayMessage);
    QSignalSpy qStats(hub, &WEQAUserInterfaceController::qStatsReceived);
    QSignalSpy kivmetr(hub, &WEQAUserInterfaceController::kivmetrReceived);
    // The flag is passed on as given, so false is recorded as 0. The logout call takes no argument
    // and is recorded as 1.
    machine->H323AgentLoginCompleted(false);
    machine->H323AgentLogoutCompleted();
    machine->PhoneDisplayEventReceived(L"a=Queue 3");
    CAgentQStatsInfo stats;
    // A marked value, so the check below proves that the content arrives and not merely that a
    // signal was sent.
    stats.dummy = true;
    machine->QStatsReceived(stats);
    machine->KivmetrReceived(CAgentKivmetrInfo());
    EXPECT_EQ(record, (Record{"AgentLoginCompleted(0)", "AgentLogoutCompleted(1)"}));
    ASSERT_EQ(display.count(), 1);
    // The display text arrives with its "a=" prefix intact; the machine does not parse it.
    EXPECT_EQ(display.at(0).at(0).toString(), "a=Queue 3");
    ASSERT_EQ(qStats.count(), 1);
    EXPECT_TRUE(qStats.at(0).at(0).value<CAgentQStatsInfo>().dummy);
    EXPECT_EQ(kivmetr.count(), 1);
    // Even a login or logout completion leaves the state alone here; in these tests it is
    // AcdStateChanged that moves it.
    EXPECT_EQ(StateId(), kAgentOffline);
}

} // namespace
