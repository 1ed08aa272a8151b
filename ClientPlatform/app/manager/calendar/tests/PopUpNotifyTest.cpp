// The appointment reminders on the test's clock: reminder times from the
// lead time, concurrent groups and their refresh, snooze capped at the
// start, dismissals that hold until an event changes, and the lists
// emptied by a logout, an account change or switching reminders off. The
// manager observes a listener of the test's own, so its timers never run
// their callbacks: the test runs them as they fire.
#include "manager/calendar/PopUpNotifyManager.h"

#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TestConfiguration.h"
#include "manager/calendar/tests/CalendarTestKit.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/ContactCalendarMessages.h"
#include "message/LoginMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace CalendarTest;
namespace P = Config::Param;

class PopUpNotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        Set(P::UseExchangeCalendar, L"1");
        Set(P::EnableExchangeReminder, L"1");
        Set(P::ExchangeReminderTime, L"5");
        Set(P::ExchangeSnoozeTime, L"5");
        Set(P::ExchangeAutoSnoozeTime, L"5");
        PopUpNotify::CPopUpNotifyManagerPorts ports;
        ports.config = &m_config;
        ports.now = [this] { return Utils::CDateTime(m_now); };
        ports.calendarEvents = [this](Utils::CArray<CCalendarEventData>& events, int32_t count) {
            m_askedCount = count;
            events = m_calendar;
            return 0;
        };
        ports.listener = &m_listener;
        m_manager = std::make_unique<PopUpNotify::CPopUpNotifyManager>(std::move(ports));
        ASSERT_TRUE(m_manager->Initialize());
    }

    void Set(int32_t id, const wchar_t* value)
    {
        ASSERT_EQ(0, m_config.SetParameter(id, Utils::CStringW(value), false, true)) << "parameter " << id;
    }
    void Handle(Msg::MessagePtr message) { m_manager->OnMessageReceived(std::move(message)); }
    // The calendar now holds these events, and says so.
    void CalendarHolds(std::initializer_list<CCalendarEventData> events)
    {
        m_calendar.DeleteAll();
        for (const CCalendarEventData& event : events)
            m_calendar.Add(event);
        Handle(std::make_shared<Msg::CCalendarUpdatedEvent>());
    }
    void Dismiss(bool all)
    {
        auto request = std::make_shared<Msg::CDismissAppointmentRequest>();
        request->dismissAllPopUp = all;
        Handle(request);
    }
    void Snooze(bool all)
    {
        auto request = std::make_shared<Msg::CSnoozeAppointmentRequest>();
        request->snoozeAllPopUp = all;
        Handle(request);
    }
    void SettingsChanged()
    {
        auto event = std::make_shared<Msg::CConfigurationUpdatedEvent>();
        event->configCategory = PopUpNotify::CPopUpNotifyManager::kExchangeConfigCategory;
        Handle(event);
    }

    // What the manager asked of the application since the last call:
    // "close", or "show <id> <index>/<concurrent>".
    std::string PopUps()
    {
        std::string text;
        for (const auto& message : m_bus.Of<Msg::CBaseMessage>()) {
            std::string item;
            if (dynamic_cast<const Msg::CClosePopUpMessageBoxEvent*>(message.get()))
                item = "close";
            else if (const auto* show = dynamic_cast<const Msg::CShowAppointmentPopUpRequest*>(message.get()))
                item = "show " + TestText::Join(show->AppointmentId) + " " + std::to_string(show->Index) + "/" +
                       std::to_string(show->ConcurrentAppointment) + (show->EnableReminderTone ? " tone" : "");
            if (!item.empty())
                text += (text.empty() ? "" : "; ") + item;
        }
        m_bus.Clear();
        return text;
    }
    // The appointment timer's time-out, or -1 when it is not armed.
    int64_t AppointmentTimeout() const
    {
        const Msg::CTimerMessage& timer = m_manager->GetAppointmentTimer();
        return timer.IsActive() ? static_cast<int64_t>(timer.GetTimeout()) : -1;
    }
    int64_t RefreshTimeout() const
    {
        const Msg::CTimerMessage& timer = m_manager->GetRefreshTimer();
        return timer.IsActive() ? static_cast<int64_t>(timer.GetTimeout()) : -1;
    }

    Config::CConfigurationManager m_config;
    bustest::CRecordingListener m_listener;
    TestBus::BusCapture m_bus;
    int64_t m_now = At(10, 0);
    Utils::CArray<CCalendarEventData> m_calendar;
    int32_t m_askedCount = 0;
    std::unique_ptr<PopUpNotify::CPopUpNotifyManager> m_manager;
};

