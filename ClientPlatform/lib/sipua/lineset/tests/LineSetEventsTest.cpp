// The line set's named events: the line identity, the shared payload writers
// and the put through the event manager, read back by the events library's
// event classes as the UA event handler reads them.
#include "sipua/lineset/LineSetEvents.h"
#include "LineSetTesting.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"

#include "testing/LogCapture.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/msg/ReasonHeaders.h"
#include "sip/sdp/SdpSession.h"
#include "sipua/events/LMEvents.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/tests/SipMessageTesting.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/PayloadItems.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

constexpr int32_t kEventsOwner = 7;
constexpr int32_t kEventsType = 3117;
// The managers' user bit of these tests.
constexpr int32_t kEventsUser = 11;
constexpr char kEventsLineSetName[] = "sip:agent@example.com";

// A line set with a name, putting its events for the owner on the type, and
// the managers with one queue that takes them.
class LineSetEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DataMgr_Init(kEventsUser), 0x01000000u);
        ASSERT_EQ(EventMgr_Init(kEventsUser), 0x01000000u);
        ASSERT_EQ(EventMgr_CreateEventQueue(kEventsOwner, &kEventsType, 1, 0, &mQueue), 0x01000000u);
        mLineSet.mLineSetName.Assign(kEventsLineSetName);
        mLineSet.mEventType = kEventsType;
    }
    void TearDown() override
    {
        EventMgr_DestroyEventQueue(mQueue);
        EventMgr_Shutdown(kEventsUser);
        DataMgr_Shutdown(kEventsUser);
    }

    // The next event of the queue with its payload; the put happened before,
    // so the wait ends at once.
    std::string TakeEvent(SEventRecord& record, int32_t& length)
    {
        EXPECT_EQ(EventMgr_GetEvent(mQueue, &record), 0x01000000u);
        length = 0;
        EXPECT_EQ(DataMgr_GetDataTupleLength(record.dataId, &length), 0x01000000u);
        std::vector<char> bytes(static_cast<size_t>(length) + 1, '\0');
        int32_t size = length;
        EXPECT_EQ(DataMgr_ConsumeDataTuple(record.dataId, bytes.data(), &size), 0x01000000u);
        return std::string(bytes.data());
    }

    // Raises the payload under the name and parses what the queue delivers
    // into the event.
    void RoundTrip(const char* name, const CStr& payload, CLMEvent& event)
    {
        mLineSet.RaiseEvent(name, payload);
        SEventRecord record{};
        int32_t length = 0;
        const std::string delivered = TakeEvent(record, length);
        EXPECT_STREQ(record.name, name);
        EXPECT_EQ(delivered, payload.GetText());
        EXPECT_EQ(event.Parse(delivered.c_str()), 1) << delivered;
    }

    SEventQueue* mQueue = nullptr;
    CLineSet mLineSet{kEventsOwner};
};

TEST_F(LineSetEventsTest, LineIdentityStartsOrJoinsThePayload)
{
    const std::string name = kEventsLineSetName;
    struct SRow {
        const char* before;
        int32_t line;
        std::string expected;
    } rows[] = {
        {"", -1, "lineSetName=" + name},
        {"", 0, "lineSetName=" + name + "&lineNumber=0"},
        {"", 4711, "lineSetName=" + name + "&lineNumber=4711"},
        // The action events write their leading keys first.
        {"actionid=9", 3, "actionid=9&lineSetName=" + name + "&lineNumber=3"},
    };
    for (const SRow& row : rows) {
        CStr payload(row.before);
        mLineSet.AppendLineIdentity(payload, row.line);
        EXPECT_EQ(std::string(payload.GetText()), row.expected) << row.line;
    }
}

