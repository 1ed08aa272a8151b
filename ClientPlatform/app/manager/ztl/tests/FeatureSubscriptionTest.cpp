// The feature-status subscription: SUBSCRIBE responses, the subscription
// state of NOTIFYs, the confirmation timer and the end of the subscription
// with the agent's logout.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "message/CallMiscMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace {

using Control::CFeatureManager;
using Utils::CStringW;

class FeatureSubscriptionTest : public FeatureManagerFixture {
protected:
    void SetUp() override
    {
        FeatureManagerFixture::SetUp();
        PrepareStation(parameters);
        manager.SetMaster(&master);
    }

    // Starts the subscription; the line of its dialog.
    int32_t Start()
    {
        manager.StartSubscription();
        EXPECT_FALSE(signal.subscribes.empty());
        return manager.GetOutboundSubscriptionCount() > 0 ? manager.GetOutboundSubscriptionInfo(0)->line : -1;
    }
    void Notify(int32_t line, const wchar_t* state, const std::vector<CStringW>& bodies = {})
    {
        NotifyFeatureStatus(line, state, bodies);
    }
    // The discovery results and the activity states posted since the last call.
    std::vector<bool> Discoveries()
    {
        std::vector<bool> results;
        for (const auto& event : Posted<Msg::CFeatureSetDiscovered>())
            results.push_back(event->qeltoEnvironment);
        return results;
    }
    std::vector<int32_t> Activities()
    {
        std::vector<int32_t> states;
        for (const auto& event : Posted<Msg::CSubscriptionActivityEvent>()) {
            EXPECT_EQ(CStringW(L"ztl"), event->ManagerName);
            states.push_back(event->state);
        }
        return states;
    }
    // Discovered through a 200, with the agent logged in.
    int32_t DiscoverWithAgent()
    {
        const int32_t line = Start();
        Respond(line, 200);
        Notify(line, L"active",
               {L"<feature-status entity=\"sip:2001@pbx.test\"><feature name=\"associated-oqt-agent\" status=\"on\">"
                L"<param pname=\"oqt-agent-id\" pval=\"5001\"/></feature></feature-status>"});
        EXPECT_EQ(1, manager.GetAgentLoginState());
        Discoveries();
        Activities();
        return line;
    }

    CParameterScope parameters;
    CFakeFeatureMaster master;
};

