// The calendar manager on the bus with a fake source: downloads merged into
// the sorted cache with the ids announced, failures and logouts emptying
// it, the readers' counts, the dial-in numbers and the appointment timer on
// the test's clock.
#include "manager/calendar/CalendarManager.h"

#include "testing/BusCapture.h"
#include "testing/WaitUntil.h"
#include "manager/calendar/MeetingInformation.h"
#include "manager/calendar/tests/CalendarTestKit.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ContactCalendarMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace CalendarTest;

// Each test gets its own manager, wired to a fake source and a clock the test owns. The manager
// works on other threads, so a test sets the source's answer, triggers a download, and waits for
// the n-th calendar-updated event before it looks at the cache or the counts.
class CalendarManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Calendar::CCalendarManagerPorts ports;
        // The lambda reads the fixture's clock through this, so the manager must not outlive the
        // fixture.
        ports.now = [this] { return Utils::CDateTime(m_now.load()); };
        m_manager = std::make_unique<Calendar::CCalendarManager>(std::move(ports));
        m_manager->Initialize();
        // The manager keeps working with this fixture member, so m_source has to stay alive until
        // TearDown has ended the manager. Nothing downloads yet: that takes a login and a ready
        // source.
        m_manager->SetDataSource(&m_source);
    }
    void TearDown() override
    {
        m_manager->End();
        m_manager.reset();
    }

    // A message put to the manager's listener, as the bus delivers it.
    void Deliver(const Msg::CBaseMessage& message)
    {
        // ASSERT_TRUE in a helper leaves only the helper. The calling test runs on and fails at
        // its next wait.
        ASSERT_TRUE(GetMessageManager()->SendMessage(&message, m_manager->GetListenerId()));
    }
    // Handled at once on the test's thread (the login touches only the
    // flags and the locked cache), so that what follows sees it.
    void Login(bool registered)
    {
        auto event = std::make_shared<Msg::CLoginStatusEvent>();
        event->registered = registered;
        event->inactive = false;
        m_manager->OnMessageReceived(event);
    }
    // Logged in with the source ready: the first download follows.
    void GoOnline()
    {
        Login(true);
        m_manager->SetSourceReady(true);
    }

    std::vector<std::shared_ptr<const Msg::CCalendarUpdatedEvent>> Updates() const
    {
        return m_bus.Of<Msg::CCalendarUpdatedEvent>();
    }
    std::vector<std::shared_ptr<const Msg::CRemoteDataDownloadEndedEvent>> Ends() const
    {
        return m_bus.Of<Msg::CRemoteDataDownloadEndedEvent>();
    }
    // The summary of the n-th calendar-updated event (from 1), once posted.
    std::string WaitForUpdate(size_t n) const
    {
        // Waiting for at least n, not exactly n, keeps this right when a further event arrives in
        // between. On a time-out the text "none" matches no summary, so the comparison fails
        // readably instead of indexing past the end.
        if (!TestThreads::WaitUntil([&] { return Updates().size() >= n; }))
            return "none";
        return Summary(*Updates()[n - 1]);
    }
    std::string CachedIds()
    {
        Utils::CArray<CCalendarEventData> events;
        // A count of -1 asks for the whole cache. An empty cache also has to return 0, since tests
        // call this after the cache was cleared.
        EXPECT_EQ(0, m_manager->GetCalendarEvents(events, -1));
        return EventIds(events);
    }

    // Declared first, so the capture exists before the manager is made and is destroyed after it.
    TestBus::BusCapture m_bus;
    // Starts at 10:00, the time from which the timer test counts. Atomic because the manager may
    // read the clock off the test's thread.
    std::atomic<int64_t> m_now{At(10, 0)};
    CFakeCalendarSource m_source;
    std::unique_ptr<Calendar::CCalendarManager> m_manager;
};

