// The responses to a line's REGISTER, SUBSCRIBE and PUBLISH: the named
// event each raises with its payload, the state the line moves to, its
// timer and connection, and the lines that end.
#include "LineSetEventQueue.h"
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "testing/LogCapture.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/msg/CSipMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

constexpr char kRegistrationLineSetName[] = "sip:agent@example.com";
constexpr char kRegistrar[] = "sip:registrar.example.com";

// A request the line keeps, parsed from text.
CSipMessage* KeptRequest(const std::string& text)
{
    CSipMessage* kept = CSipMessage::NewSipMessage();
    kept->CloneCSipMessage(*Parsed(text));
    return kept;
}

// A response to the line's request: the status line, then the extra header
// lines after the dialog's own.
std::unique_ptr<CSipMessage> ResponseTo(const char* method, const std::string& status, const std::string& extra)
{
    return Parsed("SIP/2.0 " + status +
                  "\n"
                  "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-r1\n"
                  "From: <sip:agent@example.com>;tag=f1\n"
                  "To: <sip:agent@example.com>;tag=t9\n"
                  "Call-ID: reg-1\n"
                  "CSeq: 2 " +
                  method + "\n" + extra + "Content-Length: 0\n\n");
}

class LineSetRegistrationResponseTest : public ::testing::Test {
protected:
    static constexpr int32_t kIndex = 4;
    static constexpr int32_t kEventType = 3004;

    void SetUp() override
    {
        ASSERT_TRUE(m_events.Open(kIndex, kEventType));
        m_lineSet.mLineSetName.Assign(kRegistrationLineSetName);
        m_lineSet.mEventType = kEventType;
        m_lineSet.mSipServer = m_server;
    }
    void TearDown() override
    {
        m_lineSet.Cleanup();
        m_events.Close();
    }

    // A line whose REGISTER for kRegistrar waits for its answer, with a
    // connection to the registrar; `dialogType` gives its origin.
    SessionCtxt* AddRegistration(int32_t lineId, uint8_t dialogType, const char* contact)
    {
        SessionCtxt* line = AddTestLine(m_lineSet, lineId, LINESTATE_REGISTRATIONPENDING);
        line->mDialogType = dialogType;
        line->mRemoteContact.Assign(kRegistrar);
        line->mRemoteHost.Assign("192.0.2.50");
        line->mRemotePort = 5060;
        line->mConnection = m_server->OpenConnection("192.0.2.50", 5060, kTransportUdp, kIndex);
        std::string request = "REGISTER sip:registrar.example.com SIP/2.0\n"
                              "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-r1\n"
                              "From: <sip:agent@example.com>;tag=f1\n"
                              "To: <sip:agent@example.com>\n"
                              "Call-ID: reg-1\n"
                              "CSeq: 2 REGISTER\n";
        if (contact != nullptr)
            request += std::string("Contact: ") + contact + "\n";
        line->SetDialogRequest(KeptRequest(request + "Expires: 3600\nContent-Length: 0\n\n"));
        return line;
    }

    void Register(const std::string& status, const std::string& extra, int32_t lineId = 5)
    {
        const std::string reason = status.substr(status.find(' ') + 1);
        auto response = ResponseTo("REGISTER", status, extra);
        m_lineSet.RegisterResponse(response.get(), lineId, std::stoi(status), reason.c_str());
    }

    CLineSet m_lineSet{kIndex};
    testing::CLineSetEventQueue m_events;
    std::shared_ptr<testing::CRecordingSipServer> m_server = std::make_shared<testing::CRecordingSipServer>();
};

// "&key[n]value", as a value taken from a received message is written.
std::string Counted(const std::string& key, const std::string& value)
{
    return "&" + key + "[" + std::to_string(value.size()) + "]" + value;
}

constexpr char kOwnContact[] = "<sip:agent@192.0.2.10:5070>";

// ---- REGISTER ----

