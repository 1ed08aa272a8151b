// The date and time manager: the sync period from the SNTP parameters, the
// clock announced once it is plausible and again for every date-and-time
// report, and the GMT conversion in several time zones.
#include "manager/datetime/DateTimeManager.h"

#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ApplicationMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <string>

namespace {

namespace P = Config::Param;

// Takes the month from 1 to 12. timegm reads the fields as UTC whatever TZ says, so the tests that
// change the zone still get the same moment.
int64_t Utc(int year, int month, int day, int hour)
{
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    return static_cast<int64_t>(timegm(&utc));
}

// The manager is built but not initialised here, so each test can set the clock or the parameters
// before the first check and the first drawn period.
class DateTimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        Control::CDateTimeManagerPorts ports;
        ports.config = &m_config;
        ports.now = [this] { return Utils::CDateTime(m_now.load()); };
        m_manager = std::make_unique<Control::CDateTimeManager>(std::move(ports));
    }
    void TearDown() override { EXPECT_TRUE(m_manager->End()); }

    size_t Announced() const { return m_bus.Of<Msg::CSystemClockInitializedEvent>().size(); }
    // Calls the handler directly on the test's thread, so no test waits hours for a real expiry
    // and the result can be checked at once.
    void FireSyncTimer()
    {
        auto fired = std::make_shared<Msg::CBaseMessage>();
        fired->category = Msg::MSG_CATEGORY_TIMER;
        fired->typeId = Control::CDateTimeManager::TIMER_SYNC;
        m_manager->OnMessageReceived(fired);
    }
    void SettingsUpdated(int32_t category)
    {
        auto event = std::make_shared<Msg::CConfigurationUpdatedEvent>();
        event->configCategory = category;
        m_manager->OnMessageReceived(event);
    }

    Config::CConfigurationManager m_config;
    TestBus::BusCapture m_bus;
    // Atomic because the manager's listener thread may read the clock while a test sets it.
    std::atomic<int64_t> m_now{Utc(2026, 3, 9, 12)};
    // Declared last and so destroyed first: its ports point to m_config and m_now, which must
    // outlive it.
    std::unique_ptr<Control::CDateTimeManager> m_manager;
};

// The last case has more drawn minutes than the interval, 3 - 10 = -7, and falls back to the whole
// interval of 3.
TEST(DateTimeSyncPeriodTest, TheIntervalShortenedByTheDrawnMinutes)
{
    struct Case {
        int32_t interval;
        int32_t drawn;
        int64_t minutes;
    };
    for (const Case& c : {Case{240, 0, 240}, Case{240, 4, 236}, Case{1440, 59, 1381}, Case{3, 10, 3}})
        EXPECT_EQ(c.minutes * 60000, Control::CDateTimeManager::SyncPeriodMs(c.interval, c.drawn))
            << c.interval << " " << c.drawn;
}

TEST_F(DateTimeManagerTest, TheSyncTimerFollowsTheSntpParameters)
{
    // Both parameters must be set before Initialize, which already draws the first period.
    ASSERT_EQ(0, m_config.SetParameter(P::SntpSyncInterval, Utils::CStringW(L"240"), false, true));
    ASSERT_EQ(0, m_config.SetParameter(P::SntpSyncRandomizationInterval, Utils::CStringW(L"5"), false, true));
    ASSERT_TRUE(m_manager->Initialize());
    for (int round = 0; round < 20; ++round) {
        const unsigned timeout = m_manager->GetSyncTimeout();
        // The lower bound is 236 minutes, not 235: with a randomization of 5 the draw gives 0 to
        // 4. The upper bound is the full 240 minutes. The period is random, so twenty rounds are
        // checked, each one drawn anew by the expiry.
        EXPECT_GE(timeout, 14160000u);
        EXPECT_LE(timeout, 14400000u);
        FireSyncTimer();
    }
}

// With the clock in 1999, none of the three occasions for a check (start, timer, settings) may
// announce it.
TEST_F(DateTimeManagerTest, AClockIn1999IsAnnouncedOnceItIsCorrected)
{
    m_now = Utc(1999, 6, 1, 12);
    ASSERT_TRUE(m_manager->Initialize());
    FireSyncTimer();
    SettingsUpdated(9);
    EXPECT_EQ(0u, Announced());

    m_now = Utc(2026, 3, 9, 12);
    // The clock is right by now, but category 20 is not the date and time category 9, so no check
    // takes place.
    SettingsUpdated(20);
    EXPECT_EQ(0u, Announced());
    FireSyncTimer();
    EXPECT_EQ(1u, Announced());
    // The clock was announced a moment ago, so neither a further expiry nor a settings change may
    // repeat it.
    FireSyncTimer();
    SettingsUpdated(9);
    EXPECT_EQ(1u, Announced());
}

TEST_F(DateTimeManagerTest, EveryDateAndTimeReportIsAnnounced)
{
    // The log line shows the reported time in local time, so the zone must be fixed for the
    // expected 12:00:00.
    ScopedEnv tz("TZ", "UTC");
    LogCapture log;
    ASSERT_TRUE(m_manager->Initialize());
    // The plausible clock is announced by Initialize itself; the two reports then bring the count
    // to 3.
    ASSERT_EQ(1u, Announced());
    // Through the bus to the manager's listener.
    for (int i = 0; i < 2; ++i) {
        Msg::CDateTimeInfoEvent info;
        info.dateTime = static_cast<unsigned>(Utc(2026, 3, 9, 12));
        info.sourceInfo = L"sntp.example";
        ASSERT_TRUE(GetMessageManager()->SendMessage(&info, 0));
    }
    // The reports are handled on the listener's thread, so the count has to be waited for.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return Announced() == 3; }));
    EXPECT_TRUE(log.Contains("Date/time reported from 'sntp.example': 03/09/2026 12:00:00."));
}

TEST(DateTimeConversionTest, ConvertToGMTWritesUtcAsLocalTime)
{
    struct Case {
        const char* zone;
        int month;
    };
    // In the TZ notation the sign is reversed, so "UTC-2" lies two hours east of UTC. Berlin
    // appears in July and January to cover summer and winter time, and New York covers a zone west
    // of UTC.
    for (const Case& c : {Case{"UTC", 7}, Case{"UTC-2", 7}, Case{"Europe/Berlin", 7}, Case{"Europe/Berlin", 1},
                          Case{"America/New_York", 7}}) {
        ScopedEnv tz("TZ", c.zone);
        const Utils::CDateTime noon(Utc(2026, c.month, 7, 12));
        const Utils::CDateTime converted = Control::CDateTimeManager::ConvertToGMT(noon);
        // Formatting the shifted time as local time must give the same text as formatting the
        // original as UTC.
        EXPECT_EQ(TestText::Utf8(noon.FormatUtc(L"%Y-%m-%dT%H:%M:%SZ")),
                  TestText::Utf8(converted.FormatLocal(L"%Y-%m-%dT%H:%M:%SZ")))
            << c.zone << " " << c.month;
        EXPECT_EQ(noon, Control::CDateTimeManager::ConvertFromGMT(noon));
    }
}

} // namespace