TEST_F(CalendarManagerTest, DownloadsAreMergedIntoTheSortedCacheAndAnnounced)
{
    m_source.SetEvents(
        {Event(1, At(11, 0), At(11, 30)), Event(2, At(10, 30), At(10, 45)), Event(3, At(12, 0), At(13, 0))});
    GoOnline();
    EXPECT_EQ("d a1,2,3 u s", WaitForUpdate(1));
    EXPECT_EQ(Calendar::CCalendarManager::kEventsToFetch, m_source.LastCount());
    EXPECT_EQ(1u, m_bus.Of<Msg::CRemoteDataDownloadStartedEvent>().size());
    // The ended event has to be posted before the updated one, because the test waited only for
    // the latter. The assertion also guards the index 0 used next.
    ASSERT_EQ(1u, Ends().size());
    EXPECT_EQ(L"Calendar", Ends()[0]->type);
    EXPECT_EQ(0, Ends()[0]->statusCode);
    // The cache is ordered by start time: event 2 at 10:30, event 1 at 11:00, event 3 at 12:00.
    EXPECT_EQ("2,1,3", CachedIds());

    // One changed, one gone, one new.
    m_source.SetEvents({Event(1, At(11, 0), At(11, 30), L"Moved on"), Event(3, At(12, 0), At(13, 0)),
                        Event(4, At(10, 15), At(10, 20))});
    m_manager->RequestUpdate(true);
    // Event 2 is gone, 4 is new and 1 has another subject. Event 3 came back the same and so
    // appears in no list.
    EXPECT_EQ("d2 a4 u1 s", WaitForUpdate(2));
    EXPECT_EQ("4,1,3", CachedIds());

    // Unchanged: announced with three empty lists.
    m_manager->RequestUpdate(true);
    EXPECT_EQ("d a u s", WaitForUpdate(3));
    EXPECT_EQ(3, m_source.Downloads());
}

TEST_F(CalendarManagerTest, AFailedDownloadWhileLoggedInEmptiesTheCache)
{
    m_source.SetEvents({Event(1, At(11, 0), At(11, 30)), Event(2, At(12, 0), At(12, 30))});
    GoOnline();
    ASSERT_EQ("d a1,2 u s", WaitForUpdate(1));

    // No events and a non-zero result: the code 51 must reach the ended event unchanged, and both
    // cached ids must be announced as deleted.
    m_source.SetEvents({}, 51);
    m_manager->RequestUpdate(true);
    EXPECT_EQ("d1,2 a u s", WaitForUpdate(2));
    ASSERT_EQ(2u, Ends().size());
    EXPECT_EQ(51, Ends()[1]->statusCode);
    EXPECT_EQ("", CachedIds());
}

TEST_F(CalendarManagerTest, LogoutEmptiesTheCacheAndALoginWithTheSourceReadyDownloads)
{
    m_source.SetEvents({Event(7, At(11, 0), At(11, 30))});
    GoOnline();
    ASSERT_EQ("d a7 u s", WaitForUpdate(1));

    Login(false);
    EXPECT_EQ("d7 a u s", WaitForUpdate(2));
    EXPECT_EQ("", CachedIds());

    // The reverse of GoOnline's order: the source is ready first and the login comes second. Event
    // 7 counts as added again because the logout had emptied the cache.
    m_manager->SetSourceReady(true);
    Login(true);
    EXPECT_EQ("d a7 u s", WaitForUpdate(3));
}

TEST_F(CalendarManagerTest, ARequestWaitsUntilTheSourceIsSubscribed)
{
    m_source.subscribed = false;
    m_source.SetEvents({Event(5, At(11, 0), At(11, 30))});
    GoOnline();
    m_source.subscribed = true;
    EXPECT_EQ("d a5 u s", WaitForUpdate(1));
    // One download in all: while the source was unsubscribed the request was held back, without
    // asking the source for events.
    EXPECT_EQ(1, m_source.Downloads());
}