TEST_F(LineSetRegistrationResponseTest, RegisterOkTellsTheApplicationEverythingTheRegistrarSaid)
{
    SessionCtxt* line = AddRegistration(5, DIALOGTYPE_REGISTER, kOwnContact);
    LogCapture log;
    Register("200 OK", "Server: Registrar/1.0\n"
                       "Date: Tue, 15 Nov 1994 08:12:31 GMT\n"
                       "Contact: <sip:agent@192.0.2.10:5070>;expires=1800;q=0.5\n"
                       "Contact: <sip:agent@198.51.100.7;transport=tcp>;expires=60;q=1\n");

    const std::string contacts = "sip:agent@198.51.100.7;transport=tcp;60;1.000000,"
                                 "sip:agent@192.0.2.10:5070;1800;0.500000";
    const std::string payload = "userName=sip:agent@example.com&registrar=sip:registrar.example.com"
                                "&responseCode=200&reason[2]OK&serverData[13]Registrar/1.0"
                                "&day=15&month=11&year=1994&hour=8&minute=12&second=31" +
                                Counted("contacts", contacts) + "&expires=1800";
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{"REGISTER_RESPONSE " + payload}));
    EXPECT_EQ(line->mLineState, LINESTATE_ACTIVEREGISTRATION);
    EXPECT_TRUE(log.Contains(".TEL REG-601 Registered with call server sip:registrar.example.com")) << log.Text();

    // The layer above reads the same values back.
    CRegisterResponseEvent event;
    ASSERT_EQ(event.Parse(payload.c_str()), 1);
    EXPECT_STREQ(event.contacts.GetText(), contacts.c_str());
    EXPECT_EQ(event.expires, 1800);
    EXPECT_EQ(event.month, 11);
}

TEST_F(LineSetRegistrationResponseTest, RegisterDateReportsOnlyThePartsItCouldRead)
{
    struct SRow {
        const char* header;
        const char* parts;
    } rows[] = {
        {"", ""},
        {"Date: Tue, 15 Nov 1994 08:12:31 GMT\n", "&day=15&month=11&year=1994&hour=8&minute=12&second=31"},
        {"Date: Sun, 06 Xyz 2026\n", "&day=6&year=2026"},
    };
    for (const SRow& row : rows) {
        AddRegistration(5, DIALOGTYPE_REGISTER, kOwnContact);
        Register("200 OK", std::string(row.header) + "Contact: " + kOwnContact + ";expires=30;q=1\n");
        EXPECT_EQ(m_events.TakeEvents(),
                  (std::vector<std::string>{
                      "REGISTER_RESPONSE userName=sip:agent@example.com&registrar=" + std::string(kRegistrar) +
                      "&responseCode=200&reason[2]OK&serverData[0]" + row.parts +
                      Counted("contacts", "sip:agent@192.0.2.10:5070;30;1.000000") + "&expires=30"}))
            << row.header;
        m_lineSet.DestroyLine(5);
    }
}

TEST_F(LineSetRegistrationResponseTest, RegisterRejectionEndsTheLineWithTheFirstWarningFor403)
{
    struct SRow {
        const char* status;
        const char* tail;
    } rows[] = {
        {"403 Forbidden", "&warning[16]Account disabled"},
        {"404 Not Found", ""},
    };
    for (const SRow& row : rows) {
        AddRegistration(5, DIALOGTYPE_REGISTER, kOwnContact);
        LogCapture log;
        Register(row.status, "Warning: 399 registrar.example.com \"Account disabled\"\n"
                             "Warning: 399 registrar.example.com \"Second\"\n");
        const std::string reason = std::string(row.status).substr(4);
        EXPECT_EQ(m_events.TakeEvents(),
                  (std::vector<std::string>{"REGISTER_RESPONSE userName=sip:agent@example.com&registrar=" +
                                            std::string(kRegistrar) + "&responseCode=" + std::string(row.status, 3) +
                                            Counted("reason", reason) + "&serverData[0]" + row.tail}));
        EXPECT_EQ(m_lineSet.FindLine(5), nullptr);
        EXPECT_TRUE(log.Contains(".TEL REG-501 Registration rejected by call server sip:registrar.example.com"))
            << log.Text();
    }
}