TEST_F(LineSetEventsTest, ToDisplayTextIsEscapedAndAlwaysWritten)
{
    struct SRow {
        const char* to;
        const char* written;
        const char* read;
    } rows[] = {
        {"\"Sales & Support\" <sip:sales@example.com>", "toDisplayText[21]Sales%20%26%20Support", "Sales & Support"},
        {"\"a=b;c\" <sip:x@example.com>", "toDisplayText[9]a%3Db%3Bc", "a=b;c"},
        {"<sip:bob@example.com>", "toDisplayText[0]", ""},
    };
    for (const SRow& row : rows) {
        auto response = Parsed(std::string("SIP/2.0 200 OK\n"
                                           "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\n"
                                           "From: <sip:agent@example.com>;tag=1\n"
                                           "To: ") +
                               row.to +
                               ";tag=2\n"
                               "Call-ID: d-1\nCSeq: 1 INVITE\nContent-Length: 0\n\n");
        CStr payload;
        mLineSet.AppendLineIdentity(payload, 2);
        mLineSet.AppendToDisplayText(response.get(), payload);
        EXPECT_EQ(std::string(payload.GetText()),
                  std::string("lineSetName=") + kEventsLineSetName + "&lineNumber=2&" + row.written);
        CRemoteConnectEvent event;
        RoundTrip(CRemoteConnectEvent::kEventName, payload, event);
        EXPECT_STREQ(event.toDisplayText.GetText(), row.read) << row.to;
        EXPECT_EQ(event.lineNumber, 2);
    }
}

TEST_F(LineSetEventsTest, ReceivedValuesReadBackWholeThroughTheEventClass)
{
    auto request = Parsed("INVITE sip:agent@example.com SIP/2.0\n"
                          "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\n"
                          "From: <sip:caller@example.com>;tag=1\n"
                          "To: <sip:agent@example.com>\n"
                          "Call-ID: d-2\nCSeq: 1 INVITE\n"
                          "Contact: <sip:first@192.0.2.1>\n"
                          "Contact: <sip:second@192.0.2.2:5070>\n"
                          "Call-Info: <http://example.com/a.png>;purpose=icon\n"
                          "Call-Info: <sip:conf&x=1@example.com>;purpose=isfocus\n"
                          "Qelto-User-Data: cd;47&11=2\n"
                          "User-to-User: 0a1b2c;encoding=hex\n"
                          "Content-Length: 0\n\n");
    SessionCtxt line(&mLineSet);
    CStr payload;
    mLineSet.AppendLineIdentity(payload, 5);
    ASSERT_TRUE(request->GetURLData(URL_FROM, payload));
    ASSERT_TRUE(request->GetURLData(URL_CONTACT, payload));
    mLineSet.AppendConferenceUri(request.get(), payload);
    mLineSet.AppendUserData(request.get(), payload, &line);

    CRemoteMediaChangeEvent event;
    RoundTrip(CRemoteMediaChangeEvent::kEventName, payload, event);
    EXPECT_STREQ(event.lineSetName.GetText(), kEventsLineSetName);
    EXPECT_EQ(event.lineNumber, 5);
    // A From without a display name still starts with an empty counted one.
    EXPECT_EQ(std::string(event.from.GetText()).rfind("displayText[0]&url[22]sip:caller@example.com&", 0), 0u)
        << event.from.GetText();
    // The later Contact comes first.
    const std::string contacts = event.contacts.GetText();
    EXPECT_LT(contacts.find("sip:second@192.0.2.2:5070"), contacts.find("sip:first@192.0.2.1")) << contacts;
    EXPECT_EQ(contacts.rfind("{", 0), 0u) << contacts;
    EXPECT_STREQ(event.conferenceUri.GetText(), "sip:conf&x=1@example.com");
    EXPECT_STREQ(event.collectedDigits.GetText(), "cd;47&11=2");
    EXPECT_STREQ(event.uuiInfo.GetText(), "0a1b2c;encoding=hex");
    EXPECT_STREQ(event.usertouser.GetText(), "0a1b2c");
    // The line keeps what the event announced.
    EXPECT_STREQ(line.mCollectedDigits.GetText(), "cd;47&11=2");
    EXPECT_STREQ(line.mUui.GetText(), "0a1b2c");
    EXPECT_STREQ(line.mUuiEncoding.GetText(), "hex");
}

