// The WebDAV adaptor against the kit's calendar server on loopback: the
// appointment and contact downloads with their exact requests, stable event
// ids, logins and redirects, change notifications (one refresh each, only
// from the server's address), renewals, and a shutdown while the server
// hangs a request.
#include "adaptor/webdav/DAVDataAdaptor.h"

#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "testing/DavServerPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"
#include "manager/calendar/CalendarManager.h"
#include "manager/config/ConfigurationManager.h"
#include "message/LoginMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Param = Config::Param;
using Peer = TestPeers::CDavServer;
using TestText::Utf8;
using TestThreads::WaitUntil;

// Some tests search the captured log for this text, so a line that prints the password in clear
// fails them.
const char kPassword[] = "Dav-pw-7731";
const char kBase[] = "/exchange/ann/";
const char kCalendar[] = "/exchange/ann/Calendar/";
const char kContacts[] = "/exchange/ann/Contacts/";
const char kOk[] = "HTTP/1.1 200 OK";
// The clock of the tests: 2026-07-01T10:00:00Z.
constexpr int64_t kNow = 1782900000;
// The window opens at kNow and closes 30 days later. CSession hands the adaptor the same fixed
// clock, which is what lets SearchBody be compared as one exact text.
const char kWindowStart[] = "2026-07-01T10:00:00Z";
const char kWindowEnd[] = "2026-07-31T10:00:00Z";

// The appointments search of the calendar folder in the test's window.
std::string SearchBody()
{
    // Both limits test dtend, so an appointment already running at 10:00 is still asked for, while
    // one that ends after the window closes is not. The comparison signs are written as entities
    // because the SQL stands inside XML text. Spaces and line ends count, as the server is told to
    // expect exactly this body.
    return std::string("<d:searchrequest xmlns:d=\"DAV:\">\r\n<d:sql>\r\n"
                       "SELECT  \"urn:schemas:httpmail:subject\", \"urn:schemas:calendar:dtstart\", "
                       "\"urn:schemas:calendar:dtend\", \"urn:schemas:calendar:location\", "
                       "\"urn:schemas:httpmail:textdescription\" \r\n"
                       "FROM Scope('SHALLOW TRAVERSAL OF \"") +
           kCalendar + "\"')\r\nWHERE \"urn:schemas:calendar:dtend\" &gt;= CAST(\"" + kWindowStart +
           "\" as 'dateTime')\r\nAND \"urn:schemas:calendar:dtend\" &lt;= CAST(\"" + kWindowEnd +
           "\" as 'dateTime')\r\nAND \"DAV:contentclass\" = 'urn:content-classes:appointment'\r\n"
           "AND \"urn:schemas:calendar:alldayevent\" = FALSE\r\n"
           "AND NOT \"urn:schemas:calendar:instancetype\" = 1\r\n"
           "ORDER BY \"urn:schemas:calendar:dtstart\" ASC\r\n</d:sql>\r\n</d:searchrequest>";
}

// One item of a SEARCH reply. It carries no id: the adaptor gives ids out by href, so tests tell
// appointments apart by the href and use the subject only as a readable mark.
std::string Appointment(const std::string& href, const std::string& subject)
{
    return Peer::Response(href, kOk,
                          {{"d:subject", subject},
                           {"e:dtstart", "2026-07-02T09:00:00Z"},
                           {"e:dtend", "2026-07-02T10:00:00Z"},
                           {"e:location", "Room 4"}});
}

// The calendar and contact observer of the tests; `onCalendar` runs on the
// thread that tells it.
class CObserver : public ICalendarDataObserver, public IContactDataObserver {
public:
    // The counter goes up before the callback runs, so code in onCalendar already sees its own
    // change counted. Clearing is counted apart and never runs the callback, which keeps a
    // shutdown from starting a download.
    void OnCalendarDataChanged(bool cleared) override
    {
        ++(cleared ? calendarCleared : calendarChanged);
        if (!cleared && onCalendar)
            onCalendar();
    }
    void OnContactDataChanged(const Utils::CStringW& source) override
    {
        // Only changes reported under the source name "dav" count; a wrong name shows up as a wait
        // that times out.
        if (source == L"dav")
            ++contactsChanged;
    }
    void OnLoadingContactCache(bool) override {}
    void OnDeleteAllContactsInProgress(bool) override {}
    void OnQPRTimerRunning(bool) override {}

    // Atomic because notifications are told on another thread while the test thread polls the
    // counts.
    std::atomic<int> calendarChanged{0};
    std::atomic<int> calendarCleared{0};
    std::atomic<int> contactsChanged{0};
    // Not guarded by a lock, so it has to be set before Start, which is where the first calls can
    // come from.
    std::function<void()> onCalendar;
};