TEST_F(LineSetRegistrationResponseTest, OwnRegistrationClosesTheConnectionWithoutEventOrEndsWhenNotGranted)
{
    constexpr uint8_t kOwnRegistration = DIALOGTYPE_REGISTER | kDialogRefreshedOnExpiry;
    SessionCtxt* line = AddRegistration(5, kOwnRegistration, kOwnContact);
    void* connection = line->mConnection;
    Register("200 OK", std::string("Contact: ") + kOwnContact + ";expires=600\n");
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(line->mLineState, LINESTATE_ACTIVEREGISTRATION);
    EXPECT_EQ(line->mConnection, nullptr);
    EXPECT_EQ(m_server->closed, (std::vector<void*>{connection}));

    struct SRow {
        const char* status;
        const char* extra;
    } ended[] = {
        {"500 Server Internal Error", ""},
        // The registrar no longer lists this agent's binding.
        {"200 OK", "Contact: <sip:agent@192.0.2.10:5080>;expires=600\n"},
        {"200 OK", "Expires: 0\n"},
    };
    for (const SRow& row : ended) {
        AddRegistration(6, kOwnRegistration, kOwnContact);
        Register(row.status, row.extra, 6);
        EXPECT_EQ(m_lineSet.FindLine(6), nullptr) << row.status << " " << row.extra;
        EXPECT_TRUE(m_events.TakeEvents().empty());
    }
}

// A too brief interval of the agent's own registration is asked again with
// the registrar's minimum; a minimum that asks for no more than was asked
// ends the line as before, so a registrar cannot keep it asking.
TEST_F(LineSetRegistrationResponseTest, OwnRegistrationTooBriefRegistersAgainForTheMinimum)
{
    constexpr uint8_t kOwnRegistration = DIALOGTYPE_REGISTER | kDialogRefreshedOnExpiry;
    SessionCtxt* line = AddRegistration(5, kOwnRegistration, kOwnContact);
    line->mLocalCSeq = 2;
    LogCapture log;
    Register("423 Interval Too Brief", "Min-Expires: 7200\n");
    EXPECT_TRUE(m_events.TakeEvents().empty());
    ASSERT_EQ(m_lineSet.FindLine(5), line) << log.Text();
    EXPECT_EQ(line->mLineState, LINESTATE_REGISTRATIONPENDING);
    EXPECT_EQ(line->mDialogType, kOwnRegistration);
    ASSERT_EQ(m_server->sent.size(), 1u);
    const std::string sent = com::qelto::sip::built(*m_server->sent[0].message->GetSipMessage());
    EXPECT_EQ(sent.rfind("REGISTER sip:registrar.example.com SIP/2.0\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("\r\nCSeq: 3 REGISTER\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nCall-ID: reg-1\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nExpires: 7200\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nContact: " + std::string(kOwnContact) + ";expires=7200"), std::string::npos) << sent;

    // The registrar asks again for what it was given: the line ends.
    Register("423 Interval Too Brief", "Min-Expires: 7200\n");
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);
    EXPECT_EQ(m_server->sent.size(), 1u);
    // Without a minimum there is nothing to ask for.
    AddRegistration(6, kOwnRegistration, kOwnContact);
    Register("423 Interval Too Brief", "", 6);
    EXPECT_EQ(m_lineSet.FindLine(6), nullptr);
    EXPECT_EQ(m_server->sent.size(), 1u);
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

TEST_F(LineSetRegistrationResponseTest, RegisterFailuresOfTheApplicationsLineAreReportedAndLeftToIt)
{
    struct SRow {
        const char* status;
        const char* extra;
        const char* tail;
    } rows[] = {
        {"423 Interval Too Brief", "Min-Expires: 1800\n", "&minExpires=1800"},
        {"423 Interval Too Brief", "", "&minExpires=0"},
        {"503 Service Unavailable", "Retry-After: 30\n", "&retry-after=30"},
        {"503 Service Unavailable", "", ""},
        {"500 Server Internal Error", "Retry-After: 30\n", ""},
    };
    for (const SRow& row : rows) {
        SessionCtxt* line = AddRegistration(5, DIALOGTYPE_REGISTER, kOwnContact);
        Register(row.status, row.extra);
        const std::vector<std::string> events = m_events.TakeEvents();
        ASSERT_EQ(events.size(), 1u) << row.status;
        EXPECT_TRUE(EndsWith(events[0], std::string("&serverData[0]") + row.tail)) << events[0];
        EXPECT_EQ(line->mLineState, LINESTATE_ACTIVEREGISTRATION);
        m_lineSet.DestroyLine(5);
    }
}

TEST_F(LineSetRegistrationResponseTest, RegisterRedirectAndMissingContactEndTheLine)
{
    AddRegistration(5, DIALOGTYPE_REGISTER, kOwnContact);
    Register("302 Moved Temporarily", "Contact: <sip:other.example.com>;q=0.25\nExpires: 120\n");
    EXPECT_EQ(m_events.TakeEvents(),
              (std::vector<std::string>{
                  "REGISTER_REDIRECT userName=sip:agent@example.com&registrar=" + std::string(kRegistrar) +
                  "&responseCode=302&reason[17]Moved Temporarily&serverData[0]" +
                  Counted("contacts", "sip:other.example.com;-1;0.250000") + "&expires=120"}));
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);

    AddRegistration(5, DIALOGTYPE_REGISTER, nullptr);
    Register("200 OK", "Expires: 3600\n");
    EXPECT_EQ(m_events.TakeEvents(),
              (std::vector<std::string>{"REGISTER_RESPONSE userName=sip:agent@example.com&registrar=" +
                                        std::string(kRegistrar) + "&responseCode=200&reason[2]OK&serverData[0]"}));
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);
}

