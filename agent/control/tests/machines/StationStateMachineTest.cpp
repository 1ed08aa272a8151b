// The station state machine: its transition table, the set of calls, the
// mute and volume updates by login mode, and a link recovery from another
// thread while calls come and go.
#include "MachinesTesting.h"

#include "agent/control/StationStateMachine.h"

#include <QSignalSpy>

#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {

using namespace MachinesTest;

// This text and the two below are searched for in the log as plain substrings, so they must match
// the machine's messages letter for letter.
const char* const kInvalid =
    "ERROR: Station State Machine has received an invalid State. System may be unstable from now on...";
const char* const kUnknown =
    "ERROR: UNKNOWN EVENT COMING FROM PBX. Station State Machine my be unstable from now on...";
const char* const kAlready = "Station is already registered. Ignoring Registered event.";

// Makes any event type that has a connectionId, with its other fields left at their defaults.
template <class Event>
Event Call(int32_t connectionId)
{
    Event event;
    event.connectionId = connectionId;
    return event;
}

class StationStateMachineTest : public MachinesTest::MachineFixture {
protected:
    // The base SetUp comes first, because it obtains the hub that Restart hands to the machine.
    void SetUp() override
    {
        MachineFixture::SetUp();
        Restart();
    }
    // Gives the test a new machine, which starts in Unregistered with no calls. make_unique
    // finishes before the old machine is deleted, so both exist for a moment.
    void Restart() { machinePtr = std::make_unique<CStationStateMachine>(hub, &bridge); }
    CStationStateMachine& Machine() { return *machinePtr; }

    // As a member of the derived class it is destroyed before the bridge it points to.
    std::unique_ptr<CStationStateMachine> machinePtr;

    // Each state is a single shared object, so comparing pointers is enough to name it. A pointer
    // not in the map gives "?", which matches no expected name.
    std::string StateName()
    {
        const std::map<IStationState*, std::string> names = {
            {CStationUnregisteredState::GetInstance(), "Unregistered"},
            {CStationLoginState::GetInstance(), "Login"},
            {CStationIdleState::GetInstance(), "Idle"},
            {CStationActiveState::GetInstance(), "Active"},
            {CStationLogoutState::GetInstance(), "Logout"},
            {CStationConnectionRecoveryState::GetInstance(), "ConnectionRecovery"},
        };
        const auto found = names.find(Machine().currentState());
        return found == names.end() ? "?" : found->second;
    }
    // Drives a new machine to the given state by real events, each condition adding a leg of the
    // path. "Logout", for example, takes ExtensionLogin, ExtensionRegistered and ExtensionLogout.
    // The machine must still be Unregistered at the start, since the login event is invalid
    // elsewhere.
    void Reach(const std::string& state)
    {
        if (state != "Unregistered")
            Machine().ExtensionLogin();
        if (state == "Idle" || state == "Active" || state == "Logout" || state == "ConnectionRecovery")
            Machine().ExtensionRegistered();
        // Call 5 is the one that the table's CallEnded event ends.
        if (state == "Active")
            Machine().CallInitiated(Call<Msg::CSessionCreatedEvent>(5));
        if (state == "Logout")
            Machine().ExtensionLogout();
        if (state == "ConnectionRecovery")
            Machine().ExtensionRecovery();
        // A failure here leaves only Reach; the calling test goes on.
        ASSERT_EQ(StateName(), state);
        // Drops what the path itself recorded and logged, so that a test sees only the effects of
        // its own events.
        record.clear();
        TakeLog();
    }
};

// The hub's signal for MainWindow_setStationState, StationLoginCompleted
// and so on, and the bridge's station flag, in the order they happened.
const Record kLoggedIn = {"SetStationRegistered(1)", "StationLoginCompleted(0,0)", "setStationState(2)"};
// Differs from a plain login only in the second value of StationLoginCompleted, the recovery flag.
const Record kRecovered = {"SetStationRegistered(1)", "StationLoginCompleted(0,1)", "setStationState(2)"};
// The bridge hears of the lost registration before the hub reports the logout.
const Record kLoggedOut = {"SetStationRegistered(0)", "StationLogoutCompleted(1)"};
// Here the bridge's flag falls last, after both signals. 403 is the status from the table's Failed
// event.
const Record kFailed = {"StationLoginCompleted(403,0)", "setStationState(0)", "SetStationRegistered(0)"};

