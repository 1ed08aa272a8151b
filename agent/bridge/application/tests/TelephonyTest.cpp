// The bridge's call operations over an initialised control layer with
// recording controllers: the action codes, the pending operations another
// application confirms or cancels, and DTMF.
#include "AdaptorTesting.h"

#include "agent/control/AgentFeatures.h"
#include "agent/main/keystrokes/KeyStrokes.h"

#include "message/CallMiscMessages.h"
#include "message/FeatureAgentMessages.h"
#include "testing/BusCapture.h"

namespace {

using namespace AdaptorTesting;
using ControlTest::Calls;

constexpr int32_t kDtmfType = 771;

// Records into a list of its own, apart from the controllers' calls. A test can thus tell a
// pressed station button from a tone of the media engine.
class RecordingDtmf : public IDtmfMedia {
public:
    void SetDTMFMode(int mode) override { calls.push_back(ControlTest::Call("SetDTMFMode", {ControlTest::N(mode)})); }
    void SendDTMF(int tone) override { calls.push_back(ControlTest::Call("SendDTMF", {ControlTest::N(tone)})); }
    void PlayDTMF(int tone, int ms) override
    {
        calls.push_back(ControlTest::Call("PlayDTMF", {ControlTest::N(tone), ControlTest::N(ms)}));
    }
    Calls calls;
};

// Gives the tests an initialised bridge whose controllers record their calls, with the DTMF
// recorder as its only manager.
class TelephonyTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        bridge = Initialised();
        extension = components.extension;
        AdaptorManagers managers;
        managers.dtmf = &dtmf;
        bridge->SetManagers(managers);
        // Requests made during the start-up are dropped, so the first Taken of a test shows only
        // its own calls.
        components.calls.clear();
    }
    // What the controllers were asked since the last call.
    Calls Taken()
    {
        Calls taken;
        taken.swap(components.calls);
        return taken;
    }
    // Calls 5 and 6 stand for the first and second call unless a test says otherwise, which is why
    // these numbers return in the expected calls.
    bool Perform(TelephonyAction action, const QString& number = QString(), int callId = 5, int secondId = 6)
    {
        return bridge->PerformTelephonyAction(callId, secondId, action, number, false);
    }

    CWEQAdaptor* bridge = nullptr;
    ControlTest::RecordingExtensionController* extension = nullptr;
    RecordingDtmf dtmf;
};