// One server with its table and one adaptor connected to it as "DOM\ann".
class CSession {
public:
    // Loads the parameters and queues the default answers before the server runs. Answers for one
    // method and path are used in order and the last one repeats, so a test that adds a SUBSCRIBE
    // answer leaves these as the first ones.
    CSession()
    {
        // Kept rather than checked here; Start reports a failed load as a test failure.
        m_loaded = TestConfig::LoadParameterTable(m_config);
        m_config.SetBoolParameter(Param::UseExchangeCalendar, true);
        m_config.SetBoolParameter(Param::ProvideExchangeCalendar, true);
        m_config.SetBoolParameter(Param::UseExchangeContacts, true);
        m_config.SetBoolParameter(Param::ProvideExchangeContacts, true);
        // A digest login lets the adaptor prove the password over plain HTTP without sending it;
        // LoginsAndUnreachableServers switches to basic to show the opposite case.
        server.RequireLogin("digest", "DOM\\ann", kPassword);
        // The ids 12 (calendar) and 15 (contacts) are what the tests later put into notifications
        // and look for in POLL and renewal requests.
        server.Answer("SUBSCRIBE", kCalendar, 200, {"Subscription-id: 12"});
        server.Answer("SUBSCRIBE", kContacts, 200, {"Subscription-id: 15"});
        server.Answer("UNSUBSCRIBE", kCalendar, 200);
        server.Answer("UNSUBSCRIBE", kContacts, 200);
        server.Answer("POLL", kCalendar, 200);
        server.Answer("POLL", kContacts, 200);
    }
    // Members are destroyed in reverse order, so the observer would go before the adaptor that
    // points to it. Shutting down in the destructor's body ends the adaptor's work while observer,
    // server and parameters still exist.
    ~CSession() { adaptor.Shutdown(); }

    // Starts the server, connects and starts notifications; false (with the
    // test skipped or failed) when the server cannot start.
    bool Start(const std::string& period = "180")
    {
        EXPECT_TRUE(m_loaded);
        bool up = false;
        StartPeer(up);
        if (!up)
            return false;
        // Observers are added before anything is subscribed because subscribing already tells them
        // once; added later, they would miss that first call and the counts would be one short.
        adaptor.AddCalendarDataObserver(&observer);
        adaptor.AddContactDataObserver(&observer);
        EXPECT_TRUE(Connect());
        // The result is that of StartNotifications alone. A failed login is recorded by the EXPECT
        // above but does not stop the start.
        return adaptor.StartNotifications(L"127.0.0.1", TestText::Wide(std::to_string(notifyPort)),
                                          TestText::Wide(period));
    }
    // The outcome leaves through a reference because gtest's skip and fatal failure macros work
    // only in a function that returns void. Such a macro ends just this function, so callers must
    // test the flag and return themselves.
    void StartPeer(bool& up)
    {
        std::string error;
        up = server.Start(error);
        if (!up)
            QELTO_PEER_MISSING() << "calendar server peer not available: " << error;
    }
    bool Connect(const std::string& password = kPassword)
    {
        // User and domain are passed apart; together they must give the "DOM\ann" the server was
        // told to require.
        return adaptor.Initialize(Server(), L"ann", Scrambled(password), L"DOM");
    }
    Utils::CStringW Server() const { return TestText::Wide(server.HostPort()); }
    // The adaptor takes the password in scrambled form, so every login in the tests goes through
    // here. ScrambleText changes the text in place, hence the local copy.
    static Utils::CStringW Scrambled(const std::string& password)
    {
        Utils::CStringW text = TestText::Wide(password);
        Utils::ScrambleText(text);
        return text;
    }
    void Set(int32_t parameter, bool on) { m_config.SetBoolParameter(parameter, on); }

    // Runs one download and returns just the ids in the order received. The result code is
    // optional; tests that expect a refusal pass a pointer, since an empty list alone could also
    // mean an empty calendar.
    std::vector<int32_t> Download(int count, int* result = nullptr)
    {
        Utils::CArray<CCalendarEventData> events;
        const int rc = adaptor.GetCalendarEvents(events, count);
        if (result)
            *result = rc;
        std::vector<int32_t> ids;
        for (unsigned i = 0; i < events.GetSize(); ++i)
            ids.push_back(events.GetAt(static_cast<int>(i))->id);
        return ids;
    }

    Config::CConfigurationManager m_config;
    Peer server;
    // Takes a pointer to m_config, so m_config has to stay declared above it: it is then built
    // earlier and destroyed later. The lambda fixes the time at kNow for every call.
    DAV::CDAVDataAdaptor adaptor{{&m_config, [] { return Utils::CDateTime(kNow); }}};
    CObserver observer;
    // Chosen once per session, because the same number must reach StartNotifications and the
    // Call-Back header that the renewal test looks for. A test may replace it before Start.
    int notifyPort = TestPeers::FreePort(SOCK_DGRAM);

private:
    bool m_loaded = false;
};

