// The agent controller's feature buttons, work codes and the core's
// responses and statistics, read on the bus.
#include "AgentControllerTesting.h"

namespace AgentControllerTest {
namespace {

using FeaturesTest = AgentControllerFixture;

// The buttons of these tests, at locations 1 to 10.
std::vector<CFeature> Buttons()
{
    // The work-mode rows come first, then one button for each special path of the controller. The
    // tests name buttons by location and leave the position in the list to IndexOf.
    std::vector<CFeature> features;
    for (const Row& row : FeatureTest::WorkModeRows())
        features.push_back(FeatureTest::MakeFeature(row));
    // The order of the names matters: the logout confirmation shows the value of the last one.
    features.push_back(
        WithRequired(FeatureTest::MakeFeature({L"agent-logout", 6}), {L"qelto-zq-agent-id", L"qelto-zq-reason-code"}));
    features.push_back(WithRequired(FeatureTest::MakeFeature({L"work-code", 7}), {L"cwc-code"}));
    features.push_back(FeatureTest::MakeFeature({L"sip-sobsrv", 8}));
    // The last column is the number to dial. It arrives at the bridge as MakeCall(5550199); the
    // label Desk is not what gets dialled.
    features.push_back(FeatureTest::MakeFeature({L"autodial", 9, L"off", nullptr, L"Desk", nullptr, L"5550199"}));
    features.push_back(WithRequired(FeatureTest::MakeFeature({L"no-hold-conf", 10}), {L"qelto-zq-destination"}));
    features.push_back(FeatureTest::MakeFeature({L"send-calls", 11}));
    return features;
}

// Translates a location into the index that FeatureInvocation takes. The list is read afresh on
// each call because Place can change it, and -1 comes back if no button has the location.
int IndexOf(CAgentFeatureManager& manager, int location)
{
    const FeatureModelList models = manager.getFeatureModelList();
    for (int i = 0; i < models.size(); ++i) {
        const CFeature* feature = models[i]->getFeature();
        // Entries without a feature are skipped but still counted, so the result stays a valid
        // index into the full list.
        if (feature && feature->location.Get() == location)
            return i;
    }
    return -1;
}

// The button at 8 is placed without required attributes, so soType=Basic is the controller's own
// addition. The one at 11 shows that nothing is added by default, and the one at 3 that the aux
// flag travels outside the attributes.
TEST_F(FeaturesTest, AButtonsInvocationCarriesItsRequiredAttributesAndItsKindsExtras)
{
    Place(Buttons());
    struct Case {
        int location;
        std::vector<std::string> attributes;
        bool auxButton;
    };
    const Case cases[] = {
        {8, {"soType=Basic"}, false},
        {11, {}, false},
        {3, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // Without this the second case would also count the first one's invocation and fail the
        // size check.
        bus.Clear();
        EXPECT_TRUE(controller->FeatureInvocation(IndexOf(*manager, c.location)));
        const std::vector<Sent> sent = Invocations();
        // Fatal on failure, because the lines below index the vector.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].attributes, c.attributes);
        EXPECT_EQ(sent[0].auxButton, c.auxButton);
        EXPECT_GT(sent[0].clientId, 0u);
    }
    // 40 is an index, not a location, and lies beyond the end of this short list.
    EXPECT_FALSE(controller->FeatureInvocation(40));
}

// Under H.323 the reason code is read from the label: "Break 7" gives 7. "Aux 0" is refused with
// setting 827 at 1: the error is shown, nothing is sent and the stored code reads -1, so the
// earlier 7 does not carry over.
TEST_F(FeaturesTest, AnH323AuxButtonTakesItsLabelsDigitsAndIsRefusedForTheForbiddenDefault)
{
    TestConfig::ScopedParameter h323(FeatureTest::kSignaling, FeatureTest::kH323);
    TestConfig::ScopedParameter forbidden(827, L"1");
    Place(std::vector<Row>{{L"aux-work", 1, L"off", nullptr, L"Break 7"}, {L"aux-work", 2, L"off", nullptr, L"Aux 0"}});
    EXPECT_TRUE(controller->FeatureInvocation(IndexOf(*manager, 1)));
    EXPECT_EQ(Text(manager->getSpecifiedAuxReasonCode()), "7");
    EXPECT_EQ(InvokedNames(), std::vector<std::string>{"aux-work"});

    bus.Clear();
    EXPECT_FALSE(controller->FeatureInvocation(IndexOf(*manager, 2)));
    EXPECT_EQ(RequestsSent(), 0u);
    EXPECT_EQ(record, Record{"showFeatureInvocationError"});
    EXPECT_EQ(Text(manager->getSpecifiedAuxReasonCode()), "-1");
}

// FeatureInvocation returns true both when it sends the logout and when it only asks, so the
// return value cannot tell the two apart; the bus and the record do.
TEST_F(FeaturesTest, TheLogoutButtonDuringACallOrWhileObservingAsksFirst)
{
    Place(Buttons());
    const int logout = IndexOf(*manager, 6);
    struct Case {
        bool idle;
        int observing;
        bool sent;
    };
    // The first two cases each spoil one condition. Only the last has both met, idle sessions and
    // observing state 0, and sends the logout without asking.
    for (const Case& c : {Case{false, 0, false}, Case{true, 2, false}, Case{true, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.idle) + "/" + std::to_string(c.observing));
        bridge.allSessionsIdle = c.idle;
        bridge.observingState = c.observing;
        bus.Clear();
        record.clear();
        EXPECT_TRUE(controller->FeatureInvocation(logout));
        EXPECT_EQ(RequestsSent(), c.sent ? 1u : 0u);
        // The value of the last required attribute (empty here).
        EXPECT_EQ(record, c.sent ? Record{} : Record{"openConfirmAgentLogoutDialog(,1)"});
    }
}

TEST_F(FeaturesTest, AutodialPlacesACallAndSendsNoInvocation)
{
    Place(Buttons());
    // The press counts as handled and returns true although no request goes out.
    EXPECT_TRUE(controller->FeatureInvocation(IndexOf(*manager, 9)));
    EXPECT_EQ(RequestsSent(), 0u);
    EXPECT_EQ(record, Record{"MakeCall(5550199)"});
    // The client id was taken all the same.
    controller->AfterCallWork();
    // The autodial button used up id 1, so the next invocation carries 2. If nothing had been
    // sent, at() would throw and fail the test instead of reading past the end.
    EXPECT_EQ(Invocations().at(0).clientId, 2u);
}

// The controller keeps each code until the response with the same request id arrives. "77#" goes
// over the bus with its terminator, but the call gets 77.
TEST_F(FeaturesTest, AWorkCodeIsSentAsTypedAndAttachedWithoutTerminatorOnlyOnSuccess)
{
    Place(Buttons());
    bridge.activeCallId = 3;
    controller->WorkCodeFeatureInvocation("77#", 3);
    std::vector<Sent> sent = Invocations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].attributes, std::vector<std::string>{"cwc-code=77#"});
    // Both codes wait for their answers at the same time, so both ids are kept: the first answer
    // must attach 77, not the later 78.
    const unsigned firstId = bus.Of<Msg::CFeatureInvocationRequest>()[0]->requestId;
    controller->WorkCodeFeatureInvocation("78", 3);
    const unsigned secondId = bus.Of<Msg::CFeatureInvocationRequest>()[1]->requestId;

