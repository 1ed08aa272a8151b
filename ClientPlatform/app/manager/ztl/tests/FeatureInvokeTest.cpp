// Invocation requests in the FNU form: the request URI, the answer to the
// pending request, and the agent password kept nowhere once sent.
#include "manager/ztl/tests/FeatureTestKit.h"
#include "manager/ztl/FeatureInvocations.h"

#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "message/SignalLineEvents.h"
#include "message/SignalSessionEvents.h"

namespace {

using Control::CBaseFeature;
using Control::CFeatureManager;

constexpr const wchar_t* kAgentPassword = L"1928374650";

class FeatureInvokeTest : public FeatureManagerFixture {
protected:
    void SetUp() override
    {
        FeatureManagerFixture::SetUp();
        CBaseFeature login = Feature(L"agent-login");
        ASSERT_TRUE(manager.AddFeature(login, CFeatureManager::MODE_NONE));
        CBaseFeature park = Feature(L"call-park");
        ASSERT_TRUE(manager.AddFeature(park, CFeatureManager::MODE_NONE));
        Posted<Msg::CFeatureListEvent>();
    }
    Msg::CFeatureInvocationRequest LoginRequest(const wchar_t* password) const
    {
        Msg::CFeatureInvocationRequest request;
        request.senderId = const_cast<CSteppedTimers&>(timers).ListenerId();
        request.requestId = 31;
        request.feature.fnu = L"agent-login";
        for (const auto& attribute :
             {std::make_pair(L"qelto-zq-agent-id", L"4711"), std::make_pair(L"qelto-zq-agent-password", password)}) {
            CFeatureAttribute added;
            added.name = attribute.first;
            added.value.Value() = attribute.second;
            request.feature.attributeList.Add(added);
        }
        return request;
    }
    // Every text the manager keeps or sent: the list, the pending requests
    // and the broadcasts, serialised.
    std::string EverythingKept()
    {
        std::string text;
        for (unsigned i = 0; i < manager.GetFeatureList().GetCount(); ++i) {
            const CBaseFeature& feature = *manager.GetFeatureList().GetAt(static_cast<int>(i));
            text += Utils::WideToUtf8(feature.Serialize()).GetString();
            text += Utils::WideToUtf8(feature.m_sInvocationURI).GetString();
        }
        for (const auto& pending : manager.GetPendingRequests())
            text += Utils::WideToUtf8(pending->Serialize()).GetString();
        for (const Msg::MessagePtr& message : timers.TakePosted())
            text += Utils::WideToUtf8(message->Serialize()).GetString();
        return text;
    }
};

TEST_F(FeatureInvokeTest, AgentLoginSendsThePasswordOnceAndKeepsItNowhere)
{
    LogCapture log;
    manager.OnMessageReceived(LoginRequest(kAgentPassword));
    ASSERT_EQ(1u, signal.invokedUris.size());
    EXPECT_EQ(Utils::CStringW(L"sip:2001@pbx.test;qelto-zq-fnu=agent-login;qelto-zq-agent-id=4711;"
                              L"qelto-zq-agent-password=1928374650"),
              signal.invokedUris[0]);
    ASSERT_EQ(1u, manager.GetPendingRequests().size());
    std::string kept = EverythingKept();
    EXPECT_EQ(std::string::npos, kept.find("1928374650")) << kept;

    // The call server answers: the request is answered and the list
    // announced, still without it.
    Msg::CSignalRemoteConnectEvent connect;
    connect.lineNumber = 40;
    manager.OnSignalingEvent(connect);
    EXPECT_TRUE(manager.GetPendingRequests().empty());
    EXPECT_EQ(std::vector<int32_t>{40}, signal.endedLines);
    const auto answers = Posted<Msg::CFeatureInvocationResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(0u, answers[0]->statusCode);
    EXPECT_EQ(31u, answers[0]->requestId);
    kept = EverythingKept();
    for (const auto& answer : answers)
        kept += Utils::WideToUtf8(answer->Serialize()).GetString();
    EXPECT_EQ(std::string::npos, kept.find("1928374650")) << kept;
    EXPECT_FALSE(log.Contains("1928374650")) << log.Text();
    EXPECT_TRUE(log.Contains("InvokeFeature(fnu= agent-login)."));
    // Whoever logs such a request gets it masked.
    const std::string logged = Utils::WideToUtf8(LoginRequest(kAgentPassword).SerializeForLog()).GetString();
    EXPECT_EQ(std::string::npos, logged.find("1928374650")) << logged;
}

TEST_F(FeatureInvokeTest, RefusalsAnswerTheRequest)
{
    struct SRow {
        const char* what;
        Msg::CFeatureInvocationRequest request;
        int32_t invokeAnswer;
        unsigned status;
    };
    Msg::CFeatureInvocationRequest park;
    park.feature.fnu = L"call-park";
    const SRow rows[] = {
        {"a password with a letter", LoginRequest(L"91a273"), 0, 1},
        {"the signaling interface refuses", park, -1, 1},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        signal.invokedUris.clear();
        signal.invokeAnswer = row.invokeAnswer;
        manager.OnMessageReceived(row.request);
        const auto answers = Posted<Msg::CFeatureInvocationResponse>();
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(row.status, answers[0]->statusCode);
        EXPECT_TRUE(manager.GetPendingRequests().empty());
    }
    EXPECT_TRUE(signal.invokedUris.size() == 1) << "only the refused park went out";

    Msg::CFeatureInvocationRequest unknown;
    unknown.feature.fnu = L"not-listed";
    manager.OnMessageReceived(unknown);
    EXPECT_TRUE(Posted<Msg::CFeatureInvocationResponse>().empty());
}

TEST_F(FeatureInvokeTest, ASecondPressCancelsTheFirstAndAnswersNeither)
{
    Msg::CFeatureInvocationRequest park;
    park.feature.fnu = L"call-park";
    manager.OnMessageReceived(park);
    ASSERT_EQ(1u, manager.GetPendingRequests().size());
    manager.OnMessageReceived(park);
    EXPECT_TRUE(manager.GetPendingRequests().empty());
    EXPECT_EQ(std::vector<int32_t>{40}, signal.endedLines);
    EXPECT_TRUE(Posted<Msg::CFeatureInvocationResponse>().empty());

    // The application's cancel of a pending invocation ends its session and
    // announces the feature; nothing answers the request.
    manager.OnMessageReceived(park);
    Posted<Msg::CFeatureListEvent>();
    Msg::CCancelFeatureInvocationRequest cancel;
    cancel.feature.fnu = L"call-park";
    manager.OnMessageReceived(cancel);
    EXPECT_EQ((std::vector<int32_t>{40, 41}), signal.endedLines);
    EXPECT_TRUE(manager.GetPendingRequests().empty());
    EXPECT_EQ(1u, Posted<Msg::CFeatureListEvent>().size());
    EXPECT_TRUE(Posted<Msg::CFeatureInvocationResponse>().empty());
    EXPECT_EQ(8, manager.CancelInvokeFeature(L"not-listed", L""));
}

TEST_F(FeatureInvokeTest, ServerDenialsMapToFeatureErrors)
{
    const struct {
        const wchar_t* reason;
        int32_t error;
    } rows[] = {{L"Denied (agent 1378)", 21007}, {L"Denied (x 2123)", 21019}, {L"Denied", 21019},
                {L"Denied (1378)", 21019},       {L"(a 1383)", 21009},        {L"(a b)", 21019}};
    for (const auto& row : rows)
        EXPECT_EQ(row.error, manager.GetFeatureErrorFromReason(row.reason))
            << Utils::WideToUtf8(row.reason).GetString();
    CBaseFeature conference = Feature(L"no-hold-conf");
    EXPECT_EQ(4, manager.GetFeatureErrorFromSIPCode(conference, 486));
    EXPECT_EQ(1, manager.GetFeatureErrorFromSIPCode(conference, 500));
    EXPECT_EQ(1, manager.GetFeatureErrorFromSIPCode(Feature(L"mct"), 486));
}

// The call server joined the party without a hold: the dialog of the call
// the feature was invoked on and the parties it reported go to the
// session manager's no-hold conference set-up, once the server connected.
TEST_F(FeatureInvokeTest, NoHoldConferenceIsHandedToTheSessionsWithItsDialogAndParties)
{
    calls.hasSession = true;
    calls.dialogId = L"dlg-7";
    CBaseFeature listed = Feature(L"no-hold-conf");
    listed.trackFeaturePerSession = true; // as the registry has it
    listed.SetObserver(&manager);
    manager.GetFeatureList().Add(listed);
    Msg::CFeatureInvocationRequest conference;
    conference.feature.fnu = L"no-hold-conf";
    CFeatureAttribute destination;
    destination.name = L"qelto-zq-destination";
    destination.value.Set(L"3003");
    conference.feature.attributeList.Add(destination);
    manager.OnMessageReceived(conference);
    ASSERT_EQ(1u, signal.invokedUris.size());
    EXPECT_TRUE(calls.noHoldConferences.empty());

    Msg::CSignalRemoteConnectEvent connect;
    connect.lineNumber = 40;
    Msg::CURLData party;
    party.url = L"sip:3003@pbx.test";
    party.displayText = L"Carol";
    connect.contacts.Add(party);
    manager.OnSignalingEvent(connect);
    ASSERT_EQ(1u, calls.noHoldConferences.size());
    EXPECT_EQ(Utils::CStringW(L"dlg-7"), calls.noHoldConferences[0].first);
    EXPECT_EQ(std::vector<Utils::CStringW>{L"sip:3003@pbx.test"}, calls.noHoldConferences[0].second);
    const auto answers = Posted<Msg::CFeatureInvocationResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(0u, answers[0]->statusCode);
}

TEST_F(FeatureInvokeTest, OutcomesKeepTheStateTheServerReported)
{
    const struct {
        const char* what;
        bool reported; // the feature status holds the feature, in state "on"
        bool succeeded;
        unsigned answer;
        const wchar_t* state;
    } rows[] = {
        {"refused, nothing reported", false, false, 52, L"off"},
        {"accepted, nothing reported", false, true, 0, L"off"},
        {"refused, reported", true, false, 52, L"on"},
        {"accepted, reported", true, true, 0, L"on"},
    };
    Msg::CFeatureInvocationRequest park;
    park.feature.fnu = L"call-park";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.reported && manager.GetPublicationList().GetCount() == 0) {
            CBaseFeature reported = Feature(L"call-park");
            reported.state = L"on";
            manager.GetPublicationList().Add(reported);
        }
        manager.OnMessageReceived(park);
        CBaseFeature& entry = *manager.GetFeatureList().FindByName(L"call-park");
        entry.state = L"pending";
        if (row.succeeded)
            manager.FeatureInvocationSuccessful(L"call-park", L"off", L"", -1);
        else
            manager.FeatureInvocationFailed(L"call-park", L"off", L"", 52, -1);
        EXPECT_EQ(Utils::CStringW(row.state), entry.state);
        const auto answers = Posted<Msg::CFeatureInvocationResponse>();
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(row.answer, answers[0]->statusCode);
    }
}