TEST_F(PopUpNotifyTest, TheReminderFallsDueTheLeadTimeBeforeTheStart)
{
    m_now = At(10, 20, 10);
    CalendarHolds({Event(1, At(10, 30), At(11, 0))});
    EXPECT_EQ(PopUpNotify::CPopUpNotifyManager::kEventsToRemind, m_askedCount);
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(290000, AppointmentTimeout());

    m_now = At(10, 25);
    m_manager->OnAppointmentTimer();
    EXPECT_EQ("show 1 1/1 tone", PopUps());
}

TEST_F(PopUpNotifyTest, AGroupDueTogetherAndALaterGroupJoiningIt)
{
    m_now = At(10, 27);
    CalendarHolds({Event(7, At(10, 30), At(11, 0)), Event(4, At(10, 30), At(11, 0)), Event(9, At(10, 45), At(11, 0))});
    EXPECT_EQ("show 4 1/2 tone", PopUps());

    // The pop-up is shown: the refresh waits for the later group.
    Handle(std::make_shared<Msg::CShowAppointmentPopUpResponse>());
    EXPECT_EQ(780000, RefreshTimeout());

    m_now = At(10, 40);
    m_manager->OnRefreshTimer();
    EXPECT_EQ("show 4 1/3 tone", PopUps());
}

TEST_F(PopUpNotifyTest, ASnoozeEndsAtTheStartAndSurvivesAReload)
{
    m_now = At(10, 27, 40);
    CalendarHolds({Event(1, At(10, 30), At(11, 0))});
    EXPECT_EQ("show 1 1/1 tone", PopUps());

    Snooze(false);
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(140000, AppointmentTimeout());

    m_now = At(10, 28);
    CalendarHolds({Event(1, At(10, 30), At(11, 0))});
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(120000, AppointmentTimeout());
}

TEST_F(PopUpNotifyTest, SnoozeAllMovesEveryDueReminder)
{
    m_now = At(10, 20);
    // Starts soon, started already, not due yet.
    CalendarHolds({Event(1, At(10, 22), At(11, 0)), Event(2, At(10, 15), At(11, 0)), Event(3, At(11, 0), At(12, 0))});
    EXPECT_EQ("show 2 1/2 tone", PopUps());

    m_now = At(10, 20, 30);
    Snooze(true);
    // One to its start at 10:22, one to 10:25; the third is not due.
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(90000, AppointmentTimeout());
    const PopUpNotify::CAppointmentList& list = m_manager->GetAppointments();
    ASSERT_EQ(3u, list.GetCount());
    EXPECT_EQ(At(10, 25), list.GetAt(1)->reminderTime.GetTime());
    EXPECT_FALSE(list.GetAt(2)->snoozed);
}

TEST_F(PopUpNotifyTest, DismissAllTakesOnlyRemindersEarlierThanNow)
{
    m_now = At(10, 27);
    CalendarHolds({Event(1, At(10, 30), At(11, 0))});
    EXPECT_EQ("show 1 1/1 tone", PopUps());

    Dismiss(true);
    EXPECT_EQ("show 1 1/1 tone", PopUps());

    m_now = At(10, 27, 1);
    Dismiss(true);
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(0u, m_manager->GetAppointments().GetCount());
}