TEST_F(LineSetRegistrationResponseTest, RegisterResponseOutsideAPendingRegistrationChangesNothing)
{
    SessionCtxt* line = AddRegistration(5, DIALOGTYPE_REGISTER, kOwnContact);
    Register("100 Trying", "");
    line->mLineState = LINESTATE_ACTIVEREGISTRATION;
    Register("200 OK", "Expires: 0\n");
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(m_lineSet.FindLine(5), line);
    EXPECT_EQ(line->mConnection, m_server->opened.back().connection);

    LogCapture log;
    Register("200 OK", "", 77);
    EXPECT_TRUE(log.Contains("CLineSet::RegisterResponse: WARNING - no session context found for lineID <77>"));
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

// ---- PUBLISH ----

class LineSetPublishResponseTest : public LineSetRegistrationResponseTest {
protected:
    SessionCtxt* AddPublication(int32_t lineId, int32_t state = LINESTATE_PUBLISHPENDING)
    {
        SessionCtxt* line = AddTestLine(m_lineSet, lineId, state);
        line->mDialogType = DIALOGTYPE_PUBLISH;
        line->mFastResponse = 1;
        line->mEntityTag.Assign("etag-old");
        line->SetDialogRequest(KeptRequest("PUBLISH sip:presence@example.com SIP/2.0\n"
                                           "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-p1\n"
                                           "From: <sip:agent@example.com>;tag=f1\n"
                                           "To: <sip:agent@example.com>\n"
                                           "Call-ID: reg-1\n"
                                           "CSeq: 2 PUBLISH\n"
                                           "Event: presence\n"
                                           "Content-Length: 0\n\n"));
        return line;
    }
    void Publish(const std::string& status, const std::string& extra, int32_t lineId = 5)
    {
        const std::string reason = status.substr(status.find(' ') + 1);
        auto response = ResponseTo("PUBLISH", status, extra);
        m_lineSet.PublishResponse(response.get(), lineId, std::stoi(status), reason.c_str());
    }
    std::string Identity(int32_t lineId)
    {
        return std::string("lineSetName=") + kRegistrationLineSetName + "&lineNumber=" + std::to_string(lineId);
    }
};

TEST_F(LineSetPublishResponseTest, PublishOkKeepsTheEntityTagAndTheRemoteTag)
{
    SessionCtxt* line = AddPublication(5);
    Publish("200 OK", "Expires: 3600\nSIP-ETag: etag-new\n");
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{"PUBLISH_RESPONSE " + Identity(5) +
                                                               "&responseCode=200&expires=3600&reason[2]OK"}));
    EXPECT_EQ(line->mLineState, LINESTATE_PUBLISHACTIVE);
    EXPECT_STREQ(line->mEntityTag.GetText(), "etag-new");
    EXPECT_EQ(line->mFastResponse, 0);
    EXPECT_STREQ(line->mRemoteTag.GetText(), "t9");
    CStr tag;
    line->mDialogRequest->GetToTag(tag);
    EXPECT_STREQ(tag.GetText(), "t9");
}

