// The core platform's shutdown decision, driven by the bus messages it
// handles on the default listener.
#include "endpoint/ClientPlatform.h"

#include "core/params/ParameterNumbers.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/LoginMessages.h"
#include "testing/BusCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

namespace {

class ClientPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
        m_platform.SetRegistrationProbe([this] { return m_registered; });
    }

    void Deliver(Msg::CBaseMessage&& message) { m_platform.OnMessageReceived(&message); }

    static Msg::CShutdownRequest Request(int32_t priority, bool waitUntilIdle = false)
    {
        Msg::CShutdownRequest request;
        request.priority.Set(priority);
        request.waitUntilIdle = waitUntilIdle;
        request.reboot = false;
        request.senderId = 7;
        return request;
    }

    static Msg::CSetAllowedShutdownPriorityRequest Allowed(int32_t priority)
    {
        Msg::CSetAllowedShutdownPriorityRequest request;
        request.priority.Set(priority);
        return request;
    }

    bool ShutdownSignalled() { return m_platform.WaitForShutdownEvent(1); }

    TestBus::BusCapture m_bus;
    bool m_registered = false;
    CClientPlatform m_platform;
};

TEST_F(ClientPlatformTest, ShutdownRequestsAgainstTheAllowedPriority)
{
    struct Case {
        const char* name;
        int32_t allowed; // -1: left at its start value
        int32_t priority;
        bool accepted;
    };
    const Case cases[] = {
        {"equal to the allowed priority", -1, 100, true},
        {"above the allowed priority", -1, 101, false},
        {"below a lowered priority", 50, 40, true},
        {"allowed priority 0 refuses all", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClientPlatform platform;
        platform.SetRegistrationProbe([] { return false; });
        m_bus.Clear();
        if (c.allowed >= 0) {
            Msg::CSetAllowedShutdownPriorityRequest allowed = Allowed(c.allowed);
            platform.OnMessageReceived(&allowed);
        }
        Msg::CShutdownRequest request = Request(c.priority);
        platform.OnMessageReceived(&request);
        const auto responses = m_bus.Of<Msg::CShutdownResponse>();
        EXPECT_EQ(platform.IsShuttingDown(), c.accepted);
        EXPECT_EQ(platform.WaitForShutdownEvent(1), c.accepted);
        if (c.accepted) {
            ASSERT_EQ(responses.size(), 1u);
            EXPECT_EQ(responses[0]->statusCode, 0u);
            EXPECT_EQ(m_bus.Of<Msg::CShutdownStartedEvent>().size(), 1u);
        } else {
            EXPECT_TRUE(responses.empty()) << "a refused request gets no answer";
            EXPECT_TRUE(m_bus.Of<Msg::CShutdownStartedEvent>().empty());
        }
    }
}

TEST_F(ClientPlatformTest, AllowedPriorityOutOfRangeGetsStatus14AndChangesNothing)
{
    for (int32_t priority : {101, -1}) {
        m_bus.Clear();
        Deliver(Allowed(priority));
        const auto responses = m_bus.Of<Msg::CSetAllowedShutdownPriorityResponse>();
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(responses[0]->statusCode, 14u);
        EXPECT_EQ(m_platform.GetAllowedShutdownPriority(), 100);
    }
    m_bus.Clear();
    Deliver(Allowed(0));
    ASSERT_EQ(m_bus.Of<Msg::CSetAllowedShutdownPriorityResponse>().size(), 1u);
    EXPECT_EQ(m_bus.Of<Msg::CSetAllowedShutdownPriorityResponse>()[0]->statusCode, 0u);
    EXPECT_EQ(m_platform.GetAllowedShutdownPriority(), 0);
}

TEST_F(ClientPlatformTest, ActiveCallHoldsTheShutdownUntilIdleWhenAskedToWait)
{
    Deliver(Msg::CCallStateActiveEvent());
    Deliver(Request(100, true));
    auto responses = m_bus.Of<Msg::CShutdownResponse>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->statusCode, 2u);
    EXPECT_FALSE(m_platform.IsShuttingDown());
    EXPECT_FALSE(ShutdownSignalled());

    Deliver(Msg::CCallStateIdleEvent());
    EXPECT_TRUE(m_platform.IsShuttingDown());
    EXPECT_TRUE(ShutdownSignalled());
    EXPECT_EQ(m_bus.Of<Msg::CShutdownStartedEvent>().size(), 1u);
}

TEST_F(ClientPlatformTest, ActiveCallWithoutWaitingIsAnsweredInProgressOnly)
{
    Deliver(Msg::CCallStateActiveEvent());
    Deliver(Request(100));
    Deliver(Msg::CCallStateIdleEvent());
    EXPECT_FALSE(m_platform.IsShuttingDown());
    EXPECT_FALSE(ShutdownSignalled());
}