// Follows the ids through two downloads and a reset. The replies a,b and then b,c give 1,2 and
// 2,3; after the reset the repeated b,c reply gives 1,2, since nothing is remembered of the old
// hrefs.
TEST(DAVServerTest, AppointmentsDownloadWithStableIds)
{
    LogCapture log;
    CSession s;
    s.server.ExpectBody("SEARCH", kCalendar, SearchBody());
    // Row ranges include both ends, so a download of 5 asks for rows 0-4.
    s.server.ExpectHeaders("SEARCH", kCalendar, {"Range: rows=0-4", "Content-Type: text/xml"});
    s.server.Answer("SEARCH", kCalendar, 207, {},
                    Peer::Multistatus({Appointment("/cal/a.EML", "A"), Appointment("/cal/b.EML", "B")}));
    s.server.Answer("SEARCH", kCalendar, 207, {},
                    Peer::Multistatus({Appointment("/cal/b.EML", "B"), Appointment("/cal/c.EML", "C")}));
    // After a reset the folder names are read again first.
    s.server.Answer("PROPFIND", kBase, 207, {},
                    Peer::Multistatus({Peer::Response(kBase, kOk, {{"d:calendar", s.server.Url(kCalendar)}})}));
    if (!s.Start())
        return;

    Utils::CArray<CCalendarEventData> events;
    ASSERT_EQ(0, s.adaptor.GetCalendarEvents(events, 5)) << s.server.Failures();
    ASSERT_EQ(2u, events.GetSize());
    const CCalendarEventData& first = *events.GetAt(0);
    EXPECT_EQ(1, first.id);
    EXPECT_EQ("A", Utf8(first.subject.Get()));
    EXPECT_EQ("Room 4", Utf8(first.location.Get()));
    EXPECT_EQ("2026-07-02T09:00:00Z", Utf8(first.startTime.FormatUtc(L"%Y-%m-%dT%H:%M:%SZ")));
    EXPECT_EQ((std::vector<int32_t>{2, 3}), s.Download(5)) << "the same href keeps its id, a new one gets the next";

    s.adaptor.Reset();
    // A reset ends the login as well, so this download must not reach the server. The count of
    // three SEARCH requests below would show it if it did.
    EXPECT_EQ(std::vector<int32_t>{}, s.Download(5)) << "stopped after a reset";
    ASSERT_TRUE(s.Connect());
    ASSERT_TRUE(s.adaptor.StartNotifications(L"127.0.0.1", TestText::Wide(std::to_string(s.notifyPort)), L"180"));
    EXPECT_EQ((std::vector<int32_t>{1, 2}), s.Download(5)) << "ids start again after a reset";
    // The single PROPFIND belongs to the second login: the first one found the folders without
    // asking, the one after the reset had to.
    EXPECT_EQ(1, s.server.Received("PROPFIND", kBase));
    EXPECT_EQ(3, s.server.Received("SEARCH", kCalendar));
    EXPECT_EQ("", s.server.Failures());
    EXPECT_FALSE(log.Contains(kPassword));
}

// Each refusal is set up alone, with the former one undone first, so the code can only come from
// that condition: 14 for a count of zero, 1 for a calendar not provided, 16 for one not
// subscribed.
TEST(DAVServerTest, CalendarDownloadRefusals)
{
    CSession s;
    if (!s.Start())
        return;
    int result = 0;
    EXPECT_TRUE(s.Download(0, &result).empty());
    EXPECT_EQ(14, result);
    s.Set(Param::ProvideExchangeCalendar, false);
    s.Download(5, &result);
    EXPECT_EQ(1, result);
    s.Set(Param::ProvideExchangeCalendar, true);
    EXPECT_TRUE(s.adaptor.UnsubscribeCalendar());
    s.Download(5, &result);
    EXPECT_EQ(16, result);
    // All three are decided inside the adaptor, before any request is sent.
    EXPECT_EQ(0, s.server.Received("SEARCH", kCalendar));
}