TEST_F(LineSetPublishResponseTest, PublishEndsOnFailureOrWithoutDuration)
{
    struct SRow {
        const char* status;
        const char* extra;
        const char* tail;
        const char* logged;
    } rows[] = {
        {"412 Conditional Request Failed", "", "&responseCode=412",
         "PublishResponse: Line 5 - entity tag was not recognized by the server."},
        {"423 Interval Too Brief", "Min-Expires: 600\n", "&responseCode=423&minExpires=600",
         "PublishResponse: Line 5 - linestate is terminated, resetting line"},
        {"200 OK", "Expires: 0\nSIP-ETag: e2\n", "&responseCode=200&expires=0&reason[2]OK",
         "PublishResponse: Line 5 - terminating publication due to a duration of zero (0) - resetting line."},
        {"200 OK", "SIP-ETag: e2\n", "&responseCode=200&expires=0&reason[2]OK",
         "PublishResponse: Line 5 - Error: response is missing mandatory Expires header."},
    };
    for (const SRow& row : rows) {
        AddPublication(5);
        LogCapture log;
        Publish(row.status, row.extra);
        EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{"PUBLISH_RESPONSE " + Identity(5) + row.tail}))
            << row.status;
        EXPECT_EQ(m_lineSet.FindLine(5), nullptr) << row.status;
        EXPECT_TRUE(log.Contains(row.logged)) << log.Text();
    }
}

TEST_F(LineSetPublishResponseTest, PublishResponseOutsideAPendingPublicationChangesNothing)
{
    SessionCtxt* ended = AddPublication(5, LINESTATE_TERMINATED);
    SessionCtxt* active = AddPublication(6, LINESTATE_PUBLISHACTIVE);
    LogCapture log;
    Publish("200 OK", "Expires: 60\nSIP-ETag: e2\n", 5);
    Publish("200 OK", "Expires: 60\nSIP-ETag: e2\n", 6);
    Publish("100 Trying", "", 6);
    Publish("200 OK", "", 77);
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(ended->mLineState, LINESTATE_TERMINATED);
    EXPECT_EQ(active->mLineState, LINESTATE_PUBLISHACTIVE);
    EXPECT_STREQ(active->mEntityTag.GetText(), "etag-old");
    EXPECT_EQ(active->mFastResponse, 1);
    EXPECT_TRUE(log.Contains("PublishResponse: Line 6 - Line is NOT in a publish pending state - no action taken."));
    EXPECT_TRUE(log.Contains("PublishResponse: No session context found for lineID <77>"));
}

// ---- SUBSCRIBE ----

class LineSetSubscribeResponseTest : public LineSetPublishResponseTest {
protected:
    void SetUp() override
    {
        LineSetPublishResponseTest::SetUp();
        m_lineSet.mLocalAddress.Assign("192.0.2.10");
        m_lineSet.mLocalPort = 5070;
        m_server->names["192.0.2.60"] = {"192.0.2.60", 0};
    }

    // A line whose SUBSCRIBE asking for `asked` seconds waits for its
    // answer; `refresh` makes it a refresh of a running subscription.
    SessionCtxt* AddSubscription(int32_t lineId, uint8_t dialogType, int32_t asked, bool refresh = false)
    {
        SessionCtxt* line = AddTestLine(m_lineSet, lineId, LINESTATE_SUBSCRIBEPENDING);
        line->mDialogType = dialogType;
        line->mRemoteHost.Assign("192.0.2.60");
        line->mTransport = kTransportUdp;
        line->mLocalCSeq = 2;
        line->mConnection = m_server->OpenConnection("192.0.2.60", 5060, kTransportUdp, kIndex);
        const std::string request = "SUBSCRIBE sip:presence@example.com SIP/2.0\n"
                                    "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-s1\n"
                                    "From: <sip:agent@example.com>;tag=f1\n"
                                    "To: <sip:agent@example.com>" +
                                    std::string(refresh ? ";tag=t9" : "") +
                                    "\n"
                                    "Call-ID: reg-1\n"
                                    "CSeq: 2 SUBSCRIBE\n"
                                    "Event: presence\n"
                                    "Expires: " +
                                    std::to_string(asked) + "\nContent-Length: 0\n\n";
        line->SetDialogRequest(KeptRequest(request));
        if (refresh)
            line->SetPendingRequest(KeptRequest(request));
        return line;
    }
    void Subscribe(const std::string& status, const std::string& extra, int32_t lineId = 5)
    {
        const std::string reason = status.substr(status.find(' ') + 1);
        auto response = ResponseTo("SUBSCRIBE", status, extra);
        m_lineSet.SubscribeResponse(response.get(), lineId, std::stoi(status), reason.c_str());
    }
    // The seconds of the line's refresh timer, -1 without one.
    static int32_t RefreshSeconds(const SessionCtxt& line)
    {
        return line.mTimer != nullptr ? line.mTimer->interval : -1;
    }
};