TEST_F(PopUpNotifyTest, ADismissedEventComesBackOnlyWhenItChanges)
{
    m_now = At(10, 27);
    CalendarHolds({Event(1, At(10, 30), At(11, 0)), Event(2, At(11, 30), At(12, 0))});
    EXPECT_EQ("show 1 1/1 tone", PopUps());
    Dismiss(false);
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(3480000, AppointmentTimeout());

    CalendarHolds({Event(1, At(10, 30), At(11, 0)), Event(2, At(11, 30), At(12, 0))});
    EXPECT_EQ("close", PopUps());
    CalendarHolds({Event(1, At(10, 29), At(11, 0)), Event(2, At(11, 30), At(12, 0))});
    EXPECT_EQ("show 1 1/1 tone", PopUps());
}

TEST_F(PopUpNotifyTest, AnEndedEventIsNotLoadedAndAStartedOneRemindsAtOnce)
{
    m_now = At(10, 27);
    CalendarHolds({Event(1, At(9, 0), At(10, 0)), Event(2, At(10, 0), At(11, 0))});
    EXPECT_EQ("show 2 1/1 tone", PopUps());
    EXPECT_EQ(1u, m_manager->GetAppointments().GetCount());

    CalendarHolds({});
    EXPECT_EQ("close", PopUps());
}

TEST_F(PopUpNotifyTest, ALogoutOrAnAccountChangeForgetsTheDismissals)
{
    struct Case {
        const char* name;
        std::function<void()> trigger;
    };
    const std::vector<Case> cases = {
        {"logout",
         [this] {
             auto login = std::make_shared<Msg::CLoginStatusEvent>();
             login->registered = false;
             Handle(login);
         }},
        {"account",
         [this] {
             Set(P::ExchangeUserAccount, L"bob");
             SettingsChanged();
         }},
    };
    for (const Case& c : cases) {
        m_now = At(10, 27);
        CalendarHolds({Event(1, At(10, 30), At(11, 0)), Event(2, At(11, 30), At(12, 0))});
        Dismiss(false);
        PopUps();
        c.trigger();
        EXPECT_EQ("close", PopUps()) << c.name;
        EXPECT_EQ(0u, m_manager->GetAppointments().GetCount()) << c.name;
        EXPECT_EQ(-1, AppointmentTimeout()) << c.name;

        CalendarHolds({Event(1, At(10, 30), At(11, 0)), Event(2, At(11, 30), At(12, 0))});
        EXPECT_EQ("show 1 1/1 tone", PopUps()) << c.name;
    }
}

TEST_F(PopUpNotifyTest, SwitchingRemindersOffAndOnAndANewLeadTime)
{
    m_now = At(10, 0);
    CalendarHolds({Event(1, At(10, 30), At(11, 0))});
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(1500000, AppointmentTimeout());

    Set(P::ExchangeReminderTime, L"10");
    SettingsChanged();
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(1200000, AppointmentTimeout());

    Set(P::EnableExchangeReminder, L"0");
    SettingsChanged();
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(0u, m_manager->GetAppointments().GetCount());
    CalendarHolds({Event(1, At(10, 30), At(11, 0))});
    EXPECT_EQ("", PopUps());

    Set(P::EnableExchangeReminder, L"1");
    SettingsChanged();
    EXPECT_EQ("close", PopUps());
    EXPECT_EQ(1200000, AppointmentTimeout());
}

// Whole minutes keep their hour in summer time.
TEST(AppointmentListTest, ReminderTimesFallOnTheirWholeMinuteInSummer)
{
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        ScopedEnv tz("TZ", zone);
        PopUpNotify::CAppointmentList list;
        PopUpNotify::CAppointment appointment;
        appointment.reminderTime = Utils::CDateTime(At(10, 27, 40) + 120 * 86400); // in July
        list.Add(appointment);
        PopUpNotify::NormalizeReminderTimes(list, Utils::CDateTime(At(10, 0)));
        EXPECT_EQ(At(10, 27) + 120 * 86400, list.GetAt(0)->reminderTime.GetTime()) << zone;
    }
}

} // namespace
