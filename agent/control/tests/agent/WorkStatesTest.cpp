// The agent controller's work states, read on the bus: ready by the ready
// mode, aux work with the short-code terminator and the refused default
// code, after-call work, and the client ids the invocations carry.
#include "AgentControllerTesting.h"

namespace AgentControllerTest {
namespace {

// The numbers of the settings the tests override through ScopedParameter; the overrides sit in
// loop bodies or test bodies, so each case starts from its own values.
constexpr int32_t kReadyMode = 745;
constexpr int32_t kNoTerminator = 825;
constexpr int32_t kDefaultAuxForbidden = 827;

using WorkStatesTest = AgentControllerFixture;

// Aux buttons with reason codes in their labels, for H.323.
std::vector<Row> H323Rows()
{
    // The two rows added here carry the codes 5 and 12 in their labels, the same codes the
    // terminator test sends.
    std::vector<Row> rows = FeatureTest::WorkModeRows();
    rows.push_back({L"aux-work", 7, L"off", nullptr, L"Aux 5"});
    rows.push_back({L"aux-work", 8, L"off", nullptr, L"Aux 12"});
    return rows;
}

TEST_F(WorkStatesTest, ReadyInvokesAutoInOrManualInByTheReadyMode)
{
    Place(FeatureTest::WorkModeRows());
    struct Case {
        const wchar_t* mode;
        const char* feature;
    };
    // "" cannot be read as a number: the default 0.
    for (const Case& c : {Case{L"", "auto-in"}, Case{L"0", "auto-in"}, Case{L"2", "manual-in"}}) {
        // The override lives for one pass of the loop, so a mode cannot carry over into the next
        // case.
        TestConfig::ScopedParameter mode(kReadyMode, c.mode);
        bus.Clear();
        EXPECT_TRUE(controller->Ready());
        // An ASSERT, because the next lines index the first invocation; with the bus cleared in
        // each pass, exactly one must be there.
        ASSERT_EQ(Invocations().size(), 1u);
        EXPECT_EQ(Invocations()[0].fnu, c.feature);
        EXPECT_EQ(Invocations()[0].clientId, 0u);
    }
}

// One digit counts as short: in H.323 "5" goes out as "5#" while "12" goes out as it is. Setting
// 825 to "1" keeps "5" bare, and in SIP both codes stay bare whatever their length.
TEST_F(WorkStatesTest, ShortReasonCodesGetATerminatorOnlyInH323Without825)
{
    struct Case {
        int signaling;
        const char* code;
        const wchar_t* noTerminator;
        const char* sent;
    };
    const Case cases[] = {
        {FeatureTest::kH323, "5", L"", "5#"}, {FeatureTest::kH323, "12", L"", "12"},
        {FeatureTest::kH323, "5", L"1", "5"}, {FeatureTest::kSip, "5", L"", "5"},
        {FeatureTest::kSip, "12", L"", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signaling) + ":" + c.code + ":" + FeatureTest::Narrow(c.noTerminator));
        TestConfig::ScopedParameter signaling(FeatureTest::kSignaling, c.signaling);
        TestConfig::ScopedParameter terminator(kNoTerminator, c.noTerminator);
        Place(H323Rows());
        bus.Clear();
        // The second argument asks for the check of the default code; the codes here are 5 and 12,
        // so that check lets them through.
        EXPECT_TRUE(controller->Aux(c.code, true));
        const std::vector<Sent> sent = Invocations();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].fnu, "aux-work");
        // The whole attribute list is compared, so an additional attribute fails the test as
        // surely as a wrong code does.
        EXPECT_EQ(sent[0].attributes, std::vector<std::string>{std::string("qelto-zq-reason-code=") + c.sent});
    }
}

