// The subscription-manager base against a fake signal interface: sending
// SUBSCRIBE and un-SUBSCRIBE, and what the filters hand to the subclass.
#include "manager/presence/SubscriptionMgr.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/presence/tests/LineSignalInterface.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/LoginMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

namespace {

// The test configuration (the loopback one, which the end-to-end test
// needs), loaded once. The external-application status is
// read by the first NOTIFY of the process: it is switched on before any
// test runs.
class CTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(LoopbackConfigurationLoaded());
        Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::ExternalAppInterfaceStatus, 1);
    }
};
const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CTestEnvironment);

class CTestSubscriptionMgr : public Control::CSubscriptionMgr {
public:
    using CSubscriptionMgr::CSubscriptionMgr;
    int started = 0;
    int responses = 0;
    bool retry = true;
    void StartSubscription() override { ++started; }
    void EndSubscription() override {}
    void OnSubscriptionEnded() override {}
    bool OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent&) override
    {
        ++responses;
        return retry;
    }
    void InitializeResubscriptionTimer() override
    {
        m_resubscriptionTimer.Init(99, GetListenerId(), 0, L"Test Resubscription Timer", GetOwnerId());
    }
};

class SubscriptionMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(manager.Initialize(&signal, timers.ListenerId()));
        manager.SetPause([this](unsigned ms) { pauses.push_back(ms); });
        manager.SetRegistrationState(Control::CSubscriptionMgr::eRS_REGISTERED_ACTIVE);
    }
    bool Respond(int32_t line, int32_t code, int32_t retryAfter = -1, int32_t minExpires = -1)
    {
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = line;
        response.responseCode = code;
        response.retryAfter = retryAfter;
        response.minExpires = minExpires;
        return manager.OnSubscriptionResponseFilter(response);
    }

    CSteppedTimers timers{Msg::MSG_CATEGORY_LOGIN};
    CLineSignalInterface signal;
    CTestSubscriptionMgr manager{3};
    std::vector<unsigned> pauses;
};

TEST_F(SubscriptionMgrTest, SubscribeRefusedWhenUnregisteredOrWithoutAddress)
{
    EXPECT_FALSE(manager.Subscribe(L"", L"dialog", 3600));
    manager.SetRegistrationState(Control::CSubscriptionMgr::eRS_UNREGISTERED);
    EXPECT_FALSE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    EXPECT_TRUE(signal.linesAsked.empty());
    EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
}

TEST_F(SubscriptionMgrTest, RefreshGoesInTheDialogThenOnceOnANewLine)
{
    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    ASSERT_EQ(7, manager.GetOutboundSubscriptionInfo(0)->line);

    // The refresh in line 7 fails: the record goes and a new line is tried.
    signal.subscribeResults = {1, 0};
    EXPECT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    EXPECT_EQ((std::vector<int32_t>{0, 7, 0}), signal.linesAsked);
    ASSERT_EQ(1, manager.GetOutboundSubscriptionCount());
    EXPECT_EQ(8, manager.GetOutboundSubscriptionInfo(0)->line);

    // Both fail: false and no record left.
    signal.subscribeResults = {1, 1};
    EXPECT_FALSE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
}

TEST_F(SubscriptionMgrTest, UnsubscribeResults)
{
    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    EXPECT_EQ(25, manager.Unsubscribe(L"2001@corp.test", L"dialog", -1));
    EXPECT_EQ(25, manager.Unsubscribe(L"2001@corp.test", L"dialog", 1));
    EXPECT_EQ(14, manager.Unsubscribe(L"", L"dialog", 0));

    signal.answers["StartUnsubscription"] = 64;
    EXPECT_EQ(64, manager.Unsubscribe(L"2001@corp.test", L"dialog", 0));
    EXPECT_TRUE(pauses.empty());

    signal.answers["StartUnsubscription"] = 1;
    signal.calls.clear();
    EXPECT_EQ(1, manager.Unsubscribe(L"2001@corp.test", L"dialog", 0));
    EXPECT_EQ(3, std::count(signal.calls.begin(), signal.calls.end(), "StartUnsubscription"));
    EXPECT_EQ((std::vector<unsigned>{1000, 1000, 1000}), pauses);
    EXPECT_EQ(1, manager.GetOutboundSubscriptionCount()); // kept until the subclass drops it

    manager.SetRegistrationState(Control::CSubscriptionMgr::eRS_UNREGISTERED);
    EXPECT_EQ(21, manager.Unsubscribe(L"2001@corp.test", L"dialog", 0));
}

// A master that may be switching the active signaling manager.
struct CSwitchingMaster : Control::IFeatureMaster {
    bool switching = false;
    bool IsFailoverInProgress() override { return switching; }
    bool IsCCInfoActive() override { return false; }
    void SetCCInfoActive(bool) override {}
};

