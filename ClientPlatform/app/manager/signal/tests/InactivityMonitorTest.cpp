// The inactivity monitor: when its two timers fire for a visiting user, how
// activity and calls move them, and what stops them.
#include "manager/signal/InactivityMonitor.h"

#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

constexpr int kMonitorManagerId = 2;
constexpr int kWarning = Control::CInactivityMonitor::WARNING_TIMER_ID;
constexpr int kLogOff = Control::CInactivityMonitor::INACTIVITY_TIMER_ID;

class InactivityMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        SetInt(Config::Param::VisitingUserMode, 2);
        m_monitor.SetConfigurationManager(&m_configuration);
        ASSERT_TRUE(m_monitor.SetListener(m_clock.ListenerId()));
    }

    void SetInt(int32_t number, int32_t value) { ASSERT_EQ(0, m_configuration.SetIntParameter(number, value)); }

    // Runs the clock; every fired timer is noted with the second it fired at
    // and handed to the monitor, as the signaling manager does.
    void RunSeconds(int seconds)
    {
        for (int pass = 0; pass < seconds * 10; ++pass) {
            m_clock.Run(1, [this](const Msg::CBaseMessage& timer) {
                EXPECT_EQ(kMonitorManagerId, timer.targetId);
                m_fired.push_back({timer.typeId, m_passes / 10});
                m_monitor.OnMessage(timer);
            });
            ++m_passes;
        }
    }
    // The second (counted from the test's start) each timer fired at.
    struct Fired {
        int timerId;
        int second;
        bool operator==(const Fired& other) const { return timerId == other.timerId && second == other.second; }
        friend void PrintTo(const Fired& fired, std::ostream* out)
        {
            *out << "timer " << fired.timerId << " at " << fired.second << " s";
        }
    };
    int Warnings()
    {
        int count = 0;
        for (const Msg::MessagePtr& message : m_clock.TakePosted())
            count += message->typeId == Msg::eMSG_INACTIVITY_WARNING_EVENT ? 1 : 0;
        return count;
    }
    void Send(Msg::CBaseMessage&& message) { m_monitor.OnMessage(message); }

    Config::CConfigurationManager m_configuration;
    CSteppedTimers m_clock{Msg::MSG_CATEGORY_DEVICE_UI};
    Control::CInactivityMonitor m_monitor{kMonitorManagerId};
    std::vector<Fired> m_fired;
    int m_passes = 1; // the pass about to run ends at this many tenths
};

TEST_F(InactivityMonitorTest, WarningComesATenthAtMostTenMinutesBeforeTheLogOff)
{
    const struct {
        int timer, warning;
    } rows[] = {{36000, 35400}, {3600, 3240}, {6000, 5400}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timer);
        m_fired.clear();
        m_passes = 1;
        SetInt(Config::Param::VisitingUserTimer, row.timer);
        m_monitor.Start();
        EXPECT_EQ(row.warning, m_monitor.GetWarningTime());
        RunSeconds(row.timer);
        EXPECT_EQ((std::vector<Fired>{{kWarning, row.warning}, {kLogOff, row.timer}}), m_fired);
        EXPECT_EQ(1, Warnings());
        RunSeconds(60);
        EXPECT_EQ(2u, m_fired.size()) << "fired timers are not re-armed";
        m_monitor.Stop();
    }
}

TEST_F(InactivityMonitorTest, OnlyAVisitingUserGetsTimers)
{
    const struct {
        int mode, primaryPhone;
        bool visiting;
    } rows[] = {{0, 0, false}, {1, 1, false}, {1, 0, true}, {2, 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.mode << "/" << row.primaryPhone);
        Control::CInactivityMonitor monitor(kMonitorManagerId);
        monitor.SetConfigurationManager(&m_configuration);
        monitor.SetListener(m_clock.ListenerId());
        SetInt(Config::Param::VisitingUserMode, row.mode);
        SetInt(Config::Param::VisitingUserPrimaryPhone, row.primaryPhone);
        SetInt(Config::Param::VisitingUserTimer, 3600);
        monitor.Start();
        std::vector<int> fired;
        m_clock.RunSeconds(3600, [&](const Msg::CBaseMessage& timer) {
            fired.push_back(timer.typeId);
            monitor.OnMessage(timer);
        });
        EXPECT_EQ(row.visiting ? 2u : 0u, fired.size());
        EXPECT_EQ(row.visiting ? 1 : 0, Warnings());
    }
}

