// Requests of the event framework that reach a line set from the network:
// SUBSCRIBE, NOTIFY (our subscriptions, transfer progress, unsolicited
// notices), PUBLISH and REGISTER; their answers, events and lines.
#include "LineRequestFixture.h"

#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineStates.h"
#include "sipua/support/LMAttachment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

namespace ZHSIP {
namespace testing {
namespace {

constexpr int32_t kIncomingLine = 41;

class LineSetIncomingRequestTest : public LineRequestTest {
protected:
    void SetUp() override
    {
        LineRequestTest::SetUp();
        mServer->names["198.51.100.40"] = {"198.51.100.40", 0};
        mServer->names["198.51.100.41"] = {"198.51.100.41", 0};
    }
    // A request parsed as the transport delivers it: the parsed message
    // itself (a copy would not keep its body), from the peer over UDP.
    static std::unique_ptr<CSipMessage> Arrived(const std::string& text)
    {
        std::unique_ptr<CSipMessage> message = Parsed(text);
        sSipTransportInfo source{"198.51.100.40", 5060, kTransportUdp, nullptr};
        message->SetTransportInfo(&source);
        return message;
    }
    // A request from the peer to the agent; headers and body end their lines
    // with "\n".
    static std::unique_ptr<CSipMessage> Incoming(const std::string& method, int32_t cseq, const std::string& headers,
                                                 const std::string& body = "")
    {
        const size_t wireLength = body.size() + static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
        const std::string text = method + " sip:agent@example.com SIP/2.0\n" +
                                 "Via: SIP/2.0/UDP 198.51.100.40:5060;branch=z9hG4bK" + method + std::to_string(cseq) +
                                 "\n" +
                                 "From: <sip:peer@example.net>;tag=p1\n"
                                 "Call-ID: in-1@example.net\n"
                                 "CSeq: " +
                                 std::to_string(cseq) + " " + method + "\n" + "Max-Forwards: 70\n" + headers +
                                 "Content-Length: " + std::to_string(wireLength) + "\n\n" + body;
        return Arrived(text);
    }
    // Hands the request to the handler, which leaves it to its owner as it
    // does with the line manager.
    template <class Handler>
    static void Deliver(const std::unique_ptr<CSipMessage>& request, Handler handler)
    {
        handler(request.get());
    }
    // The status line of the last message sent.
    std::string LastStatus()
    {
        const std::string sent = LastSent();
        return sent.substr(0, sent.find("\r\n"));
    }
    // The one event raised, or empty.
    std::string OnlyEvent()
    {
        const std::vector<std::string> events = TakeEvents();
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? "" : events[0];
    }
    // A PUBLISH from the peer, with the SIP-If-Match and Expires lines given.
    static std::unique_ptr<CSipMessage> Publish(int32_t cseq, const std::string& headers)
    {
        const std::string text = "PUBLISH sip:agent@example.com SIP/2.0\n"
                                 "Via: SIP/2.0/UDP 198.51.100.40:5060;branch=z9hG4bKpub" +
                                 std::to_string(cseq) +
                                 "\n"
                                 "From: <sip:peer@example.net>;tag=p1\n"
                                 "To: <sip:agent@example.com>\n"
                                 "Call-ID: pub-" +
                                 std::to_string(cseq) + "@example.net\nCSeq: " + std::to_string(cseq) +
                                 " PUBLISH\n"
                                 "Contact: <sip:peer@198.51.100.40:5060>\n"
                                 "Event: presence\n" +
                                 headers + "Content-Length: 0\n\n";
        return Arrived(text);
    }
    // A message-waiting summary as a body, with its Content-Type.
    static constexpr char kSummaryType[] = "Content-Type: application/simple-message-summary\n";
    static constexpr char kSummary[] = "Messages-Waiting: yes\nVoice-Message: 2/8 (0/2)\n";
};

constexpr char kInDialogTo[] = "To: <sip:agent@example.com>;tag=a1\n";

TEST_F(LineSetIncomingRequestTest, NotifyOnALineAnswersByStateAndSubscriptionState)
{
    struct SRow {
        const char* name;
        int32_t lineState;
        const char* headers;
        const char* status;
        const char* payloadPart; // in the event; nullptr: no event
        bool lineKept;
        int32_t retryAfter; // as the event's reader reads it
    } rows[] = {
        {"call not yet answered", LINESTATE_INBOUNDNEGOTIATION,
         "Event: presence\nSubscription-State: active;expires=60\n", "SIP/2.0 400 Bad Request (State Mismatch)",
         nullptr, true, -1},
        {"no package", LINESTATE_SUBSCRIBECONNECTED, "Subscription-State: active\n",
         "SIP/2.0 400 Bad Request (No Event Package)", nullptr, true, -1},
        {"no subscription state", LINESTATE_SUBSCRIBECONNECTED, "Event: presence\n",
         "SIP/2.0 400 Bad Request (Unknown Subscription State)", nullptr, true, -1},
        {"active", LINESTATE_SUBSCRIBECONNECTED, "Event: presence\nSubscription-State: active;expires=60\n",
         "SIP/2.0 200 OK", "&package[8]presence&state=active", true, -1},
        {"pending keeps its name", LINESTATE_SUBSCRIBEPENDING, "Event: dialog\nSubscription-State: pending\n",
         "SIP/2.0 200 OK", "&package[6]dialog&state=pending", true, -1},
        {"terminated with retry-after", LINESTATE_SUBSCRIBECONNECTED,
         "Event: presence\nSubscription-State: terminated;reason=probation;retry-after=30\n", "SIP/2.0 200 OK",
         "&state=terminated&retry-after=30", false, 30},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        SessionCtxt* line = AddLine(kIncomingLine, row.lineState);
        line->mRemoteCSeq = 1;
        Deliver(Incoming("NOTIFY", 2, std::string(kInDialogTo) + row.headers),
                [&](CSipMessage* request) { mLineSet.RequestNotify(kIncomingLine, request); });
        EXPECT_EQ(LastStatus(), row.status);
        const std::vector<std::string> events = TakeEvents();
        if (row.payloadPart == nullptr) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].rfind("REMOTE_NOTIFICATION ", 0), 0u) << events[0];
            EXPECT_NE(events[0].find("&from[20]sip:peer@example.net&to[21]sip:agent@example.com"), std::string::npos)
                << events[0];
            EXPECT_NE(events[0].find(row.payloadPart), std::string::npos) << events[0];
            CRemoteNotificationEvent record;
            ASSERT_EQ(record.Parse(events[0].substr(events[0].find(' ') + 1).c_str()), 1) << events[0];
            EXPECT_EQ(record.retryAfter, row.retryAfter) << events[0];
        }
        EXPECT_EQ(mLineSet.FindLine(kIncomingLine) != nullptr, row.lineKept);
        mLineSet.DestroyLine(kIncomingLine);
        mServer->sent.clear();
    }
}