// What the log must show: nothing special, both error texts once, or the "already registered" text
// once.
enum Outcome { kDone, kInvalidEvent, kAlreadyRegistered };

// One cell of the table: in this state, this event causes exactly these actions in this order and
// leads to next.
struct TransitionCase {
    const char* state;
    const char* event;
    Record actions;
    const char* next;
    Outcome outcome;
};

// Covers each pair of the six states and eight events, 48 rows in all. A new state or event
// therefore needs a full set of rows, with invalid pairs written out as well: no actions, the same
// state and kInvalidEvent.
TEST_F(StationStateMachineTest, TransitionTable)
{
    // The call ids differ on purpose. Active is reached with call 5, so CallEnded(5) empties the
    // set and leads to Idle, while ActiveCall adds 9 and leaves Active as it is. In Idle, call 5
    // is unknown and its end is accepted without effect.
    const std::map<std::string, std::function<void(CStationStateMachine&)>> events = {
        {"Registered", [](auto& m) { m.ExtensionRegistered(); }},
        {"Recovery", [](auto& m) { m.ExtensionRecovery(); }},
        {"Login", [](auto& m) { m.ExtensionLogin(); }},
        {"Logout", [](auto& m) { m.ExtensionLogout(); }},
        {"Unregistered", [](auto& m) { m.ExtensionUnregistered(); }},
        {"ActiveCall", [](auto& m) { m.IncomingCall(Call<Msg::CIncomingSessionEvent>(9)); }},
        {"CallEnded", [](auto& m) { m.CallEnded(Call<Msg::CSessionEndedEvent>(5)); }},
        {"Failed",
         [](auto& m) {
             m.OperationFailed(OperationFailureInfo{1, 403});
         }},
    };
    // Registered counts as "already registered" in four states, Unregistered among them; only
    // Login and ConnectionRecovery act on it. Active with Unregistered spells out its actions
    // because their order differs from kLoggedOut: the station state comes first and the bridge's
    // flag last.
    const TransitionCase cases[] = {
        {"Unregistered", "Registered", {}, "Unregistered", kAlreadyRegistered},
        {"Unregistered", "Recovery", {}, "Unregistered", kInvalidEvent},
        {"Unregistered", "Login", {}, "Login", kDone},
        {"Unregistered", "Logout", {}, "Unregistered", kInvalidEvent},
        {"Unregistered", "Unregistered", {}, "Unregistered", kInvalidEvent},
        {"Unregistered", "ActiveCall", {}, "Unregistered", kInvalidEvent},
        {"Unregistered", "CallEnded", {}, "Unregistered", kInvalidEvent},
        {"Unregistered", "Failed", {"StationLoginCompleted(403,0)"}, "Unregistered", kDone},

        {"Login", "Registered", kLoggedIn, "Idle", kDone},
        {"Login", "Recovery", {}, "Login", kInvalidEvent},
        {"Login", "Login", {}, "Login", kInvalidEvent},
        {"Login", "Logout", {}, "Login", kInvalidEvent},
        {"Login", "Unregistered", kLoggedOut, "Unregistered", kDone},
        {"Login", "ActiveCall", {}, "Login", kInvalidEvent},
        {"Login", "CallEnded", {}, "Login", kInvalidEvent},
        {"Login", "Failed", kFailed, "Unregistered", kDone},

        {"Idle", "Registered", {}, "Idle", kAlreadyRegistered},
        {"Idle", "Recovery", {"showRecovering"}, "ConnectionRecovery", kDone},
        {"Idle", "Login", {}, "Idle", kInvalidEvent},
        {"Idle", "Logout", {"setStationState(0)"}, "Logout", kDone},
        {"Idle", "Unregistered", kLoggedOut, "Unregistered", kDone},
        {"Idle", "ActiveCall", {"setStationState(1)"}, "Active", kDone},
        {"Idle", "CallEnded", {}, "Idle", kDone},
        {"Idle", "Failed", kFailed, "Unregistered", kDone},

        {"Active", "Registered", {}, "Active", kAlreadyRegistered},
        {"Active", "Recovery", {"showRecovering"}, "ConnectionRecovery", kDone},
        {"Active", "Login", {}, "Active", kInvalidEvent},
        {"Active", "Logout", {}, "Active", kInvalidEvent},
        {"Active",
         "Unregistered",
         {"setStationState(0)", "StationLogoutCompleted(1)", "SetStationRegistered(0)"},
         "Unregistered",
         kDone},
        {"Active", "ActiveCall", {}, "Active", kDone},
        {"Active", "CallEnded", {"setStationState(2)"}, "Idle", kDone},
        {"Active", "Failed", kFailed, "Unregistered", kDone},

        {"Logout", "Registered", {}, "Logout", kAlreadyRegistered},
        {"Logout", "Recovery", {}, "Logout", kInvalidEvent},
        {"Logout", "Login", {}, "Logout", kInvalidEvent},
        {"Logout", "Logout", {}, "Logout", kInvalidEvent},
        {"Logout", "Unregistered", kLoggedOut, "Unregistered", kDone},
        {"Logout", "ActiveCall", {}, "Logout", kInvalidEvent},
        {"Logout", "CallEnded", {}, "Logout", kInvalidEvent},
        {"Logout", "Failed", kFailed, "Unregistered", kDone},

        {"ConnectionRecovery", "Registered", kRecovered, "Idle", kDone},
        {"ConnectionRecovery", "Recovery", {}, "ConnectionRecovery", kInvalidEvent},
        {"ConnectionRecovery", "Login", {}, "ConnectionRecovery", kInvalidEvent},
        {"ConnectionRecovery", "Logout", {}, "ConnectionRecovery", kInvalidEvent},
        {"ConnectionRecovery", "Unregistered", kLoggedOut, "Unregistered", kDone},
        {"ConnectionRecovery", "ActiveCall", {}, "ConnectionRecovery", kInvalidEvent},
        {"ConnectionRecovery", "CallEnded", {}, "ConnectionRecovery", kInvalidEvent},
        {"ConnectionRecovery", "Failed", kFailed, "Unregistered", kDone},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " + " + c.event);
        // Each row starts from a new machine, as Reach requires, and no call left from the row
        // before can affect it.
        Restart();
        Reach(c.state);
        // at() throws for a name that is not in the map, so a misspelled event cannot pass as one
        // without effect.
        events.at(c.event)(Machine());
        EXPECT_EQ(record, c.actions);
        EXPECT_EQ(StateName(), c.next);
        // Taken once for all three counts, because TakeLog moves the mark and a second call would
        // return nothing of this event.
        const std::string log = TakeLog();
        // An invalid event writes both error texts, each exactly once; any other outcome writes
        // neither.
        EXPECT_EQ(Count(log, kInvalid), c.outcome == kInvalidEvent ? 1 : 0);
        EXPECT_EQ(Count(log, kUnknown), c.outcome == kInvalidEvent ? 1 : 0);
        EXPECT_EQ(Count(log, kAlready), c.outcome == kAlreadyRegistered ? 1 : 0);
    }
}