constexpr char kNotifierContact[] = "Contact: <sip:presence@192.0.2.60>\n";
constexpr uint8_t kOwnSubscription = DIALOGTYPE_SUBSCRIBE_OUTBOUND | kDialogRefreshedOnExpiry;

TEST_F(LineSetSubscribeResponseTest, SubscribeOkArmsTheRefreshBeforeTheGrantedTimeRunsOut)
{
    struct SRow {
        const char* expires;
        int32_t asked;
        int32_t granted;
        int32_t refresh;
    } rows[] = {
        {"Expires: 3600\n", 3600, 3600, 2880},
        {"Expires: 600\n", 3600, 600, 480},
        {"Expires: 3600\n", 60, 3600, 60},
        // Taken as half an hour.
        {"", 3600, 1800, 1440},
    };
    for (const SRow& row : rows) {
        SessionCtxt* line = AddSubscription(5, DIALOGTYPE_SUBSCRIBE_OUTBOUND, row.asked);
        void* connection = line->mConnection;
        Subscribe("200 OK", std::string(row.expires) + kNotifierContact);
        EXPECT_EQ(m_events.TakeEvents(),
                  (std::vector<std::string>{"SUBSCRIBE_RESPONSE " + Identity(5) + "&responseCode=200&expires=" +
                                            std::to_string(row.granted) + "&reason[2]OK&minExpires=0&retry-after=0"}));
        EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBECONNECTED);
        EXPECT_EQ(RefreshSeconds(*line), row.refresh) << row.expires << row.asked;
        EXPECT_EQ(line->mConnection, nullptr);
        EXPECT_EQ(m_server->closed.back(), connection);
        EXPECT_STREQ(line->mRemoteTag.GetText(), "t9");
        EXPECT_STREQ(line->mRemoteContact.GetText(), "sip:presence@192.0.2.60");
        m_lineSet.DestroyLine(5);
    }
}

TEST_F(LineSetSubscribeResponseTest, SubscribeOkOfARefreshTakesTheIntervalTheRefreshAskedFor)
{
    SessionCtxt* line = AddSubscription(5, kOwnSubscription, 300, true);
    line->mPendingRequest->SetExpiresInfo(120);
    Subscribe("200 OK", "Expires: 600\n");
    // The user agent's own subscription tells the application nothing.
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(line->mPendingRequest, nullptr);
    EXPECT_EQ(RefreshSeconds(*line), 120);
    EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBECONNECTED);
}

