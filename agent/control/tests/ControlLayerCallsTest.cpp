// The control layer's call operations over the recording extension
// controller: preconditions, errors, dialing rules, pending operations.
#include "ControlLayerTesting.h"

#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/AudioMessages.h"
#include "message/CallMiscMessages.h"
#include "testing/BusCapture.h"

namespace ControlTest {
namespace {

const char* const kEnterNumber = "onShowErrorMessage(Please enter the number to dial,3,0,1)";
const char* const kNoLine = "onShowErrorMessage(Could not find a free line, maximum number of calls reached,3,0,0)";
const char* const kNotSignedIn = "No call made: the station is not signed in";

struct MakeCallCase {
    const char* name;
    QString number;
    bool applyRules;
    int freeLine;
    int stationState;
    bool maintenanceTest;
    Calls calls;
    Calls messages;
};

TEST_F(ControlLayerTest, MakeCall)
{
    RecordingExtensionController& extension = Initialised();
    const std::vector<MakeCallCase> cases = {
        {"spaces only", "   ", false, 1, 1, false, {}, {kEnterNumber}},
        {"empty", "", false, 1, 1, false, {}, {kEnterNumber}},
        {"space inside kept", "12 34", false, 2, 1, false, {"MakeCall(2,12 34)"}, {}},
        {"no free line", "1234", false, -1, 1, false, {}, {kNoLine}},
        {"station not logged in", "1234", false, 1, 0, false, {}, {}},
        {"maintenance test", "1234", false, 1, 1, true, {"OnSilentFailoverExpired()"}, {}},
        {"letters without the rules", "55ABC", false, 1, 1, false, {"MakeCall(1,55ABC)"}, {}},
        {"letters with the rules", "55ABC", true, 1, 1, false, {"MakeCall(1,55222)"}, {}},
    };
    const size_t notSignedIn = Count(LogText(s_home), kNotSignedIn);
    for (const MakeCallCase& c : cases) {
        components.calls.clear();
        ui.messages.clear();
        extension.fake.freeLine = c.freeLine;
        extension.m_bMaintenanceTest = c.maintenanceTest;
        control->m_stationState = c.stationState;
        const bool asked = control->makeCall(c.number, c.applyRules);
        EXPECT_EQ(components.calls, c.calls) << c.name;
        // It answers whether the call was asked for.
        EXPECT_EQ(asked, !c.calls.empty() && c.calls.front().rfind("MakeCall", 0) == 0) << c.name;
        EXPECT_EQ(ui.messages, c.messages) << c.name;
    }
    // The call refused while the station is not signed in leaves a line.
    EXPECT_EQ(Count(LogText(s_home), kNotSignedIn), notSignedIn + 1);
    EXPECT_EQ(control->getInitialNumber(), "55ABC") << "the number as typed";
}

TEST_F(ControlLayerTest, TransferConferenceAndDisconnect)
{
    RecordingExtensionController& extension = Initialised();
    extension.AddSession(3, 4);
    extension.AddSession(9, 0);
    extension.AddSession(5, 0);
    extension.fake.freeLine = -1;

    control->Transfer(7, 5, "100", false, false); // a given line skips the free-line check
    control->Transfer(7, -1, "100", false, false);
    control->Conference(7, 5, "55-12", false, true);
    control->disconnectCall(7, -1);
    control->disconnectCall(7, 3);
    control->dropAllCalls();
    EXPECT_EQ(components.calls,
              (Calls{"TransferCall(7,5,100,0)", "setSessionToWaitConsult(9,2)", "Conference(7,5,5512,1)", "DropCall(7)",
                     "DropParty(3)", "DropCall(3)", "DropCall(9)", "DropCall(5)"}));
    EXPECT_EQ(ui.messages, (Calls{kNoLine}));
    EXPECT_EQ(control->getMaxCallId(), 9);
    extension.fake.sessions.clear();
    EXPECT_EQ(control->getMaxCallId(), -1);
}

TEST_F(ControlLayerTest, PrepareWithoutScreenPopsSendsInitiatedAndRunsAtOnce)
{
    RecordingExtensionController& extension = Initialised();
    extension.AddSession(7, 4, 42);
    TestBus::BusCapture bus;
    control->PrepareConference({7, -1, "200", false, false});
    const auto events = bus.Of<Msg::CPendingSessionOperationStatusEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(int(events[0]->connectionId), 7);
    EXPECT_EQ(int(events[0]->requestId), 42);
    EXPECT_EQ(int(events[0]->pendingSessionOperationType), 2);
    EXPECT_EQ(int(events[0]->pendingSessionOperationStatus), 0);
    EXPECT_FALSE(bool(events[0]->waitForThirdPartyComplete));
    EXPECT_EQ(components.calls, (Calls{"Conference(7,-1,200,0)"}));
}

TEST_F(ControlLayerTest, StopRingingInSipSendsItsRequest)
{
    TestConfig::ScopedParameter sip(1, 2); // SignalingProtocolAllocation
    ASSERT_EQ(WEQConfigurationModule::GetSignaling(), 2);
    Initialised();
    TestBus::BusCapture bus;
    control->stopRinging();
    const auto requests = bus.Of<Msg::CStopIncomingCallRingingSoundRequest>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->typeId, 288);
    EXPECT_EQ(requests[0]->category, 13);
    EXPECT_TRUE(components.calls.empty());
}

TEST_F(ScreenPopControlLayerTest, PendingTransferWaitsForItsCompletion)
{
    RecordingExtensionController& extension = Initialised();
    ASSERT_NE(components.screenPops, nullptr);
    components.screenPops->waitForThirdParty = true;
    RecordingSession& session = extension.AddSession(7, 4);
    TestBus::BusCapture bus;

    control->PrepareTransfer({7, -1, "300", false, false});
    ASSERT_EQ(bus.Of<Msg::CPendingSessionOperationStatusEvent>().size(), 1u);
    EXPECT_TRUE(bool(bus.Of<Msg::CPendingSessionOperationStatusEvent>()[0]->waitForThirdPartyComplete));
    EXPECT_EQ(components.calls, (Calls{"setSessionOperation(7,1)", "setPendingSessionOperation(7,1)"}));

    // A transfer completion finds the transfer record; a conference one
    // logs and keeps it.
    components.calls.clear();
    control->CompletePendingConferenceOperation(7);
    EXPECT_TRUE(components.calls.empty());
    ASSERT_NE(session.pending, nullptr);
    control->CompletePendingSessionOperation(7);
    EXPECT_EQ(components.calls, (Calls{"ClearPendingOperation(7,1)", "TransferCall(7,-1,300,0)"}));
    EXPECT_EQ(session.pending, nullptr);
}

TEST_F(ScreenPopControlLayerTest, CompletionRecordsPassTheirIdsInTheirOrder)
{
    RecordingExtensionController& extension = Initialised();
    RecordingSession& session = extension.AddSession(7, 4);
    session.pending = std::make_shared<OperationDetails::TransferCompleteOperationDetails>(7, 8);
    control->CompletePendingSessionOperation(7);
    session.pending = std::make_shared<OperationDetails::ConferenceCompleteOperationDetails>(7, 8);
    control->CompletePendingSessionOperation(7);
    EXPECT_EQ(components.calls, (Calls{"ClearPendingOperation(7,1)", "CompleteTransfer(8,7)",
                                       "ClearPendingOperation(7,1)", "CompleteConference(7,8)"}));
}

TEST_F(ScreenPopControlLayerTest, AParkedNoHoldConferenceStartsThroughItsManager)
{
    struct Completion : INoHoldConferenceCompletion {
        void CompleteNoHoldConferenceInitiation(int callId, const QString& number) override
        {
            started.push_back(
                ControlTest::Call("CompleteNoHoldConferenceInitiation", {ControlTest::N(callId), number}));
        }
        Calls started;
    } completion;
    WEQAControlLayer::SetNoHoldConferenceCompletion(&completion);
    RecordingExtensionController& extension = Initialised();
    RecordingSession& session = extension.AddSession(7, 4);
    session.pending = std::make_shared<OperationDetails::NoHoldConferenceOperationDetails>(7, "302");
    control->CompletePendingSessionOperation(7);
    WEQAControlLayer::SetNoHoldConferenceCompletion(nullptr);
    EXPECT_EQ(components.calls, Calls{"ClearPendingOperation(7,1)"});
    EXPECT_EQ(completion.started, Calls{"CompleteNoHoldConferenceInitiation(7,302)"});
    EXPECT_EQ(session.pending, nullptr);
}

TEST_F(ScreenPopControlLayerTest, CompletionWaitsForTheOutsideConfirmation)
{
    RecordingExtensionController& extension = Initialised();
    components.screenPops->waitForThirdParty = true;
    extension.AddSession(7, 4);
    TestBus::BusCapture bus;
    const auto record = std::make_shared<OperationDetails::ConferenceInitiatedOperationDetails>(
        OperationDetails::InitiatedFields{7, -1, "300", false, false});
    EXPECT_FALSE(control->InitiateOperationCompleteWaiting(7, 6, record));
    EXPECT_TRUE(bus.Of<Msg::CPendingSessionOperationStatusEvent>().empty());
    EXPECT_TRUE(control->InitiateOperationCompleteWaiting(7, 4, record));
    ASSERT_EQ(bus.Of<Msg::CPendingSessionOperationStatusEvent>().size(), 1u);
    EXPECT_TRUE(bool(bus.Of<Msg::CPendingSessionOperationStatusEvent>()[0]->waitForThirdPartyComplete));
    EXPECT_EQ(components.calls, (Calls{"setSessionOperation(7,4)", "setPendingSessionOperation(7,2)"}));
}

TEST_F(ControlLayerTest, CompletionWithoutScreenPopsGoesOn)
{
    Initialised();
    TestBus::BusCapture bus;
    EXPECT_FALSE(control->InitiateOperationCompleteWaiting(7, 5, nullptr));
    ASSERT_EQ(bus.Of<Msg::CPendingSessionOperationStatusEvent>().size(), 1u);
    EXPECT_FALSE(bool(bus.Of<Msg::CPendingSessionOperationStatusEvent>()[0]->waitForThirdPartyComplete));
    EXPECT_TRUE(components.calls.empty());
    EXPECT_FALSE(control->ScreenPopsHasCachedData());
    control->cacheScreenPopsData();
    EXPECT_TRUE(control->ScreenPopsHasCachedData());
}

} // namespace
} // namespace ControlTest