// The machine keeps a set of connection ids, not a counter. Three events for call 5 leave {5} and
// raise one setStationState(1); call 6 joins without another signal. Only the end of the last call
// leads to Idle and setStationState(2).
TEST_F(StationStateMachineTest, CallsCountOncePerConnection)
{
    Reach("Idle");
    Machine().CallInitiated(Call<Msg::CSessionCreatedEvent>(5));
    Machine().CallDelivered(Call<Msg::CDeliveredEvent>(5));
    Machine().CallEstablished(Call<Msg::CEstablishedEvent>(5));
    EXPECT_EQ(Machine().activeConnections(), (std::set<int32_t>{5}));
    Machine().IncomingCall(Call<Msg::CIncomingSessionEvent>(6));
    EXPECT_EQ(record, (Record{"setStationState(1)"}));

    // 42 was never added, so its end must neither remove another call nor count as an error.
    Machine().CallEnded(Call<Msg::CSessionEndedEvent>(42));
    Machine().CallEnded(Call<Msg::CSessionEndedEvent>(6));
    EXPECT_EQ(StateName(), "Active");
    EXPECT_EQ(Machine().activeConnections(), (std::set<int32_t>{5}));
    Machine().CallEnded(Call<Msg::CSessionEndedEvent>(5));
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_TRUE(Machine().activeConnections().empty());
    EXPECT_EQ(record, (Record{"setStationState(1)", "setStationState(2)"}));
    EXPECT_EQ(Count(TakeLog(), "ERROR"), 0);
}