// The server gives the same three contacts whatever range is asked for, so the test checks the
// Range header and the numbering separately.
TEST(DAVServerTest, ContactsDownloadWithRowRanges)
{
    CSession s;
    s.server.Answer(
        "PROPFIND", kContacts, 207, {},
        Peer::Multistatus({
            Peer::Response("/c/1", kOk, {{"c:givenName", "Ann"}, {"c:sn", "Lee"}, {"c:homePhone", "123"}}),
            Peer::Response("/c/2", kOk, {{"c:sn", "Callback"}, {"c:callbackphone", "555"}}),
            Peer::Response("/c/3", kOk, {{"c:sn", "Work"}, {"c:mobile", "0170"}, {"c:telephoneNumber", "+49 30 1"}}),
        }));
    if (!s.Start())
        return;
    // The last row is exclusive: 10 to 20 becomes rows 10-19. A wide request is cut, so 10 to 80
    // becomes 10-49, which is 40 rows. With 0 and -1 everything is wanted and no Range header may
    // be sent.
    const struct {
        int first, last;
        const char* range;
    } kCases[] = {{0, -1, "!Range"}, {10, 20, "Range: rows=10-19"}, {10, 80, "Range: rows=10-49"}};
    for (const auto& c : kCases) {
        s.server.ExpectHeaders("PROPFIND", kContacts, {c.range, "Depth: 1,noroot", "Brief: t", "Translate: f"});
        Utils::CArray<CContact> contacts;
        ASSERT_EQ(0, s.adaptor.GetContacts(contacts, c.first, c.last)) << c.range << s.server.Failures();
        ASSERT_EQ(2u, contacts.GetSize()) << "the callback-only contact is left out";
        // Ids count from 1 within the reply, even when the range starts at row 10. The second
        // contact is dropped after counting, so the ids are 1 and 3.
        EXPECT_EQ(1, contacts.GetAt(0)->id);
        EXPECT_EQ("123", Utf8(contacts.GetAt(0)->primary));
        EXPECT_EQ(3, contacts.GetAt(1)->id) << "the left-out contact's position still counts";
        // This contact also has a mobile number; the telephone number is the one taken as primary.
        EXPECT_EQ("+49 30 1", Utf8(contacts.GetAt(1)->primary));
    }
    const std::vector<std::string> requests = s.server.ReceivedRequests("PROPFIND", kContacts);
    ASSERT_EQ(3u, requests.size());
    EXPECT_NE(std::string::npos,
              requests[0].find("\r\n\r\n<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:schemas:contacts:\">"
                               "\r\n<d:prop><c:sn/></d:prop>\r\n"));
    Utils::CArray<CContact> none;
    // A negative first row and a last row below -1 are refused as bad arguments. The final call
    // uses the valid pair 0 and -1, so only the switched-off parameter can cause its 1.
    EXPECT_EQ(14, s.adaptor.GetContacts(none, -1, 5));
    EXPECT_EQ(14, s.adaptor.GetContacts(none, 0, -2));
    s.Set(Param::ProvideExchangeContacts, false);
    EXPECT_EQ(1, s.adaptor.GetContacts(none, 0, -1));
}

TEST(DAVServerTest, NotificationTriggersExactlyOneRefresh)
{
    LogCapture log;
    CSession s;
    s.server.Answer("SEARCH", kCalendar, 207, {}, Peer::Multistatus({Appointment("/cal/a.EML", "A")}));
    std::atomic<int> refreshed{0};
    // The download runs inside the observer call, on the notifying thread, as a real client might
    // do it; the adaptor must therefore allow itself to be called from there. Only a download that
    // brings the one appointment counts as a refresh.
    s.observer.onCalendar = [&s, &refreshed] {
        if (s.Download(5).size() == 1)
            ++refreshed;
    };
    if (!s.Start())
        return;
    // Subscribing told each observer set once.
    ASSERT_TRUE(WaitUntil([&] { return refreshed == 1 && s.observer.contactsChanged == 1; }));

    // One datagram names both subscriptions, and each observer must hear of it once.
    ASSERT_EQ("sent", s.server.Notify("12,15"));
    ASSERT_TRUE(WaitUntil([&] { return refreshed == 2 && s.observer.contactsChanged == 2; }));
    // An id nobody holds must change nothing. Waiting for its log line proves that the datagram
    // has been handled; without that wait the unchanged counts below could be read too early and
    // prove nothing.
    ASSERT_EQ("sent", s.server.Notify("99"));
    ASSERT_TRUE(WaitUntil([&] { return log.Contains("notification for subscriptions not held ignored: 99"); }));
    EXPECT_EQ(2, refreshed.load());
    EXPECT_EQ(2, s.observer.contactsChanged.load());
    // One search for the subscription and one for the notification. More would mean that a
    // notification was told twice.
    EXPECT_EQ(2, s.server.Received("SEARCH", kCalendar));
    const std::vector<std::string> polls = s.server.ReceivedRequests("POLL", kCalendar);
    // The poll belongs to the notification, not to the subscription, so there is exactly one, and
    // it names the subscription it asks about.
    ASSERT_EQ(1u, polls.size());
    EXPECT_NE(std::string::npos, polls[0].find("Subscription-id: 12\r\n"));
    EXPECT_EQ(1, s.server.Received("POLL", kContacts));
}