TEST_F(ClientPlatformTest, LoginMode2IgnoresActiveCalls)
{
    TestConfig::ScopedParameter mode(Config::Param::LoginMode, 2);
    Deliver(Msg::CCallStateActiveEvent());
    Deliver(Request(100));
    ASSERT_EQ(m_bus.Of<Msg::CShutdownResponse>().size(), 1u);
    EXPECT_EQ(m_bus.Of<Msg::CShutdownResponse>()[0]->statusCode, 0u);
    EXPECT_TRUE(ShutdownSignalled());
}

TEST_F(ClientPlatformTest, RegisteredStationIsLoggedOffBeforeTheCoreGoesOn)
{
    m_registered = true;
    Deliver(Msg::CLoginStatusEvent());
    EXPECT_FALSE(ShutdownSignalled()) << "no shutdown decided: a login status changes nothing";

    Deliver(Request(100));
    const auto logoffs = m_bus.Of<Msg::CLogoffRequest>();
    ASSERT_EQ(logoffs.size(), 1u);
    EXPECT_FALSE(logoffs[0]->userLogoff);
    EXPECT_TRUE(logoffs[0]->forceLogoff);
    EXPECT_FALSE(ShutdownSignalled()) << "the core waits for the logoff";
    Deliver(Msg::CLoginStatusEvent());
    EXPECT_TRUE(ShutdownSignalled());
}

TEST_F(ClientPlatformTest, UnregisteredStationSendsNoLogoff)
{
    Deliver(Request(100));
    EXPECT_TRUE(m_bus.Of<Msg::CLogoffRequest>().empty());
    EXPECT_TRUE(ShutdownSignalled());
}

TEST_F(ClientPlatformTest, UnregistrationTimeoutLetsTheCoreGoOn)
{
    ASSERT_EQ(GetMessageManager()->StartDefaultListener(), 0);
    m_platform.SetUnregistrationTimeout(200);
    m_registered = true;
    Deliver(Request(100));
    ASSERT_EQ(m_bus.Of<Msg::CLogoffRequest>().size(), 1u);
    EXPECT_TRUE(m_platform.WaitForShutdownEvent(10000)) << "no logoff answer came; the timer ends the wait";
    GetMessageManager()->StopDefaultListener();
}

TEST_F(ClientPlatformTest, UpgradeRequestShutsDownWithReboot)
{
    Deliver(Msg::CUpgradeRequest());
    ASSERT_EQ(m_bus.Of<Msg::CUpgradeResponse>().size(), 1u);
    const auto started = m_bus.Of<Msg::CShutdownStartedEvent>();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0]->reboot);
    EXPECT_TRUE(ShutdownSignalled());
}

TEST_F(ClientPlatformTest, ClearRequestAnnouncesTheClearOnce)
{
    Msg::CShutdownRequest request = Request(100);
    request.clear = true;
    Deliver(std::move(request));
    EXPECT_EQ(m_bus.Of<Msg::CClearStartedEvent>().size(), 1u);
}

TEST_F(ClientPlatformTest, StopAfterADecisionSendsNothing)
{
    Deliver(Request(100));
    m_bus.Clear();
    EXPECT_TRUE(m_platform.Stop());
    EXPECT_TRUE(m_bus.Of<Msg::CShutdownRequest>().empty());
}

TEST_F(ClientPlatformTest, OwnStopIsNotHeldBackByPriorityOrCall)
{
    struct Case {
        const char* name;
        bool lowerPriority;
        bool activeCall;
    };
    for (const Case& c : {Case{"priority lowered to 0", true, false}, Case{"call active", false, true}}) {
        SCOPED_TRACE(c.name);
        CClientPlatform platform;
        platform.SetRegistrationProbe([] { return false; });
        if (c.lowerPriority) {
            Msg::CSetAllowedShutdownPriorityRequest allowed = Allowed(0);
            platform.OnMessageReceived(&allowed);
        }
        if (c.activeCall) {
            Msg::CCallStateActiveEvent active;
            platform.OnMessageReceived(&active);
        }
        m_bus.Clear();
        platform.Stop();
        const auto requests = m_bus.Of<Msg::CShutdownRequest>();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0]->priority.Get(), 100);
        EXPECT_FALSE(requests[0]->reboot);
        Msg::CShutdownRequest own(*requests[0]);
        platform.OnMessageReceived(&own);
        EXPECT_TRUE(platform.IsShuttingDown());
        EXPECT_TRUE(platform.WaitForShutdownEvent(1));
    }
}

} // namespace
