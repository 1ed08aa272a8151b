// Invocation requests that depend on the contact-centre information
// subscription: a publication waits for the agent's address that the
// subscription brings, statistics requests wait for the subscription to be
// active, the agent statistics display is asked for again on each new
// subscription, and the call server's answer to the PUBLISH answers the
// request.
#include "manager/ztl/tests/CCInfoTestKit.h"

#include "core/base/TextConversion.h"
#include "message/DeviceUiMessages.h"

#include <string>

namespace {

using Control::CBaseFeature;
using Control::CFeatureManager;
using Utils::CStringW;

class FeatureCCInfoRequestTest : public CCInfoFixture {
protected:
    void SetUp() override
    {
        CCInfoFixture::SetUp();
        display = &Publication(L"kiv-display", 5);
        // Its publication template names the agent.
        display->m_Publish.agentEntityPresent = true;
        Publication(L"q-calls", 6).address = L"7";
    }
    static Msg::CFeatureInvocationRequest StatsRequest(unsigned id, const wchar_t* type, int32_t location)
    {
        Msg::CFeatureInvocationRequest request = InvocationRequest(id, L"pub", {{L"qelto-zq-action", L"nextFormat"}});
        request.feature.pubType.Set(type);
        request.feature.location.Set(location);
        return request;
    }
    // The call server's answer to the PUBLISH of the feature.
    void AnswerPublish(const CBaseFeature& feature, int32_t code)
    {
        Msg::CSignalPublishResponseEvent answer;
        answer.lineNumber = feature.m_nSessionId;
        answer.responseCode = code;
        EXPECT_TRUE(manager.OnPublishResponse(answer));
    }
    // The request ids and status codes of the answers posted.
    std::vector<std::pair<unsigned, unsigned>> Answers()
    {
        std::vector<std::pair<unsigned, unsigned>> answers;
        for (const auto& response : Posted<Msg::CFeatureInvocationResponse>())
            answers.emplace_back(response->requestId, response->statusCode);
        return answers;
    }
    std::string Body(size_t index) const { return Utils::WideToUtf8(signal.publishes.at(index).body).GetString(); }

    CBaseFeature* display = nullptr;
};

TEST_F(FeatureCCInfoRequestTest, RequestsWaitForTheAgentAndTheActiveSubscription)
{
    using Answer = std::pair<unsigned, unsigned>;
    // Before the server named the agent, the display request is kept back.
    manager.OnMessageReceived(StatsRequest(21, L"kiv-display", 5));
    EXPECT_NE(nullptr, manager.GetHeldPubRequest());
    EXPECT_TRUE(signal.publishes.empty());

    // The first body names the agent: the request goes, as the agent.
    Respond(ccInfoLine, 202);
    Notify(Notified(1, L"full", Mode(L"auto-in")));
    EXPECT_EQ(nullptr, manager.GetHeldPubRequest());
    ASSERT_EQ(1u, signal.publishes.size());
    EXPECT_NE(std::string::npos, Body(0).find("5001@cc.test")) << Body(0);
    EXPECT_NE(nullptr, manager.GetKivmetrRequest()) << "asked for again on the next subscription";
    AnswerPublish(*display, 200);
    EXPECT_EQ(std::vector<Answer>{Answer(21, 0)}, Answers());

    // The server ends the subscription: a queue request waits for a new one
    // and starts it; a display request then takes its place without a
    // second SUBSCRIBE.
    Notify(CStringW(), L"terminated");
    ASSERT_EQ(CFeatureManager::CCINFO_NONE, manager.GetCCInfoState());
    const size_t subscribes = signal.subscribes.size();
    manager.OnMessageReceived(StatsRequest(22, L"q-calls", 6));
    ASSERT_EQ(subscribes + 1, signal.subscribes.size());
    EXPECT_EQ(CStringW(L"qelto-zq-cc-info"), signal.subscribes.back().package);
    ASSERT_NE(nullptr, manager.GetPendingStatsRequest());
    manager.OnMessageReceived(StatsRequest(23, L"kiv-display", 5));
    EXPECT_EQ(subscribes + 1, signal.subscribes.size());
    EXPECT_EQ(23u, manager.GetPendingStatsRequest()->requestId);
    EXPECT_EQ(1u, manager.GetPendingRequests().size()) << "the queue request is dropped unanswered";
    EXPECT_EQ(1u, signal.publishes.size());

    // Active again: the held request goes; its refusal answers it.
    ccInfoLine = manager.GetOutboundSubscriptionInfo(1)->line;
    Respond(ccInfoLine, 202);
    Notify(Notified(2, L"full", Mode(L"auto-in")));
    EXPECT_EQ(nullptr, manager.GetPendingStatsRequest());
    ASSERT_EQ(2u, signal.publishes.size());
    AnswerPublish(*display, 403);
    EXPECT_EQ(std::vector<Answer>{Answer(23, 1)}, Answers());
    EXPECT_TRUE(manager.GetPendingRequests().empty());
}

TEST_F(FeatureCCInfoRequestTest, WithNothingHeldANewSubscriptionAsksForTheDisplayAgain)
{
    Respond(ccInfoLine, 202);
    Notify(Notified(1, L"full", Mode(L"auto-in")));
    manager.OnMessageReceived(StatsRequest(31, L"kiv-display", 5));
    ASSERT_EQ(1u, signal.publishes.size());
    AnswerPublish(*display, 200);
    Answers();

    Notify(CStringW(), L"terminated");
    manager.StartCCInfoSubscription();
    ccInfoLine = manager.GetOutboundSubscriptionInfo(1)->line;
    Respond(ccInfoLine, 202);
    Notify(Notified(2, L"full", Mode(L"auto-in")));
    ASSERT_EQ(2u, signal.publishes.size()) << "the display is asked for again";
    AnswerPublish(*display, 200);
    EXPECT_TRUE(Answers().empty()) << "its request was answered before";

    // A request to switch the display off is not asked for again.
    Msg::CFeatureInvocationRequest off = StatsRequest(32, L"kiv-display", 5);
    off.FeatureDeactivate = true;
    manager.OnMessageReceived(off);
    EXPECT_EQ(nullptr, manager.GetKivmetrRequest());
}

TEST_F(FeatureCCInfoRequestTest, ANewDisplayRequestSwitchesTheShownDisplayOff)
{
    CBaseFeature& other = Publication(L"kiv-display", 8);
    Respond(ccInfoLine, 202);
    Notify(Notified(1, L"full", Mode(L"auto-in")));
    Notify(ServerNotify(2, L"<ccstatsinfo><kivmetrinfo><buttonnumber>5</buttonnumber><session>true</session>"
                           L"</kivmetrinfo></ccstatsinfo>"));
    ASSERT_EQ(CStringW(L"on"), display->state);

    manager.OnMessageReceived(StatsRequest(41, L"kiv-display", 8));
    EXPECT_EQ(CStringW(L"off"), display->state);
    EXPECT_EQ(1u, signal.publishes.size());
    EXPECT_NE(-1, other.m_nSessionId);
    // Only the shown one: with none shown, nothing else changes.
    display->state = L"on";
    manager.OnMessageReceived(StatsRequest(42, L"kiv-display", 5));
    EXPECT_EQ(CStringW(L"on"), display->state);
}

} // namespace