TEST(DAVServerTest, DatagramsFromAnotherSenderOrMalformedAreIgnored)
{
    LogCapture log;
    CSession s;
    if (!s.Start())
        return;
    // Subscribing has already told the observer, so later counts are compared with this value and
    // not with zero.
    const int told = s.observer.calendarChanged;
    // The first case has valid ids but comes from another loopback address than the server's. The
    // second comes from the right address, yet its id line has no line end: 17 + 2 + 19 = 38
    // bytes. The third is not a notification at all.
    const struct {
        std::string bytes;
        std::string source;
        const char* logLine;
    } kCases[] = {
        {Peer::NotificationText("12,15"), "127.0.0.2", "notification from 127.0.0.2"},
        {"NOTIFY x HTTP/1.1\r\nSubscription-id: 12", "127.0.0.1", "without a subscription id list ignored (38 bytes)"},
        {std::string("\x01\xff garbage", 10), "127.0.0.1", "without a subscription id list ignored (10 bytes)"},
    };
    for (const auto& c : kCases) {
        ASSERT_EQ("sent", s.server.NotifyRaw(c.bytes, c.source));
        EXPECT_TRUE(WaitUntil([&] { return log.Contains(c.logLine); })) << c.logLine;
    }
    // Checked after all three log lines have appeared, so each datagram has been dealt with and
    // none led to a poll.
    EXPECT_EQ(0, s.server.Received("POLL", kCalendar));
    EXPECT_EQ(0, s.server.Received("POLL", kContacts));
    EXPECT_EQ(told, s.observer.calendarChanged.load());
    // A substring of the id list matches: calendar id 12 is in "112".
    ASSERT_EQ("sent", s.server.Notify("112"));
    EXPECT_TRUE(WaitUntil([&] { return s.server.Received("POLL", kCalendar) == 1; }));
}