// While the master switches, the un-SUBSCRIBE takes the record with it at
// once; otherwise the record stays for the subclass to drop.
TEST_F(SubscriptionMgrTest, TheRecordGoesWithTheUnsubscribeWhileTheMasterSwitches)
{
    CSwitchingMaster master;
    manager.SetMaster(&master);
    for (bool switching : {false, true}) {
        SCOPED_TRACE(switching);
        master.switching = switching;
        ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
        ASSERT_TRUE(manager.Subscribe(L"2002@corp.test", L"dialog", 3600));
        const int32_t line = manager.GetOutboundSubscriptionInfo(0)->line;
        signal.unsubscribed.clear();

        // The address is the record's own text.
        EXPECT_EQ(0, manager.Unsubscribe(manager.GetOutboundSubscriptionInfo(0)->remoteUser, L"dialog", 0));

        EXPECT_EQ((std::vector<std::pair<std::wstring, int32_t>>{{L"2001@corp.test", line}}), signal.unsubscribed);
        EXPECT_EQ(switching ? 1 : 2, manager.GetOutboundSubscriptionCount());
        EXPECT_EQ(switching ? -1 : 0, manager.FindOutboundSubscriptionInfo(L"2001@corp.test", L"dialog"));
        manager.RemoveOutboundSubscriptions(-1);
    }
    // The master goes with the test; the fixture's manager stays until its
    // teardown.
    manager.SetMaster(nullptr);
}

TEST_F(SubscriptionMgrTest, ResponsesOfOtherLinesAreNotTaken)
{
    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    EXPECT_FALSE(Respond(9, 200));
    EXPECT_EQ(0, manager.responses);
    EXPECT_TRUE(Respond(7, 200));
    EXPECT_EQ(1, manager.responses);
    EXPECT_FALSE(manager.GetResubscriptionTimer().IsStarted());
}

TEST_F(SubscriptionMgrTest, TemporaryFailuresArmTheRetryTimer)
{
    const struct {
        int32_t code;
        int32_t retryAfter;
        unsigned lowest; // 0: no timer
        unsigned highest;
    } cases[] = {
        {408, 30, 30000, 30000}, {480, 0, 20000, 39999}, {481, 0, 20000, 39999}, {482, 0, 20000, 39999},
        {483, 0, 20000, 39999},  {500, 0, 20000, 39999}, {503, 0, 20000, 39999}, {503, 30, 30000, 30000},
        {504, -1, 20000, 39999}, {404, 30, 0, 0},        {484, 30, 0, 0},        {200, 30, 0, 0},
    };
    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    for (const auto& row : cases) {
        manager.StopTimers();
        EXPECT_TRUE(Respond(7, row.code, row.retryAfter)) << row.code;
        const Msg::CTimerMessage& timer = manager.GetResubscriptionTimer();
        EXPECT_EQ(row.lowest != 0, timer.IsStarted()) << row.code;
        if (row.lowest != 0) {
            EXPECT_GE(timer.GetTimeout(), row.lowest) << row.code;
            EXPECT_LE(timer.GetTimeout(), row.highest) << row.code;
        }
    }
    EXPECT_EQ(0, manager.started);
}

TEST_F(SubscriptionMgrTest, A423AsksForLongerAndSubscribesAgain)
{
    const struct {
        int32_t configured;
        int32_t minExpires;
        int32_t stored;
    } cases[] = {
        {86400, -1, 172800},
        {86400, 0, 172800},
        {20000000, -1, 31536000},
        {86400, 600, 600},
    };
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const int32_t saved = config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    int started = 0;
    for (const auto& row : cases) {
        config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, row.configured);
        EXPECT_TRUE(Respond(7, 423, -1, row.minExpires));
        EXPECT_EQ(row.stored, config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 0))
            << row.configured << " " << row.minExpires;
        EXPECT_EQ(++started, manager.started);
    }
    // The subclass declines the retry handling: nothing changes.
    manager.retry = false;
    config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    EXPECT_TRUE(Respond(7, 423));
    EXPECT_EQ(86400, config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 0));
    EXPECT_EQ(started, manager.started);
    config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, saved);
}