TEST_F(LineSetSubscribeResponseTest, SubscribeEndsWhenNothingIsGrantedOrTheFirstRequestFails)
{
    struct SRow {
        const char* status;
        const char* extra;
        const char* event;
    } rows[] = {
        {"200 OK", "Expires: 0\nContact: <sip:presence@192.0.2.60>\n",
         "SUBSCRIBE_RESPONSE &responseCode=200&expires=0&reason[2]OK&minExpires=0&retry-after=0"},
        {"404 Not Found", "Expires: 60\n",
         "SUBSCRIBE_RESPONSE &responseCode=404&expires=60&reason[9]Not Found&minExpires=0&retry-after=0"},
        {"503 Service Unavailable", "Expires: 60\nRetry-After: 90\n",
         "SUBSCRIBE_RESPONSE &responseCode=503&expires=60&reason[19]Service Unavailable&minExpires=0&retry-after=90"},
        {"423 Interval Too Brief", "Expires: 60\nMin-Expires: 1800\n",
         "SUBSCRIBE_RESPONSE &responseCode=423&expires=60&reason[18]Interval Too Brief&minExpires=1800&retry-after=0"},
        {"302 Moved Temporarily", "Contact: <sip:presence@198.51.100.9>;expires=60;q=1\n",
         "SUBSCRIBE_REDIRECT &responseCode=302&contacts[37]sip:presence@198.51.100.9;60;1.000000"},
    };
    for (const SRow& row : rows) {
        AddSubscription(5, DIALOGTYPE_SUBSCRIBE_OUTBOUND, 3600);
        Subscribe(row.status, row.extra);
        std::string expected = row.event;
        expected.insert(expected.find(' ') + 1, Identity(5));
        EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{expected}));
        EXPECT_EQ(m_lineSet.FindLine(5), nullptr) << row.status;
    }

    // A 2xx without a Contact gives no dialog to keep.
    AddSubscription(5, DIALOGTYPE_SUBSCRIBE_OUTBOUND, 3600);
    Subscribe("200 OK", "Expires: 3600\n");
    const std::vector<std::string> events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("SUBSCRIBE_RESPONSE ", 0), 0u) << events[0];
    EXPECT_EQ(events[1].rfind("REMOTE_NOTIFICATION ", 0), 0u) << events[1];
    EXPECT_TRUE(EndsWith(events[1], "&state=terminated")) << events[1];
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);
}

// Expires is mandatory in a 2xx only: its absence there is logged as an
// error, while a refusal without it (as a station refusing a SUBSCRIBE sends
// it) is reported with the default duration and no error.
TEST_F(LineSetSubscribeResponseTest, OnlyAnAcceptanceWithoutExpiresIsAnError)
{
    const std::string missing = "CLineSet::SubscribeResponse: Line 5 - Error: response is missing mandatory Expires";
    for (const auto& [status, error] : {std::pair<const char*, bool>{"200 OK", true},
                                        {"202 Accepted", true},
                                        {"403 Forbidden", false},
                                        {"489 Bad Event", false}}) {
        AddSubscription(5, DIALOGTYPE_SUBSCRIBE_OUTBOUND, 3600);
        LogCapture log;
        Subscribe(status, kNotifierContact);
        const std::vector<std::string> events = m_events.TakeEvents();
        ASSERT_FALSE(events.empty()) << status;
        EXPECT_NE(events[0].find("&expires=1800&"), std::string::npos) << events[0];
        EXPECT_EQ(log.Contains(missing), error) << status;
        if (m_lineSet.FindLine(5) != nullptr)
            m_lineSet.DestroyLine(5);
    }
}

TEST_F(LineSetSubscribeResponseTest, RefreshTooBriefKeepsTheSubscriptionOtherRefreshFailuresEndIt)
{
    SessionCtxt* line = AddSubscription(5, DIALOGTYPE_SUBSCRIBE_OUTBOUND, 60, true);
    Subscribe("423 Interval Too Brief", "Min-Expires: 1800\n");
    EXPECT_EQ(m_events.TakeEvents(), (std::vector<std::string>{"SUBSCRIBE_RESPONSE " + Identity(5) +
                                                               "&responseCode=423&expires=1800&reason[18]Interval Too "
                                                               "Brief&minExpires=1800&retry-after=0"}));
    ASSERT_EQ(m_lineSet.FindLine(5), line);
    // The application can refresh again with the interval asked for.
    EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBECONNECTED);
    EXPECT_EQ(line->mPendingRequest, nullptr);

    AddSubscription(6, DIALOGTYPE_SUBSCRIBE_OUTBOUND, 60, true);
    Subscribe("481 Call/Transaction Does Not Exist", "", 6);
    std::vector<std::string> events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("SUBSCRIBE_RESPONSE ", 0), 0u) << events[0];
    EXPECT_EQ(m_lineSet.FindLine(6), nullptr);

    // The user agent's own subscription ends with the terminated notification.
    AddSubscription(7, kOwnSubscription, 60, true);
    LogCapture log;
    Subscribe("481 Call/Transaction Does Not Exist", "", 7);
    events = m_events.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("REMOTE_NOTIFICATION lineSetName=", 0), 0u) << events[0];
    EXPECT_EQ(m_lineSet.FindLine(7), nullptr);
    EXPECT_TRUE(log.Contains("CLineSet::SubscribeResponse: Line 7 - Refreshed subscription was rejected with a "
                             "response code of <481> - resetting line"));
}