// The set follows the calls even where the state rejects the event. IncomingCall(7) is invalid in
// Login, yet 7 enters the set. After registration call 8 makes the station Active, and its end
// leaves {7}.
TEST_F(StationStateMachineTest, CallsAreCountedWhereTheCallEventIsInvalid)
{
    Reach("Login");
    Machine().IncomingCall(Call<Msg::CIncomingSessionEvent>(7));
    Machine().ExtensionRegistered();
    Machine().CallInitiated(Call<Msg::CSessionCreatedEvent>(8));
    Machine().CallEnded(Call<Msg::CSessionEndedEvent>(8));
    // 7 is still counted, so Active stays.
    EXPECT_EQ(StateName(), "Active");
    // A registration after a recovery leads to Idle whatever the set holds: 7 is still in it
    // afterwards.
    Machine().ExtensionRecovery();
    Machine().ExtensionRegistered();
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_EQ(Machine().activeConnections(), (std::set<int32_t>{7}));
}

// The machine exists before any row sets the login mode, so the rows also show that it reads the
// mode at each event and not once at construction. In mode 2 mute goes out as setRemoteMute and
// volume only as a confirmation; modes 1 and 3 use setMute and remoteSetVolume.
TEST_F(StationStateMachineTest, MuteAndVolumeByLoginMode)
{
    QSignalSpy remoteMute(hub, &WEQAUserInterfaceController::setRemoteMute);
    QSignalSpy mute(hub, &WEQAUserInterfaceController::setMute);
    QSignalSpy setVolume(hub, &WEQAUserInterfaceController::remoteSetVolume);
    QSignalSpy confirmVolume(hub, &WEQAUserInterfaceController::remoteConfirmSetVolume);
    // Returns the signals since the last call and empties the spies, so that a row sees only its
    // own. The result is grouped by signal, not by time, which is enough while a row expects at
    // most one.
    const auto taken = [&] {
        Record calls;
        for (const auto& args : remoteMute)
            calls.push_back("setRemoteMute(" + std::to_string(args.at(0).toBool()) + ")");
        for (const auto& args : mute)
            calls.push_back("setMute(" + std::to_string(args.at(0).toBool()) + "," +
                            std::to_string(args.at(1).toBool()) + ")");
        for (const auto& args : setVolume)
            calls.push_back("remoteSetVolume(" + std::to_string(args.at(0).toInt()) + ")");
        for (const auto& args : confirmVolume)
            calls.push_back("remoteConfirmSetVolume(" + std::to_string(args.at(0).toBool()) + ")");
        remoteMute.clear();
        mute.clear();
        setVolume.clear();
        confirmVolume.clear();
        return calls;
    };
    // Its optional fields stay unset, and the first row expects no signal from it.
    Msg::CMuteStateEvent muteState;
    Msg::CMuteStateEvent muteStateRemote;
    muteStateRemote.audioMuted.Set(true);
    muteStateRemote.SCRemoteMessage.Set(true);
    Msg::CGetMuteStateResponse muteResponse;
    muteResponse.audioMuted.Set(true);
    // A reasonAudio of 0 confirms the mute and gives setRemoteMute(1); 5 gives setRemoteMute(0).
    Msg::CMuteMediaResponse muted0, muted5;
    muted0.reasonAudio.Set(0);
    muted5.reasonAudio.Set(5);
    // An unmute response with reasonAudio 0 gives setRemoteMute(0), while one without the field
    // gives no signal at all.
    Msg::CUnMuteMediaResponse unmuted0, unmutedAbsent;
    unmuted0.reasonAudio.Set(0);
    // Only device type 0 passes its volume on, here 40; the request for type 1 is ignored even in
    // mode 1.
    Msg::CSetVolumeRequest playback, microphone;
    playback.deviceType = 0;
    playback.volume = 40;
    microphone.deviceType = 1;
    microphone.volume = 50;
    Msg::CSetVolumeResponse volumeFailed;
    volumeFailed.statusCode = 1;

    struct Case {
        int loginMode;
        std::function<void(CStationStateMachine&)> event;
        Record calls;
    };
    const Case cases[] = {
        {2, [&](auto& m) { m.MuteStateChanged(muteState); }, {}},
        {2, [&](auto& m) { m.MuteStateChanged(muteStateRemote); }, {"setRemoteMute(1)"}},
        {1, [&](auto& m) { m.MuteStateChanged(muteStateRemote); }, {"setMute(1,1)"}},
        {3, [&](auto& m) { m.MuteStateChanged(muteStateRemote); }, {"setMute(1,1)"}},
        {2, [&](auto& m) { m.OnGetMuteStateResponse(muteResponse); }, {"setRemoteMute(1)"}},
        {1, [&](auto& m) { m.OnGetMuteStateResponse(muteResponse); }, {}},
        {2, [&](auto& m) { m.OnMuteMediaResponse(muted0); }, {"setRemoteMute(1)"}},
        {2, [&](auto& m) { m.OnMuteMediaResponse(muted5); }, {"setRemoteMute(0)"}},
        {1, [&](auto& m) { m.OnMuteMediaResponse(muted0); }, {}},
        {2, [&](auto& m) { m.OnUnMuteMediaResponse(unmuted0); }, {"setRemoteMute(0)"}},
        {2, [&](auto& m) { m.OnUnMuteMediaResponse(unmutedAbsent); }, {}},
        {1, [&](auto& m) { m.OnUnMuteMediaResponse(unmuted0); }, {}},
        {1, [&](auto& m) { m.OnSetVolumeRequest(playback); }, {"remoteSetVolume(40)"}},
        {3, [&](auto& m) { m.OnSetVolumeRequest(playback); }, {"remoteSetVolume(40)"}},
        {1, [&](auto& m) { m.OnSetVolumeRequest(microphone); }, {}},
        {2, [&](auto& m) { m.OnSetVolumeRequest(playback); }, {}},
        {2, [&](auto& m) { m.OnSetVolumeResponse(volumeFailed); }, {"remoteConfirmSetVolume(1)"}},
        {2, [&](auto& m) { m.OnSetVolumeResponse(Msg::CSetVolumeResponse()); }, {"remoteConfirmSetVolume(0)"}},
        {1, [&](auto& m) { m.OnSetVolumeResponse(volumeFailed); }, {}},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Holds for this row only; the machine itself is kept from row to row.
        TestConfig::ScopedParameter mode(169, c.loginMode);
        c.event(Machine());
        EXPECT_EQ(taken(), c.calls) << "row " << row << ", login mode " << c.loginMode;
        ++row;
    }
    // None of these events may move the state or touch the signals and bridge calls in the record.
    EXPECT_EQ(StateName(), "Unregistered");
    EXPECT_TRUE(record.empty());
}