TEST_F(LineSetIncomingRequestTest, RepeatedNotifyIsNotAnsweredAgain)
{
    SessionCtxt* line = AddLine(kIncomingLine, LINESTATE_SUBSCRIBECONNECTED);
    line->mRemoteCSeq = 5;
    Deliver(Incoming("NOTIFY", 5, std::string(kInDialogTo) + "Event: presence\nSubscription-State: active\n"),
            [&](CSipMessage* request) { mLineSet.RequestNotify(kIncomingLine, request); });
    EXPECT_TRUE(mServer->sent.empty());
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(LineSetIncomingRequestTest, PresenceListOfTheNotifierIsReported)
{
    // The list as the notifier's URI carries it, and as it is reported: a
    // list named by a content id comes escaped and is reported as the id.
    const struct {
        const char* list;
        const char* reported;
    } rows[] = {{"rl7", "&list[3]rl7"}, {"cid:rl7%40example.com", "&list[19]cid:rl7@example.com"}};
    for (const auto& row : rows) {
        SessionCtxt* line = AddLine(kIncomingLine, LINESTATE_SUBSCRIBECONNECTED);
        const auto request = Arrived(std::string("NOTIFY sip:agent@example.com SIP/2.0\n"
                                                 "Via: SIP/2.0/UDP 198.51.100.40:5060;branch=z9hG4bKlist\n"
                                                 "From: <sip:buddies@example.net;list=") +
                                     row.list +
                                     ">;tag=p1\n"
                                     "To: <sip:agent@example.com>;tag=a1\n"
                                     "Call-ID: in-1@example.net\n"
                                     "CSeq: 3 NOTIFY\n"
                                     "Event: presence\n"
                                     "Subscription-State: active\n"
                                     "Content-Length: 0\n\n");
        Deliver(request, [&](CSipMessage* notify) { mLineSet.RequestNotify(kIncomingLine, notify); });
        const std::string event = OnlyEvent();
        EXPECT_NE(event.find(row.reported), std::string::npos) << event;
        mLineSet.ResetLine(line);
    }
}

TEST_F(LineSetIncomingRequestTest, ReferNotifyReportsTheSipfragCodeAndTheTransferProgress)
{
    const std::string sipfragType = "Content-Type: message/sipfrag\n";
    SessionCtxt* line = AddLine(kIncomingLine, LINESTATE_OUTBOUNDTRANSFER);
    Deliver(Incoming("NOTIFY", 2,
                     kInDialogTo + std::string("Event: refer\nSubscription-State: active;expires=60\n") + sipfragType,
                     "SIP/2.0 180 Ringing\n"),
            [&](CSipMessage* request) { mLineSet.RequestNotify(kIncomingLine, request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 200 OK");
    const std::string event = OnlyEvent();
    EXPECT_NE(event.find("&package=refer&state=active&responseCode=180"), std::string::npos) << event;
    EXPECT_EQ(line->mReferState, 3);

    // The call ended meanwhile: the transfer's last report ends the line too.
    line->mLineState = LINESTATE_TERMINATED;
    Deliver(Incoming("NOTIFY", 3,
                     kInDialogTo + std::string("Event: refer\nSubscription-State: terminated\n") + sipfragType,
                     "SIP/2.0 200 OK\n"),
            [&](CSipMessage* request) { mLineSet.RequestNotify(kIncomingLine, request); });
    EXPECT_NE(OnlyEvent().find("&state=terminated&responseCode=200"), std::string::npos);
    EXPECT_EQ(mLineSet.FindLine(kIncomingLine), nullptr);
}

TEST_F(LineSetIncomingRequestTest, TerminatedReferNotifyKeepsACallThatGoesOn)
{
    SessionCtxt* line = AddLine(kIncomingLine, LINESTATE_CONNECTED);
    Deliver(Incoming("NOTIFY", 2, std::string(kInDialogTo) + "Event: refer\nSubscription-State: terminated\n"),
            [&](CSipMessage* request) { mLineSet.RequestNotify(kIncomingLine, request); });
    EXPECT_NE(OnlyEvent().find("&responseCode=0"), std::string::npos);
    ASSERT_EQ(mLineSet.FindLine(kIncomingLine), line);
    EXPECT_EQ(line->mReferState, 4);
}

TEST_F(LineSetIncomingRequestTest, UnsolicitedMessageSummaryIsReportedActiveAndItsLineGoesWhenRead)
{
    Deliver(Incoming("NOTIFY", 1,
                     std::string("To: <sip:agent@example.com>\nEvent: message-summary\n"
                                 "Subscription-State: pending\n") +
                         kSummaryType,
                     kSummary),
            [&](CSipMessage* request) { mLineSet.RequestUnSolicitedNotify(request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 200 OK");
    const std::string event = OnlyEvent();
    EXPECT_EQ(event.rfind("REMOTE_UNSOLICITED_NOTIFY ", 0), 0u) << event;
    EXPECT_NE(event.find("&package[15]message-summary&state=active&attachments["), std::string::npos) << event;

    // The reserved line lives until the handler fetched the summary.
    const std::string lineNumber = event.substr(event.find("&lineNumber=") + 12);
    const int32_t lineId = std::stoi(lineNumber);
    SessionCtxt* line = mLineSet.FindLine(lineId);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->mAttachments.GetCount(), 1);
    // The summary names each attachment as "type:id:length".
    const std::string attachments = event.substr(event.find("&attachments["));
    const size_t idStart = attachments.find(':') + 1;
    const std::string id = attachments.substr(idStart, attachments.find(':', idStart) - idStart);
    char buffer[256] = {};
    sLMAttachment out{};
    out.data = buffer;
    out.size = sizeof buffer;
    ASSERT_EQ(mLineSet.GetAttachment(lineId, id.c_str(), &out), kSuccessCode) << attachments;
    EXPECT_EQ(mLineSet.FindLine(lineId), nullptr);
}

TEST_F(LineSetIncomingRequestTest, UnsolicitedNotifyRefusalsReleaseTheirLine)
{
    struct SRow {
        const char* name;
        std::string headers;
        std::string body;
        const char* status;
    } rows[] = {
        {"no package", "Subscription-State: active\n", "", "SIP/2.0 400 Bad Request (Missing Event Package)"},
        {"other package", "Event: presence\nSubscription-State: active\n", "",
         "SIP/2.0 481 Call Leg/Transaction does not exist"},
        {"registration without probation",
         "Event: reg\nSubscription-State: active\nContent-Type: application/reginfo+xml\n",
         "<reginfo><registration><contact event=\"registered\"/></registration></reginfo>\n",
         "SIP/2.0 481 Call Leg/Transaction does not exist"},
        {"summary without state", std::string("Event: message-summary\n") + kSummaryType, kSummary,
         "SIP/2.0 400 Bad Request (Unknown Subscription State)"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Deliver(Incoming("NOTIFY", 1, "To: <sip:agent@example.com>\n" + row.headers, row.body),
                [&](CSipMessage* request) { mLineSet.RequestUnSolicitedNotify(request); });
        EXPECT_EQ(LastStatus(), row.status);
        EXPECT_TRUE(TakeEvents().empty());
        EXPECT_EQ(mLineSet.mLines.GetCount(), 0);
    }
}

TEST_F(LineSetIncomingRequestTest, RegistrationProbationNoticeIsReportedWithoutState)
{
    Deliver(Incoming("NOTIFY", 1, "To: <sip:agent@example.com>\nEvent: reg\nContent-Type: application/reginfo+xml\n",
                     "<reginfo><registration><contact event=\"probation\" retry-after=\"60\"/>"
                     "</registration></reginfo>\n"),
            [&](CSipMessage* request) { mLineSet.RequestUnSolicitedNotify(request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 200 OK");
    EXPECT_NE(OnlyEvent().find("&package[3]reg&state=&attachments["), std::string::npos);
}

std::string HeaderValue(const std::string& text, const std::string& name)
{
    const size_t start = text.find("\r\n" + name + ": ");
    if (start == std::string::npos)
        return "";
    const size_t value = start + name.size() + 4;
    return text.substr(value, text.find("\r\n", value) - value);
}

TEST_F(LineSetIncomingRequestTest, PublicationsGetDistinctTagsAndAreRefreshedByThem)
{
    const long before = static_cast<long>(std::time(nullptr));
    Deliver(Publish(1, ""), [&](CSipMessage* request) { mLineSet.RequestPublish(-1, "pub-1@example.net", request); });
    const std::string first = LastSent();
    EXPECT_EQ(LastStatus(), "SIP/2.0 200 OK");
    EXPECT_EQ(HeaderValue(first, "Expires"), "3600");
    const std::string firstTag = HeaderValue(first, "SIP-ETag");
    const long tagTime = std::stol(firstTag);
    EXPECT_GE(tagTime, before);
    EXPECT_LE(tagTime, static_cast<long>(std::time(nullptr)));
    const std::string event = OnlyEvent();
    EXPECT_EQ(event.rfind("REMOTE_PUBLISH ", 0), 0u) << event;
    EXPECT_NE(event.find("&expires=3600&contact[27]sip:peer@198.51.100.40:5060"), std::string::npos) << event;
    EXPECT_NE(event.find("&package[8]presence"), std::string::npos) << event;
    SessionCtxt* publication = mLineSet.FindLineByEntityTag(firstTag.c_str());
    ASSERT_NE(publication, nullptr);
    EXPECT_EQ(publication->mLineState, LINESTATE_PUBLISHPENDING);

    // A second publication in the same second gets a tag of its own.
    publication->mEntityTag.Assign(std::to_string(static_cast<long>(std::time(nullptr))).c_str());
    const std::string reusedTag = publication->mEntityTag.GetText();
    Deliver(Publish(2, ""), [&](CSipMessage* request) { mLineSet.RequestPublish(-1, "pub-2@example.net", request); });
    const std::string secondTag = HeaderValue(LastSent(), "SIP-ETag");
    TakeEvents();
    EXPECT_NE(secondTag, reusedTag);
    // Unless the clock moved on to the next second meanwhile.
    if (secondTag.rfind(reusedTag, 0) == 0) {
        EXPECT_EQ(secondTag, reusedTag + "-2");
    }
    EXPECT_EQ(mLineSet.FindLineByEntityTag(reusedTag.c_str()), publication);

    // The tag finds the publication again; Expires 0 withdraws it.
    const int32_t publicationLine = publication->mLineID;
    Deliver(Publish(3, "SIP-If-Match: " + reusedTag + "\nExpires: 0\n"),
            [&](CSipMessage* request) { mLineSet.RequestPublish(-1, "pub-1@example.net", request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 200 OK");
    const std::string refresh = OnlyEvent();
    EXPECT_NE(refresh.find("&lineNumber=" + std::to_string(publicationLine) + "&"), std::string::npos) << refresh;
    EXPECT_EQ(mLineSet.FindLineByEntityTag(reusedTag.c_str()), nullptr);

    Deliver(Publish(4, "SIP-If-Match: 12345\n"),
            [&](CSipMessage* request) { mLineSet.RequestPublish(-1, "pub-4@example.net", request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 412 Conditional Request Failed");
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(LineSetIncomingRequestTest, ExpiredPublicationIsRefusedAndReleased)
{
    SessionCtxt* line = AddLine(kIncomingLine, LINESTATE_PUBLISHPENDING);
    line->mEntityTag.Assign("1000");
    line->mPublishTime = 1000;
    line->mPublishExpires = 60;
    Deliver(Publish(2, "SIP-If-Match: 1000\n"),
            [&](CSipMessage* request) { mLineSet.RequestPublish(kIncomingLine, "pub-2@example.net", request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 412 Conditional Request Failed");
    EXPECT_EQ(mLineSet.FindLine(kIncomingLine), nullptr);
}

TEST_F(LineSetIncomingRequestTest, RegisterTakesExpiryAndQFromItsContact)
{
    struct SRow {
        const char* name;
        const char* headers;
        const char* payloadPart;
    } rows[] = {
        {"contact without expires", "Contact: <sip:phone@198.51.100.50:5062>\nExpires: 600\n",
         "&contact[28]sip:phone@198.51.100.50:5062&transport=udp&expires=0"},
        {"contact parameters", "Contact: <sip:phone@198.51.100.50;transport=tcp>;expires=120;q=0.5\n",
         "&contact[23]sip:phone@198.51.100.50&transport=tcp&expires=120&qValue=0.500000"},
        {"no contact", "Expires: 900\n", "&to[21]sip:agent@example.com&expires=900"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Deliver(Incoming("REGISTER", 1, std::string("To: <sip:agent@example.com>\n") + row.headers),
                [&](CSipMessage* request) { mLineSet.RequestRegister(-1, "in-1@example.net", request); });
        const std::string event = OnlyEvent();
        EXPECT_EQ(event.rfind("REMOTE_REGISTER ", 0), 0u) << event;
        EXPECT_NE(event.find(row.payloadPart), std::string::npos) << event;
        // The answer comes from the user-side operations.
        EXPECT_TRUE(mServer->sent.empty());
        auto* line = static_cast<SessionCtxt*>(mLineSet.mLines.GetAt(0));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->mLineState, LINESTATE_INBOUNDREGISTER);
        EXPECT_NE(line->mDialogRequest, nullptr);
        mLineSet.DestroyLine(line->mLineID);
    }
}

TEST_F(LineSetIncomingRequestTest, RegisterWithoutAUserIsRefused)
{
    Deliver(Incoming("REGISTER", 1, "To: <sip:example.com>\nContact: <sip:phone@198.51.100.50:5062>\n"),
            [&](CSipMessage* request) { mLineSet.RequestRegister(-1, "in-1@example.net", request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 404 Not Found");
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(mLineSet.mLines.GetCount(), 0);
}

TEST_F(LineSetIncomingRequestTest, NewSubscribeIsReportedAndItsFirstNotifyCountsOn)
{
    Deliver(Incoming("SUBSCRIBE", 7,
                     "To: <sip:agent@example.com>\nContact: <sip:peer@198.51.100.40:5060>\nEvent: presence\n"
                     "Accept: application/pidf+xml\nAccept: application/xpidf+xml\n"),
            [&](CSipMessage* request) { mLineSet.RequestNewSubscribe("in-1@example.net", request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 100 Trying");
    const std::string event = OnlyEvent();
    EXPECT_EQ(event.rfind("REMOTE_SUBSCRIBE ", 0), 0u) << event;
    EXPECT_NE(event.find("&expires=0&contact["), std::string::npos) << event;
    EXPECT_NE(event.find("&package[8]presence&accept[42]application/xpidf+xml,application/pidf+xml"), std::string::npos)
        << event;

    auto* line = static_cast<SessionCtxt*>(mLineSet.mLines.GetAt(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->mLineState, LINESTATE_INBOUNDSUBSCRIBE);
    EXPECT_EQ(line->mRemoteCSeq, 7);
    ASSERT_EQ(mLineSet.SubscribeAccept(line->mLineID, 200, 60), kSuccessCode);
    ASSERT_EQ(mLineSet.Notify(line->mLineID, "active", nullptr, nullptr, 0), kSuccessCode);
    const std::string cseq = HeaderValue(LastSent(), "CSeq");
    EXPECT_GT(std::stoi(cseq), 0) << cseq;
}

TEST_F(LineSetIncomingRequestTest, SubscribeRefreshNeedsAnAcceptedSubscription)
{
    SessionCtxt* line = AddLine(kIncomingLine, LINESTATE_INBOUNDSUBSCRIBE);
    line->mRemoteCSeq = 1;
    Deliver(Incoming("SUBSCRIBE", 2, std::string(kInDialogTo) + "Event: presence\nExpires: 60\n"),
            [&](CSipMessage* request) { mLineSet.RequestSubscribe(kIncomingLine, request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 400 Bad Request (State Mismatch)");
    EXPECT_TRUE(TakeEvents().empty());

    line->mLineState = LINESTATE_SUBSCRIBEACCEPTED;
    ASSERT_EQ(mLineSet.ArmSubscribeTimer(line, kIncomingLine, 60), kSuccessCode);
    Deliver(Incoming("SUBSCRIBE", 3,
                     std::string(kInDialogTo) + "Contact: <sip:peer@198.51.100.41>\nEvent: presence\nExpires: 60\n"),
            [&](CSipMessage* request) { mLineSet.RequestSubscribe(kIncomingLine, request); });
    EXPECT_EQ(LastStatus(), "SIP/2.0 100 Trying");
    const std::string event = OnlyEvent();
    EXPECT_NE(event.find("&expires=60&contact[22]sip:peer@198.51.100.41"), std::string::npos) << event;
    EXPECT_EQ(line->mLineState, LINESTATE_INBOUNDSUBSCRIBE);
    EXPECT_EQ(line->mTimer, nullptr);
    EXPECT_NE(line->mPendingRequest, nullptr);
}

} // namespace
} // namespace testing
} // namespace ZHSIP