TEST_F(LineSetSubscribeResponseTest, SubscriptionOfAnEndedLineIsTakenBackAtOnce)
{
    SessionCtxt* line = AddSubscription(5, DIALOGTYPE_SUBSCRIBE_OUTBOUND, 3600);
    line->mLineState = LINESTATE_TERMINATED;
    Subscribe("200 OK", std::string("Expires: 3600\n") + kNotifierContact);
    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& unsubscribe = *m_server->sent[0].message;
    EXPECT_STREQ(unsubscribe.GetMethodName(), "SUBSCRIBE");
    int32_t expires = -1;
    unsubscribe.GetExpires(expires);
    EXPECT_EQ(expires, 0);
    EXPECT_EQ(line->mLineState, LINESTATE_SUBSCRIBEPENDING);
    EXPECT_TRUE(m_events.TakeEvents().empty());

    // Its answer, a failure, ends the line.
    line->mLineState = LINESTATE_TERMINATED;
    Subscribe("481 Call/Transaction Does Not Exist", "");
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

TEST_F(LineSetSubscribeResponseTest, RelayedSubscribeForwardsTheAnswerWithoutItsTopVia)
{
    SessionCtxt* line = AddSubscription(5, DIALOGTYPE_SUBSCRIBE_OUTBOUND, 3600);
    line->mLineState = LINESTATE_RELAYSUBSCRIBE;
    sSipTransportInfo source{"198.51.100.20", 5062, kTransportUdp, nullptr};
    line->mDialogRequest->SetTransportInfo(&source);

    Subscribe("100 Trying", "");
    EXPECT_TRUE(m_server->sent.empty());
    auto response = Parsed("SIP/2.0 200 OK\n"
                           "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-relay\n"
                           "Via: SIP/2.0/UDP 198.51.100.20:5062;branch=z9hG4bK-origin\n"
                           "From: <sip:agent@example.com>;tag=f1\n"
                           "To: <sip:agent@example.com>;tag=t9\n"
                           "Call-ID: reg-1\nCSeq: 2 SUBSCRIBE\nExpires: 60\nContent-Length: 0\n\n");
    m_lineSet.SubscribeResponse(response.get(), 5, 200, "OK");
    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_EQ(m_server->sent[0].host, "198.51.100.20");
    EXPECT_EQ(m_server->sent[0].port, 5062);
    const std::vector<std::string> vias = SipMessageTesting::Lines(*m_server->sent[0].message, "Via");
    ASSERT_EQ(vias.size(), 1u);
    EXPECT_NE(vias[0].find("z9hG4bK-origin"), std::string::npos) << vias[0];
    EXPECT_EQ(m_lineSet.FindLine(5), nullptr);
    EXPECT_TRUE(m_events.TakeEvents().empty());
}

TEST_F(LineSetSubscribeResponseTest, SubscribeResponseOutsideAPendingSubscriptionChangesNothing)
{
    SessionCtxt* line = AddSubscription(5, DIALOGTYPE_SUBSCRIBE_OUTBOUND, 3600);
    line->mLineState = LINESTATE_SUBSCRIBECONNECTED;
    LogCapture log;
    Subscribe("200 OK", std::string("Expires: 3600\n") + kNotifierContact);
    Subscribe("200 OK", "", 77);
    EXPECT_TRUE(m_events.TakeEvents().empty());
    EXPECT_EQ(line->mTimer, nullptr);
    EXPECT_NE(line->mConnection, nullptr);
    EXPECT_TRUE(log.Contains("CLineSet::SubscribeResponse: Line 5 - Line is NOT in a subscribe pending state - no "
                             "action taken"));
    EXPECT_TRUE(log.Contains("CLineSet::SubscribeResponse: WARNING - no session context found for lineID <77>"));
}

} // namespace
} // namespace ZHSIP