TEST_F(WorkStatesTest, WithTheDefaultCodeForbiddenCodeZeroIsRefusedInH323)
{
    TestConfig::ScopedParameter signaling(FeatureTest::kSignaling, FeatureTest::kH323);
    Place(H323Rows());
    struct Case {
        const wchar_t* forbidden;
        const char* remembered;
        bool allowed;
    };
    // The feature manager keeps only the digits of a remembered code: "x"
    // is remembered as "".
    const Case cases[] = {
        {L"1", "0", false}, {L"1", "x", true}, {L"1", "-1", true}, {L"1", "", true}, {L"", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remembered) + ":" + FeatureTest::Narrow(c.forbidden));
        TestConfig::ScopedParameter forbidden(kDefaultAuxForbidden, c.forbidden);
        manager->setSpecifiedAuxReasonCode(c.remembered);
        // Only a remembered "0" with the setting at "1" is refused. An empty code, or one that
        // shrinks to empty such as "x", passes, and with the setting empty "0" passes too.
        EXPECT_EQ(controller->IsAuxReasonCodeChangeAllowed(), c.allowed);
    }

    // The loop's override ended with its last pass, so the setting is made again for the calls to
    // Aux below.
    TestConfig::ScopedParameter forbidden(kDefaultAuxForbidden, L"1");
    bus.Clear();
    EXPECT_FALSE(controller->Aux("0", true));
    EXPECT_EQ(RequestsSent(), 0u);
    EXPECT_EQ(record, Record{"showFeatureInvocationError"});
    // The loop's last case left "0" remembered, so the "-1" found here was put there by the
    // refused call.
    EXPECT_EQ(Text(manager->getSpecifiedAuxReasonCode()), "-1");
    EXPECT_NE(Log().find("Unable to set agent in Aux state. Default Aux code is not allowed"), std::string::npos);
    // Without the check the code is sent.
    EXPECT_TRUE(controller->Aux("0", false));
    // The bus was last cleared before the refused call, so a single name also confirms that the
    // refusal sent nothing.
    EXPECT_EQ(InvokedNames(), std::vector<std::string>{"aux-work"});
}

TEST_F(WorkStatesTest, WithoutAnAuxButtonAuxWorkIsNotSent)
{
    // Only a sign-in button is placed, so aux work, after-call work and ready each find no button,
    // return false and leave the bus empty.
    Place(std::vector<Row>{{L"agent-login", 1}});
    EXPECT_FALSE(controller->Aux("5", true));
    EXPECT_EQ(RequestsSent(), 0u);
    EXPECT_NE(Log().find("Unable to set agent in Aux state. AUX Feature is not available!"), std::string::npos);
    EXPECT_FALSE(controller->AfterCallWork());
    EXPECT_FALSE(controller->Ready());
    EXPECT_EQ(RequestsSent(), 0u);
}

// Ids are counted only for invocations that carry one: after-call work is the fourth invocation
// yet gets 1, and aux work gets 2. The others go out with 0 and use up no number.
TEST_F(WorkStatesTest, TheFirstCarriedClientIdIsOneAndReadyObservingAndStatisticsCarryNone)
{
    std::vector<Row> rows = FeatureTest::WorkModeRows();
    rows.push_back({L"serv-obsrv", 6});
    rows.push_back({L"q-calls", 7});
    Place(rows);
    controller->Ready();
    controller->StartServiceObserving("4711", "listen-only");
    CAgentQStatsButtonInfo button;
    // This is the number the q-calls row was placed with above, which ties the statistics button
    // to that feature.
    button.buttonNumber = 7;
    controller->RefreshStatsButtons({button});
    controller->AfterCallWork();
    controller->Aux("5", true);
    controller->EndServiceObserving();
    controller->EndCoaching();
    std::vector<std::pair<std::string, unsigned>> ids;
    for (const Sent& sent : Invocations())
        ids.emplace_back(sent.fnu, sent.clientId);
    const std::vector<std::pair<std::string, unsigned>> expected{
        {"auto-in", 0},  {"serv-obsrv", 0}, {"q-calls", 0},    {"after-call", 1},
        {"aux-work", 2}, {"serv-obsrv", 0}, {"serv-obsrv", 0},
    };
    EXPECT_EQ(ids, expected);
    const std::vector<Sent> sent = Invocations();
    // The positions follow the order of the calls: 1 is the start of observing, 3 after-call work,
    // 5 the end of observing and 6 the end of coaching. The two ends use the same feature name, so
    // only their attributes tell them apart.
    EXPECT_EQ(sent[1].attributes, (std::vector<std::string>{"soEntity=4711", "mode=listen-only", "soType=Basic"}));
    EXPECT_EQ(sent[5].attributes, std::vector<std::string>{"requestedEndSO"});
    EXPECT_EQ(sent[6].attributes, std::vector<std::string>{"requestedEndCoach"});
    EXPECT_TRUE(sent[3].attributes.empty());
}

} // namespace
} // namespace AgentControllerTest