// An incoming call pauses both timers; when it ends, answered or not, they
// go on with the time that was left.
TEST_F(InactivityMonitorTest, IncomingCallPausesAndItsEndResumes)
{
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered);
        m_fired.clear();
        m_passes = 1;
        SetInt(Config::Param::VisitingUserTimer, 3600);
        m_monitor.Start();
        RunSeconds(1000);
        Send(Msg::CIncomingSessionEvent());
        if (answered)
            Send(Msg::CEstablishedEvent());
        RunSeconds(5000);
        EXPECT_TRUE(m_fired.empty());
        EXPECT_EQ(answered, m_monitor.IsInCall());
        Send(Msg::CSessionEndedEvent());
        EXPECT_FALSE(m_monitor.IsInCall());
        RunSeconds(2600);
        EXPECT_EQ((std::vector<Fired>{{kWarning, 8240}, {kLogOff, 8600}}), m_fired);
        m_monitor.Stop();
    }
}

// Activity gives both timers their full time again, also during a call. A
// call that did not pause them starts them afresh when it ends, even after
// an earlier call had paused them.
TEST_F(InactivityMonitorTest, ActivityAndCallEndsRestartWithTheFullTime)
{
    SetInt(Config::Param::VisitingUserTimer, 3600);
    m_monitor.Start();
    RunSeconds(1000);
    Send(Msg::CIncomingSessionEvent());
    RunSeconds(100);
    Send(Msg::CSessionEndedEvent());
    RunSeconds(100);
    Send(Msg::CSessionCreatedEvent());
    RunSeconds(100);
    Send(Msg::CSessionEndedEvent()); // at 1300 s: the warning is due at 4540 s
    RunSeconds(2300);
    EXPECT_TRUE(m_fired.empty());
    Send(Msg::CEstablishedEvent());
    Send(Msg::CActivityEvent()); // at 3600 s, in the call
    EXPECT_TRUE(m_monitor.IsInCall());
    RunSeconds(3600);
    EXPECT_EQ((std::vector<Fired>{{kWarning, 6840}, {kLogOff, 7200}}), m_fired);
}

// The first proxy record naming a server in a call-server environment
// removes both timers; Stop removes them and leaves the monitor deaf.
TEST_F(InactivityMonitorTest, CallServerCapabilitiesAndStopRemoveTheTimers)
{
    SetInt(Config::Param::VisitingUserTimer, 3600);
    Msg::CCapabilitiesUpdatedEvent withoutProxy;
    withoutProxy.proxyServices.Add(CProxyServer());
    Msg::CCapabilitiesUpdatedEvent withProxy;
    withProxy.proxyServices.Add(CProxyServer())->serviceURI = L"sip:proxy.corp.test";

    m_monitor.Start();
    SetInt(Config::Param::PrimaryProxyEnvironment, 2);
    m_monitor.OnMessage(withoutProxy);
    SetInt(Config::Param::PrimaryProxyEnvironment, 1);
    m_monitor.OnMessage(withProxy);
    RunSeconds(3240);
    SetInt(Config::Param::PrimaryProxyEnvironment, 2);
    m_monitor.OnMessage(withProxy);
    RunSeconds(3600);
    EXPECT_EQ((std::vector<Fired>{{kWarning, 3240}}), m_fired);

    m_monitor.Start();
    m_monitor.Stop();
    EXPECT_FALSE(m_monitor.IsActive());
    Send(Msg::CActivityEvent()); // ignored while inactive
    RunSeconds(3600);
    EXPECT_EQ(1u, m_fired.size());
}

} // namespace