TEST_F(CalendarManagerTest, AChangeReportDownloadsAndAGoneSubscriptionClears)
{
    m_source.SetEvents({Event(1, At(11, 0), At(11, 30))});
    GoOnline();
    ASSERT_EQ("d a1 u s", WaitForUpdate(1));

    m_source.SetEvents({Event(1, At(11, 0), At(11, 30)), Event(2, At(12, 0), At(12, 30))});
    ASSERT_NE(nullptr, m_source.Observer());
    m_source.Observer()->OnCalendarDataChanged(false);
    EXPECT_EQ("d a2 u s", WaitForUpdate(2));

    // The subscription went: every id deleted, then an empty announcement.
    m_source.subscribed = false;
    m_source.Observer()->OnCalendarDataChanged(true);
    EXPECT_EQ("d1,2 a u", WaitForUpdate(3));
    EXPECT_EQ("d a u", WaitForUpdate(4));
}

TEST_F(CalendarManagerTest, AGoneSubscriptionWithAnEmptyCacheStillAnnounces)
{
    m_manager->OnCalendarDataChanged(true);
    EXPECT_EQ("d a u s", WaitForUpdate(1));
    // With no ids to delete there is a single announcement, where the test above gets two. The
    // source still counts as subscribed here, hence the "s".
    EXPECT_EQ(1u, Updates().size());
}

TEST_F(CalendarManagerTest, ReadersGetTheEarliestEvents)
{
    m_source.SetEvents({Event(1, At(11, 0), At(11, 5)), Event(2, At(12, 0), At(12, 5)), Event(3, At(13, 0), At(13, 5)),
                        Event(4, At(14, 0), At(14, 5)), Event(5, At(15, 0), At(15, 5))});
    GoOnline();
    ASSERT_EQ("d a1,2,3,4,5 u s", WaitForUpdate(1));

    struct Case {
        int32_t count;
        int result;
        const char* ids;
    };
    // -1 gives all events, a count above the cache size gives what there is, and 0 or anything
    // below -1 is refused with 14.
    for (const Case& c : {Case{-1, 0, "1,2,3,4,5"}, Case{3, 0, "1,2,3"}, Case{10, 0, "1,2,3,4,5"},
                          Case{5, 0, "1,2,3,4,5"}, Case{0, 14, ""}, Case{-2, 14, ""}}) {
        Utils::CArray<CCalendarEventData> events;
        // A leftover entry shows that the reader replaces the caller's array, and empties it even
        // when it refuses the count.
        events.Add(Event(99, 0, 0));
        EXPECT_EQ(c.result, m_manager->GetCalendarEvents(events, c.count)) << c.count;
        EXPECT_EQ(c.ids, EventIds(events)) << c.count;
    }

    // On the bus, with the reason of each outcome.
    for (int32_t count : {2, 0}) {
        Msg::CGetCalendarEventsRequest request;
        request.count = count;
        Deliver(request);
    }
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_bus.Of<Msg::CGetCalendarEventsResponse>().size() == 2; }));
    // The responses are taken in the order of the requests: the first belongs to count 2, the
    // second to the refused count 0.
    const auto responses = m_bus.Of<Msg::CGetCalendarEventsResponse>();
    EXPECT_EQ(0u, responses[0]->statusCode);
    EXPECT_EQ(L"success", responses[0]->reason);
    EXPECT_EQ("1,2", EventIds(responses[0]->list));
    EXPECT_EQ(14u, responses[1]->statusCode);
    EXPECT_EQ(L"Could not retirve events", responses[1]->reason);

    Utils::CArray<CCalendarEventData> none;
    Calendar::CCalendarManager fresh;
    // A manager that was never initialized answers 10, even for the count -1 that succeeds above.
    EXPECT_EQ(10, fresh.GetCalendarEvents(none, -1));
}