TEST_F(FeatureSubscriptionTest, ResponsesDecideTheDiscovery)
{
    const struct {
        int32_t code;
        int32_t expires;
        std::vector<bool> discoveries;
        std::vector<int32_t> activities;
        bool confirming;
        bool resubscribing;
        int32_t entries;
    } rows[] = {
        {200, 3600, {true}, {0}, false, false, 1}, {200, 0, {false}, {2}, false, false, 0},
        {202, 3600, {}, {0}, true, false, 1},      {503, -1, {false}, {4}, false, true, 0},
        {403, -1, {false}, {4}, false, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const int32_t line = Start();
        EXPECT_TRUE(manager.GetSubscribeTimer().IsActive());
        EXPECT_EQ(CStringW(L"sip:2001@pbx.test"), signal.subscribes.back().user);
        EXPECT_EQ(CStringW(L"qelto-zq-feature-status"), signal.subscribes.back().package);
        Respond(line, row.code, row.expires);
        EXPECT_FALSE(manager.GetSubscribeTimer().IsActive());
        EXPECT_EQ(row.discoveries, Discoveries());
        EXPECT_EQ(row.activities, Activities());
        EXPECT_EQ(row.confirming, manager.GetConfirmationTimer().IsActive());
        EXPECT_EQ(row.resubscribing, manager.GetResubscriptionTimer().IsActive());
        EXPECT_EQ(row.entries, manager.GetOutboundSubscriptionCount());
        manager.EndSubscription();
        manager.RemoveOutboundSubscriptions(-1);
        Discoveries();
        Activities();
    }
}

TEST_F(FeatureSubscriptionTest, ConfirmationWaitsForTheFirstActiveNotify)
{
    const int32_t line = Start();
    Respond(line, 202);
    ASSERT_TRUE(manager.GetConfirmationTimer().IsActive());
    EXPECT_EQ(32000u, manager.GetConfirmationTimer().GetTimeout());
    Notify(line, L"pending");
    EXPECT_TRUE(Discoveries().empty());
    Notify(line, L"active");
    Notify(line, L"active");
    EXPECT_EQ(std::vector<bool>{true}, Discoveries());
    EXPECT_FALSE(manager.GetConfirmationTimer().IsActive());
    EXPECT_TRUE(manager.IsFeatureSetDiscovered());

    // The 202 of a refresh arrives after the server's NOTIFY: nothing to confirm.
    Respond(line, 202);
    EXPECT_FALSE(manager.GetConfirmationTimer().IsActive());
}

TEST_F(FeatureSubscriptionTest, ActiveNotifyBeforeThe202ArmsNoTimer)
{
    const int32_t line = Start();
    Notify(line, L"active");
    EXPECT_EQ(std::vector<bool>{true}, Discoveries());
    Respond(line, 202);
    EXPECT_FALSE(manager.GetConfirmationTimer().IsActive());
    EXPECT_EQ(std::vector<int32_t>{0}, Activities());
}

TEST_F(FeatureSubscriptionTest, UnconfirmedSubscriptionIsDroppedAndTriedAgain)
{
    ASSERT_EQ(0, parameters.Set(Config::Param::ZTLConfirmationTimer, 16));
    const int32_t line = Start();
    Respond(line, 202);
    Activities();
    timers.RunSeconds(17, [this](const Msg::CBaseMessage& timer) { manager.OnMessageReceived(timer); });
    EXPECT_EQ(std::vector<bool>{false}, Discoveries());
    EXPECT_TRUE(signal.Called("DestroyLine"));
    EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
    ASSERT_TRUE(manager.GetResubscriptionTimer().IsActive());
    EXPECT_GE(manager.GetResubscriptionTimer().GetTimeout(), 20000u);
    EXPECT_LT(manager.GetResubscriptionTimer().GetTimeout(), 40000u);

    // The resubscription sends a new SUBSCRIBE.
    const size_t before = signal.subscribes.size();
    timers.RunSeconds(41, [this](const Msg::CBaseMessage& timer) { manager.OnMessageReceived(timer); });
    EXPECT_EQ(before + 1, signal.subscribes.size());
}

TEST_F(FeatureSubscriptionTest, IntervalTooBriefSubscribesAgainAtOnceForLonger)
{
    const int32_t line = Start();
    Respond(line, 423, -1, 3600);
    ASSERT_EQ(2u, signal.subscribes.size());
    EXPECT_EQ(3600, signal.subscribes.back().duration);
    EXPECT_EQ(3600, manager.GetFeatureStatusSubscriptionDuration());
}

TEST_F(FeatureSubscriptionTest, NoResponseOrNoDiscoveryIsAFailedAttempt)
{
    Start();
    timers.RunSeconds(33, [this](const Msg::CBaseMessage& timer) {
        // The signaling manager hands timer 32 to OnTimeoutSubscribe.
        if (timer.typeId == CFeatureManager::TIMER_SUBSCRIBE)
            manager.OnTimeoutSubscribe(L"ztl");
    });
    EXPECT_EQ(std::vector<bool>{false}, Discoveries());
    EXPECT_EQ(std::vector<int32_t>{4}, Activities());
    EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());

    ASSERT_EQ(0, parameters.Set(Config::Param::DiscoverQeltoEnvironment, 0));
    const size_t sent = signal.subscribes.size();
    manager.StartSubscription();
    EXPECT_EQ(sent, signal.subscribes.size());
    EXPECT_EQ(std::vector<bool>{false}, Discoveries());
    EXPECT_EQ(std::vector<int32_t>{4}, Activities());
}

TEST_F(FeatureSubscriptionTest, TerminatedNotifyEndsTheSubscriptionAndTheServerIsTriedAgain)
{
    int32_t line = Start();
    Respond(line, 200);
    Discoveries();
    Notify(line, L"terminated");
    EXPECT_EQ(std::vector<bool>{false}, Discoveries());
    EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
    EXPECT_TRUE(manager.GetResubscriptionTimer().IsActive());

    // With the agent's CC-info subscription behind it, only its own entry goes.
    line = DiscoverWithAgent();
    ASSERT_EQ(2, manager.GetOutboundSubscriptionCount());
    Notify(line, L"terminated");
    EXPECT_EQ(1, manager.GetOutboundSubscriptionCount());
    EXPECT_EQ(CStringW(L"qelto-zq-cc-info"), manager.GetOutboundSubscriptionInfo(0)->eventPackage);
    EXPECT_EQ(-1, manager.GetAgentLoginState());
}

TEST_F(FeatureSubscriptionTest, EndBeforeDiscoveryOnlyReportsTheEnd)
{
    Start();
    manager.EndSubscription();
    EXPECT_EQ(std::vector<int32_t>{2}, Activities());
    EXPECT_TRUE(signal.unsubscribedPackages.empty());
    EXPECT_TRUE(signal.invokedUris.empty());
    EXPECT_FALSE(manager.GetSubscribeTimer().IsActive());
}