// Each case gets its own session, so a redirect from one cannot influence the next. The expected
// number of calendar requests shows how often the adaptor asked the original folder before it gave
// up or moved on.
TEST(DAVServerTest, RedirectsStayOnTheServer)
{
    const std::string moved = "/exchange/ann/Moved/";
    // The server puts its own address in place of the mark. Pointing the folder at itself makes a
    // loop: the first request and three followed redirects give the 4 requests expected below, and
    // then the download fails with 5003.
    const std::string self = "Location: @PEER@" + std::string(kCalendar);
    const struct {
        std::vector<std::vector<std::string>> answers; // status, then header lines, per answer
        int result;
        int calendarRequests;
        const char* logLine;
    } kCases[] = {
        {{{"301", "Location: @PEER@" + moved}}, 0, 1, nullptr},
        {{{"302"}}, 5003, 1, nullptr},
        {{{"302", "Location: http://127.0.0.2:1" + moved}}, 5003, 1, "DAV: redirect to another host refused"},
        {{{"302", self}}, 5003, 4, nullptr},
        {{{"305", "Location: @PEER@" + moved}}, 5003, 1, nullptr},
    };
    for (const auto& c : kCases) {
        LogCapture log;
        CSession s;
        for (const auto& answer : c.answers) {
            // The first entry is the status, so the header lines start at the second; a case with
            // a status alone sends no Location.
            std::vector<std::string> headers(answer.begin() + 1, answer.end());
            s.server.Answer("SEARCH", kCalendar, std::stoi(answer[0]), headers);
        }
        s.server.Answer("SEARCH", moved, 207, {}, Peer::Multistatus({Appointment("/cal/a.EML", "A")}));
        // The moved folder must receive the same body as the first one: its SQL still names the
        // original calendar path, only the request's URL changes.
        s.server.ExpectBody("SEARCH", moved, SearchBody());
        if (!s.Start())
            return;
        // A value that no case expects, so a result that was never written cannot pass for one.
        int result = -2;
        s.Download(5, &result);
        EXPECT_EQ(c.result, result) << c.answers[0][0];
        EXPECT_EQ(c.calendarRequests, s.server.Received("SEARCH", kCalendar)) << c.answers[0][0];
        if (c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
        if (c.result == 0) {
            EXPECT_EQ(1, s.server.Received("SEARCH", moved));
            // A second download shows that the new place is not remembered, not even after a 301.
            s.Download(5);
            EXPECT_EQ(2, s.server.Received("SEARCH", kCalendar)) << "the next request goes to the folder again";
        }
        EXPECT_EQ("", s.server.Failures());
    }
}

TEST(DAVServerTest, LoginsAndUnreachableServers)
{
    LogCapture log;
    CSession s;
    s.server.Answer("PROPFIND", kBase, 207, {}, Peer::Multistatus({Peer::Response(kBase, kOk, {})}));
    if (!s.Start())
        return;
    EXPECT_EQ(0, s.adaptor.ExchangeServerValid(s.Server(), L"ann", CSession::Scrambled(kPassword), L"DOM"));
    // A wrong password gives 45, a missing user name 1 and a port without a listener 51, so a
    // caller can tell the reasons apart.
    EXPECT_EQ(45, s.adaptor.ExchangeServerValid(s.Server(), L"ann", CSession::Scrambled("wrong"), L"DOM"));
    EXPECT_EQ(1, s.adaptor.ExchangeServerValid(s.Server(), L"", CSession::Scrambled(kPassword), L"DOM"));
    const std::string closed = "127.0.0.1:" + std::to_string(TestPeers::FreePort());
    EXPECT_EQ(51,
              s.adaptor.ExchangeServerValid(TestText::Wide(closed), L"ann", CSession::Scrambled(kPassword), L"DOM"));
    // The .invalid domain is reserved and does not resolve. The exact code is left open; it only
    // has to be a failure.
    EXPECT_NE(0,
              s.adaptor.ExchangeServerValid(L"no-such-host.invalid", L"ann", CSession::Scrambled(kPassword), L"DOM"));

    // A server that asks for a basic login over plain HTTP never gets the
    // password.
    s.server.RequireLogin("basic", "DOM\\ann", kPassword);
    EXPECT_EQ(45, s.adaptor.ExchangeServerValid(s.Server(), L"ann", CSession::Scrambled(kPassword), L"DOM"));
    const std::vector<std::string> refused = s.server.RefusedRequests();
    // Guards the back() below, which is undefined on an empty list. The last refused request is
    // the answer to the basic challenge, or the attempt before it, and must carry no Authorization
    // header.
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(std::string::npos, refused.back().find("Authorization")) << refused.back();
    EXPECT_FALSE(log.Contains(kPassword));
}

// Of the redirect statuses only 301, 302, 303 and 307 are followed; any
// other 3xx, on the first answer or after a followed one, ends the request
// with 5003 and its Location is never asked.
TEST(DAVServerTest, OnlyTheFollowedRedirectStatusesAreFollowed)
{
    const std::string moved = "/exchange/ann/Moved/";
    const std::string elsewhere = "/exchange/ann/Elsewhere/";
    const struct {
        std::vector<int> statuses; // the calendar folder's answer, then the moved folder's
        int result;
    } kCases[] = {
        {{301}, 0},    {{302}, 0},    {{303}, 0},    {{307}, 0},    {{300}, 5003},      {{304}, 5003},
        {{305}, 5003}, {{306}, 5003}, {{308}, 5003}, {{399}, 5003}, {{301, 305}, 5003}, {{307, 308}, 5003},
    };
    // One answer per case, in the cases' order: the calendar folder's, and
    // the moved folder's for the cases that reach it.
    CSession s;
    for (const auto& c : kCases) {
        // Every redirect here has a usable Location, so when one is not followed the status is the
        // only possible reason.
        s.server.Answer("SEARCH", kCalendar, c.statuses[0], {"Location: @PEER@" + moved});
        if (c.statuses.size() > 1)
            s.server.Answer("SEARCH", moved, c.statuses[1], {"Location: @PEER@" + elsewhere});
        else if (c.result == 0)
            s.server.Answer("SEARCH", moved, 207, {}, Peer::Multistatus({Appointment("/cal/a.EML", "A")}));
    }
    // This folder would answer properly, so an adaptor that wrongly followed the second redirect
    // would succeed and be noticed by both the result and the request count.
    s.server.Answer("SEARCH", elsewhere, 207, {}, Peer::Multistatus({Appointment("/cal/b.EML", "B")}));
    if (!s.Start())
        return;
    // A running total, as all cases share one session. The four followed cases add one each and
    // the two double cases one more each, ending at 6; the refused ones leave it unchanged.
    int movedRequests = 0;
    for (const auto& c : kCases) {
        const std::string name =
            std::to_string(c.statuses[0]) + (c.statuses.size() > 1 ? " then " + std::to_string(c.statuses[1]) : "");
        int result = -2;
        const std::vector<int32_t> ids = s.Download(5, &result);
        EXPECT_EQ(c.result, result) << name;
        EXPECT_EQ(c.result == 0 ? 1u : 0u, ids.size()) << name;
        movedRequests += c.result == 0 || c.statuses.size() > 1 ? 1 : 0;
        EXPECT_EQ(movedRequests, s.server.Received("SEARCH", moved)) << name;
        EXPECT_EQ(0, s.server.Received("SEARCH", elsewhere)) << name;
    }
    EXPECT_EQ("", s.server.Failures());
}

// A reply is read up to the adaptor's bound, whether its length is declared
// or it comes in chunks: a larger one is a failure with a log line, and so
// is one the server cuts short; neither makes a server valid. Without a
// bound of its own an adaptor holds replies to the default.
TEST(DAVServerTest, RepliesBeyondTheBoundOrCutShortAreFailures)
{
    using Delivery = Peer::Delivery;
    // With 1000 filler bytes the reply stays under the bound of 4096, with 5000 it exceeds it
    // whatever the markup adds.
    const std::string within = Peer::Multistatus({Peer::Response(kBase, kOk, {{"d:x", std::string(1000, 'w')}})});
    const std::string beyond = Peer::Multistatus({Peer::Response(kBase, kOk, {{"d:x", std::string(5000, 'b')}})});
    // The filler alone is as long as the default bound, so the markup around it pushes the reply
    // just beyond.
    const std::string beyondDefault = Peer::Multistatus(
        {Peer::Response(kBase, kOk, {{"d:x", std::string(CHTTPResponse::kDefaultMaxReplySize, 'd')}})});
    // Marks the case in which SetMaxReplySize is not called at all.
    const int32_t kDefault = -1;
    const struct {
        const char* name;
        // Refers to one of the strings above, which outlive the table; the large default-sized
        // body is not copied.
        const std::string& body;
        Delivery delivery;
        int32_t bound;
        int result;
        bool logged; // the reply bound's log line
    } kCases[] = {
        {"within, declared", within, Delivery::Whole, 4096, 0, false},
        {"within, chunked", within, Delivery::Chunked, 4096, 0, false},
        {"beyond, declared", beyond, Delivery::Whole, 4096, 1, true},
        {"beyond, chunked", beyond, Delivery::Chunked, 4096, 1, true},
        {"within, cut short", within, Delivery::Cut, 4096, 1, false},
        {"beyond the default", beyondDefault, Delivery::Whole, kDefault, 1, true},
    };
    CSession s;
    // Queued in the order of the cases, one answer for each, so both loops must run over the table
    // in the same order.
    for (const auto& c : kCases)
        s.server.Answer("PROPFIND", kBase, 207, {}, c.body, c.delivery);
    bool up = false;
    // Only the server is started. The session's own adaptor stays unconnected, since each case
    // brings a new one and a bound set for one case cannot carry over.
    s.StartPeer(up);
    if (!up)
        return;
    for (const auto& c : kCases) {
        LogCapture log;
        DAV::CDAVDataAdaptor adaptor{{&s.m_config, [] { return Utils::CDateTime(kNow); }}};
        if (c.bound != kDefault)
            adaptor.SetMaxReplySize(c.bound);
        EXPECT_EQ(c.result, adaptor.ExchangeServerValid(s.Server(), L"ann", CSession::Scrambled(kPassword), L"DOM"))
            << c.name;
        // A reply that was cut short fails with the same 1 as one that is too large; the log line
        // is what separates the two.
        EXPECT_EQ(c.logged, log.Contains("DAV: reply larger than")) << c.name;
        adaptor.Shutdown();
    }
    EXPECT_EQ(static_cast<int>(std::size(kCases)), s.server.Received("PROPFIND", kBase));
}

TEST(DAVServerTest, ShutdownIsPromptWhileARequestHangs)
{
    CSession s;
    s.server.Hang("SEARCH", kCalendar);
    if (!s.Start())
        return;
    // The download has to hang on a second thread while this one shuts the adaptor down.
    std::future<int> download = std::async(std::launch::async, [&s] {
        int result = 0;
        s.Download(5, &result);
        return result;
    });
    // Without this wait the shutdown could come before the request was sent, and the test would
    // pass without a hanging request.
    ASSERT_TRUE(WaitUntil([&] { return s.server.Received("SEARCH", kCalendar) == 1; }));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(s.adaptor.Shutdown());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "the server hangs for 30 s";
    // Waits with a limit because get() would block for as long as the download does. The download
    // must end with an error, not with an empty success.
    ASSERT_EQ(std::future_status::ready, download.wait_for(std::chrono::seconds(10)));
    EXPECT_NE(0, download.get());
    // Both subscriptions are still ended at the server, although another request was hanging at
    // the time.
    EXPECT_EQ(1, s.server.Received("UNSUBSCRIBE", kCalendar));
    EXPECT_EQ(1, s.server.Received("UNSUBSCRIBE", kContacts));
    EXPECT_FALSE(s.adaptor.IsSubscribed());
    EXPECT_GE(s.observer.calendarCleared.load(), 1);
}

TEST(DAVServerTest, RenewalsAndTheirFailures)
{
    LogCapture log;
    CSession s;
    // Contacts: subscribed, then a renewal answered 200 (a failure), then
    // renewals answered 207; calendar: subscribed, then 207.
    s.server.Answer("SUBSCRIBE", kContacts, 200);
    // These follow the constructor's answers. Contacts thus get 200 with an id, 200 and 207; the
    // calendar gets 200 with an id and 207.
    s.server.Answer("SUBSCRIBE", kContacts, 207);
    s.server.Answer("SUBSCRIBE", kCalendar, 207);
    if (!s.Start("1"))
        return;
    // Period 1 makes renewals come quickly. In the first round the contacts renewal fails and the
    // calendar is not tried; the second renews both, so the calendar's second request coincides
    // with the contacts' third.
    ASSERT_TRUE(WaitUntil([&] { return s.server.Received("SUBSCRIBE", kCalendar) == 2; }));
    EXPECT_EQ(3, s.server.Received("SUBSCRIBE", kContacts)) << "the failed contacts renewal skipped the calendar";
    EXPECT_TRUE(log.Contains("DAV: Renewal Request to Exchange failed:"));
    const std::vector<std::string> renewals = s.server.ReceivedRequests("SUBSCRIBE", kCalendar);
    ASSERT_EQ(2u, renewals.size());
    // The first request says where notifications go and how long the subscription lasts. A renewal
    // names the subscription id and a new expiry instead, and must not repeat the Call-Back.
    EXPECT_NE(std::string::npos,
              renewals[0].find("Call-Back: httpu://127.0.0.1:" + std::to_string(s.notifyPort) + "/510\r\n"));
    EXPECT_NE(std::string::npos, renewals[0].find("Subscription-lifetime: 1\r\n"));
    EXPECT_NE(std::string::npos, renewals[1].find("Subscription-id: 12\r\n"));
    EXPECT_NE(std::string::npos, renewals[1].find("Expires: 1\r\n"));
    EXPECT_EQ(std::string::npos, renewals[1].find("Call-Back"));
}

TEST(DAVServerTest, StartNotificationsRefusals)
{
    LogCapture log;
    {
        CSession s;
        // With both calendar and contacts switched off there is nothing to subscribe to, so the
        // start fails without a request to the server.
        s.Set(Param::UseExchangeCalendar, false);
        s.Set(Param::UseExchangeContacts, false);
        EXPECT_FALSE(s.Start());
        EXPECT_TRUE(log.Contains("DAV: Subscription for both Calendar and Contacts Failed"));
        EXPECT_EQ(0, s.server.Received("SUBSCRIBE", kCalendar));
        EXPECT_EQ(0, s.observer.calendarChanged.load());
        EXPECT_FALSE(s.adaptor.UnsubscribeCalendar()) << "nothing subscribed";
        EXPECT_EQ(1, s.observer.calendarCleared.load()) << "still told that the data is gone";
    }
    {
        // Holds a UDP port open for the whole block, so the adaptor cannot bind it for its
        // notifications.
        UdpReceiver taken;
        CSession s;
        s.notifyPort = taken.Port();
        EXPECT_FALSE(s.Start());
        EXPECT_TRUE(log.Contains("DAV: Socket creation Failed:"));
        // The subscriptions are made before the socket is opened, so they exist at the server by
        // the time the start fails.
        EXPECT_EQ(1, s.server.Received("SUBSCRIBE", kCalendar)) << "the subscriptions made stay";
    }
    {
        CSession s;
        // The second calendar subscription is answered 200 without an id.
        s.server.Answer("SUBSCRIBE", kCalendar, 200);
        if (!s.Start())
            return;
        // The calendar has to be unsubscribed first, so that the next call really asks the server
        // and receives the queued answer without an id.
        ASSERT_TRUE(s.adaptor.UnsubscribeCalendar());
        EXPECT_FALSE(s.adaptor.SubscribeCalendar());
        EXPECT_TRUE(log.Contains("DAV: Subscribe answer without a Subscription-id:"));
        // A status of 200 is not enough: without an id there is nothing to renew or poll, so the
        // calendar counts as not subscribed.
        EXPECT_FALSE(s.adaptor.IsSubscribed());
    }
}

} // namespace