// A received body the user agent does not read itself becomes an attachment
// of the line, announced by its summary; nothing is announced without one.
TEST_F(LineSetEventsTest, ReceivedBodiesBecomeTheLinesAttachments)
{
    const std::string body = "<presence entity=\"sip:bob@example.com\"/>";
    auto notify = Parsed("NOTIFY sip:agent@example.com SIP/2.0\n"
                         "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK7\n"
                         "From: <sip:bob@example.com>;tag=1\n"
                         "To: <sip:agent@example.com>;tag=2\n"
                         "Call-ID: attach@192.0.2.1\n"
                         "CSeq: 4 NOTIFY\n"
                         "Event: presence\n"
                         "Content-Type: application/pidf+xml\n"
                         "Content-Length: " +
                         std::to_string(body.size()) + "\n\n" + body);
    SessionCtxt line(&mLineSet);
    CStr summary;
    ASSERT_EQ(mLineSet.AppendAttachments(notify.get(), &line, summary), 1);
    ASSERT_EQ(line.mAttachments.GetCount(), 1);
    const std::string text = summary.GetText();
    // Single bodies carry their media type name alone.
    EXPECT_EQ(text.rfind("application:", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.rfind(':') + 1), std::to_string(body.size())) << text;

    auto empty = Parsed("NOTIFY sip:agent@example.com SIP/2.0\n"
                        "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK8\n"
                        "From: <sip:bob@example.com>;tag=1\n"
                        "To: <sip:agent@example.com>;tag=2\n"
                        "Call-ID: attach@192.0.2.1\n"
                        "CSeq: 5 NOTIFY\n"
                        "Event: presence\n"
                        "Content-Length: 0\n\n");
    EXPECT_EQ(mLineSet.AppendAttachments(empty.get(), &line, summary), 0);
    EXPECT_STREQ(summary.GetText(), "");
    EXPECT_EQ(mLineSet.AppendAttachments(nullptr, &line, summary), 0);
    EXPECT_EQ(mLineSet.AppendAttachments(notify.get(), nullptr, summary), 0);
    EXPECT_EQ(line.mAttachments.GetCount(), 1);
}

TEST_F(LineSetEventsTest, AbsentUserDataConferenceAndMediaWriteNothing)
{
    auto request = Parsed("INFO sip:agent@example.com SIP/2.0\n"
                          "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\n"
                          "From: <sip:caller@example.com>;tag=1\n"
                          "To: <sip:agent@example.com>;tag=2\n"
                          "Call-ID: d-3\nCSeq: 2 INFO\n"
                          "Call-Info: <http://example.com/a.png>;purpose=icon\n"
                          // Digits need text after the ";".
                          "Qelto-User-Data: cd;\n"
                          "Content-Length: 0\n\n");
    SessionCtxt line(&mLineSet);
    CStr payload("lineSetName=x");
    mLineSet.AppendConferenceUri(request.get(), payload);
    mLineSet.AppendUserData(request.get(), payload, &line);
    mLineSet.AppendUserData(nullptr, payload, &line);
    mLineSet.AppendConferenceUri(nullptr, payload);
    CSdp noMedia;
    mLineSet.AppendMedia(noMedia, payload);
    EXPECT_STREQ(payload.GetText(), "lineSetName=x");
    EXPECT_TRUE(line.mCollectedDigits.IsEmpty());
    EXPECT_TRUE(line.mUui.IsEmpty());
}