TEST_F(FeatureSubscriptionTest, EndAfterDiscoveryLogsTheAgentOutUnlessTheStationMoves)
{
    const struct {
        const char* name;
        bool forced, failover, addressChanged;
        const wchar_t* logout; // the start of the URI's feature part, or null for none
    } rows[] = {
        {"logged in", false, false, false, L"qelto-zq-fnu=agent-logout"},
        {"forced", true, false, false, L"qelto-zq-fnu=agent-logout;qelto-zq-reason-code=9"},
        {"failover", false, true, false, nullptr},
        {"address changed", false, false, true, nullptr},
    };
    ListenAsStation();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t line = DiscoverWithAgent();
        signal.invokedUris.clear();
        signal.unsubscribedPackages.clear();
        manager.SetLogoutReasonForced(row.forced);
        master.failover = row.failover;
        if (row.addressChanged) {
            Msg::CSCDeviceChangedIPEvent changed;
            manager.OnMessageReceived(changed);
        }
        manager.EndSubscription();
        if (row.logout) {
            ASSERT_EQ(1u, signal.invokedUris.size());
            EXPECT_NE(-1, signal.invokedUris[0].Find(row.logout)) << signal.invokedUris[0].GetString();
        } else {
            EXPECT_TRUE(signal.invokedUris.empty());
        }
        EXPECT_EQ((std::vector<CStringW>{L"qelto-zq-feature-status", L"qelto-zq-cc-info"}),
                  signal.unsubscribedPackages);
        EXPECT_EQ(-1, manager.GetAgentLoginState());
        EXPECT_EQ(0u, manager.GetFeatureList().GetCount());
        const auto lists = Posted<Msg::CFeatureListEvent>();
        ASSERT_FALSE(lists.empty());
        EXPECT_EQ(CStringW(L"full"), lists.back()->list.state);
        EXPECT_FALSE(lists.back()->serverDown);
        // A group pick-up alert cannot outlive the subscription.
        const auto stops = Posted<Msg::CPlayAlertRequest>();
        ASSERT_EQ(1u, stops.size());
        EXPECT_EQ(CStringW(L"StopCallPickupAlerting"), stops[0]->alertId);
        // The feature-status record waits for the un-SUBSCRIBE's answer,
        // unless the station moves to another signaling manager.
        if (!row.failover) {
            ASSERT_EQ(1, manager.GetOutboundSubscriptionCount());
            Activities();
            Respond(line, 200, 0);
            EXPECT_EQ(std::vector<int32_t>{2}, Activities());
        }
        EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
        Msg::CLoginStartedEvent started;
        manager.OnMessageReceived(started);
        master.failover = false;
    }
}

// Whatever the server answers to the un-SUBSCRIBE, or when it ends the
// dialog with its final NOTIFY first, the end is reported once and the
// subscription is not tried again.
TEST_F(FeatureSubscriptionTest, TheUnsubscribeAnswerReportsTheEndWithoutARetry)
{
    const struct {
        int32_t code; // 0: a "terminated" NOTIFY comes before the answer
    } rows[] = {{200}, {202}, {481}, {503}, {0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const int32_t line = DiscoverWithAgent();
        manager.EndSubscription();
        EXPECT_TRUE(Activities().empty());
        if (row.code == 0)
            Notify(line, L"terminated");
        else
            Respond(line, row.code, 0);
        Respond(line, 200, 0);
        EXPECT_EQ(std::vector<int32_t>{2}, Activities());
        EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
        EXPECT_FALSE(manager.GetResubscriptionTimer().IsActive());
        EXPECT_FALSE(manager.IsFeatureSetDiscovered());
        Msg::CLoginStartedEvent started;
        manager.OnMessageReceived(started);
    }

    // Signed in again before the answer came: a new dialog, and the late
    // answer to the old one changes nothing.
    const int32_t old = DiscoverWithAgent();
    manager.EndSubscription();
    const int32_t fresh = Start();
    EXPECT_NE(old, fresh);
    ASSERT_EQ(1, manager.GetOutboundSubscriptionCount());
    Respond(old, 200, 0);
    EXPECT_EQ(1, manager.GetOutboundSubscriptionCount());
    EXPECT_TRUE(Activities().empty());
}

TEST_F(FeatureSubscriptionTest, ServerFoundDownWhileEndingIsReportedInTheListEvent)
{
    DiscoverWithAgent();
    Posted<Msg::CFeatureListEvent>();
    signal.unsubscribeAnswer = 64;
    manager.EndSubscription();
    EXPECT_EQ(std::vector<int32_t>{3}, Activities());
    const auto lists = Posted<Msg::CFeatureListEvent>();
    ASSERT_EQ(1u, lists.size());
    EXPECT_TRUE(lists[0]->serverDown);
    EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
}

} // namespace