TEST_F(SubscriptionMgrTest, RecordsKeepTheirLineAndStatusUntilRemoved)
{
    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600, 2, 9));
    ASSERT_TRUE(manager.Subscribe(L"2002@corp.test", L"dialog", 3600, 4));
    EXPECT_EQ(9, manager.GetOutboundSubscriptionInfo(0)->data);
    EXPECT_EQ(2, manager.GetStateFromSubscriptionInfo(L"2001@corp.test", L"dialog"));
    EXPECT_EQ(-1, manager.GetStateFromSubscriptionInfo(L"2001@corp.test", L"presence")); // case and package count
    EXPECT_TRUE(manager.UpdateOutboundSubscriptionInfo(L"2002@corp.test", L"dialog", 6));
    EXPECT_FALSE(manager.UpdateOutboundSubscriptionInfo(L"2002@Corp.test", L"dialog", 6));
    EXPECT_EQ(6, manager.GetStateFromSubscriptionInfo(L"2002@corp.test", L"dialog"));

    EXPECT_FALSE(manager.RemoveSubscription(99));
    EXPECT_TRUE(manager.RemoveSubscription(8));
    EXPECT_FALSE(manager.RemoveSubscription(L"2002@corp.test", L"dialog"));
    EXPECT_TRUE(manager.RemoveSubscription(L"2001@corp.test", L"dialog"));
    EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
}

TEST_F(SubscriptionMgrTest, SubscribersByLineAndResetKeepsThem)
{
    manager.AddSubscriber(L"watcher", L"3001@corp.test", 11);
    manager.AddSubscriber(L"watcher", L"3002@corp.test", 11); // line taken: unchanged
    ASSERT_EQ(1, manager.GetInboundSubscriptionCount());
    EXPECT_EQ(Utils::CStringW(L"3001@corp.test"), manager.GetInboundSubscriptionInfo(0)->remoteUser);
    EXPECT_TRUE(manager.IsSubscriber(L"3001@corp.test"));
    EXPECT_FALSE(manager.IsSubscriber(L"3002@corp.test"));

    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    manager.StartResubscriptionTimer(30);
    signal.calls.clear();
    manager.ResetSubscriptions();
    EXPECT_EQ(1, std::count(signal.calls.begin(), signal.calls.end(), "DestroyLine"));
    EXPECT_EQ(0, manager.GetOutboundSubscriptionCount());
    EXPECT_EQ(Control::CSubscriptionMgr::eRS_UNREGISTERED, manager.GetRegistrationState());
    EXPECT_FALSE(manager.GetResubscriptionTimer().IsStarted());
    EXPECT_EQ(1, manager.GetInboundSubscriptionCount());

    manager.RemoveSubscriber(12);
    EXPECT_EQ(1, manager.GetInboundSubscriptionCount());
    manager.RemoveSubscriber(11);
    EXPECT_EQ(0, manager.GetInboundSubscriptionCount());
}

TEST_F(SubscriptionMgrTest, TerminatedNotificationRetriesOnlyAWantedSubscription)
{
    Msg::CSignalDialogStateNotificationEvent notification;
    notification.state = L"terminated";
    notification.retryAfter = 45;
    manager.SetRegistrationState(Control::CSubscriptionMgr::eRS_UNREGISTERING);
    manager.OnNotificationFilter(notification);
    EXPECT_FALSE(manager.GetResubscriptionTimer().IsStarted());

    manager.SetRegistrationState(Control::CSubscriptionMgr::eRS_REGISTERED_ACTIVE);
    manager.OnNotificationFilter(notification);
    EXPECT_TRUE(manager.GetResubscriptionTimer().IsStarted());
    EXPECT_EQ(45000u, manager.GetResubscriptionTimer().GetTimeout());

    notification.state = L"active";
    manager.OnNotificationFilter(notification);
    EXPECT_FALSE(manager.GetResubscriptionTimer().IsStarted());
}

TEST_F(SubscriptionMgrTest, EveryNotificationIsReportedWhileTheExternalAppStatusWasOnAtFirst)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    Msg::CSignalMWINotificationEvent notification;
    notification.state = L"active";
    notification.package = L"message-summary";
    manager.OnNotificationFilter(notification);
    config.SetIntParameter(Config::Param::ExternalAppInterfaceStatus, 0); // not read again
    notification.state = L"pending";
    manager.OnNotificationFilter(notification);
    config.SetIntParameter(Config::Param::ExternalAppInterfaceStatus, 1);

    std::vector<std::pair<Utils::CStringW, Utils::CStringW>> reported;
    for (const Msg::MessagePtr& message : timers.TakePosted())
        if (const auto* status = dynamic_cast<const Msg::COutboundSubscribeStatusEvent*>(message.get())) {
            EXPECT_EQ(3, status->targetId);
            EXPECT_EQ(0u, status->expires);
            reported.emplace_back(status->event, status->status);
        }
    const std::vector<std::pair<Utils::CStringW, Utils::CStringW>> expected = {{L"message-summary", L"active"},
                                                                               {L"message-summary", L"pending"}};
    EXPECT_EQ(expected, reported);
}

} // namespace