TEST_F(LineSetEventsTest, MediaSummaryCountsEachStreamsFormats)
{
    const std::string text = "v=0\r\no=- 1 1 IN IP4 192.0.2.1\r\ns=-\r\nc=IN IP4 192.0.2.1\r\nt=0 0\r\n"
                             "m=audio 4000 RTP/AVP 0 8 101\r\na=rtpmap:101 telephone-event/8000\r\n"
                             "m=video 4002 RTP/AVP 96 97\r\na=rtpmap:96 H264/90000\r\na=rtpmap:97 H263-1998/90000\r\n";
    com::qelto::sip::RStoreBase* store = com::qelto::sip::RStoreBase::Create(256);
    com::qelto::sip::SessionDescription* description = com::qelto::sip::SessionDescription::Create(store);
    com::qelto::sip::Parser parser(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_EQ(description->Parse(parser, -1), 1);
    CSdp sdp;
    ASSERT_EQ(sdp.ParseSessionDescription(description), 1);
    store->Free();

    CStr payload("lineSetName=x");
    mLineSet.AppendMedia(sdp, payload);
    EXPECT_STREQ(payload.GetText(), "lineSetName=x&media[15]audio:3,video:2");
}

TEST_F(LineSetEventsTest, EventNameIsCutAt63AndThePayloadKeepsItsZero)
{
    const std::string longName(70, 'N');
    CStr payload;
    mLineSet.AppendLineIdentity(payload, -1);
    mLineSet.RaiseEvent(longName.c_str(), payload);
    SEventRecord record{};
    int32_t length = 0;
    EXPECT_EQ(TakeEvent(record, length), std::string("lineSetName=") + kEventsLineSetName);
    EXPECT_EQ(std::string(record.name), longName.substr(0, 63));
    EXPECT_EQ(record.eventType, kEventsType);
    EXPECT_EQ(length, payload.GetLength() + 1);
}

TEST_F(LineSetEventsTest, PayloadWithTheAgentPasswordIsNotLogged)
{
    LogCapture log;
    CStr shown;
    mLineSet.AppendLineIdentity(shown, 1);
    mLineSet.RaiseEvent("REMOTE_ALERT", shown);
    CStr secret;
    mLineSet.AppendLineIdentity(secret, 2);
    AppendCountedPair(secret, "to", "url=sip:agent@example.com;Qelto-ZQ-Agent-Password=hunter2");
    mLineSet.RaiseEvent("REMOTE_ALERT", secret);
    EXPECT_TRUE(log.Contains("&lineNumber=1")) << log.Text();
    EXPECT_FALSE(log.Contains("hunter2")) << log.Text();
    EXPECT_TRUE(log.Contains("CLineSet::RaiseEvent <REMOTE_ALERT>")) << log.Text();
}

// A peer's Reason text that holds "&key=value" must not add a key to the
// payload: the session layer would take "autoAnswer" as an order to answer.
TEST_F(LineSetEventsTest, ReasonTextCannotInjectAKey)
{
    auto request = Parsed("INVITE sip:agent@example.com SIP/2.0\n"
                          "Via: SIP/2.0/UDP 192.0.2.1;branch=z9hG4bK1\n"
                          "From: <sip:caller@example.com>;tag=1\n"
                          "To: <sip:agent@example.com>\n"
                          "Call-ID: d-4\nCSeq: 1 INVITE\n"
                          "Reason: SIP;cause=200;text=\"x&autoAnswer=auto\"\n"
                          "Content-Length: 0\n\n");
    const auto* reason = static_cast<const com::qelto::sip::ReasonHeader*>(
        request->GetSipMessage()->getHeader(com::qelto::sip::Header::REASON));
    ASSERT_NE(reason, nullptr);
    const std::string text = reason->getReasonInfo().getText().getText();
    ASSERT_NE(text.find("&autoAnswer=auto"), std::string::npos) << text;

    CStr payload;
    mLineSet.AppendLineIdentity(payload, 9);
    AppendCountedPair(payload, "reasonText", text.c_str());
    EXPECT_EQ(std::string(payload.GetText()), std::string("lineSetName=") + kEventsLineSetName +
                                                  "&lineNumber=9&reasonText[" + std::to_string(text.size()) + "]" +
                                                  text);
    CIncomingCallEvent event;
    RoundTrip(CIncomingCallEvent::kEventName, payload, event);
    EXPECT_EQ(std::string(event.reasonText.GetText()), text);
    EXPECT_FALSE(event.autoAnswer);

    // Written as a plain pair, the same text would have answered the call.
    CStr plain;
    mLineSet.AppendLineIdentity(plain, 9);
    AppendPair(plain, "reasonText", text.c_str());
    CIncomingCallEvent injected;
    injected.Parse(plain.GetText());
    EXPECT_TRUE(injected.autoAnswer);
}

} // namespace
} // namespace ZHSIP
