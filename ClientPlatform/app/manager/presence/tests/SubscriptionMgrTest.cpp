// The subscription-manager base against a fake signal interface: sending
// SUBSCRIBE and un-SUBSCRIBE, and what the filters hand to the subclass.
#include "manager/presence/SubscriptionMgr.h"

#include "core/params/ParameterNumbers.h"
#include "core/testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

namespace {

// Gives each new dialog the next line and records the lines asked for.
class CLineSignalInterface : public CFakeSignalInterface {
public:
    std::vector<int32_t> linesAsked;
    std::vector<int32_t> subscribeResults; // answered in order; 0 when used up
    int32_t nextLine = 7;

    int32_t StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration, int32_t& line,
                              const CStringW& contentType, const CStringW& contentId, const CStringW& body) override
    {
        CFakeSignalInterface::StartSubscription(remoteUser, package, duration, line, contentType, contentId, body);
        linesAsked.push_back(line);
        const int32_t answer = subscribeResults.empty() ? 0 : subscribeResults.front();
        if (!subscribeResults.empty())
            subscribeResults.erase(subscribeResults.begin());
        if (answer == 0 && line == 0)
            line = nextLine++;
        return answer;
    }
};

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
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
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

    CSteppedTimers timers{{}};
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

TEST_F(SubscriptionMgrTest, ResponsesOfOtherLinesAreNotTaken)
{
    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    EXPECT_FALSE(Respond(9, 200));
    EXPECT_EQ(0, manager.responses);
    EXPECT_TRUE(Respond(7, 200));
    EXPECT_EQ(1, manager.responses);
    EXPECT_FALSE(manager.GetResubscriptionTimer().IsStarted());
}

TEST_F(SubscriptionMgrTest, TemporaryFailuresRetryAndA423AsksForLonger)
{
    ASSERT_TRUE(manager.Subscribe(L"2001@corp.test", L"dialog", 3600));
    EXPECT_TRUE(Respond(7, 503, 30));
    EXPECT_TRUE(manager.GetResubscriptionTimer().IsStarted());
    EXPECT_EQ(30000u, manager.GetResubscriptionTimer().GetTimeout());

    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const int32_t saved = config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    EXPECT_TRUE(Respond(7, 423));
    EXPECT_EQ(172800, config.GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 0));
    EXPECT_EQ(1, manager.started);
    config.SetIntParameter(Config::Param::OutboundSubscriptionRequestDuration, saved);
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

} // namespace