    Msg::CFeatureInvocationResponse response;
    response.fnu = L"work-code";
    response.requestId = firstId;
    controller->OnFeatureInvocationResponse(&response);
    // The bridge is told before the hub.
    EXPECT_EQ(record, (Record{"AddWorkCode(3,77)", "addWorkCodeForSession(3,77)"}));
    // Once only.
    controller->OnFeatureInvocationResponse(&response);
    // Still two entries: the first success used up the kept code, so the same id finds nothing the
    // second time.
    EXPECT_EQ(record.size(), 2u);

    // A failure drops the code: the call keeps none.
    record.clear();
    response.requestId = secondId;
    response.statusCode = 1;
    controller->OnFeatureInvocationResponse(&response);
    EXPECT_EQ(record, Record{"showFeatureInvocationError"});
    // A success that follows for the failed id adds nothing; the one entry is still the error from
    // before.
    response.statusCode = 0;
    controller->OnFeatureInvocationResponse(&response);
    EXPECT_EQ(record, Record{"showFeatureInvocationError"});
}

// Without an active call the agent state decides: 1 is refused, 5 and 6 pass. With call 4 active,
// state 1 passes too.
TEST_F(FeaturesTest, AWorkCodeNeedsACallOrABusyOrPendingAuxAgent)
{
    Place(Buttons());
    struct Case {
        int callId;
        int agentState;
        bool sent;
    };
    const Case cases[] = {{-1, 1, false}, {-1, 5, true}, {-1, 6, true}, {4, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.callId) + "/" + std::to_string(c.agentState));
        bridge.activeCallId = c.callId;
        bridge.agentState = c.agentState;
        bus.Clear();
        record.clear();
        // The session passed is 4 in each case, so it is the bridge's active call and not this
        // argument that lets the code through.
        controller->WorkCodeFeatureInvocation("12", 4);
        EXPECT_EQ(RequestsSent(), c.sent ? 1u : 0u);
        EXPECT_EQ(record, c.sent ? Record{} : Record{"showFeatureInvocationError"});
    }
    // The work-code button sends the default code for the active call.
    bridge.activeCallId = 9;
    bus.Clear();
    // Returns false although the invocation goes out, so false does not mean here that nothing was
    // sent. The bridge's agent state is still 1 from the last case, so it is call 9 that lets the
    // code pass.
    EXPECT_FALSE(controller->FeatureInvocation(IndexOf(*manager, 7)));
    ASSERT_EQ(Invocations().size(), 1u);
    // No equals sign: the attribute is sent without a value.
    EXPECT_EQ(Invocations()[0].attributes, std::vector<std::string>{"cwc-code"});
}