TEST_F(FeatureInvokeTest, AnAutomaticCallbackEndsTheCallItTakesOver)
{
    CBaseFeature callback = Feature(L"auto-callback");
    ASSERT_TRUE(manager.AddFeature(callback, CFeatureManager::MODE_NONE));
    manager.FeatureInvocationSuccessful(L"auto-callback", L"off", L"", -1);
    EXPECT_EQ(0, calls.callbackEnds);
    manager.FeatureInvocationSuccessful(L"auto-callback", L"on", L"", -1);
    EXPECT_EQ(1, calls.callbackEnds);
    manager.FeatureInvocationFailed(L"auto-callback", L"on", L"", 1, -1);
    EXPECT_EQ(1, calls.callbackEnds) << "only an accepted callback";
}

} // namespace

namespace {

TEST_F(FeatureInvokeTest, TheCheckTimerAnswersTimedOutInvocations)
{
    CParameterScope parameters;
    ASSERT_EQ(0, parameters.Set(Config::Param::ZTLFeatureTimeoutValue, 0));
    Msg::CFeatureInvocationRequest park;
    park.feature.fnu = L"call-park";
    manager.OnMessageReceived(park);
    ASSERT_EQ(1u, manager.GetPendingRequests().size());
    Msg::CTimerMessage check;
    check.Init(CFeatureManager::TIMER_FEATURE_CHECK, timers.ListenerId(), 10000, L"check", kOwner);
    manager.OnMessageReceived(check);
    const auto answers = Posted<Msg::CFeatureInvocationResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(6u, answers[0]->statusCode);
    EXPECT_TRUE(manager.GetPendingRequests().empty());
    EXPECT_TRUE(manager.GetFeatureCheckTimer().IsActive()) << "it checks again";
}

TEST_F(FeatureInvokeTest, StartingTheSubscriptionTakesTheStationsUser)
{
    CParameterScope parameters;
    ASSERT_EQ(0, parameters.Set(Config::Param::SipUserAccount, Utils::CStringW(L"sip:2002@pbx.test")));
    manager.StartSubscription();
    EXPECT_EQ(Utils::CStringW(L"sip:2002@pbx.test"), manager.GetUserName());
    timers.TakePosted();
}

// Invocations pending on different lines are held side by side, each until
// its own result takes it; only a new one on the same line replaces the old.
TEST(FeatureInvocationsTest, EachLineHoldsItsOwnInvocationUntilItsResultTakesIt)
{
    Control::CFeatureInvocations invocations;
    invocations.Register(3, L"*81", 10);
    invocations.Register(5, L"*82", 11);
    invocations.Register(7, L"*83", 12);
    invocations.Register(7, L"*84", 13);
    const struct {
        int32_t line;
        const wchar_t* address;
        int32_t location;
    } held[] = {{5, L"*82", 11}, {3, L"*81", 10}, {7, L"*84", 13}};
    for (const auto& c : held) {
        const Control::CFeatureInvocation* invocation = invocations.Find(c.line);
        ASSERT_NE(invocation, nullptr) << c.line;
        Control::CFeatureInvocation taken;
        ASSERT_TRUE(invocations.Take(invocation, taken)) << c.line;
        EXPECT_EQ(taken.id, c.line);
        EXPECT_EQ(taken.address, Utils::CStringW(c.address)) << c.line;
        EXPECT_EQ(taken.location, c.location) << c.line;
        EXPECT_EQ(invocations.Find(c.line), nullptr) << "answered once: " << c.line;
    }
}

} // namespace