TEST_F(CalendarManagerTest, TheAppointmentTimerFiresAMinuteAfterTheNextEnd)
{
    // Ended ten minutes ago, ends in ten minutes, ends in an hour.
    m_source.SetEvents(
        {Event(1, At(9, 0), At(9, 50)), Event(2, At(9, 30), At(10, 10)), Event(3, At(10, 30), At(11, 0))});
    GoOnline();
    ASSERT_EQ("d a1,2,3 u s", WaitForUpdate(1));
    unsigned timeout = 0;
    // The timer may be armed only after the update is announced, so this has to wait as well.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_manager->IsAppointmentTimerArmed(timeout); }));
    // Event 1 is over and is skipped. Event 2 ends at 10:10, 600000 ms from now, and the added
    // minute makes 660000.
    EXPECT_EQ(660000u, timeout);

    // The timer's message is made by hand, so the test need not wait eleven minutes. The source's
    // events are the same, so the second download announces three empty lists.
    Msg::CBaseMessage fired;
    fired.category = Msg::MSG_CATEGORY_TIMER;
    fired.typeId = Calendar::CCalendarManager::TIMER_APPOINTMENT;
    Deliver(fired);
    EXPECT_EQ("d a u s", WaitForUpdate(2));
    EXPECT_EQ(2, m_source.Downloads());
}

TEST_F(CalendarManagerTest, AnEventWithADialInNumberIsUpdatedOnEveryDownload)
{
    m_source.SetEvents({Event(1, At(11, 0), At(11, 30), L"Review", L"Bridge 1-800-555-0100 code 4321"),
                        Event(2, At(12, 0), At(12, 30), L"Lunch", L"Room 12")});
    GoOnline();
    ASSERT_EQ("d a1,2 u s", WaitForUpdate(1));
    Utils::CArray<CCalendarEventData> events;
    ASSERT_EQ(0, m_manager->GetCalendarEvents(events, -1));
    ASSERT_EQ(1u, events.GetAt(0)->meetingInformation.GetCount());
    EXPECT_EQ(L"1-800-555-0100", events.GetAt(0)->meetingInformation.GetAt(0)->bridgeNumber);
    // The code is stored with a "#" appended that the location text does not have.
    EXPECT_EQ(L"4321#", events.GetAt(0)->meetingInformation.GetAt(0)->bridgeCode);
    EXPECT_EQ(0u, events.GetAt(1)->meetingInformation.GetCount());

    m_manager->RequestUpdate(true);
    // Nothing changed at the source, yet event 1 is listed as updated because it has a dial-in
    // number. Event 2 has none and stays out.
    EXPECT_EQ("d a u1 s", WaitForUpdate(2));
}

// The dial-in numbers of a location text: "number|code" per meeting.
TEST(MeetingInformationTest, NumbersAndCodesOfALocation)
{
    Regex::CRegex pattern;
    ASSERT_TRUE(pattern.Compile(Calendar::kMeetingNumberPattern)) << TestText::Utf8(pattern.GetErrorText());
    struct Case {
        const wchar_t* location;
        const char* meetings;
    };
    // The cases cover a number with a code, a number without one (nothing after the bar), a plain
    // run of eight digits that is no dial-in number, and two numbers in one text, where the code
    // goes to the number before it. Separators within a number are kept as written.
    for (const Case& c : {
             Case{L"Bridge 1-800-555-0100 code 4321", "1-800-555-0100|4321#"},
             Case{L"Dial +1 (800) 555.0100", "+1 (800) 555.0100|"},
             Case{L"Room 12345678", ""},
             Case{L"Call 1-800-555-0100 pin 4321 or 0049 89 1234 5678", "1-800-555-0100|4321#; 0049 89 1234 5678|"},
             Case{L"", ""},
         }) {
        const Utils::CArray<CMeetingInformation> found = Calendar::ExtractMeetingInformation(pattern, c.location);
        // Joining all meetings into one text checks their count, order and contents in a single
        // comparison.
        std::string text;
        for (unsigned i = 0; i < found.GetCount(); ++i)
            text += (i ? "; " : "") + TestText::Utf8(found.GetAt(static_cast<int>(i))->bridgeNumber) + "|" +
                    TestText::Utf8(found.GetAt(static_cast<int>(i))->bridgeCode);
        EXPECT_EQ(c.meetings, text) << TestText::Utf8(c.location);
    }
}

} // namespace