// The rules look at two agent states: the controller's own, set through ReportState, and the
// bridge's. A single expected entry also shows that the general error is not added once a special
// rule has matched.
TEST_F(FeaturesTest, AFailedInvocationIsJudgedByTheFirstMatchingRule)
{
    Place(Buttons());
    struct Case {
        unsigned status;
        const wchar_t* fnu;
        const wchar_t* pubType;
        int agentState;
        int bridgeState;
        Record record;
    };
    // A sign-in answered with 21006 ends as a success if the controller already has agent state 3,
    // and as a failure if it has none (-1). A refused logout is reported with bridge state 1 but
    // not with 0. For aut-msg-wt, 21019 is passed over in silence while 21018 shows the error.
    const Case cases[] = {
        {21006, L"agent-login", L"", -1, 0, {"AgentLoginCompleted(0)"}},
        {21006, L"agent-login", L"", 3, 0, {"AgentLoginCompleted(1)"}},
        {1, L"agent-logout", L"", 3, 1, {"AgentLogoutCompleted(0)"}},
        {1, L"agent-logout", L"", 3, 0, {}},
        {1, L"agent-login", L"", -1, 0, {"AgentLoginCompleted(0)"}},
        {1, L"no-hold-conf", L"", 3, 1, {"NotifyNoHoldConferenceFailure(1)"}},
        {1, L"pub", L"aux-work", 3, 1, {"AuxFeatureInvocationFailed"}},
        {21019, L"aut-msg-wt", L"", 3, 1, {}},
        {21018, L"aut-msg-wt", L"", 3, 1, {"showFeatureInvocationError"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + ":" + FeatureTest::Narrow(c.fnu));
        // A new controller has no agent state; otherwise the 3 of one row would still hold in a
        // later row that needs -1. The recording listener is not added to it, so the rows show
        // bridge and hub entries only.
        controller = std::make_unique<CAgentController>(hub, &bridge);
        if (c.agentState != -1)
            ReportState(1, c.agentState);
        bridge.agentState = c.bridgeState;
        // Drops whatever ReportState caused, so that only the response is judged.
        record.clear();
        Msg::CFeatureInvocationResponse response;
        response.statusCode = c.status;
        response.fnu = c.fnu;
        response.pubType = c.pubType;
        controller->OnFeatureInvocationResponse(&response);
        EXPECT_EQ(record, c.record);
    }
}

// The login mode changes halfway, so one button is cancelled under both: first a cancel request
// with client id 1 goes out, then, with mode 2, no cancel request but the same feature once more.
TEST_F(FeaturesTest, CancellingOnADeskPhoneInvokesAgain)
{
    Place(Buttons());
    const int button = IndexOf(*manager, 11);
    controller->CancelFeatureInvocation(button);
    ASSERT_EQ(bus.Of<Msg::CCancelFeatureInvocationRequest>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CCancelFeatureInvocationRequest>()[0]->clientId, 1u);
    EXPECT_TRUE(Invocations().empty());

    TestConfig::ScopedParameter deskPhone(FeatureTest::kLoginMode, 2);
    bus.Clear();
    controller->CancelFeatureInvocation(button);
    EXPECT_TRUE(bus.Of<Msg::CCancelFeatureInvocationRequest>().empty());
    EXPECT_EQ(InvokedNames(), std::vector<std::string>{"send-calls"});
}

// The number fills the attribute that Buttons() names as required for the button at 10.
TEST_F(FeaturesTest, TheNoHoldConferenceCarriesItsDestination)
{
    Place(Buttons());
    EXPECT_TRUE(controller->NoHoldConferenceFeatureInvocation("5550123"));
    ASSERT_EQ(Invocations().size(), 1u);
    EXPECT_EQ(Invocations()[0].attributes, std::vector<std::string>{"qelto-zq-destination=5550123"});
}

// QStats are passed on only if they hold at least one button, Kivmetr even from an empty event.
// When both go out, QStats come first.
TEST_F(FeaturesTest, StatisticsWithoutButtonsReachOnlyTheKivmetrListeners)
{
    Msg::CAgentCCStatsEvent event;
    controller->OnAgentCCStatsEvent(&event);
    EXPECT_EQ(record, Record{"KivmetrReceived"});
    record.clear();
    // One default entry is enough to make the list count as filled.
    event.AgentQStatsInfo.Value().buttonInfo.Add(CAgentQStatsButtonInfo());
    controller->OnAgentCCStatsEvent(&event);
    EXPECT_EQ(record, (Record{"QStatsReceived", "KivmetrReceived"}));

    record.clear();
    Msg::CSOInfoUpdatedEvent observing;
    controller->OnSOInfoUpdatedEvent(&observing);
    EXPECT_EQ(record, Record{"ProcessSOInfoUpdatedEvent"});
}

// A response without a list leaves the manager without buttons; one with a list fills it. Once the
// login access code is known, the sign-in becomes a call although an agent-login button is there:
// code 112 followed by agent id 4711 dials 1124711.
TEST_F(FeaturesTest, TheFeatureListComesFromTheResponseOnlyWithAListAndAccessCodesBuildTheSignIn)
{
    controller->SendGetFeatureListRequest();
    EXPECT_EQ(bus.Of<Msg::CGetFeatureListRequest>().size(), 1u);
    Msg::CGetFeatureListResponse empty;
    controller->OnGetFeatureListResponse(&empty);
    EXPECT_TRUE(FeatureTest::Buttons(*manager).empty());
    Msg::CGetFeatureListResponse response;
    response.list.Set(FeatureTest::MakeList({{L"agent-login", 1}}));
    controller->OnGetFeatureListResponse(&response);
    EXPECT_EQ(FeatureTest::Buttons(*manager), std::vector<std::string>{"agent-login"});

    Msg::CFACDownloadedEvent codes;
    CFacParameter code;
    code.name = L"login";
    code.value = L"112";
    codes.data.Add(code);
    controller->OnFACDownloaded(&codes);
    bus.Clear();
    // With an empty password nothing follows the agent id in the dialled number.
    controller->Login("4711", "");
    const auto calls = bus.Of<Msg::CCreateSessionRequest>();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(FeatureTest::Narrow(calls[0]->remoteAddress), "1124711");
}

} // namespace
} // namespace AgentControllerTest