// A link recovery on another thread while calls come and go: every event
// operation runs whole, so the set and the state stay consistent (and
// ThreadSanitizer sees no race).
TEST_F(StationStateMachineTest, RecoveryFromAnotherThreadDuringCalls)
{
    // Both threads start from a registered station, where calls and recovery are valid events.
    Reach("Idle");
    std::thread recovery([this] {
        for (int i = 0; i < 200; ++i) {
            Machine().ExtensionRecovery();
            Machine().ExtensionRegistered();
        }
    });
    // Each call ends before the next begins, and ids leave the set even while the link recovers.
    // The set must therefore be empty at the end, however the threads interleave.
    for (int id = 1; id <= 200; ++id) {
        Machine().CallInitiated(Call<Msg::CSessionCreatedEvent>(id));
        Machine().CallEstablished(Call<Msg::CEstablishedEvent>(id));
        Machine().CallEnded(Call<Msg::CSessionEndedEvent>(id));
    }
    // The set and the state are read only after the other thread has ended.
    recovery.join();
    EXPECT_TRUE(Machine().activeConnections().empty());
    const std::string state = StateName();
    // Which of the three remains depends on the interleaving. Unregistered, Login, Logout or an
    // unknown state would mean a broken transition.
    EXPECT_TRUE(state == "Idle" || state == "ConnectionRecovery" || state == "Active") << state;
    // Handles events still posted to this thread before TearDown destroys the hub.
    QCoreApplication::processEvents();
}

} // namespace