TEST_F(TelephonyTest, EachActionCodeReachesItsControllerOperation)
{
    extension->AddSession(5);
    extension->fake.activeCallId = 5;
    struct Case {
        TelephonyAction action;
        Calls expected;
    };
    // Ending a call drops the second id, not the first. A consultation first marks the session,
    // with 2 for a conference and 1 for a transfer, and ends its request with 1 where the blind
    // form has 0. Completing a pending operation asks nothing here, since the session has none.
    const Case cases[] = {
        {TA_ANSWER, {"AnswerCall(5)"}},
        {TA_END_CALL, {"DropParty(6)"}},
        {TA_ON_HOOK, {"DropParty(6)"}},
        {TA_HOLD, {"HoldCall(5)"}},
        {TA_REDIAL, {}},
        {TA_RESUME, {"ResumeCall(5)"}},
        {TA_HOLD_CONFERENCE, {"HoldConference(5)"}},
        {TA_RESUME_CONFERENCE, {"ResumeConference(5)"}},
        {TA_MAKE_CALL, {"MakeCall(1,123)"}},
        {TA_JOIN, {"JoinCall(5)"}},
        {TA_CONSULT_CONFERENCE, {"setSessionToWaitConsult(5,2)", "Conference(5,6,123,1)"}},
        {TA_CONSULT_TRANSFER, {"setSessionToWaitConsult(5,1)", "TransferCall(5,6,123,1)"}},
        {TA_COMPLETE_CONFERENCE, {"CompleteConference(5,6)"}},
        {TA_COMPLETE_TRANSFER, {"CompleteTransfer(5,6)"}},
        {TA_BLIND_TRANSFER, {"TransferCall(5,6,123,0)"}},
        {TA_BLIND_CONFERENCE, {"Conference(5,6,123,0)"}},
        {TA_CANCEL_PENDING, {"ClearPendingOperation(5,1)"}},
        {TA_COMPLETE_PENDING, {}},
        {TA_COMPLETE_PENDING_TRANSFER, {}},
        {TA_COMPLETE_PENDING_CONFERENCE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int(c.action));
        // Redial is the one action in the table that answers false. The completions of a pending
        // operation answer true even though no controller is asked.
        EXPECT_EQ(Perform(c.action, "123"), c.action != TA_REDIAL);
        EXPECT_EQ(Taken(), c.expected);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TelephonyTest, ActionsWithoutControlLayerFail)
{
    // The fixture's bridge pointer is invalid after this, so the calls below go through
    // Instance(), whose bridge has no initialised control layer.
    CWEQAdaptor::Destroy();
    EXPECT_FALSE(CWEQAdaptor::Instance()->PerformTelephonyAction(5, 6, TA_ANSWER, QString(), false));
    EXPECT_FALSE(CWEQAdaptor::Instance()->InitiateOperationCompleteWaiting(5, 1, nullptr));
}

TEST_F(TelephonyTest, ConsultativeOperationsNeedAFreeLine)
{
    extension->AddSession(5);
    // No line is free, and the -1 passed below as second id names no existing second call either.
    extension->fake.freeLine = -1;
    for (const TelephonyAction action : {TA_CONSULT_CONFERENCE, TA_CONSULT_TRANSFER}) {
        SCOPED_TRACE(int(action));
        ui.messages.clear();
        EXPECT_FALSE(Perform(action, "123", 5, -1));
        // The check for a line comes before everything else: the session is not even marked as
        // waiting for a consultation.
        EXPECT_EQ(Taken(), Calls{});
        EXPECT_EQ(ui.messages,
                  Calls{"onShowErrorMessage(Could not find a free line, maximum number of calls reached,3,0,0)"});
    }
}

TEST_F(TelephonyTest, MakeCallKeepsTheLastDialledNumberEvenWhenTheCallIsRefused)
{
    EXPECT_TRUE(Perform(TA_MAKE_CALL, "4711"));
    EXPECT_EQ(bridge->lastDialedNumber(), "4711");
    // State 0 is a station that is signed out.
    layer->m_stationState = 0;
    // Refused (the station is not signed in), which the answer says.
    EXPECT_FALSE(Perform(TA_MAKE_CALL, "4712"));
    // The number is stored before the call is attempted, so a refused call replaces the previous
    // number as well.
    EXPECT_EQ(bridge->lastDialedNumber(), "4712");
}

TEST_F(TelephonyTest, CompletingAPendingOperationFollowsItsKind)
{
    using namespace OperationDetails;
    // First call, second call and number of the operation. They return in the requests below, as
    // in TransferCall(5,6,123,0).
    const InitiatedFields fields{5, 6, "123", false, false};
    struct Case {
        const char* what;
        std::shared_ptr<BaseOperationDetails> pending;
        Calls expected;
    };
    // The pending operation is cleared before its request is sent. A completed transfer swaps the
    // two ids, so 5 and 8 become CompleteTransfer(8,5), while a conference keeps their order. The
    // no-hold conference is cleared without a further request.
    const Case cases[] = {
        {"transfer initiated",
         std::make_shared<TransferInitiatedOperationDetails>(fields),
         {"ClearPendingOperation(5,1)", "TransferCall(5,6,123,0)"}},
        {"conference initiated",
         std::make_shared<ConferenceInitiatedOperationDetails>(fields),
         {"ClearPendingOperation(5,1)", "Conference(5,6,123,0)"}},
        {"transfer complete",
         std::make_shared<TransferCompleteOperationDetails>(5, 8),
         {"ClearPendingOperation(5,1)", "CompleteTransfer(8,5)"}},
        {"conference complete",
         std::make_shared<ConferenceCompleteOperationDetails>(5, 8),
         {"ClearPendingOperation(5,1)", "CompleteConference(5,8)"}},
        {"no-hold conference",
         std::make_shared<NoHoldConferenceOperationDetails>(5, "123"),
         {"ClearPendingOperation(5,1)"}},
        {"none", nullptr, {}},
    };
    ControlTest::RecordingSession& session = extension->AddSession(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the operation of the previous round. The last row sets none, and the completion
        // still has to succeed.
        session.pending = c.pending;
        // A capture for each round, so the events counted below belong to this operation alone.
        TestBus::BusCapture bus;
        EXPECT_TRUE(Perform(TA_COMPLETE_PENDING));
        EXPECT_EQ(Taken(), c.expected);
        const auto events = bus.Of<Msg::CPendingSessionOperationStatusEvent>();
        // At least one status event is sent even when nothing was pending. Only the first one is
        // examined.
        ASSERT_GE(events.size(), 1u);
        EXPECT_EQ(int(events[0]->connectionId), 5);
        EXPECT_EQ(int(events[0]->pendingSessionOperationStatus), 1);
    }
}

TEST_F(TelephonyTest, AnotherApplicationConfirmsOrCancelsOnlyThePendingRequest)
{
    using namespace OperationDetails;
    const InitiatedFields fields{5, 6, "123", false, false};
    // The 42 is the request id that a command of another application has to name.
    ControlTest::RecordingSession& session = extension->AddSession(5, 0, 42);
    session.pending = std::make_shared<TransferInitiatedOperationDetails>(fields);
    bridge->onThirdPartyConfirmTransfer(5, 41);
    bridge->onThirdPartyCancelRequest(5, -1);
    // Neither 41 nor -1 matches the request. The operation also stays pending, since the right id
    // still confirms it below.
    EXPECT_EQ(Taken(), Calls{});
    bridge->onThirdPartyConfirmTransfer(5, 42);
    EXPECT_EQ(Taken(), (Calls{"ClearPendingOperation(5,1)", "TransferCall(5,6,123,0)"}));
    session.pending = std::make_shared<ConferenceInitiatedOperationDetails>(fields);
    bridge->onThirdPartyConfirmConference(5, 42);
    EXPECT_EQ(Taken(), (Calls{"ClearPendingOperation(5,1)", "Conference(5,6,123,0)"}));
    session.pending = std::make_shared<ConferenceInitiatedOperationDetails>(fields);
    bridge->onThirdPartyCancelRequest(5, 42);
    // A cancellation clears the operation without carrying it out, so no conference request
    // follows.
    EXPECT_EQ(Taken(), Calls{"ClearPendingOperation(5,1)"});
    // A session without a request id takes no command.
    extension->AddSession(9);
    // The -1 must not count as a match for a session that has no request.
    bridge->onThirdPartyCancelRequest(9, -1);
    EXPECT_EQ(Taken(), Calls{});
}

TEST_F(TelephonyTest, DtmfByButtonOrMediaEngineWithALocalToneEach)
{
    extension->AddSession(5);
    extension->fake.activeCallId = 5;
    // The symbols 1, 2 and # have the tones 24, 25 and 34 and the station buttons 20, 21 and 30.
    // Each local tone lasts 100 ms.
    const Calls localTones = {"PlayDTMF(24,100)", "PlayDTMF(25,100)", "PlayDTMF(34,100)"};
    struct Case {
        const char* what;
        int32_t signaling;
        int32_t loginMode;
        int32_t dtmfType;
        Calls station;
        Calls media;
    };
    // The DTMF type counts only in the rows with signaling 2 and login mode 1. H.323 and the Desk
    // Phone press station buttons whatever it says. The media engine has its mode set before each
    // single tone. An unknown type sends nothing, yet the local tones are still played.
    const Case cases[] = {
        {"SIP, type 0", 2, 1, 0, {"PressButton(20)", "PressButton(21)", "PressButton(30)"}, {}},
        {"H.323 whatever the type", 1, 1, 1, {"PressButton(20)", "PressButton(21)", "PressButton(30)"}, {}},
        {"Desk Phone whatever the type", 2, 2, 2, {"PressButton(20)", "PressButton(21)", "PressButton(30)"}, {}},
        {"in-band",
         2,
         1,
         1,
         {},
         {"SetDTMFMode(0)", "SendDTMF(24)", "SetDTMFMode(0)", "SendDTMF(25)", "SetDTMFMode(0)", "SendDTMF(34)"}},
        {"out-of-band",
         2,
         1,
         2,
         {},
         {"SetDTMFMode(1)", "SendDTMF(24)", "SetDTMFMode(1)", "SendDTMF(25)", "SetDTMFMode(1)", "SendDTMF(34)"}},
        {"unknown type", 2, 1, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestConfig::ScopedParameter signaling(kSignaling, c.signaling);
        TestConfig::ScopedParameter login(kLoginMode, c.loginMode);
        TestConfig::ScopedParameter type(kDtmfType, c.dtmfType);
        dtmf.calls.clear();
        bridge->SendDTMFString("12#");
        EXPECT_EQ(Taken(), c.station);
        Calls sent;
        Calls played;
        // Splits the one recorded list into local tones and sent ones by the start of each call's
        // name. The order within each group is checked, but not the order between them.
        for (const std::string& call : dtmf.calls)
            (call.rfind("PlayDTMF", 0) == 0 ? played : sent).push_back(call);
        EXPECT_EQ(sent, c.media);
        EXPECT_EQ(played, localTones);
    }
}

TEST_F(TelephonyTest, DtmfSkipsUnknownSymbolsAndNeedsAnActiveCall)
{
    TestConfig::ScopedParameter type(kDtmfType, 0);
    LogSince log;
    bridge->SendDTMFString("12");
    EXPECT_EQ(Taken(), Calls{});
    // Without an active call not even the local tones are played.
    EXPECT_TRUE(dtmf.calls.empty());
    EXPECT_NE(log.Text().find("Unable to play DTMF string since here is no active calls!"), std::string::npos);

    extension->AddSession(5);
    extension->fake.activeCallId = 5;
    bridge->SendDTMFString("1a2");
    // The unknown letter is left out and logged, and the symbols after it are still sent.
    EXPECT_EQ(Taken(), (Calls{"PressButton(20)", "PressButton(21)"}));
    EXPECT_EQ(dtmf.calls, (Calls{"PlayDTMF(24,100)", "PlayDTMF(25,100)"}));
    EXPECT_NE(log.Text().find("Unable to convert symbol to DTMF tone: a"), std::string::npos);
}

// Answers at once, unlike a manager that waits for its list. The service-observing index can be
// changed by a test and starts at -1, which means that the feature is not configured.
class IndexedFeatures : public IAgentFeatureManager {
public:
    bool waitForFeatures() override { return true; }
    void waitForFeaturesUpdate() override {}
    int workCodeFeatureIndex() override { return 2; }
    int noHoldConferenceFeatureIndex() override { return 3; }
    int serviceObservingFeatureIndex() override { return serviceObserving; }
    int serviceObserving = -1;
};

// Adds the feature list and the remaining managers to the telephony fixture. One recorder plays
// the headset and both feature managers, so its list also shows the order of calls between them.
class FeaturesTest : public TelephonyTest {
protected:
    void SetUp() override
    {
        TelephonyTest::SetUp();
        IAgentFeatureManager::SetInstance(&features);
        // SetManagers replaces the whole set, so the DTMF recorder of the base fixture has to be
        // named again.
        AdaptorManagers all;
        all.headset = &managers;
        all.noHoldConference = &managers;
        all.serviceObserving = &managers;
        all.dtmf = &dtmf;
        bridge->SetManagers(all);
    }
    void TearDown() override
    {
        // The global pointer is withdrawn before the member it refers to is destroyed.
        IAgentFeatureManager::SetInstance(nullptr);
        TelephonyTest::TearDown();
    }
    IndexedFeatures features;
    RecordingManagers managers;
};

TEST_F(FeaturesTest, AWorkCodeNeedsACallThroughAKxzAndTheNoHoldConferenceItsManager)
{
    extension->fake.activeCallId = 5;
    // Index 2 is the work code. It is refused during an active call that is not marked as KXZ, and
    // goes through without an active call or with a marked one.
    EXPECT_FALSE(bridge->InvokeFeature(2));
    EXPECT_EQ(Taken(), Calls{});
    extension->fake.activeCallId = -1;
    EXPECT_TRUE(bridge->InvokeFeature(2));
    EXPECT_EQ(Taken(), Calls{"FeatureInvocation(2)"});
    extension->fake.activeCallId = 5;
    extension->fake.activeCallKXZ = true;
    EXPECT_TRUE(bridge->InvokeFeature(2));
    EXPECT_EQ(Taken(), Calls{"FeatureInvocation(2)"});
    // Index 3 is the no-hold conference. It goes to its manager, and the agent controller is not
    // asked.
    EXPECT_TRUE(bridge->InvokeFeature(3));
    EXPECT_EQ(Taken(), Calls{});
    EXPECT_EQ(managers.calls, Calls{"InitiateOrCancelNoHoldConference()"});
    // An index that is neither of the two goes to the controller unchanged.
    EXPECT_TRUE(bridge->InvokeFeature(8));
    EXPECT_EQ(Taken(), Calls{"FeatureInvocation(8)"});
}

TEST_F(FeaturesTest, ANoHoldConferenceCancelOnlyForTheWaitingActiveCall)
{
    extension->fake.activeCallId = 5;
    // The conference waits on call 6 while call 5 is active, so the cancellation is skipped and
    // leaves only a line in the log.
    managers.waitingCall = 6;
    LogSince log;
    bridge->CancelPendingNoHoldConferenceInvocation();
    EXPECT_TRUE(managers.calls.empty());
    EXPECT_NE(log.Text().find("Cancel NHC request received from another session. Just skip it."), std::string::npos);
    managers.waitingCall = 5;
    bridge->CancelPendingNoHoldConferenceInvocation();
    // With true the letters are turned into the digits of a phone's keypad: A, B and C all lie on
    // key 2, so 55ABC becomes 55222. With false the number stays as it was.
    bridge->InitiateNoHoldConference("55ABC", true);
    bridge->InitiateNoHoldConference("55ABC", false);
    EXPECT_EQ(managers.calls, (Calls{"CancelPendingNoHoldConference()", "PrepareNoHoldConferenceInitiation(55222,0)",
                                     "PrepareNoHoldConferenceInitiation(55ABC,0)"}));
}

TEST_F(FeaturesTest, ServiceObservingMovesTheHeadsetHookAndFollowsTheSessionMode)
{
    EXPECT_TRUE(bridge->InvokeServiceObserving("3001", "listen"));
    EXPECT_TRUE(bridge->InvokeEndServiceObserving());
    EXPECT_EQ(Taken(), (Calls{"StartServiceObserving(3001,listen)", "EndServiceObserving()"}));
    // Service observing is not one of the sessions, so the headset's hook is moved under the id
    // -2: state 15 at the start and 7 at the end.
    EXPECT_EQ(managers.calls, (Calls{"setHookState(-2,15)", "setHookState(-2,7)"}));

    TestConfig::ScopedParameter supervisor(698, 1);
    // The setting alone is not enough, as the feature list has no index for service observing yet.
    EXPECT_FALSE(bridge->IsServiceObservingFeatureConfigured());
    EXPECT_FALSE(bridge->IsServiceObservingAvailable());
    // Index 0 is a valid position. The check has to be for a negative index, not for zero.
    features.serviceObserving = 0;
    EXPECT_TRUE(bridge->IsServiceObservingAvailable());
    EXPECT_TRUE(bridge->CanMakeNewCall());
    // The mode makes service observing active. While it is, neither a new call nor another
    // observation can be started.
    EXPECT_TRUE(bridge->ChangeServiceObservingMode(2));
    EXPECT_TRUE(bridge->IsServiceObservingActive());
    EXPECT_EQ(bridge->GetServiceObservingInfo().mode, 2);
    // The number is still the one given to InvokeServiceObserving at the beginning of the test.
    EXPECT_EQ(bridge->GetServiceObservingInfo().number, "3001");
    EXPECT_FALSE(bridge->CanMakeNewCall());
    EXPECT_FALSE(bridge->IsServiceObservingAvailable());
}

TEST_F(FeaturesTest, TheAgentControllersNoticesReachTheirManagers)
{
    // The notices are sent through the interface by which the agent controller knows the bridge.
    IAgentControllerBridge& agent = *bridge;
    const Msg::CSOInfoUpdatedEvent information;
    agent.ProcessSOInfoUpdatedEvent(information);
    agent.NotifyNoHoldConferenceFailure(49);
    EXPECT_EQ(managers.calls, (Calls{"processSOInfoUpdatedEvent()", "ShowNoHoldConferenceError(49)"}));
}

TEST_F(FeaturesTest, WithoutManagersEachCallLogsOneLine)
{
    bridge->SetManagers(AdaptorManagers());
    LogSince log;
    bridge->OverlapCurrentNoHoldConferenceSession(true);
    // Without a manager the answers are neutral ones: false, mode 0 and an empty number.
    EXPECT_FALSE(bridge->ChangeServiceObservingMode(1));
    EXPECT_EQ(bridge->GetServiceObservingMode(), 0);
    EXPECT_TRUE(bridge->GetServiceObservingInfo().number.isEmpty());
    const std::string text = log.Text();
    EXPECT_NE(text.find("Not available in this build: no-hold conference manager"), std::string::npos);
    EXPECT_NE(text.find("Not available in this build: service-observing manager"), std::string::npos);
}

// Triggers the keyboard command of the name.
void RunCommand(const QString& name)
{
    // Triggers the first command of that name. A failed check in here leaves only this helper, so
    // the calling test continues and its own checks still run.
    for (Command* command : KeyStrokes::instance()->commands()) {
        if (command->name() == name) {
            ASSERT_NE(command->target(), nullptr) << name.toStdString();
            command->target()->trigger();
            return;
        }
    }
    // A name that matches no command fails the test, so a misspelt one cannot pass for a command
    // without effect.
    FAIL() << "no command " << name.toStdString();
}

TEST_F(FeaturesTest, KeyboardCommandsWithTheirDefaultKeys)
{
    // Sorted by name, so the order in which the commands are registered does not matter. A missing
    // or an additional command fails the comparison.
    std::map<QString, int> keys;
    for (Command* command : KeyStrokes::instance()->commands())
        keys[command->name()] = command->keySequence();
    const std::map<QString, int> expected = {
        {"AuxMode", Qt::ALT | Qt::Key_0},
        {"AgentLogout", Qt::ALT | Qt::Key_L},
        {"DNDMode", Qt::ALT | Qt::Key_D},
        {"AnswerCall", Qt::CTRL | Qt::Key_A},
        {"HoldCall", Qt::CTRL | Qt::Key_P},
        {"EndCall", Qt::CTRL | Qt::Key_E},
        {"AnswerCallDuringActive", Qt::CTRL | Qt::Key_G},
        {"TerminateActiveAndAnswer", Qt::CTRL | Qt::Key_Y},
        {"SwapCalls", Qt::CTRL | Qt::Key_R},
        {"TerminateCallAndUnhold", Qt::CTRL | Qt::Key_W},
        {"TerminateAllCalls", Qt::CTRL | Qt::Key_X},
    };
    EXPECT_EQ(keys, expected);
}

TEST_F(FeaturesTest, KeyboardCommandsActOnTheCallsOfTheirKind)
{
    // An active, a held and a ringing call exist at once, so each expected call shows which of
    // them the command picks.
    extension->fake.activeCallId = 5;
    extension->fake.heldCallId = 6;
    extension->fake.ringingCallId = 7;
    struct Case {
        const char* name;
        Calls expected;
    };
    // Swapping only resumes the held call and sends no separate hold for the active one. The
    // combined commands drop the active call before they answer or resume the other.
    const Case cases[] = {
        {"HoldCall", {"HoldCall(5)"}},
        {"SwapCalls", {"ResumeCall(6)"}},
        {"AnswerCall", {"AnswerCall(7)"}},
        {"AnswerCallDuringActive", {"AnswerCall(7)"}},
        {"TerminateActiveAndAnswer", {"DropCall(5)", "AnswerCall(7)"}},
        {"TerminateCallAndUnhold", {"DropCall(5)", "ResumeCall(6)"}},
        {"EndCall", {"DropCall(5)"}},
        {"AuxMode", {}}, // the agent is signed out
        {"AgentLogout", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunCommand(c.name);
        EXPECT_EQ(Taken(), c.expected);
    }
    // Without an active call the hold command turns round and resumes the held call.
    extension->fake.activeCallId = -1;
    extension->fake.outgoingCallId = 8;
    managers.soMode = 1;
    RunCommand("HoldCall");
    EXPECT_EQ(Taken(), Calls{"ResumeCall(6)"});
    // With no active call left, the outgoing one is ended.
    RunCommand("EndCall");
    EXPECT_EQ(Taken(), Calls{"DropCall(8)"});
    // Service observing was set to mode 1 above and has to be back at 0 once the call is ended.
    EXPECT_EQ(managers.soMode, 0);
    // The same command did nothing in the table, where the agent was signed out.
    layer->m_agentState = 1;
    RunCommand("AuxMode");
    EXPECT_EQ(Taken(), Calls{"Aux(0,1)"});

    // Do not disturb: the aux code so described, while presence is up.
    bridge->getReasonCodesModel()->addRecord({{"type", 0}, {"value", "9"}, {"description", "Do not disturb"}});
    RunCommand("DNDMode");
    // The matching reason code exists, but presence is not connected yet, so nothing is sent.
    EXPECT_EQ(Taken(), Calls{});
    bridge->onPresenceConnectionStatusChanged(true);
    RunCommand("DNDMode");
    // The 9 is the value of the reason code added above.
    EXPECT_EQ(Taken(), Calls{"Aux(9,0)"});
    layer->m_agentState = 0;
    RunCommand("DNDMode");
    // Presence is still up, so it is the signed-out agent that stops the command here.
    EXPECT_EQ(Taken(), Calls{});

    // A command outliving its bridge does nothing.
    CWEQAdaptor::Destroy();
    // Discards whatever the end of the bridge itself asked of the controllers.
    Taken();
    // The commands belong to the global KeyStrokes instance and remain after the bridge is gone,
    // so a trigger must not reach the deleted bridge.
    RunCommand("TerminateAllCalls");
    EXPECT_EQ(Taken(), Calls{});
}

} // namespace