namespace {

// The real calendar manager over the adaptor: the appointments reach its
// cache, and a change notification from the server brings exactly one more
// download.
TEST(DAVServerTest, TheCalendarManagerFollowsTheServer)
{
    CSession s;
    s.server.Answer("SEARCH", kCalendar, 207, {}, Peer::Multistatus({Appointment("/cal/a.EML", "A")}));
    Calendar::CCalendarManagerPorts ports;
    // The manager gets the same fixed clock as the adaptor; otherwise the appointment of 2 July
    // would fall outside its idea of the present.
    ports.now = [] { return Utils::CDateTime(kNow); };
    Calendar::CCalendarManager calendar(std::move(ports));
    ASSERT_TRUE(calendar.Initialize());
    // Tells the manager that the user is logged in and active before it is given a source.
    auto login = std::make_shared<Msg::CLoginStatusEvent>();
    login->registered = true;
    login->inactive = false;
    calendar.OnMessageReceived(login);
    calendar.SetDataSource(&s.adaptor);
    if (!s.Start()) {
        calendar.End();
        return;
    }
    calendar.SetSourceReady(true);
    // Joins the subjects into one text, so a comparison with "AB" checks number, content and order
    // of the cached appointments at once.
    const auto cached = [&calendar] {
        Utils::CArray<CCalendarEventData> events;
        calendar.GetCalendarEvents(events, -1);
        std::string subjects;
        for (unsigned i = 0; i < events.GetSize(); ++i)
            subjects += Utf8(events.GetAt(static_cast<int>(i))->subject.Get());
        return subjects;
    };
    EXPECT_TRUE(WaitUntil([&] { return cached() == "A"; })) << cached() << s.server.Failures();

    // Taken as a base because the test does not fix how many downloads the start needs; only the
    // one after the notification is counted.
    const int before = s.server.Received("SEARCH", kCalendar);
    // Queued after the first download, so appointment B can reach the cache only through a new
    // search.
    s.server.Answer("SEARCH", kCalendar, 207, {},
                    Peer::Multistatus({Appointment("/cal/a.EML", "A"), Appointment("/cal/b.EML", "B")}));
    ASSERT_EQ("sent", s.server.Notify("12"));
    EXPECT_TRUE(WaitUntil([&] { return cached() == "AB"; })) << cached();
    EXPECT_EQ(before + 1, s.server.Received("SEARCH", kCalendar));
    // The manager is declared after the session and so destroyed before it; the source is taken
    // away while both still exist.
    calendar.SetDataSource(nullptr);
    calendar.End();
}

} // namespace
